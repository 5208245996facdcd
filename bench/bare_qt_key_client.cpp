// Qt's own floor for key_to_pixel: a bare Qt Widgets window that only fills a small rectangle,
// in turn dark and light, at every key press, painted and flushed before the key returns. What
// it costs over bare_key_client is Qt's input, paint and flush path, which the editor pays too.
// With --update the paint waits for Qt's next update cycle instead.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
 public:
  bool Later = false;

 protected:
  void keyPressEvent(QKeyEvent*) override {
    FDark = !FDark;
    if (Later)
      update(QRect(8, 8, 8, 16));
    else
      repaint(QRect(8, 8, 8, 16));
  }
  void paintEvent(QPaintEvent* Event) override {
    QPainter p(this);
    p.fillRect(Event->rect(), FDark ? Qt::black : Qt::white);
  }

 private:
  bool FDark = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TBareWindow window;
  window.Later = app.arguments().contains(QStringLiteral("--update"));
  window.setAttribute(Qt::WA_OpaquePaintEvent);
  window.resize(1024, 768);
  window.show();
  return app.exec();
}
