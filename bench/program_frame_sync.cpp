// The program's first-frame stop waits for the display as the program does before a pause.

#include "bench/first_frame_exit.h"
#include "platform/desktop/display/display.h"

void WaitForDisplay() { SyncWithDisplay(); }
