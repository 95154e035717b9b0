// TImage: shows its picture at its top-left corner at 1:1 (scaled to its size when Stretch is
// set), or an icon at the icon's own size over the parent's background; nothing while it holds
// no picture. Drawing on its canvas when it holds no raster first gives it a white raster of the
// control's size. Scaling is nearest-neighbour, so cells stay sharp on HiDPI screens.
#pragma once

#include <variant>

#include "platform/controls/control.h"
#include "platform/icon.h"
#include "platform/raster.h"

class TImage : public Control {
 public:
  explicit TImage(QWidget* parent) : Control(parent) {}

  bool Stretch = false;
  // White pixels are see-through: what lies beneath shows there.
  bool WhiteIsTransparent = false;

  // The raster to draw on, created white at the control's size if there is none. The control
  // repaints after the handler that drew on it.
  Raster& Canvas();

  bool HasPicture() const { return !std::holds_alternative<std::monostate>(picture_); }
  // The raster it holds, or null (no picture, or an icon).
  const Raster* Bitmap() const { return std::get_if<Raster>(&picture_); }
  // The icon it holds, or null.
  const Icon* IconPicture() const { return std::get_if<Icon>(&picture_); }

  void SetBitmap(Raster raster);
  void SetIcon(Icon icon);
  // Becomes a copy of `other`'s picture (empty when it holds none).
  void SetPictureOf(const TImage& other);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::variant<std::monostate, Raster, Icon> picture_;
};
