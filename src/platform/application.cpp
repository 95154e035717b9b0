#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>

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

void ShowErrorBox(const std::string& message) {
  const QString text = QString::fromStdString(ErrorBoxText(message));
  if (Hook()) {
    Hook()(ApplicationTitle(), text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  Hook() = std::move(hook);
}
