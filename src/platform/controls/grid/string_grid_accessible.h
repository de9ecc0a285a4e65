#pragma once

#include <QAccessibleInterface>
#include <QString>

// Makes every TStringGrid known to assistive technology as a table of cells: each cell named by
// its text and described as the grid's CellDescription says, the current cell focused, the
// marked cells selected. Readers hear of the current cell's moves, of the grid taking the focus,
// and of marks that change. An accessibility factory: the grid's interface for a TStringGrid,
// null for any other class.
QAccessibleInterface* StringGridAccessible(const QString& className, QObject* object);
