#include "platform/controls/grid/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <map>
#include <vector>

#include "platform/controls/grid/string_grid.h"
#include "platform/desktop/clock/reader_news.h"

namespace {

int CellIndex(const TStringGrid& grid, int col, int row) { return row * grid.ColCount() + col; }

// What readers are told of a cell: its text, then what it shows besides, in words.
QString CellName(const TStringGrid& grid, int col, int row) {
  QString name = QString::fromStdString(grid.Cells(col, row));
  const std::string state = grid.CellState ? grid.CellState(col, row) : std::string();
  if (!state.empty()) name += QStringLiteral(", ") + QString::fromStdString(state);
  return name;
}

// One cell of a grid, as assistive technology sees it. The grid is no table to readers, or they
// would read a whole row, from its first cell, at each move that changes row, before the cell
// moved to; where the cell is, in words, is its description instead, which readers say after
// its name at every move and in Where Am I. (Orca 48 says a cell's help at every move too.)
class CellAccessible final : public QAccessibleInterface {
 public:
  CellAccessible(TStringGrid& grid, int col, int row) : grid_(&grid), col_(col), row_(row) {}

  bool isValid() const override { return !grid_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_->window()->windowHandle(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(grid_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return CellName(*grid_, col_, row_);
      case QAccessible::Description:
        return grid_->CellPlaceQuiet && grid_->CellPlaceQuiet(col_, row_) ? QString() : Place();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const TRect cell = grid_->CellRect(col_, row_);
    const QPoint origin = grid_->contentsRect().topLeft() + QPoint(cell.Left, cell.Top);
    return {grid_->mapToGlobal(origin), QSize(cell.Width(), cell.Height())};
  }

  QAccessible::Role role() const override { return QAccessible::Cell; }

  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.focused = grid_->hasFocus() && grid_->Col() == col_ && grid_->Row() == row_;
    state.invisible = !grid_->isVisible();
    return state;
  }

 private:
  QString Place() const { return QStringLiteral("row %1, column %2").arg(row_ + 1).arg(col_ + 1); }

  QPointer<TStringGrid> grid_;
  int col_;
  int row_;
};

// The grid as a whole, whose children are its cells, in row order.
class GridAccessible final : public QAccessibleWidget {
 public:
  explicit GridAccessible(TStringGrid& grid) : QAccessibleWidget(&grid, QAccessible::Table) {}

  ~GridAccessible() override {
    for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }
  GridAccessible(const GridAccessible&) = delete;
  GridAccessible& operator=(const GridAccessible&) = delete;

  TStringGrid& Grid() const { return *static_cast<TStringGrid*>(widget()); }

  int childCount() const override { return Grid().ColCount() * Grid().RowCount(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto known = cells_.find(index);
    if (known != cells_.end()) return QAccessible::accessibleInterface(known->second);
    // Qt's registry owns the cell from here on, and the grid deletes it by its id: not a leak,
    // though clang-analyzer cannot see into the registry.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(
        new CellAccessible(Grid(), index % Grid().ColCount(), index / Grid().ColCount()));
    cells_[index] = id;
    return QAccessible::accessibleInterface(id);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : cells_) {
      if (QAccessible::accessibleInterface(id) == child) return index;
    }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (child(i)->rect().contains(x, y)) return child(i);
    }
    return nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    return Grid().hasFocus() ? child(CellIndex(Grid(), Grid().Col(), Grid().Row())) : nullptr;
  }

 private:
  mutable std::map<int, QAccessible::Id> cells_;
};

// Tells readers of a grid's changes: the current cell, when it moves or the grid takes the
// focus, and the cells whose names changed, before it and when a repaint shows them. A move's
// news waits until the handler of the move (the pick) has finished, or the program sleeps: the
// cell moved to is then told renamed before it is told focused, as readers that keep names need,
// and Orca does not speak the rename of a cell it is not on. Lives as long as the grid, as its
// child.
class GridAnnouncer final : public QObject {
  Q_OBJECT

 public:
  explicit GridAnnouncer(TStringGrid& grid) : QObject(&grid), grid_(grid) {
    grid.installEventFilter(this);
    connect(&grid, &TStringGrid::CurrentCellMoved, this, [this] {
      if (QAccessible::isActive()) PostReaderNews(*this, [this] { TellCurrentCell(); });
    });
    connect(&grid, &TStringGrid::RepaintDelivered, this, [this] { TellRenamedCells(); });
    focusTaken_.setSingleShot(true);
    focusTaken_.setInterval(0);
    connect(&focusTaken_, &QTimer::timeout, this, [this] { TellCurrentCell(); });
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) focusTaken_.start();
    return false;
  }

 private:
  void TellCurrentCell() {
    if (!QAccessible::isActive() || !grid_.hasFocus()) return;
    TellRenamedCells();
    QAccessibleEvent event(&grid_, QAccessible::Focus);
    event.setChild(CellIndex(grid_, grid_.Col(), grid_.Row()));
    QAccessible::updateAccessibility(&event);
  }

  // Readers that keep names read a renamed cell afresh.
  void TellRenamedCells() {
    if (!QAccessible::isActive()) return;
    const int count = grid_.ColCount() * grid_.RowCount();
    const bool first = told_.size() != static_cast<std::size_t>(count);
    told_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      QString name = CellName(grid_, i % grid_.ColCount(), i / grid_.ColCount());
      QString& told = told_[static_cast<std::size_t>(i)];
      if (name == told) continue;
      told = std::move(name);
      if (first) continue;
      QAccessibleEvent renamed(&grid_, QAccessible::NameChanged);
      renamed.setChild(i);
      QAccessible::updateAccessibility(&renamed);
    }
  }

  TStringGrid& grid_;
  std::vector<QString> told_;  // each cell's name as readers last heard of it
  // Once Qt has told of the grid's own focus, which it does after the grid took it, the next
  // pass of the event loop: told before, the cell would be followed by the grid as a whole, and
  // readers would stop there.
  QTimer focusTaken_;
};

}  // namespace

QAccessibleInterface* StringGridAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(TStringGrid::staticMetaObject.className())) return nullptr;
  auto& grid = *qobject_cast<TStringGrid*>(object);
  new GridAnnouncer(grid);  // owned by the grid
  return new GridAccessible(grid);
}

#include "string_grid_accessible.moc"
