// Linked into a copy of the program for the walk's CPU on X: the program's own start-up and
// window, with every pause of the clock skipped, as the tests skip them, so that a whole walk is
// the work between its finds alone.

#include <QCoreApplication>

#include "support/virtual_clock.h"

namespace {

void SkipPauses() { static ScopedVirtualClock skipped; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SkipPauses)
