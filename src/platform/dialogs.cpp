#include "platform/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/qt_translation.h"

namespace {

FileDialogScript& Script() {
  static FileDialogScript script;
  return script;
}

// Qt's words and title for the question, so that it reads as the dialog's own.
bool ReplaceConfirmed(const QFileDialog& box, QWidget* owner, const QString& path) {
  return QMessageBox::warning(owner, box.windowTitle(),
                              QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                  .arg(QFileInfo(path).fileName()),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

std::optional<FileDialogAnswer> RunSystemDialog(const FileDialog& dialog, QWidget* owner) {
  UseQtHungarianTexts();
  KeepNoFileDialogState();
  QFileDialog box(owner);
  ConfigureQtDialog(box, dialog);
  for (;;) {
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = box.selectedFiles().first();
    const QString path = WithDefaultExt(chosen, dialog.DefaultExt);
    // The dialog asked about the name as it was typed; a name that took the extension here
    // names another file, and that one is asked about now (a desktop's dialog would
    // otherwise replace it unasked).
    if (path == chosen || !dialog.OverwritePrompt() || !QFileInfo::exists(path) ||
        ReplaceConfirmed(box, owner, path))
      return FileDialogAnswer{path, FilterIndexOf(dialog.Filter, box.selectedNameFilter())};
    box.selectFile(chosen);
  }
}

}  // namespace

void KeepNoFileDialogState() {
  // Qt's own dialog reads its history and last folder from the user's settings when it is made
  // and writes them back when it closes. They go to a folder of this run instead, removed at
  // exit. The program keeps no other settings.
  static QTemporaryDir runSettings(QDir::tempPath() + "/icondraw-dialog-XXXXXX");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, runSettings.path());
}

void ConfigureQtDialog(QFileDialog& box, const FileDialog& dialog) {
  // The desktop's own dialog where Qt's platform theme offers one (a portal, GTK, KDE), Qt's
  // widget dialog elsewhere; the filters, default extension and overwrite question go to both.
  box.setOption(QFileDialog::HideNameFilterDetails);
  const bool saving = dialog.Kind == FileDialogKind::Save;
  box.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::AnyFile);
  box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.OverwritePrompt());
  // No default suffix for the dialog itself: the desktop's dialogs add it only after their own
  // overwrite question, so WithDefaultExt adds it once the dialog has closed.
  const QStringList filters = QtNameFilters(dialog.Filter);
  box.setNameFilters(filters);
  const int index = dialog.FilterIndex - 1;
  if (index >= 0 && index < filters.size()) box.selectNameFilter(filters[index]);
  if (!dialog.FileName.isEmpty()) box.selectFile(dialog.FileName);
}

QString WithDefaultExt(const QString& path, const QString& ext) {
  const QFileInfo info(path);
  if (ext.isEmpty() || info.isDir() || info.fileName().contains('.')) return path;
  return path + '.' + ext;
}

int FilterIndexOf(const QString& filter, const QString& selected) {
  const QStringList parts = filter.split('|');
  const QStringList qtFilters = QtNameFilters(filter);
  for (qsizetype i = 0; i < qtFilters.size(); ++i) {
    // Qt names the selection by its description alone while it hides the patterns.
    if (selected == parts[2 * i] || selected == qtFilters[i]) return static_cast<int>(i) + 1;
  }
  return 1;
}

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern.trimmed() == "*.*") pattern = "*";
    }
    // Qt takes the last parenthesised group as the patterns; the description stays as written.
    result << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
  }
  return result;
}

bool FileDialog::Execute(QWidget* owner) {
  const std::optional<FileDialogAnswer> answer =
      Script() ? Script()(*this) : RunSystemDialog(*this, owner);
  if (!answer) return false;
  FileName = answer->fileName;
  FilterIndex = answer->filterIndex;
  return true;
}

void SetFileDialogScript(FileDialogScript script) {
  Script() = std::move(script);
}
