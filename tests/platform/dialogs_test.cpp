// The file dialogs: their filters, settings and memory.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/dialogs.h"

namespace {

TEST(FileDialogs, FiltersKeepTheirDescriptionsAndStarDotStarListsEveryFile) {
  EXPECT_EQ(
      QtNameFilters("Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*"),
      (QStringList{"Ikonok (*.ico) (*.ico)", "Képek (*.bmp) (*.bmp)", "Minden fájl (*.*) (*)"}));
  EXPECT_EQ(QtNameFilters("Two|*.a;*.b|dangling"), (QStringList{"Two (*.a *.b)"}));
}

TEST(FileDialogs, RemembersTheLastConfirmedNameAndFilterAndCancelChangesNeither) {
  FileDialog dialog(FileDialogKind::Save, "A (*.a)|*.a|B (*.b)|*.b", "a");
  std::vector<std::pair<QString, int>> opened;
  std::optional<FileDialogAnswer> answer;
  SetFileDialogScript([&](const FileDialog& d) {
    opened.push_back({d.FileName, d.FilterIndex});
    return answer;
  });
  answer = FileDialogAnswer{"/tmp/one.b", 2};
  EXPECT_TRUE(dialog.Execute(nullptr));
  answer.reset();
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_FALSE(dialog.Execute(nullptr));
  SetFileDialogScript({});
  EXPECT_EQ(opened,
            (std::vector<std::pair<QString, int>>{{"", 1}, {"/tmp/one.b", 2}, {"/tmp/one.b", 2}}));
  EXPECT_EQ(dialog.FileName, "/tmp/one.b");
  EXPECT_EQ(dialog.FilterIndex, 2);
}

TEST(FileDialogs, QtDialogIsSetUpAsTheDialogAsks) {
  FileDialog save(FileDialogKind::Save, "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*", "ico");
  QFileDialog saveBox;
  ConfigureQtDialog(saveBox, save);
  EXPECT_EQ(saveBox.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(saveBox.defaultSuffix(), "ico");
  EXPECT_FALSE(saveBox.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(saveBox.selectedNameFilter(), "Ikonok (*.ico)");  // shown as written

  FileDialog open(FileDialogKind::Open,
                  "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  open.FilterIndex = 3;
  open.FileName = "/tmp/missing-name.ico";
  QFileDialog openBox;
  ConfigureQtDialog(openBox, open);
  EXPECT_EQ(openBox.acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(openBox.fileMode(), QFileDialog::AnyFile);  // a name that does not exist goes through
  EXPECT_EQ(openBox.defaultSuffix(), "");
  EXPECT_EQ(openBox.selectedNameFilter(), "Minden fájl (*.*)");
  EXPECT_EQ(FilterIndexOf(open.Filter, openBox.selectedNameFilter()), 3);
  EXPECT_EQ(FilterIndexOf(open.Filter, "Képek (*.bmp) (*.bmp)"), 2);
  EXPECT_EQ(openBox.selectedFiles().value(0), "/tmp/missing-name.ico");
}

TEST(FileDialogs, QtDialogWritesNoSettingsThatOutliveTheRun) {
  KeepNoFileDialogState();
  QString settingsFile;
  {
    QFileDialog box;
    box.setHistory({QDir::tempPath()});
    settingsFile = QSettings(QSettings::UserScope, "QtProject").fileName();
  }  // the dialog writes its history as it goes
  const QString userConfig =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_FALSE(settingsFile.startsWith(userConfig + "/")) << settingsFile.toStdString();
  EXPECT_TRUE(settingsFile.startsWith(QDir::tempPath() + "/icondraw-dialog-"))
      << settingsFile.toStdString();
  EXPECT_TRUE(QFile::exists(settingsFile)) << "the dialog wrote where it was sent";
}

TEST(FileDialogs, EveryFileFilterListsNamesWithoutADot) {
  QTemporaryDir folder;
  for (const char* name : {"a.ico", "b.bmp", "plain"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  FileDialog open(FileDialogKind::Open,
                  "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  open.FilterIndex = 3;
  open.FileName = folder.filePath("a.ico");
  QFileDialog box;
  ConfigureQtDialog(box, open);
  box.show();
  auto* view = box.findChild<QAbstractItemView*>("listView");
  ASSERT_NE(view, nullptr);
  QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
  box.selectNameFilter(QtNameFilters(open.Filter)[0]);
  QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
}

// The real Open dialog, run as the window runs it (no script): Qt's own texts in it are
// Hungarian whatever the system's language, and its filters are the ones asked for.
TEST(FileDialogs, OpenDialogSpeaksHungarian) {
  FileDialog open(FileDialogKind::Open,
                  "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  QString lookIn, fileName, fileType, openButton, cancelButton;
  QStringList filters;
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = true;
    auto text = [&](const char* name) {
      auto* label = box->findChild<QLabel*>(name);
      return label ? label->text() : QString();
    };
    lookIn = text("lookInLabel");
    fileName = text("fileNameLabel");
    fileType = text("fileTypeLabel");
    if (auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox")) {
      if (QPushButton* b = buttons->button(QDialogButtonBox::Open)) openButton = b->text();
      if (QPushButton* b = buttons->button(QDialogButtonBox::Cancel)) cancelButton = b->text();
    }
    filters = box->nameFilters();
    box->reject();
  });
  poll.start();
  QTimer deadline;  // a dialog that never shows fails the test instead of waiting for ever
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  deadline.start(20000);
  EXPECT_FALSE(open.Execute(nullptr));
  poll.stop();
  ASSERT_TRUE(seen);
  EXPECT_EQ(lookIn.toStdString(), "Keresés itt:");
  EXPECT_EQ(fileName.toStdString(), "Fájl &neve:");
  EXPECT_EQ(fileType.toStdString(), "Fájlok típusa:");
  EXPECT_EQ(openButton.toStdString(), "&Megnyitás");
  EXPECT_EQ(cancelButton.toStdString(), "Mégse");
  EXPECT_EQ(filters, QtNameFilters(open.Filter));
}

}  // namespace
