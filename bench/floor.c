/* The least a conversion can cost as a process: read the 766-byte input, write 766 bytes to a
 * temporary file beside the output, flush it, rename it over the output, flush the folder.
 * The converter's time per file is compared with this program's. */
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  char bytes[766];
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0 || read(in, bytes, sizeof bytes) != (ssize_t)sizeof bytes) return 1;
  close(in);
  char temporary[4096], folderPath[4096];
  snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]);
  snprintf(folderPath, sizeof folderPath, "%s", argv[2]);
  const int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0 || write(out, bytes, sizeof bytes) != (ssize_t)sizeof bytes || fsync(out) != 0)
    return 1;
  close(out);
  if (rename(temporary, argv[2]) != 0) return 1;
  const int folder = open(dirname(folderPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(folder);
  close(folder);
  return 0;
}
