// The open and save dialogs: the filter in the form "description|pattern|description|pattern",
// a default extension, the overwrite prompt for saving, and the memory of the last confirmed
// file name and filter. Before its first confirmed use a dialog opens with the first filter and
// an empty name; a cancelled dialog changes neither.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

enum class FileDialogKind { Open, Save };

struct FileDialogAnswer {
  QString fileName;     // the full path
  int filterIndex = 1;  // 1-based, as the filter lists its pairs
};

class FileDialog {
 public:
  FileDialog(FileDialogKind kind, QString filter, QString defaultExt = {})
      : Kind(kind), Filter(std::move(filter)), DefaultExt(std::move(defaultExt)) {}

  const FileDialogKind Kind;
  const QString Filter;
  const QString DefaultExt;  // added to a name typed without an extension; empty for none
  // Saving asks before it replaces an existing file; opening lets a name that does not exist
  // through.
  bool OverwritePrompt() const { return Kind == FileDialogKind::Save; }

  QString FileName;     // the last confirmed path
  int FilterIndex = 1;  // the last confirmed filter pair

  // Runs the dialog modally; true and the remembered name and filter updated on OK.
  bool Execute(QWidget* owner);
};

// Qt's name filters for a filter string: one per pair, its description shown as written and its
// patterns ("*.*" matching every file, also names without a dot).
QStringList QtNameFilters(const QString& filter);

// The 1-based filter pair that Qt's dialog names `selected`; 1 when none matches.
int FilterIndexOf(const QString& filter, const QString& selected);

// Keeps Qt's dialog from remembering anything between runs of the program (its history and
// last folder live only as long as this run). Call before making the dialog.
void KeepNoFileDialogState();

// Sets up the dialog for `dialog` (the desktop's own where Qt's platform theme offers one, Qt's
// widget dialog elsewhere): filters, the remembered name and filter, overwrite prompt, and any
// name accepted for opening. The default extension is left to WithDefaultExt.
void ConfigureQtDialog(QFileDialog& box, const FileDialog& dialog);

// `path` with `.ext` added when its name has no dot and it is no folder; as it is otherwise.
QString WithDefaultExt(const QString& path, const QString& ext);

// Tests answer the modal dialog instead of a person: return the path and filter chosen, or
// nothing for Cancel. An empty script restores the system's dialog.
using FileDialogScript = std::function<std::optional<FileDialogAnswer>(const FileDialog&)>;
void SetFileDialogScript(FileDialogScript script);
