// Unsaved changes and the question before closing. The drawing is modified when what Save would
// write now differs from what it was at the start, at the last successful Save or at the last
// successful Open: one comparison of those bytes, so an Undo back to that state is unmodified
// again. A close request (the close box, the quit key, the window manager, the session manager)
// for a modified drawing asks first; while a mouse button pressed in the window is held, a close
// request is refused, as the keys are (a session's end then leaves the drawing to the recovery
// file).
#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

#include "picture/composition.h"
#include "pipeline/unsaved_drawing.h"
#include "platform/application.h"
#include "platform/controls/pointer_router.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"
#include "window/texts.h"

namespace {

enum class CloseAnswer { Save, Discard, Cancel };

// Return saves, Escape and the box's own close cancel.
CloseAnswer AskCloseQuestion(QWidget* owner) {
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                  QString::fromUtf8(texts::kCloseQuestion), QMessageBox::NoButton, owner);
  box.setInformativeText(QString::fromUtf8(texts::kCloseDetail));
  QPushButton* save = box.addButton(QString::fromUtf8(texts::kSaveAnswer), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QString::fromUtf8(texts::kDiscardAnswer), QMessageBox::DestructiveRole);
  QPushButton* cancel =
      box.addButton(QString::fromUtf8(texts::kCancelAnswer), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return CloseAnswer::Save;
  if (box.clickedButton() == discard) return CloseAnswer::Discard;
  return CloseAnswer::Cancel;
}

}  // namespace

// The start's drawing is the blank one, as the first composition will make it.
void TIconDraw::StartUnmodified() {
  unmodified_ = std::make_shared<const UnmodifiedDrawing>(
      UnmodifiedDrawing{SavedBytes(ComposeIconImage(Raster(kCellsPerSide, kCellsPerSide, clWhite),
                                                    clWhite, StandardIconSize())),
                        {}});
  WireSessionManager();
}

std::vector<std::uint8_t> TIconDraw::SavedBytesNow() const {
  if (const Icon* icon = ImIcon->IconPicture(); icon && icon->isValid())
    return SavedBytes(icon->image());
  // Before the first composition Save writes nothing: the drawing is the start's.
  return unmodified_->bytes;
}

bool TIconDraw::IsModified() const {
  const Icon* icon = ImIcon->IconPicture();
  return icon && icon->isValid() && UnsavedBytes(icon->image(), unmodified_->bytes).has_value();
}

void TIconDraw::MarkUnmodified(std::string origin) {
  unmodified_ = std::make_shared<const UnmodifiedDrawing>(
      UnmodifiedDrawing{SavedBytesNow(), std::move(origin)});
  ScheduleRecovery();
}

// Whether the drawing as it is now is one the user has let go (closing without saving). An edit
// after that answer (a logout another program cancelled) makes it a drawing to ask about again.
bool TIconDraw::LetGo() const {
  return !IsModified() || (letGo_ && *letGo_ == SavedBytesNow());
}

// Whether the window may close now: unmodified, or the user has answered. A Save that is
// cancelled or fails keeps the window.
bool TIconDraw::MayClose() {
  if (LetGo()) return true;
  if (asking_ || PointerButtonsHeld()) return false;
  asking_ = true;
  const CloseAnswer answer = AskCloseQuestion(this);
  asking_ = false;
  switch (answer) {
    case CloseAnswer::Save:
      RunGuarded([this] { BuSaveClick(); });
      return !IsModified();
    case CloseAnswer::Discard:
      letGo_ = SavedBytesNow();
      return true;
    case CloseAnswer::Cancel:
      break;
  }
  return false;
}

void TIconDraw::closeEvent(QCloseEvent* event) {
  if (PointerButtonsHeld() || !MayClose())
    event->ignore();
  else
    event->accept();
}

// A session manager about to end the session asks first, as the close box does; one that lets
// no question be asked, or a session ended in the middle of a gesture, leaves the drawing to the
// recovery file, offered at the next start.
bool TIconDraw::MayEndSession(bool mayAsk) {
  if (LetGo() || !mayAsk || PointerButtonsHeld()) return true;
  return MayClose();
}

void TIconDraw::WireSessionManager() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application) return;
  QObject::connect(application, &QGuiApplication::commitDataRequest, this,
                   [this](QSessionManager& manager) {
                     if (LetGo()) return;
                     const bool mayAsk = manager.allowsInteraction();
                     const bool mayEnd = MayEndSession(mayAsk);
                     if (mayAsk) manager.release();
                     if (!mayEnd) manager.cancel();
                   });
}
