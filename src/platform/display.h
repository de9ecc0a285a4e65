#pragma once

#include <string>

// Sends everything queued for the X server and waits until it has been handled, without
// reading any input, so what was just painted is on screen before a blocking wait. Does
// nothing on other platforms.
void SyncWithDisplay();

// Empty when a display can be opened; otherwise a one-line reason why not.
std::string WhyNoDisplay();
