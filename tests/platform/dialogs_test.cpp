// The file dialogs: their filters, settings and memory.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dialogs.h"

namespace {

TEST(FileDialogs, FiltersKeepTheirDescriptionsAndStarDotStarListsEveryFile) {
  // A description keeps its own parentheses and the patterns follow in a second pair, so "Ikonok
  // (*.ico)" with "*.ico" gives "Ikonok (*.ico) (*.ico)". "*.*" becomes "*" because Qt would match
  // it only against names that contain a dot.
  EXPECT_EQ(
      QtNameFilters("Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*"),
      (QStringList{"Ikonok (*.ico) (*.ico)", "Képek (*.bmp) (*.bmp)", "Minden fájl (*.*) (*)"}));
  // Semicolons between patterns become spaces, and a last description with no pattern after it is
  // dropped.
  EXPECT_EQ(QtNameFilters("Two|*.a;*.b|dangling"), (QStringList{"Two (*.a *.b)"}));
}

TEST(FileDialogs, RemembersTheLastConfirmedNameAndFilterAndCancelChangesNeither) {
  FileDialog dialog(FileDialogKind::Save, "A (*.a)|*.a|B (*.b)|*.b", "a");
  std::vector<std::pair<QString, int>> opened;
  std::optional<FileDialogAnswer> answer;
  // The script answers in place of a user. It captures by reference, so each Execute gets the
  // current value of `answer`, where an empty one means Cancel, and `opened` records what the
  // dialog offered beforehand.
  SetFileDialogScript([&](const FileDialog& d) {
    opened.push_back({d.FileName, d.FilterIndex});
    return answer;
  });
  answer = FileDialogAnswer{"/tmp/one.b", 2};
  EXPECT_TRUE(dialog.Execute(nullptr));
  answer.reset();
  EXPECT_FALSE(dialog.Execute(nullptr));
  // The second cancelled run records in `opened` what the first one left behind.
  EXPECT_FALSE(dialog.Execute(nullptr));
  // The script refers to this test's locals, so it must be removed before they go out of scope.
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
  EXPECT_EQ(saveBox.defaultSuffix(), "") << "added after the dialog, by WithDefaultExt";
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

TEST(FileDialogs, DefaultExtensionGoesOnlyToANameWithoutADot) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  struct Case {
    QString path, ext, expected;
  };
  const QString f = folder.path();
  const std::vector<Case> cases{
      {f + "/a", "ico", f + "/a.ico"},
      {f + "/a.ico", "ico", f + "/a.ico"},
      {f + "/a.bmp", "ico", f + "/a.bmp"},
      {f + "/a.", "ico", f + "/a."},
      {f + "/a", "", f + "/a"},
      {f + "/sub", "ico", f + "/sub"},              // a folder is no file name
      {f + "/sub.d/a", "ico", f + "/sub.d/a.ico"},  // the folder's dot does not count
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithDefaultExt(c.path, c.ext).toStdString(), c.expected.toStdString())
        << c.path.toStdString();
}

TEST(FileDialogs, QtDialogWritesNoSettingsThatOutliveTheRun) {
  // This comes before the dialog and the QSettings below, since a QSettings object settles its
  // file path when constructed.
  KeepNoFileDialogState();
  QString settingsFile;
  {
    QFileDialog box;
    box.setHistory({QDir::tempPath()});
    settingsFile = QSettings(QSettings::UserScope, "QtProject").fileName();
  }  // the dialog writes its history as it goes
  const QString userConfig =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The added slash keeps a sibling folder whose name merely starts the same from matching.
  EXPECT_FALSE(settingsFile.startsWith(userConfig + "/")) << settingsFile.toStdString();
  EXPECT_TRUE(settingsFile.startsWith(QDir::tempPath() + "/icondraw-dialog-"))
      << settingsFile.toStdString();
  // Without this check the path tests would pass even if nothing had been written.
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
  // Naming a file in the temporary folder makes the dialog list that folder.
  open.FileName = folder.filePath("a.ico");
  QFileDialog box;
  ConfigureQtDialog(box, open);
  box.show();
  auto* view = box.findChild<QAbstractItemView*>("listView");
  ASSERT_NE(view, nullptr);
  // The file model fills in the background, so the count is polled until it arrives.
  QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
  box.selectNameFilter(QtNameFilters(open.Filter)[0]);
  // Of the three files only a.ico matches the first filter.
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
  // A platform theme may give the buttons mnemonics of its own.
  EXPECT_EQ(openButton.remove('&').toStdString(), "Megnyitás");
  EXPECT_EQ(cancelButton.remove('&').toStdString(), "Mégse");
  EXPECT_EQ(filters, QtNameFilters(open.Filter));
}

// Answers whatever modal window comes up, one step at a time: each step gets the modal widget
// and says whether it acted. A dialog that never comes is closed after a deadline, failing the
// test instead of hanging it.
class ModalSteps {
 public:
  using Step = std::function<bool(QWidget*)>;
  explicit ModalSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && next_ < steps_.size() && steps_[next_](modal)) ++next_;
    });
    poll_.start(10);
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, [] {
      while (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    });
    deadline_.start(20000);
  }
  bool AllDone() const { return next_ == steps_.size(); }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer poll_, deadline_;
};

// Puts a name into Qt's dialog and presses its Save button. (Typed key by key, the name would
// open the name completer's list, which takes the Enter key when it is quick enough.)
ModalSteps::Step EnterName(const QString& name) {
  return [name](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (!box || !box->isVisible()) return false;
    auto* edit = box->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox");
    if (!edit || !buttons || !buttons->button(QDialogButtonBox::Save)) return false;
    edit->setText(name);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    return true;
  };
}

// Waits until Qt's dialog lists `files` files in its folder and then for a few polls more: the
// dialog reads the folder after it shows, and until it has, the listed name may still change.
ModalSteps::Step Listed(int files) {
  auto settled = std::make_shared<int>(0);
  return [files, settled](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    auto* view = box ? box->findChild<QAbstractItemView*>("listView") : nullptr;
    if (!view || !box->isVisible() || view->model()->rowCount(view->rootIndex()) != files)
      return false;
    return ++*settled >= 5;
  };
}

ModalSteps::Step Cancel() {
  return [](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (!box || !box->isVisible()) return false;
    box->reject();
    return true;
  };
}

ModalSteps::Step AnswerReplace(QMessageBox::StandardButton answer, QString* text) {
  return [answer, text](QWidget* modal) {
    auto* question = qobject_cast<QMessageBox*>(modal);
    if (!question || !question->isVisible()) return false;
    *text = question->text();
    question->button(answer)->click();
    return true;
  };
}

// A name typed without the extension gets it after the dialog; when a file of that name exists
// the dialog asks first, in Qt's Hungarian words, and No goes back to the dialog.
TEST(FileDialogs, SaveAsksBeforeReplacingTheFileTheExtensionNames) {
  QTemporaryDir folder;
  const QString existing = folder.filePath("a.ico");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("original");
  }
  FileDialog save(FileDialogKind::Save, "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*", "ico");
  save.FileName = folder.filePath("start.ico");  // opens in the folder

  QString asked;
  {
    ModalSteps steps({Listed(1), EnterName("a"), AnswerReplace(QMessageBox::No, &asked), Cancel()});
    EXPECT_FALSE(save.Execute(nullptr));
    EXPECT_TRUE(steps.AllDone());
  }
  EXPECT_EQ(asked.toStdString(), "a.ico már létezik.\nSzeretné lecserélni?");
  EXPECT_EQ(save.FileName, folder.filePath("start.ico")) << "nothing chosen";

  asked.clear();
  {
    ModalSteps steps({Listed(1), EnterName("a"), AnswerReplace(QMessageBox::Yes, &asked)});
    EXPECT_TRUE(save.Execute(nullptr));
    EXPECT_TRUE(steps.AllDone());
  }
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(save.FileName, existing);

  {
    ModalSteps steps({Listed(1), EnterName("b")});  // no b.ico: nothing to ask
    EXPECT_TRUE(save.Execute(nullptr));
    EXPECT_TRUE(steps.AllDone());
  }
  EXPECT_EQ(save.FileName, folder.filePath("b.ico"));
}

}  // namespace
