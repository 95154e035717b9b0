// The floor for the editor's start: a bare Qt Widgets window that paints a 256 × 256 red square,
// the size of the editor's drawing surface, and nothing else; given a text, it also writes that
// text under the square (the cost of a first line of text, for comparison).
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
 public:
  QString text;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(8, 8, 256, 256, Qt::red);
    if (!text.isEmpty()) painter.drawText(8, 280, text);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  BareWindow window;
  if (argc > 1) window.text = QString::fromLocal8Bit(argv[1]);
  window.resize(272, 290);
  window.show();
  return application.exec();
}
