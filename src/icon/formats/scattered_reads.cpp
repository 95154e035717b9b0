#include "icon/formats/scattered_reads.h"

#include <liburing.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "icon/formats/read_errors.h"
#include "platform/platform_error.h"

std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw PlatformError(kStreamReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ReadPiecesOneByOne(int fd, std::span<FilePiece> pieces) {
  for (FilePiece& piece : pieces)
    piece.done = ReadFully(fd, piece.offset, piece.out);
}

namespace {

constexpr unsigned kRingEntries = 32;

// The thread's ring: set up on first use, given up for good when the kernel refuses it or a
// submission fails.
class Ring {
 public:
  Ring() : usable_(io_uring_queue_init(kRingEntries, &ring_, 0) == 0) {}
  ~Ring() { GiveUp(); }
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;

  bool usable() const { return usable_; }
  void GiveUp() {
    if (usable_) io_uring_queue_exit(&ring_);
    usable_ = false;
  }

  // Reads a batch of at most kRingEntries pieces. Every read it submitted has come back before
  // it looks at the results, which may throw; the memory it needs is taken before the first
  // entry is prepared, so that nothing can throw while an entry waits in the ring.
  void ReadBatch(int fd, std::span<FilePiece> batch, bool& failed) {
    std::vector<std::size_t> queued;  // indexes into batch, in submission order
    std::vector<std::size_t> aside;   // read one by one afterwards
    std::vector<int> results(batch.size(), 0);
    queued.reserve(batch.size());
    aside.reserve(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      FilePiece& piece = batch[i];
      piece.done = 0;
      if (piece.out.empty()) continue;
      io_uring_sqe* entry =
          piece.out.size() <= UINT_MAX && piece.offset <= static_cast<std::uint64_t>(INT64_MAX)
              ? io_uring_get_sqe(&ring_)
              : nullptr;
      if (!entry) {
        aside.push_back(i);
        continue;
      }
      io_uring_prep_read(entry, fd, piece.out.data(), static_cast<unsigned>(piece.out.size()),
                         piece.offset);
      io_uring_sqe_set_data64(entry, i);
      queued.push_back(i);
    }
    std::size_t submitted = 0;
    while (submitted < queued.size()) {
      const int n = io_uring_submit(&ring_);
      if (n == -EINTR) continue;
      if (n <= 0) break;
      submitted += static_cast<std::size_t>(n);
    }
    for (std::size_t reaped = 0; reaped < submitted; ++reaped) {
      io_uring_cqe* completion = nullptr;
      int waited = io_uring_wait_cqe(&ring_, &completion);
      while (waited == -EINTR)
        waited = io_uring_wait_cqe(&ring_, &completion);
      // Reads are still writing into the pieces: going on could let them write into memory the
      // caller has freed. The kernel gives no other error here for a ring it set up.
      if (waited < 0) std::abort();
      results[io_uring_cqe_get_data64(completion)] = completion->res;
      io_uring_cqe_seen(&ring_, completion);
    }
    // Entries the kernel did not take must never go later, into memory the caller has moved on
    // from: the ring goes, and they are read one by one.
    if (submitted < queued.size()) {
      GiveUp();
      aside.insert(aside.end(), queued.begin() + static_cast<std::ptrdiff_t>(submitted),
                   queued.end());
      queued.resize(submitted);
    }
    for (const std::size_t i : queued) {
      FilePiece& piece = batch[i];
      const int result = results[i];
      if (result == -EINTR || result == -EAGAIN) {
        piece.done = ReadFully(fd, piece.offset, piece.out);
      } else if (result < 0) {
        failed = true;
      } else {
        // Short only at the end of the file, normally; whatever remains is asked for again.
        piece.done = static_cast<std::size_t>(result);
        if (piece.done > 0 && piece.done < piece.out.size())
          piece.done += ReadFully(fd, piece.offset + piece.done, piece.out.subspan(piece.done));
      }
    }
    for (const std::size_t i : aside)
      batch[i].done = ReadFully(fd, batch[i].offset, batch[i].out);
  }

 private:
  io_uring ring_{};
  bool usable_;
};

Ring& ThreadRing() {
  thread_local Ring ring;
  return ring;
}

}  // namespace

bool ReadPiecesTogether(int fd, std::span<FilePiece> pieces) {
  Ring& ring = ThreadRing();
  if (!ring.usable()) return false;
  bool failed = false;
  for (std::size_t first = 0; first < pieces.size(); first += kRingEntries) {
    const std::size_t count = std::min<std::size_t>(kRingEntries, pieces.size() - first);
    const std::span<FilePiece> batch = pieces.subspan(first, count);
    if (ring.usable()) {
      ring.ReadBatch(fd, batch, failed);
    } else {
      ReadPiecesOneByOne(fd, batch);
    }
  }
  if (failed) throw PlatformError(kStreamReadError);
  return true;
}

void ReadPieces(int fd, std::span<FilePiece> pieces) {
  if (!ReadPiecesTogether(fd, pieces)) ReadPiecesOneByOne(fd, pieces);
}
