// The floor for a pick on X: bare Qt widgets doing what a pick does on screen, a 4 x 4 grid of
// numbers at the program's grid's place that repaints on the press and marks the cell, red on
// lime, on the release. Timed by x_driver as the program is.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <array>

namespace {

constexpr int Side = 4;
constexpr int Pitch = 33;  // a cell and the line right of or below it
constexpr int Border = 2;
constexpr std::array<int, Side * Side> Numbers{16, 3, 2, 13, 5, 10, 11, 8,
                                               9,  6, 7, 12, 4, 15, 14, 1};

class Grid final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    current_ = Cell(event->position().toPoint());
    update();
  }
  void mouseReleaseEvent(QMouseEvent* /*event*/) override {
    if (current_ >= 0) marked_[static_cast<std::size_t>(current_)] = true;
    update();
  }
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::lightGray);
    for (int cell = 0; cell < Side * Side; ++cell) {
      const QRect face(Border + cell % Side * Pitch, Border + cell / Side * Pitch, Pitch - 1,
                       Pitch - 1);
      const bool marked = marked_[static_cast<std::size_t>(cell)];
      painter.fillRect(face, marked ? Qt::green : Qt::white);
      painter.setPen(marked ? Qt::red : Qt::black);
      painter.drawText(face.adjusted(6, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(Numbers[static_cast<std::size_t>(cell)]));
    }
  }

 private:
  static int Cell(QPoint at) {
    const int column = (at.x() - Border) / Pitch;
    const int row = (at.y() - Border) / Pitch;
    return column >= 0 && column < Side && row >= 0 && row < Side ? row * Side + column : -1;
  }

  int current_ = -1;
  std::array<bool, Side * Side> marked_{};
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Velmor's Magic Square"));
  window.resize(632, 453);
  auto* grid = new Grid(&window);
  grid->setGeometry(296, 16, 137, 137);
  window.show();
  return QApplication::exec();
}
