// Positioned reads of many small pieces of one open file. Reading the corner of a very wide
// bitmap takes one piece per row, each far from the last; one system call per piece is most of
// the cost of opening such a file, so the pieces can go to the kernel together through io_uring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct FilePiece {
  std::uint64_t offset = 0;
  std::span<std::uint8_t> out;
  std::size_t done = 0;  // bytes read: fewer than out.size() where the file ends
};

// Reads up to out.size() bytes at `offset` with pread, again after an interruption or a short
// read; returns how many it got (fewer only at the end of the file). Throws
// PlatformError("Stream read error") when the system reports a failure.
std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

// Each piece with ReadFully, one after the other.
void ReadPiecesOneByOne(int fd, std::span<FilePiece> pieces);

// The pieces submitted together, with one system call per 32 pieces, through an io_uring that is
// set up on first use and kept for the thread. False, with nothing read, where the kernel offers
// no io_uring (an old kernel, a container that forbids it). A piece that comes back short is
// completed with ReadFully; a failure throws PlatformError("Stream read error"), but only once
// every submitted read has come back, since the kernel writes into the pieces until then.
bool ReadPiecesTogether(int fd, std::span<FilePiece> pieces);

// Together where the kernel allows it, one by one otherwise.
void ReadPieces(int fd, std::span<FilePiece> pieces);
