/*
 * Shows equal-sized text cells with one current cell and leaves drawing their contents to the
 * OnDrawCell handler. Keys and wheel turns go through MoveCurrentAndClick, which clamps the target
 * and raises OnClick if the current cell changes; the mouse moves it on the press and raises
 * OnClick on the release. A changed text or a moved current cell marks just the cells concerned
 * through repaint_. Cell coordinates start inside the frame, so widget positions are shifted by
 * the corner of contentsRect().
 */
#include "platform/controls/grid/string_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/controls/property_values.h"

namespace {

constexpr int LineWidth = 1;
constexpr int WheelNotch = 120;  // angle delta of one notch, in eighths of a degree
constexpr TColor LineColor = clSilver;

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QFrame(parent), TControl(this, clWindow) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // ApplyColours writes the background to the widget's own background role, and paintEvent fills
  // with Base: the two must stay the same role.
  setBackgroundRole(QPalette::Base);
  setAttribute(Qt::WA_OpaquePaintEvent);  // it paints every pixel: nothing under it need be
  cells_.resize(static_cast<std::size_t>(colCount_) * rowCount_);
}

bool TStringGrid::Contains(int col, int row) const {
  return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

std::string TStringGrid::Cells(int col, int row) const {
  if (!Contains(col, row)) return {};
  return cells_[Index(col, row)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (!Contains(col, row)) return;
  cells_[Index(col, row)] = text;
  InvalidateCell(col, row);
}

// At least one column and one row remain, so colCount_ - 1 is a valid index and a valid upper
// bound for std::clamp.
void TStringGrid::SetColCount(int count) { ResizeCells(std::max(1, count), rowCount_); }

void TStringGrid::SetRowCount(int count) { ResizeCells(colCount_, std::max(1, count)); }

void TStringGrid::SetDefaultColWidth(int width) {
  colWidth_ = std::max(0, width);
  updateGeometry();
  update();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = std::max(0, height);
  updateGeometry();
  update();
}

// Cells are stored row by row, so a new column count shifts them: from 3 columns to 2, the cell at
// column 0, row 1 moves from index 3 to 2. Added cells are empty, and cells outside the new size
// are dropped.
void TStringGrid::ResizeCells(int cols, int rows) {
  std::vector<std::string> resized(static_cast<std::size_t>(cols) * rows);
  for (int row = 0; row < std::min(rows, rowCount_); ++row)
    for (int col = 0; col < std::min(cols, colCount_); ++col)
      resized[static_cast<std::size_t>(row) * cols + col] = Cells(col, row);
  cells_ = std::move(resized);
  // Changed only after the copy, because Cells() reads the old storage by the old counts.
  colCount_ = cols;
  rowCount_ = rows;
  // The current cell is pulled inside the new size without OnClick or CurrentCellMoved.
  col_ = std::min(col_, colCount_ - 1);
  row_ = std::min(row_, rowCount_ - 1);
  updateGeometry();
  update();
}

bool TStringGrid::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "ColCount") {
    SetColCount(value.AsInt());
  } else if (name == "RowCount") {
    SetRowCount(value.AsInt());
  } else if (name == "DefaultColWidth") {
    SetDefaultColWidth(value.AsInt());
  } else if (name == "DefaultRowHeight") {
    SetDefaultRowHeight(value.AsInt());
  } else if (name == "DefaultDrawing") {
    if (value.AsBool()) UnsupportedValue(name, value);  // OnDrawCell paints every cell
  } else if (name == "FixedCols" || name == "FixedRows") {
    if (value.AsInt() != 0) UnsupportedValue(name, value);  // this grid has no fixed cells
  } else if (name == "ScrollBars") {
    NamedValue<int>(name, value, {{"ssNone", 0}});  // nor scroll bars
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

EventSlot TStringGrid::Event(std::string_view name) {
  if (name == "OnClick") return &OnClick;
  if (name == "OnDrawCell") return &OnDrawCell;
  return {};
}

// Right and Bottom are exclusive, and the grid line runs exactly there. With a width of 64, column
// 2 covers x from 130 up to 194, its line is at 194 and column 3 starts at 195.
TRect TStringGrid::CellRect(int col, int row) const {
  const int left = col * (colWidth_ + LineWidth);
  const int top = row * (rowHeight_ + LineWidth);
  return TRect{left, top, left + colWidth_, top + rowHeight_};
}

QSize TStringGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  return {frame + colCount_ * (colWidth_ + LineWidth),
          frame + rowCount_ * (rowHeight_ + LineWidth)};
}

std::optional<TStringGrid::Cell> TStringGrid::CellAt(QPoint widgetPos) const {
  const QRect client = contentsRect();
  if (!client.contains(widgetPos)) return std::nullopt;
  // Never negative after the check above; the division would otherwise round -1 to cell 0. A line
  // counts with the cell before it: at width 64, x = 64 gives 64 / 65 = 0.
  const QPoint pos = widgetPos - client.topLeft();
  const int col = pos.x() / (colWidth_ + LineWidth);
  const int row = pos.y() / (rowHeight_ + LineWidth);
  if (col >= colCount_ || row >= rowCount_) return std::nullopt;
  return Cell{col, row};
}

int TStringGrid::PageRows() const {
  // The last visible row needs no line below it, hence the added LineWidth: with rows of 24, a
  // height of 99 gives 100 / 25 = 4. A page is then 3 rows, and at least 1 so that the key still
  // moves.
  const int visible = (contentsRect().height() + LineWidth) / (rowHeight_ + LineWidth);
  return std::max(1, std::min(visible, rowCount_) - 1);
}

int TStringGrid::PageCols() const {
  const int visible = (contentsRect().width() + LineWidth) / (colWidth_ + LineWidth);
  return std::max(1, std::min(visible, colCount_) - 1);
}

void TStringGrid::Invalidate() { repaint_.Add(contentsRect()); }  // the border stays

void TStringGrid::InvalidateCell(int col, int row) {
  const TRect cell = CellRect(col, row);
  repaint_.Add(
      QRect(cell.Left, cell.Top, cell.Width(), cell.Height()).translated(contentsRect().topLeft()));
}

bool TStringGrid::event(QEvent* event) { return repaint_.Handle(*event) || QFrame::event(event); }

// Expects a cell within the grid: callers clamp or hit-test first. The old cell is marked before
// col_ and row_ change, and the signal comes last, so that its receivers read the new position.
void TStringGrid::MoveCurrent(int col, int row) {
  if (col == col_ && row == row_) return;
  InvalidateCell(col_, row_);
  col_ = col;
  row_ = row;
  InvalidateCell(col_, row_);
  emit CurrentCellMoved();
}

void TStringGrid::MoveCurrentAndClick(int col, int row) {
  col = std::clamp(col, 0, colCount_ - 1);
  row = std::clamp(row, 0, rowCount_ - 1);
  if (col == col_ && row == row_) return;
  MoveCurrent(col, row);
  Click();
}

void TStringGrid::Click() {
  if (OnClick) OnClick(this);
}

void TStringGrid::paintEvent(QPaintEvent* event) {
  const QRect client = contentsRect();
  if (!client.contains(event->rect())) {
    // The sunken border. Its lines are a device pixel wide at any scale, and nothing is painted
    // under the grid: on a scaled screen the rest of the border's band gets the window's face.
    QPainter band(this);
    band.setClipRegion(QRegion(rect()).subtracted(client));
    band.fillRect(rect(), palette().color(QPalette::Window));
    // QFrame::paintEvent opens a painter of its own, and a widget takes one at a time.
    band.end();
    QFrame::paintEvent(event);
  }

  QPainter painter(this);
  painter.setClipRect(client);
  painter.translate(client.topLeft());
  const QRect dirty = event->rect().translated(-client.topLeft());

  // Also clears the area beyond the last cell, which OnDrawCell is not called for.
  painter.fillRect(dirty, palette().color(QPalette::Base));
  const TRect last = CellRect(colCount_ - 1, rowCount_ - 1);
  const QColor line = LineColor.Resolve(palette());
  for (int col = 0; col < colCount_; ++col) {
    painter.fillRect(CellRect(col, 0).Right, 0, LineWidth, last.Bottom + LineWidth, line);
  }
  for (int row = 0; row < rowCount_; ++row) {
    painter.fillRect(0, CellRect(0, row).Bottom, last.Right + LineWidth, LineWidth, line);
  }

  canvas_.Begin(painter, palette());
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < colCount_; ++col) {
      const TRect rect = CellRect(col, row);
      if (!dirty.intersects(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()))) continue;
      TGridDrawState state = 0;
      // gdFocused comes only with gdSelected and tells the focus at the time of painting.
      if (col == col_ && row == row_) state |= gdSelected | (hasFocus() ? gdFocused : 0U);
      if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
    }
  }
  canvas_.End();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const auto cell = CellAt(event->position().toPoint());
  if (!cell) return;
  setFocus(Qt::MouseFocusReason);
  // With Shift held the current cell stays, yet the press still counts towards a click.
  if (!(event->modifiers() & Qt::ShiftModifier)) MoveCurrent(cell->col, cell->row);
  click_.Press(*event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (click_.Release(*event)) Click();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  click_.DoubleClick(*event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Only Ctrl changes where a key moves; Shift and Alt are ignored.
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int lastCol = colCount_ - 1;
  const int lastRow = rowCount_ - 1;
  int col = col_;
  int row = row_;
  // The target may fall outside the grid, as Up in row 0 gives -1; MoveCurrentAndClick clamps it,
  // and raises no OnClick if that leaves the current cell where it was.
  switch (event->key()) {
    case Qt::Key_Up:
      if (!ctrl) --row;
      break;
    case Qt::Key_Down:
      if (!ctrl) ++row;
      break;
    case Qt::Key_Left:
      col -= ctrl ? PageCols() : 1;
      break;
    case Qt::Key_Right:
      col += ctrl ? PageCols() : 1;
      break;
    case Qt::Key_Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_End:
      col = lastCol;
      if (ctrl) row = lastRow;
      break;
    case Qt::Key_PageUp:
      row = ctrl ? 0 : row - PageRows();
      break;
    case Qt::Key_PageDown:
      row = ctrl ? lastRow : row + PageRows();
      break;
    default:
      QFrame::keyPressEvent(event);
      return;
  }
  event->accept();
  MoveCurrentAndClick(col, row);
}

// Nothing on screen shows the focus, so gaining or losing it repaints nothing (QWidget's own
// handlers would repaint the whole grid).
void TStringGrid::focusInEvent(QFocusEvent* /*event*/) {
  wheelDelta_ = 0;  // part of a notch turned before the grid lost the focus does not count
}

void TStringGrid::focusOutEvent(QFocusEvent* /*event*/) {}

void TStringGrid::wheelEvent(QWheelEvent* event) {
  // With Alt held, Qt hands a vertical turn over as a horizontal one; it is still a turn.
  const QPoint angle = event->angleDelta();
  const int delta =
      angle.y() == 0 && (event->modifiers() & Qt::AltModifier) != 0 ? angle.x() : angle.y();
  if (!hasFocus() || delta == 0) {
    // Qt passes an ignored wheel event on to the parent, so what surrounds the grid can scroll
    // instead.
    event->ignore();
    return;
  }
  event->accept();
  // Every 120 of angle delta is one notch, one row, however finely the device splits it up.
  wheelDelta_ += delta;
  // The remainder is kept for the next event: a delta of 300 moves up two rows and leaves 60. Each
  // row is a move of its own, with its own OnClick, and starts from wherever the handler left the
  // current cell.
  while (std::abs(wheelDelta_) >= WheelNotch) {
    const int step = wheelDelta_ > 0 ? -1 : 1;  // turned away from the user: up
    wheelDelta_ += step * WheelNotch;
    MoveCurrentAndClick(col_, row_ + step);
  }
}
