// The floor for the editor's start: a bare Qt Widgets window that paints a 256 × 256 red square,
// the size of the editor's drawing surface, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(8, 8, 256, 256, Qt::red); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  BareWindow window;
  window.resize(272, 272);
  window.show();
  return application.exec();
}
