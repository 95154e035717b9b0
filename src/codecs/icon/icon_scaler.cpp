/*
 * Folds source rows into the target one call at a time, in whatever order they come: the target
 * starts as all ones, which a bitwise AND leaves unchanged. Column spans are worked out once, row
 * spans per call.
 */
#include "codecs/icon/icon_scaler.h"

#include <algorithm>

IconScaler::IconScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      target_(targetWidth, targetHeight, 0xFFFFFF) {
  for (int x = 0; x < sourceWidth; ++x)
    columnTargets_.push_back(TargetsOf(x, sourceWidth, target_.width()));
}

// Enlarging 3 to 4, sources 0, 1 and 2 cover targets 0–1, 2 and 3.
IconScaler::Span IconScaler::TargetsOf(int s, int sourceSize, int targetSize) {
  const std::int64_t S = sourceSize;
  const std::int64_t T = targetSize;
  if (S > T) {
    const int t = static_cast<int>(s * T / S);
    return {t, t + 1};
  }
  // Targets t with floor(t·S/T) = s: from ceil(s·T/S) up to ceil((s+1)·T/S).
  return {static_cast<int>((s * T + S - 1) / S), static_cast<int>(((s + 1) * T + S - 1) / S)};
}

void IconScaler::addRow(int y, std::span<const Colour> row) {
  // For a target size of 0 TargetsOf still gives the span 0 to 1, so an empty target must stop
  // here.
  if (target_.isEmpty() || y < 0 || y >= sourceHeight_) return;
  const Span rows = TargetsOf(y, sourceHeight_, target_.height());
  const int width = std::min(sourceWidth_, static_cast<int>(row.size()));
  for (int ty = rows.first; ty < rows.last; ++ty) {
    Colour* out = target_.mutableRow(ty);
    for (int x = 0; x < width; ++x)
      for (int tx = columnTargets_[x].first; tx < columnTargets_[x].last; ++tx)
        out[tx] &= row[x];
  }
}
