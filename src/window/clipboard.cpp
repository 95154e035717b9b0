// The clipboard: Copy puts the drawing on it as a 32 × 32 picture, the cells in the transparent
// colour at alpha 0, exactly as the converter's PNG; Paste makes a picture from it the drawing,
// as an edit that Undo takes back. Other programs ask for a PNG by its type, image/png, which
// is offered beside what the toolkit's own image data offers.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "codecs/bytes/byte_source.h"
#include "codecs/png/png_codec.h"
#include "codecs/png/png_picture_reader.h"
#include "codecs/png/png_writer.h"
#include "picture/cell_sampling.h"
#include "picture/picture_fit.h"
#include "pipeline/drawing_file.h"
#include "window/icon_draw.h"

namespace {

constexpr const char* kPngType = "image/png";

// The picture on the clipboard as the drawing's cells, or nothing when it holds none. A PNG is
// read by our own codec (its FileError is thrown); any other picture the toolkit has decoded
// takes the same fitting from its pixels.
std::optional<Raster> ClipboardPicture(Colour transparent) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return std::nullopt;
  if (data->hasFormat(kPngType)) {
    const QByteArray png = data->data(kPngType);
    if (!png.isEmpty()) {
      MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                    static_cast<std::size_t>(png.size())));
      return ReadPngDrawing(source, transparent);
    }
  }
  if (!data->hasImage()) return std::nullopt;
  const QImage image =
      qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGBA8888);
  if (image.isNull()) return std::nullopt;
  // Rows of four-byte pixels need no padding: a row of this format is exactly width · 4 bytes.
  return FitPictureToCells(
      image.width(), image.height(),
      std::span(image.constBits(), static_cast<std::size_t>(image.sizeInBytes())), transparent);
}

}  // namespace

// The PNG and the toolkit's image hold the same pixels, those of the converter's PNG.
void TIconDraw::CopyDrawing() {
  const Raster cells = DrawingCells(*Image1->Bitmap());
  const std::vector<std::uint8_t> rgba = PictureRgba(cells, state_.TransparentColor);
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
// cannot be read throws before anything changes.
void TIconDraw::PasteDrawing() {
  std::optional<Raster> picture = ClipboardPicture(state_.TransparentColor);
  if (!picture) return;
  PushUndo();
  ClearDrawing();
  ImTrans->SetBitmap(std::move(*picture));
  CopyScratchIntoCells();
  UpdatePreview();
  BuildIcon();
}
