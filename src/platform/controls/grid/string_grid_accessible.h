#pragma once

// Makes every TStringGrid known to assistive technology as a table of cells: each cell named by
// its text, the current cell focused, the marked cells selected. Readers hear of the current
// cell's moves and of marks that change.
void InstallStringGridAccessibility();
