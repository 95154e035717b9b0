// A file dropped on the window: one local .ico, .bmp or .png file opens exactly as Open opens
// the file its dialog gives, and the dialog then starts from it. Anything else (several files, a
// folder, a file on another host, another extension) is refused while it is dragged, so the
// pointer shows that it is not taken; so is a drop while a mouse button pressed in the window is
// held.
//
// A drop is always taken as a copy: a drag that proposes a move (a file manager with Shift held)
// is answered "copy", so its source never deletes the file, and one that cannot be a copy is
// refused. The file opens once the drop has completed, so that the program the drag came from is
// released before any message box shows.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "pipeline/picture_format.h"
#include "platform/application.h"
#include "platform/controls/pointer_router.h"
#include "window/icon_draw.h"

namespace {

// The file a `file:` address names on this computer, by its name's bytes: the path is
// percent-decoded to bytes whatever their encoding, as `icondraw FILE` takes them. Nothing for
// another host, a path that is not a full one, or a name holding a NUL byte (the system would
// read it as a shorter name).
std::optional<std::string> LocalFileName(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  const QString host = url.host();
  if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0 &&
      host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  const QByteArray name = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!name.startsWith('/') || name.contains('\0')) return std::nullopt;
  return name.toStdString();
}

// The file a drop would open, or nothing when the drop is refused.
std::optional<std::string> DroppedPicture(const QDropEvent& event) {
  const QMimeData* data = event.mimeData();
  if (PointerButtonsHeld() || !(event.possibleActions() & Qt::CopyAction) || !data ||
      !data->hasUrls() || data->urls().size() != 1)
    return std::nullopt;
  std::optional<std::string> name = LocalFileName(data->urls().front());
  if (!name) return std::nullopt;
  if (!PictureFormatOf(*name)) return std::nullopt;
  std::error_code unreadable;
  if (std::filesystem::is_directory(*name, unreadable)) return std::nullopt;
  return name;
}

// Takes the drag or the drop as a copy, or refuses it; returns whether it was taken.
bool Answer(QDropEvent& event, bool taken) {
  if (taken) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
  } else {
    event.ignore();
  }
  return taken;
}

}  // namespace

// A drag entering is a drag moving onto the window: the same answer.
void TIconDraw::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TIconDraw::dragMoveEvent(QDragMoveEvent* event) {
  Answer(*event, DroppedPicture(*event).has_value());
}

void TIconDraw::dropEvent(QDropEvent* event) {
  std::optional<std::string> name = DroppedPicture(*event);
  if (!Answer(*event, name.has_value())) return;
  QMetaObject::invokeMethod(
      this, [this, name = std::move(*name)] { RunGuarded([&] { OpenNamedFile(name); }); },
      Qt::QueuedConnection);
}
