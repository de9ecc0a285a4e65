#pragma once

#include <QObject>
#include <chrono>

// Screen readers ask the program about what they are told over D-Bus, and give up on an answer
// after 800 ms (libatspi's timeout): a blocking sleep of the UI thread longer than that would
// leave them without one, and they would drop what they meant to say. So the program's sleeps
// answer them, and do nothing else meanwhile.

// Qt's bridge to the desktop's assistive technology, while a screen reader uses it and the
// calling thread is the one that answers its calls; null otherwise. Qt posts every call that
// comes in to the bridge or one of its descendants, as a QEvent::MetaCall event.
QObject* ActiveAccessibilityBridge();

// Returns at the deadline, having delivered meanwhile the QEvent::MetaCall events posted to the
// root and its descendants, and no other event: no input, painting or timer is handled. It looks
// for them often while they come and less often while none do, so that a reader that is silent
// costs next to nothing.
// Each sleep between looks is a call of `nap`, which tests replace to see them.
using Nap = void (*)(std::chrono::nanoseconds);
void SleepFor(std::chrono::nanoseconds nap);
void WaitAnsweringCalls(QObject& root, std::chrono::steady_clock::time_point deadline,
                        Nap nap = &SleepFor);

// Handles the events waiting, as QCoreApplication::processEvents does, and the keys among them
// that Qt's bridge holds back until the screen reader has seen them, as well: for those it waits
// for the reader's answer, answering its calls meanwhile, until Qt has handed them on (Qt waits
// 100 ms for an answer at most). Without it, a key pressed while the program slept would reach the
// reader only now, and the program only at its look after next.
void ProcessEventsAndHeldKeys();
