#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>

#include <string>

#include "codecs/file_error.h"
#include "files/shown_names.h"

namespace {
ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}
}  // namespace

QString ApplicationTitleFromPath(const QString& programPath) {
  QString name = programPath.mid(programPath.lastIndexOf('/') + 1);
  name.truncate(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
  return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}

namespace {

void ShowErrorBoxText(const std::string& shown) {
  const QString text = QString::fromStdString(shown);
  if (Hook()) {
    Hook()(ApplicationTitle(), text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace

// A file name is bytes: one that is not UTF-8, or holds control characters, is shown quoted and
// escaped, as the converter shows it; the full stop follows the message as it is.
void ShowErrorBox(const std::exception& error) {
  const FailureMessage message = MessageOf(error);
  if (!message.namesFile()) return ShowErrorBoxText(WithFullStop(std::string(message.text)));
  ShowErrorBoxText(std::string(message.lead) + ReadableName(std::string(message.path)) +
                   (MessageTakesFullStop(message.text) ? "." : ""));
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  Hook() = std::move(hook);
}
