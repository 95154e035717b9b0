// A file dropped on the window: one local .ico, .bmp or .png file opens exactly as Open opens
// the file its dialog gives, and the dialog then starts from it. Anything else (several files,
// a folder, a remote address, another extension) is refused while it is dragged, so the pointer
// shows that it is not taken; so is a drop while a mouse button is held over the window.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>

#include "pipeline/open_picture.h"
#include "platform/application.h"
#include "platform/controls/pointer_router.h"
#include "window/icon_draw.h"

namespace {

// The file a drop would open, by its name's bytes, or nothing when the drop is refused.
std::optional<std::string> DroppedPicture(const QMimeData* data) {
  if (PointerButtonsHeld() || !data || !data->hasUrls() || data->urls().size() != 1)
    return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string extension = PictureExtension(name);
  if ((extension != ".ICO" && extension != ".BMP" && extension != ".PNG") ||
      QFileInfo(path).isDir())
    return std::nullopt;
  return name;
}

}  // namespace

// A drag entering is a drag moving onto the window: the same answer.
void TIconDraw::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TIconDraw::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedPicture(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TIconDraw::dropEvent(QDropEvent* event) {
  const std::optional<std::string> name = DroppedPicture(event->mimeData());
  if (!name) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  RunGuarded([&] { OpenFileAtStart(*name); });
}
