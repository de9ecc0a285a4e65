#pragma once

// Anything on the user's session may call the program over the accessibility bus, and Qt's
// AT-SPI adaptor trusts every call: some with too few arguments, out-of-range indexes or
// ranges crash or hang it, and an action is carried out at once, even on a hidden control or
// inside a sleep. The guard stands in front of the adaptor, refuses those calls, and defers
// actions to the event loop; every other call reaches Qt as before. What it refuses, and where
// in Qt the fault lies, is listed in src/platform/README.md.

// Guards the bridge's calls from the moment it comes on, for the program's lifetime. Call once,
// after the application object exists.
void GuardAccessibilityCalls();
