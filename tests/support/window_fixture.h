// A shown main window with the error box and the file dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "support/temporary_folder.h"
#include "window/icon_draw.h"

// The centre of cell (cx, cy) as a position on the surface.
inline QPoint At(int cx, int cy) {
  return {CellCentre(cx), CellCentre(cy)};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each window keeps its recovery file in a state folder of its own.
    qputenv("XDG_STATE_HOME", stateFolder.path().c_str());
    SetErrorBoxHook([this](const QString& caption, const QString& text) {
      errorCaptions.push_back(caption);
      errors.push_back(text);
    });
    SetFileDialogScript([this](const FileDialog& dialog) {
      dialogsSeen.push_back({dialog.Kind, dialog.FileName, dialog.FilterIndex});
      std::optional<FileDialogAnswer> answer = nextAnswer;
      nextAnswer.reset();
      return answer;
    });
    window = std::make_unique<TIconDraw>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    SetErrorBoxHook({});
    SetFileDialogScript({});
  }

  // The overlay shows nothing: it holds no picture yet, or one all white.
  bool OverlayIsWhite() const {
    const Raster* overlay = window->ImOvr->Bitmap();
    return !overlay || SamePixels(*overlay, Raster(overlay->width(), overlay->height(), clWhite));
  }

  // The colour of cell (cx, cy) on the surface.
  Colour Cell(int cx, int cy) const {
    return window->Image1->Bitmap()->pixel(CellCentre(cx), CellCentre(cy));
  }

  struct DialogSeen {
    FileDialogKind kind;
    QString fileName;
    int filterIndex;
  };

  TemporaryFolder stateFolder;
  std::unique_ptr<TIconDraw> window;
  std::vector<QString> errors;
  std::vector<QString> errorCaptions;
  std::vector<DialogSeen> dialogsSeen;
  std::optional<FileDialogAnswer> nextAnswer;  // the answer of the next dialog; none = Cancel
};
