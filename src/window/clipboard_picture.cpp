#include "window/clipboard_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QStringList>
#include <chrono>
#include <span>
#include <stdexcept>

#include "picture/picture_fit.h"
#include "pipeline/picture_bytes.h"
#include "window/texts.h"

namespace {

using Clock = std::chrono::steady_clock;

// Qt's X11 clipboard gives up on an owner after 5 s and then returns nothing, just as for an
// owner that has nothing to give, which answers at once. A question that came back empty (or with
// data that cannot be read) only after most of that wait was not answered.
constexpr std::chrono::milliseconds kUnansweredAfter{4000};

// The toolkit's reader may take at most this much for one picture (in MB): a 1024 × 1024 picture
// of eight bytes a pixel.
constexpr int kToolkitAllocationLimitMb = 8;

enum class Reader {
  kPng,           // our PNG reader, through the pipeline
  kBmp,           // our bitmap reader, through the pipeline
  kToolkit,       // the toolkit's reader over the bytes, once it has told the size
  kToolkitImage,  // an image this program itself put on the clipboard, already decoded
};

struct Choice {
  QString format;
  Reader reader;
};

// The format to ask for, of those the owner offers: a PNG first, then a bitmap, then the first
// format the toolkit can read.
std::optional<Choice> ChooseFormat(const QStringList& formats) {
  const auto offered = [&formats](const char* type) -> std::optional<QString> {
    for (const QString& format : formats)
      if (format.compare(QLatin1String(type), Qt::CaseInsensitive) == 0) return format;
    return std::nullopt;
  };
  if (auto png = offered("image/png")) return Choice{*png, Reader::kPng};
  for (const char* type : {"image/bmp", "image/x-bmp", "image/x-ms-bmp"})
    if (auto bmp = offered(type)) return Choice{*bmp, Reader::kBmp};
  const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
  for (const QString& format : formats)
    if (readable.contains(format.toLower().toLatin1())) return Choice{format, Reader::kToolkit};
  if (auto image = offered("application/x-qt-image")) return Choice{*image, Reader::kToolkitImage};
  return std::nullopt;
}

[[noreturn]] void ThrowTooLarge() {
  throw std::runtime_error(texts::kPictureTooLarge);
}

bool TooLarge(QSize size) {
  return size.width() > kLargestPictureSide || size.height() > kLargestPictureSide;
}

std::optional<Raster> FitImage(const QImage& decoded, Colour transparentColour) {
  if (decoded.isNull()) return std::nullopt;
  if (TooLarge(decoded.size())) ThrowTooLarge();
  const QImage image = decoded.convertToFormat(QImage::Format_RGBA8888);
  // Rows of four-byte pixels need no padding: a row of this format is exactly width · 4 bytes.
  return FitPictureToCells(
      image.width(), image.height(),
      std::span(image.constBits(), static_cast<std::size_t>(image.sizeInBytes())),
      transparentColour);
}

// A picture the toolkit reads: its size is asked first, from the header alone, and a picture
// larger than the drawing is fitted from is refused before any pixel is decoded. The
// allocation limit holds a reader that would take more than the size it told.
std::optional<Raster> ReadWithToolkit(const QByteArray& bytes, Colour transparentColour) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kToolkitAllocationLimitMb);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  if (TooLarge(size)) ThrowTooLarge();
  return FitImage(reader.read(), transparentColour);
}

std::optional<Raster> ReadBytes(const QByteArray& bytes, Reader reader, Colour transparentColour) {
  if (reader == Reader::kToolkit) return ReadWithToolkit(bytes, transparentColour);
  return ReadPictureBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())),
                          reader == Reader::kPng ? PictureFormat::png : PictureFormat::bmp,
                          transparentColour)
      .picture;
}

[[noreturn]] void ThrowNotAnswered() {
  throw std::runtime_error(texts::kClipboardDidNotAnswer);
}

}  // namespace

std::optional<Raster> ReadClipboardPicture(Colour transparentColour) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return std::nullopt;
  // Each call of formats(), hasFormat(), hasImage() or data() may ask the owner again: the list
  // is taken once, and one format's data once.
  Clock::time_point asked = Clock::now();
  const QStringList formats = data->formats();
  if (formats.isEmpty()) {
    if (Clock::now() - asked >= kUnansweredAfter) ThrowNotAnswered();
    return std::nullopt;
  }
  const std::optional<Choice> choice = ChooseFormat(formats);
  if (!choice) return std::nullopt;
  if (choice->reader == Reader::kToolkitImage)
    return FitImage(qvariant_cast<QImage>(data->imageData()), transparentColour);
  asked = Clock::now();
  const QByteArray bytes = data->data(choice->format);
  const bool unanswered = Clock::now() - asked >= kUnansweredAfter;
  if (bytes.isEmpty()) {
    if (unanswered) ThrowNotAnswered();
    return std::nullopt;
  }
  try {
    return ReadBytes(bytes, choice->reader, transparentColour);
  } catch (const std::runtime_error&) {
    // The part of a transfer that stopped half-way is no picture of the owner's.
    if (unanswered) ThrowNotAnswered();
    throw;
  }
}
