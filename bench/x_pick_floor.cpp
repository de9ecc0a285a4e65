// The floors for a pick on X, bare Qt widgets timed by x_driver as the program is:
//
//   x_pick_floor            the grid alone: a 4 x 4 grid of numbers at the program's grid's
//                           place that repaints on the press and marks the cell, red on lime,
//                           on the release.
//   x_pick_floor same-work  the same visible work a pick does in the program: picks go in sets
//                           of four, a set's first pick clearing the last set's marks; a set of
//                           34 not found before is added to a list at the solutions list's
//                           place, selected and scrolled to, and a message label beside it says
//                           the count (resized to its text); "Show me" shows at the twentieth.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "bench/floor_places.h"

namespace {

constexpr int Side = 4;
constexpr int Pitch = layout::Cell + 1;  // a cell and the line right of or below it
constexpr int Border = 2;
constexpr int SetSize = 4;
constexpr int MagicSum = 34;
constexpr int ShowMeAfter = 20;
constexpr std::array<int, Side * Side> Numbers{16, 3, 2, 13, 5, 10, 11, 8,
                                               9,  6, 7, 12, 4, 15, 14, 1};

class Grid final : public QWidget {
 public:
  // `picked` is told of each pick's cell once it is marked; a set's first pick clears the
  // marks of the last when `inSets`.
  Grid(QWidget* parent, bool inSets, std::function<void(int)> picked)
      : QWidget(parent), inSets_(inSets), picked_(std::move(picked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    current_ = Cell(event->position().toPoint());
    update();
  }
  void mouseReleaseEvent(QMouseEvent* /*event*/) override {
    if (current_ >= 0) {
      if (inSets_ && setPicks_ == 0) marked_.fill(false);
      marked_[static_cast<std::size_t>(current_)] = true;
      setPicks_ = (setPicks_ + 1) % SetSize;
      if (picked_) picked_(current_);
    }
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

  bool inSets_;
  std::function<void(int)> picked_;
  int current_ = -1;
  int setPicks_ = 0;
  std::array<bool, Side * Side> marked_{};
};

// What the program shows of a set's end: the list, the message and the button.
class Solutions {
 public:
  explicit Solutions(QWidget* window)
      : list_(new QListWidget(window)),
        message_(new QLabel(window)),
        showMe_(new QPushButton(QStringLiteral("Show me"), window)) {
    list_->setGeometry(layout::ListBox1);
    list_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    message_->move(layout::Msglbl.topLeft());
    showMe_->setGeometry(layout::ShowBtn);
    showMe_->hide();
  }

  void Picked(int cell) {
    set_.push_back(Numbers[static_cast<std::size_t>(cell)]);
    if (set_.size() < SetSize) return;
    std::sort(set_.begin(), set_.end());
    const QString text = QString::asprintf("%2d,%2d,%2d,%2d", set_[0], set_[1], set_[2], set_[3]);
    const bool magic = set_[0] + set_[1] + set_[2] + set_[3] == MagicSum;
    set_.clear();
    if (!magic || !list_->findItems(text, Qt::MatchExactly).isEmpty()) return;
    list_->addItem(text);
    list_->setCurrentRow(list_->count() - 1);  // selected and scrolled to
    message_->setText(QStringLiteral("%1 user solutions").arg(list_->count()));
    message_->adjustSize();
    if (list_->count() == ShowMeAfter) showMe_->show();
  }

 private:
  QListWidget* list_;
  QLabel* message_;
  QPushButton* showMe_;
  std::vector<int> set_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const bool sameWork = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("same-work");
  QWidget window;
  window.setWindowTitle(QStringLiteral("Velmor's Magic Square"));
  window.resize(layout::Client);
  std::optional<Solutions> solutions;
  if (sameWork) solutions.emplace(&window);
  auto* grid = new Grid(&window, sameWork, [&solutions](int cell) {
    if (solutions) solutions->Picked(cell);
  });
  grid->setGeometry(layout::Grid1);
  window.show();
  return QApplication::exec();
}
