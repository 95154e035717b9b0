#include "files/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "files/file_messages.h"
#include "codecs/file_error.h"

std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(kStreamReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

FileSource::FileSource(const std::string& path) {
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is refused just below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd_ >= 0) ::close(fd_);
    throw FileError(kCannotOpenFile, path);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
  ::close(fd_);
}

std::size_t FileSource::readFromHead(std::uint64_t offset, std::span<std::uint8_t> out,
                                     bool& more) {
  if (!headRead_) {
    // Sized by what the file has, never more than kHeadSize.
    head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kHeadSize)));
    head_.resize(ReadFully(fd_, 0, head_));
    headRead_ = true;
  }
  std::size_t done = 0;
  if (offset < head_.size()) {
    done = std::min(out.size(), static_cast<std::size_t>(head_.size() - offset));
    std::memcpy(out.data(), head_.data() + offset, done);
  }
  // A head shorter than kHeadSize is the whole file as it was read: nothing more to ask for.
  more = done < out.size() && head_.size() == kHeadSize;
  return done;
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  bool more = false;
  const std::size_t done = readFromHead(offset, out, more);
  if (!more) return done;
  return done + ReadFully(fd_, offset + done, out.subspan(done));
}

void FileSource::readMany(std::span<ReadRequest> requests) {
  // What the head does not hold, as pieces sorted by offset.
  struct Piece {
    std::uint64_t offset;
    std::span<std::uint8_t> out;
    ReadRequest* owner;
  };
  std::vector<Piece> pieces;
  for (ReadRequest& request : requests) {
    bool more = false;
    request.done = request.out.empty() ? 0 : readFromHead(request.offset, request.out, more);
    if (more)
      pieces.push_back({request.offset + request.done, request.out.subspan(request.done), &request});
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.offset < b.offset; });
  std::vector<std::uint8_t> span;
  for (std::size_t first = 0; first < pieces.size();) {
    // A group of pieces close together, read as one span of at most kMaxSpan bytes.
    std::uint64_t end = pieces[first].offset + pieces[first].out.size();
    std::size_t last = first + 1;
    for (; last < pieces.size(); ++last) {
      const std::uint64_t nextEnd = pieces[last].offset + pieces[last].out.size();
      if (pieces[last].offset > end + kNearby ||
          std::max(end, nextEnd) - pieces[first].offset > kMaxSpan)
        break;
      end = std::max(end, nextEnd);
    }
    if (last == first + 1) {
      pieces[first].owner->done += ReadFully(fd_, pieces[first].offset, pieces[first].out);
    } else {
      span.resize(static_cast<std::size_t>(end - pieces[first].offset));
      const std::size_t got = ReadFully(fd_, pieces[first].offset, span);
      for (std::size_t i = first; i < last; ++i) {
        const std::size_t at = static_cast<std::size_t>(pieces[i].offset - pieces[first].offset);
        const std::size_t count = std::min(pieces[i].out.size(), at < got ? got - at : 0);
        std::memcpy(pieces[i].out.data(), span.data() + at, count);
        pieces[i].owner->done += count;
      }
    }
    first = last;
  }
}
