#pragma once

class TStringGrid;

// Makes every TStringGrid known to assistive technology as a table of cells: each cell named by
// its text, the current cell focused, the marked cells selected.
void InstallStringGridAccessibility();

// Tells assistive technology about a grid's changes: the current cell moved, or cells were
// marked or unmarked.
void AnnounceCurrentCell(TStringGrid& grid);
void AnnounceMarkChanges(TStringGrid& grid);
