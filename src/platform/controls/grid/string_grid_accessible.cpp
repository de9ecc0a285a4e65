#include "platform/controls/grid/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <map>
#include <vector>

#include "platform/controls/grid/string_grid.h"

namespace {

int CellIndex(const TStringGrid& grid, int col, int row) { return row * grid.ColCount() + col; }

void AnnounceCurrentCell(TStringGrid& grid) {
  if (!QAccessible::isActive() || !grid.hasFocus()) return;
  QAccessibleEvent event(&grid, QAccessible::Focus);
  event.setChild(CellIndex(grid, grid.Col(), grid.Row()));
  QAccessible::updateAccessibility(&event);
}

// One cell of a grid, as assistive technology sees it.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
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
        return QString::fromStdString(grid_->Cells(col_, row_));
      case QAccessible::Description:
        return grid_->CellDescription ? QString::fromStdString(grid_->CellDescription(col_, row_))
                                      : QString();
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
    // Picked cells are selected; but the reader cannot select one (a move picks), and a cell
    // marked selectable is read "not selected" by Orca 48 whenever it is not.
    state.selected = isSelected();
    state.focused = grid_->hasFocus() && grid_->Col() == col_ && grid_->Row() == row_;
    state.invisible = !grid_->isVisible();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  bool isSelected() const override { return grid_->CellMarked && grid_->CellMarked(col_, row_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<TStringGrid> grid_;
  int col_;
  int row_;
};

// The grid as a whole: a table whose children are its cells, in row order.
class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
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
    // Qt's registry owns the cell from here on, and the table deletes it by its id: not a leak,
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
    return Grid().hasFocus() ? cellAt(Grid().Row(), Grid().Col()) : nullptr;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return child(row * columnCount() + column);
  }
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> selected;
    for (int i = 0; i < childCount(); ++i) {
      if (child(i)->tableCellInterface()->isSelected()) selected << child(i);
    }
    return selected;
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return Grid().ColCount(); }
  int rowCount() const override { return Grid().RowCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // Marks are the program's to set, not the reader's.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // Tells readers of the cells whose marks changed since they were last told, or since they
  // first looked.
  void AnnounceMarkChanges() {
    const int count = childCount();
    if (announced_.size() != static_cast<std::size_t>(count)) {
      announced_.assign(static_cast<std::size_t>(count), false);
      for (int i = 0; i < count; ++i) announced_[static_cast<std::size_t>(i)] = IsMarked(i);
      return;
    }
    for (int i = 0; i < count; ++i) {
      const bool marked = IsMarked(i);
      if (marked == announced_[static_cast<std::size_t>(i)]) continue;
      announced_[static_cast<std::size_t>(i)] = marked;
      QAccessibleEvent selection(&Grid(),
                                 marked ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
      selection.setChild(i);
      QAccessible::updateAccessibility(&selection);
    }
  }

 private:
  bool IsMarked(int index) const {
    return Grid().CellMarked &&
           Grid().CellMarked(index % Grid().ColCount(), index / Grid().ColCount());
  }

  mutable std::map<int, QAccessible::Id> cells_;
  std::vector<bool> announced_;
};

// Tells readers of a grid's changes: the current cell, when it moves or the grid takes the
// focus, and the marks, when a repaint shows them. Lives as long as the grid, as its child.
// No change of a cell's description is told: Qt 6.4 sends the changed object, not the text, with
// it, which Orca 43 tries to speak for the focused cell and cannot; it reads the description
// afresh with the cell's focus anyway.
class GridAnnouncer final : public QObject {
  Q_OBJECT

 public:
  explicit GridAnnouncer(TStringGrid& grid) : QObject(&grid), grid_(grid) {
    grid.installEventFilter(this);
    connect(&grid, &TStringGrid::CurrentCellMoved, this, [this] { AnnounceCurrentCell(grid_); });
    connect(&grid, &TStringGrid::RepaintDelivered, this, [this] { AnnounceMarkChanges(); });
    focusTaken_.setSingleShot(true);
    focusTaken_.setInterval(0);
    connect(&focusTaken_, &QTimer::timeout, this, [this] { AnnounceCurrentCell(grid_); });
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) focusTaken_.start();
    return false;
  }

 private:
  void AnnounceMarkChanges() {
    if (!QAccessible::isActive()) return;
    if (auto* table =
            dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(&grid_))) {
      table->AnnounceMarkChanges();
    }
  }

  TStringGrid& grid_;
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
