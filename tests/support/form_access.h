#pragma once

#include <QTest>
#include <array>
#include <string>

#include "rules/magic_square.h"
#include "support/solutions.h"
#include "window/U_VelmorsSquare.h"

// Reads the form's pick set, which is private to it.
class TForm1Inspector {
 public:
  static int PickCount(const TForm1& form) { return form.PickCount; }
  static std::array<std::string, 4> PickText(const TForm1& form) {
    return {form.PickText[1], form.PickText[2], form.PickText[3], form.PickText[4]};
  }
  static std::array<int, 4> PickValue(const TForm1& form) {
    return {form.PickValue[1], form.PickValue[2], form.PickValue[3], form.PickValue[4]};
  }
};

// The centre of a cell, in the grid's own coordinates.
inline QPoint CellCentre(const TStringGrid& grid, int col, int row) {
  const TRect rect = grid.CellRect(col, row);
  return grid.contentsRect().topLeft() +
         QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
}

inline void ClickCell(TStringGrid& grid, int col, int row) {
  QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, col, row));
}

// Makes "Show me" appear by picking twenty solutions.
inline void RevealShowMe(TForm1& form) {
  for (int s = 0; s < 20; ++s) {
    for (const int cell : solutions::CellSets()[s]) {
      ClickCell(*form.Grid1, rules::CellColumn(cell), rules::CellRow(cell));
    }
  }
}
