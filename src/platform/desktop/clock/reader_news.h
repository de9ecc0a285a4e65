#pragma once

#include <QObject>
#include <functional>

// What screen readers are told must reach them in the order things happened on screen and
// before the program next sleeps (a timed message's freeze, a walk's pause), or what a reader
// says would lag behind: told from the event loop, a control's news waits until the handler it
// came from has finished, so that it tells the state that handler left.

// Posts the telling, to run from the event loop, or sooner from DeliverReaderNews; not at all
// once the receiver is gone.
void PostReaderNews(QObject& receiver, std::function<void()> tell);

// Runs every telling posted and not yet run, in the order posted.
void DeliverReaderNews();
