// An icon: an AND mask and a colour (XOR) image of the same size. Composed by the editor
// from the drawing, or read from an icon file. Copies share the same image, as the icon
// objects of one icon handle do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/raster.h"

// The size of an icon image: the standard icon size the system gives is 32 × 32.
struct IconSize {
  int width = 32;
  int height = 32;
};

struct IconImage {
  Raster mask;    // clWhite where transparent (bit 1), clBlack where opaque (bit 0)
  Raster colour;  // the XOR bits, same size as the mask
};

class Icon {
 public:
  Icon() = default;  // holds no image, as no icon exists before the first composition
  explicit Icon(IconImage image);

  bool isValid() const { return image_ != nullptr; }
  const IconImage& image() const { return *image_; }  // only when valid
  int width() const { return isValid() ? image().colour.width() : 0; }
  int height() const { return isValid() ? image().colour.height() : 0; }

 private:
  std::shared_ptr<const IconImage> image_;
};

// Draws `icon` with its top-left corner at (x, y): each target pixel P inside `target` becomes
// (P AND M) XOR C, with C the colour pixel and M 0xFFFFFF where the mask is transparent, 0
// where opaque. Pixels landing outside the target are dropped. An invalid icon draws nothing.
void DrawIconAt(Raster& target, int x, int y, const Icon& icon);
