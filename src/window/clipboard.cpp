// The clipboard: Copy puts the drawing on it as a 32 × 32 picture, the cells in the transparent
// colour at alpha 0, exactly as the converter's PNG; Paste makes a picture from it the drawing,
// as an edit that Undo takes back (window/clipboard_picture.cpp reads it). Other programs ask
// for a PNG by its type, image/png, which is offered beside what the toolkit's own image data
// offers.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>
#include <optional>
#include <vector>

#include "picture/cell_sampling.h"
#include "pipeline/drawing_file.h"
#include "window/clipboard_picture.h"
#include "window/icon_draw.h"

namespace {

constexpr const char* kPngType = "image/png";

}  // namespace

// The PNG and the toolkit's image hold the same pixels, those of the converter's PNG.
void TIconDraw::CopyDrawing() {
  const Raster cells = DrawingCells(*Image1->Bitmap());
  const std::vector<std::uint8_t> rgba = DrawingRgba(cells, state_.TransparentColor);
  const std::vector<std::uint8_t> png =
      DrawingFileBytes(cells, state_.TransparentColor, PictureFormat::png);
  auto data = std::make_unique<QMimeData>();
  data->setImageData(
      QImage(rgba.data(), kCellsPerSide, kCellsPerSide, QImage::Format_RGBA8888).copy());
  data->setData(kPngType, QByteArray(reinterpret_cast<const char*>(png.data()),
                                     static_cast<qsizetype>(png.size())));
  QGuiApplication::clipboard()->setMimeData(data.release());
}

// As Open puts a picture into the cells, after storing the drawing for Undo. A picture that
// cannot be read, or an owner that does not answer, throws before anything changes.
void TIconDraw::PasteDrawing() {
  std::optional<Raster> picture = ReadClipboardPicture(state_.TransparentColor);
  if (!picture) return;
  PushUndo();
  PutPictureInCells(std::move(*picture));
  UpdatePreview();
  BuildIcon();
}
