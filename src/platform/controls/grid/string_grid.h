#pragma once

#include <QFrame>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/canvas.h"
#include "platform/controls/control.h"
#include "platform/controls/left_click.h"
#include "platform/controls/pending_repaint.h"

// A grid of text cells with one current cell. The user moves the current cell with the mouse,
// the keyboard and the wheel; each such move, and each click, raises OnClick. Cell faces are
// painted by OnDrawCell: the grid does no drawing of its own beyond 1-pixel lines to the right of
// and below every cell and its background beyond them.
class TStringGrid : public QFrame, public TControl {
  Q_OBJECT

 public:
  explicit TStringGrid(QWidget* parent = nullptr);

  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);

  // The current cell.
  int Col() const { return col_; }
  int Row() const { return row_; }

  // Asks for a repaint of every cell and returns at once; the painting happens when the
  // window is next brought up to date.
  void Invalidate();
  // Paints what was asked for so far at once, alone, and returns once it is in the window's
  // buffer and sent to the display.
  void Update() { repaint_.PaintNow(); }

  TCanvas& Canvas() { return canvas_; }

  // Bound by name: the stored layout says "OnClick = Grid1Click", the form loader
  // (app/form_loader.cpp) finds the handler the window published under that name
  // (TForm1::Published) and sets it here through Event() below.
  TNotifyEvent OnClick;
  TDrawCellEvent OnDrawCell;
  // What assistive technology says of a cell right after its text, if anything: what the cell
  // shows besides its text, in words ("picked"). Its name is the two together.
  std::function<std::string(int col, int row)> CellState;
  // Whether a cell's place ("row 1, column 2", its description, which readers say right after
  // its name) goes untold: so that what follows the move is heard sooner.
  std::function<bool(int col, int row)> CellPlaceQuiet;

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetColCount(int count);
  void SetRowCount(int count);
  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);

  // The cell's rectangle in the grid's client coordinates, inside the border.
  TRect CellRect(int col, int row) const;

  QSize sizeHint() const override;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  EventSlot Event(std::string_view name) override;

 signals:
  // The current cell moved.
  void CurrentCellMoved();
  // A repaint asked for is on its way: what the grid shows from now on is what readers should
  // hear of.
  void RepaintDelivered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Cell {
    int col;
    int row;
  };

  bool Contains(int col, int row) const;
  std::size_t Index(int col, int row) const {
    return static_cast<std::size_t>(row) * colCount_ + col;
  }
  std::optional<Cell> CellAt(QPoint widgetPos) const;
  // Rows or columns wholly visible, less one: how far the page keys move.
  int PageRows() const;
  int PageCols() const;
  void ResizeCells(int cols, int rows);
  void InvalidateCell(int col, int row);
  // Makes the cell, kept within the grid, current; raises OnClick when the current cell actually
  // moved.
  void MoveCurrentAndClick(int col, int row);
  void MoveCurrent(int col, int row);
  void Click();

  int colCount_ = 5;
  int rowCount_ = 5;
  int colWidth_ = 64;
  int rowHeight_ = 24;
  std::vector<std::string> cells_;  // row-major
  int col_ = 0;
  int row_ = 0;
  LeftClick click_;
  int wheelDelta_ = 0;  // wheel angle not yet turned into a move
  PendingRepaint repaint_{*this, [this] { emit RepaintDelivered(); }};
  TCanvas canvas_;
};
