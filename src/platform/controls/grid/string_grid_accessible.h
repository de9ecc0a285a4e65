#pragma once

#include <QAccessibleInterface>
#include <QString>

// Makes every TStringGrid known to assistive technology as a grid of cells: each cell named by
// its text and the grid's CellState ("3, picked"), described by where it is ("row 1, column 2"),
// the current cell focused. Readers hear of the current cell's moves, of the grid taking the
// focus, and of cells renamed. An accessibility factory: the grid's interface for a
// TStringGrid, null for any other class.
QAccessibleInterface* StringGridAccessible(const QString& className, QObject* object);
