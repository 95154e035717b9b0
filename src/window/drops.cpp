// A file dropped on the window: one local .ico or .bmp file opens exactly as Open opens the file
// its dialog gives, and the dialog then starts from it. Anything else (several files, a folder, a
// remote address, another extension) is refused while it is dragged, so the pointer shows that it
// is not taken; so is a drop while a mouse button is held over the window.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <optional>

#include "pipeline/open_picture.h"
#include "platform/application.h"
#include "window/icon_draw.h"

namespace {

std::optional<QString> DroppedPicture(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  const std::string extension = PictureExtension(QFile::encodeName(path).toStdString());
  if ((extension != ".ICO" && extension != ".BMP") || QFileInfo(path).isDir()) return std::nullopt;
  return path;
}

bool Accepts(const QMimeData* data) {
  return !PointerButtonsHeld() && DroppedPicture(data).has_value();
}

}  // namespace

void TIconDraw::dragEnterEvent(QDragEnterEvent* event) {
  if (Accepts(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TIconDraw::dragMoveEvent(QDragMoveEvent* event) {
  if (Accepts(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TIconDraw::dropEvent(QDropEvent* event) {
  if (!Accepts(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  const QString path = *DroppedPicture(event->mimeData());
  RunGuarded([&] { OpenFileAtStart(QFile::encodeName(path).toStdString()); });
}
