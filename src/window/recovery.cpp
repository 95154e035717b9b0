// The recovery file of an unsaved drawing. After every finished operation (the previews rebuilt,
// once the handler is over, so that the steps inside one command count once) a modified drawing
// is handed to the recovery writer, an unmodified one has its file removed. At the normal end
// the file goes, unless the drawing was never answered for (the session ended without letting
// the editor ask): then it stays for the next start. At start without a file the drawing of a
// dead run is offered back.
#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "pipeline/recovered_drawing.h"
#include "pipeline/recovery_writer.h"
#include "platform/application.h"
#include "window/icon_draw.h"
#include "window/texts.h"

void TIconDraw::WireRecovery() {
  recovery_ = std::make_unique<RecoveryWriter>(RecoveryFolderFromEnvironment());
  recoveryTimer_ = new QTimer(this);
  recoveryTimer_->setSingleShot(true);
  recoveryTimer_->setInterval(0);
  QObject::connect(recoveryTimer_, &QTimer::timeout, this, [this] { KeepForRecovery(); });
}

TIconDraw::~TIconDraw() {
  recoveryTimer_->stop();
  if (LetGo())
    recovery_->RemoveAll();
  else
    KeepForRecovery();
  recovery_.reset();
}

void TIconDraw::ScheduleRecovery() {
  if (!recoveryTimer_->isActive()) recoveryTimer_->start();
}

void TIconDraw::KeepForRecovery() {
  const Icon* icon = ImIcon->IconPicture();
  if (!icon || !icon->isValid()) return;  // nothing composed yet: the start's drawing
  recovery_->Keep({icon->image(), state_.TransparentColor, unmodified_});
}

std::string TIconDraw::SettledRecoveryFile() {
  if (recoveryTimer_->isActive()) {
    recoveryTimer_->stop();
    KeepForRecovery();
  }
  recovery_->Wait();
  return recovery_->path();
}

// The recovered icon's cells, its transparent pixels in the background colour it was kept with,
// which becomes the background colour again: Save then writes the bytes that were kept.
bool TIconDraw::RestoreDrawing(const RecoveryRecord& record) {
  std::optional<Raster> cells = RecoveredCells(record.icon, record.transparent);
  if (!cells) return false;
  PushUndo();
  state_.TransparentColor = record.transparent;
  STransparent->SetBrushColour(record.transparent);
  PutPictureInCells(std::move(*cells));
  UpdatePreview();
  BuildIcon();
  if (!record.origin.empty()) {
    const QString origin = QFile::decodeName(QByteArray::fromStdString(record.origin));
    OpenDialog1->FileName = origin;
    SaveDialog1->FileName = origin;
  }
  return true;
}

namespace {

enum class RestoreAnswer { Restore, Drop, Later };

// Return restores; Escape or the box's close answers "later".
RestoreAnswer AskToRestore(QWidget* owner, const AbandonedDrawing& drawing) {
  const QString changed = QDateTime::fromSecsSinceEpoch(drawing.changed())
                              .toString(QString::fromUtf8(texts::kChangedFormat));
  const std::string& origin = drawing.record().origin;
  const QString from = origin.empty()
                           ? QString::fromUtf8(texts::kRestoreNew)
                           : QString::fromUtf8(texts::kRestoreOrigin)
                                 .arg(QFile::decodeName(QByteArray::fromStdString(origin)));
  QMessageBox box(QMessageBox::Question, ApplicationTitle(),
                  QString::fromUtf8(texts::kRestoreQuestion), QMessageBox::NoButton, owner);
  box.setInformativeText(QString::fromUtf8(texts::kRestoreChanged).arg(changed) + "\n" + from);
  QPushButton* restore =
      box.addButton(QString::fromUtf8(texts::kRestoreAnswer), QMessageBox::AcceptRole);
  QPushButton* drop =
      box.addButton(QString::fromUtf8(texts::kDropAnswer), QMessageBox::DestructiveRole);
  QPushButton* later =
      box.addButton(QString::fromUtf8(texts::kLaterAnswer), QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == restore) return RestoreAnswer::Restore;
  if (box.clickedButton() == drop) return RestoreAnswer::Drop;
  return RestoreAnswer::Later;
}

}  // namespace

// The dead run's files go once the drawing is this run's own (kept in this run's file first)
// or thrown away; "later" leaves them for the next start.
void TIconDraw::OfferRecovery() {
  std::optional<AbandonedDrawing> drawing = FindAbandonedDrawing(RecoveryFolderFromEnvironment());
  if (!drawing) return;
  switch (AskToRestore(this, *drawing)) {
    case RestoreAnswer::Restore:
      if (!RestoreDrawing(drawing->record())) {  // a kept icon the reader refuses is damaged
        drawing->Discard();
        return;
      }
      SettledRecoveryFile();
      drawing->Discard();
      break;
    case RestoreAnswer::Drop:
      drawing->Discard();
      break;
    case RestoreAnswer::Later:
      break;
  }
}
