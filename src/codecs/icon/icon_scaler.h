// Brings an icon image to the standard icon size. Along each axis independently, enlarging
// repeats source pixels (target t shows source floor(t·S/T)) and reducing merges the source
// pixels s with floor(s·T/S) = t by a bitwise AND, so black wins in a colour image and opaque
// (black) wins in a mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/raster.h"

class IconScaler {
 public:
  IconScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  // Merges source row `y` (sourceWidth colours) into the target rows it lands on.
  void addRow(int y, std::span<const Colour> row);
  // The target; every target pixel has received at least one source pixel once every source row
  // was added.
  const Raster& result() const { return target_; }

 private:
  struct Span {
    int first;
    int last;  // exclusive
  };
  static Span TargetsOf(int s, int sourceSize, int targetSize);

  int sourceWidth_;
  int sourceHeight_;
  Raster target_;
  std::vector<Span> columnTargets_;
};
