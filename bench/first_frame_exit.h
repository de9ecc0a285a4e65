#pragma once

// Returns once the display server has everything painted so far. Each start-up benchmark
// program brings its own: the program's (program_frame_sync.cpp) and the floor's, which links
// nothing of the program (floor_frame_sync.cpp).
void WaitForDisplay();
