// The editor's start exactly as the program runs it, for tests that start it as a child process.
// Once the file named on the command line has been opened, the window is photographed into the
// PNG file named by ICONDRAW_PROBE_SCREENSHOT, the open dialog's remembered path is printed, and
// the program ends. With ICONDRAW_PROBE_SAVE set, the drawing is first saved through the Save
// button, the Save dialog answering with that path. The error box prints its text on standard
// error instead of waiting for a person to close it. With ICONDRAW_PROBE_QT_TEXT set, one of
// Qt's own texts (the scroll bars' "Scroll here") is printed first, as Qt would show it.
#include <QCoreApplication>
#include <QPixmap>
#include <iostream>

#include "app/start.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "window/icon_draw.h"

int main(int argc, char** argv) {
  SetErrorBoxHook([](const QString&, const QString& text) {
    std::cerr << "error box: " << text.toStdString() << "\n";
  });
  return RunEditor(argc, argv, [](TIconDraw& window) {
    if (qEnvironmentVariableIsSet("ICONDRAW_PROBE_SAVE")) {
      SetFileDialogScript([](const FileDialog&) {
        return std::optional<FileDialogAnswer>(
            FileDialogAnswer{qEnvironmentVariable("ICONDRAW_PROBE_SAVE"), 1});
      });
      RunGuarded([&] { window.BuSave->OnClick(); });
    }
    if (qEnvironmentVariableIsSet("ICONDRAW_PROBE_QT_TEXT"))  // one of Qt's texts, untouched
      std::cout << "qt text: "
                << QCoreApplication::translate("QScrollBar", "Scroll here").toStdString()
                << std::endl;
    window.grab().save(qEnvironmentVariable("ICONDRAW_PROBE_SCREENSHOT"), "PNG");
    std::cout << "open dialog: " << window.OpenDialog1->FileName.toStdString() << std::endl;
    QCoreApplication::quit();
  });
}
