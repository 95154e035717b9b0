// The standard keys of the four commands, of Redo, of Copy and Paste, and the key that closes the
// window. A key runs the same handler as its button, inside the same guard. While a mouse button is
// held over the window (a drag, a rubber band) no key acts: the modifier keys already steer the
// rubber band, and a command must never run in the middle of a gesture. While a file dialog or the
// error box is open, its modality gives the keys to it.
#include <QKeySequence>
#include <QShortcut>

#include "platform/application.h"
#include "platform/controls/pointer_router.h"
#include "window/icon_draw.h"

void TIconDraw::WireKeys() {
  const auto bind = [this](QList<QKeySequence> keys, std::function<void()> command) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    QObject::connect(shortcut, &QShortcut::activated, this, [command] {
      if (!PointerButtonsHeld()) RunGuarded(command);
    });
  };
  bind(QKeySequence::keyBindings(QKeySequence::Save), [this] { BuSaveClick(); });
  bind(QKeySequence::keyBindings(QKeySequence::Open), [this] { BuOpenClick(); });
  bind(QKeySequence::keyBindings(QKeySequence::Undo), [this] { BuUndoClick(); });
  bind(QKeySequence::keyBindings(QKeySequence::Redo), [this] { RedoStep(); });
  bind(QKeySequence::keyBindings(QKeySequence::New), [this] { BuNewClick(); });
  bind(QKeySequence::keyBindings(QKeySequence::Copy), [this] { CopyDrawing(); });
  bind(QKeySequence::keyBindings(QKeySequence::Paste), [this] { PasteDrawing(); });
  // Closing as the close box does. Desktops whose key scheme has no Quit key get Ctrl+Q.
  QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
  if (quit.isEmpty()) quit.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
  bind(quit, [this] { close(); });
}
