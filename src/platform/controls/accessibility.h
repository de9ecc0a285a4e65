#pragma once

// Makes the controls known to assistive technology as they are meant: the window as a frame
// named with its caption, its controls' notifications among its children; a label as a line of
// text or as the window's status bar, as its layout says; the grid as a table of cells
// (grid/string_grid_accessible.h). Called once, before any control exists.
void InstallControlsAccessibility();
