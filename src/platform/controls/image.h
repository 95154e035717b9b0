// TImage: shows its picture at its top-left corner at 1:1 (scaled to its size when Stretch is
// set), or an icon at the icon's own size over the parent's background; nothing while it holds
// no picture. Drawing on its canvas when it holds no raster first gives it a white raster of the
// control's size. Scaling is nearest-neighbour, so cells stay sharp on HiDPI screens.
#pragma once

#include <QImage>
#include <variant>

#include "picture/icon.h"
#include "picture/raster.h"
#include "platform/controls/control.h"

class TImage : public Control {
 public:
  explicit TImage(QWidget* parent) : Control(parent) {}

  bool Stretch = false;
  // White pixels are see-through: what lies beneath shows there.
  bool WhiteIsTransparent = false;

  // The raster to draw on, created white at the control's size if there is none. After the
  // handler that drew on it, the control repaints the pixels it changed.
  Raster& Canvas();
  // The canvas's pen, the raster created as Canvas() does. Setting it draws nothing, so the
  // control is not repainted.
  Pen& CanvasPen();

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
  Raster& CanvasWithoutRepaint();
  void PictureReplaced();
  void RepaintChanges();
  // Brings the shown image up to date with the raster's changes; returns the pixels that changed.
  PixelBounds RefreshShownImage();
  QRect OnControl(const PixelBounds& bounds) const;

  std::variant<std::monostate, Raster, Icon> picture_;
  // The raster as the screen shows it, converted again only where the raster changed.
  QImage shown_;
  bool repaintPending_ = false;
};
