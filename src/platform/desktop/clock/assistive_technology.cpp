#include "platform/desktop/clock/assistive_technology.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <thread>

#include "platform/desktop/qt_private.h"

namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

// How long the wait sleeps between two looks: a reader asks many questions, each after the
// answer to the one before, so right after one the next is near; while none comes the sleeps
// grow, which a question arriving then waits for at most.
constexpr microseconds ShortestNap{200};
constexpr microseconds LongestNap{3200};

// Counts the calls delivered while it lives.
class DeliveredCalls final : public QObject {
  Q_OBJECT

 public:
  DeliveredCalls() { QCoreApplication::instance()->installEventFilter(this); }
  ~DeliveredCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
  DeliveredCalls(const DeliveredCalls&) = delete;
  DeliveredCalls& operator=(const DeliveredCalls&) = delete;

  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

// Counts, while it lives, the keys from the window system and the keys handed on afterwards by
// Qt's bridge, which holds the first back and posts copies of them to their window once the
// reader has answered. Installed last, it sees every key before the bridge does; only the
// window's are counted, as the window hands each on to the focused control, which sees it too.
class KeysPassingReader final : public QObject {
  Q_OBJECT

 public:
  KeysPassingReader() { QCoreApplication::instance()->installEventFilter(this); }
  ~KeysPassingReader() override { QCoreApplication::instance()->removeEventFilter(this); }
  KeysPassingReader(const KeysPassingReader&) = delete;
  KeysPassingReader& operator=(const KeysPassingReader&) = delete;

  bool Held() const { return handedOn_ < fromWindowSystem_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      ++(event->spontaneous() ? fromWindowSystem_ : handedOn_);
    }
    return false;
  }

 private:
  int fromWindowSystem_ = 0;
  int handedOn_ = 0;
};

// Qt's bridge gives up on the reader's answer to a key after 100 ms and hands it on then: a
// little longer, so that a key whose answer is late is handed on in the wait too.
constexpr std::chrono::milliseconds KeyAnswerBound{150};
constexpr std::chrono::milliseconds KeyAnswerLook{2};

void DeliverCalls(QObject& root) {
  QList<QPointer<QObject>> receivers{&root};
  const QList<QObject*> descendants = root.findChildren<QObject*>();
  for (QObject* descendant : descendants) receivers.append(descendant);
  // A call may delete other receivers: each is looked at only while it lives.
  for (const QPointer<QObject>& receiver : receivers) {
    if (!receiver.isNull()) QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
  }
}

}  // namespace

QObject* ActiveAccessibilityBridge() {
  if (qGuiApp == nullptr || !QAccessible::isActive()) return nullptr;
  const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  if (integration == nullptr) return nullptr;
  // The bridge to AT-SPI is a QObject; a platform without one has none to answer on.
  auto* bridge = dynamic_cast<QObject*>(integration->accessibility());
  if (bridge == nullptr || bridge->thread() != QThread::currentThread()) return nullptr;
  return bridge;
}

void SleepFor(std::chrono::nanoseconds nap) { std::this_thread::sleep_for(nap); }

void WaitAnsweringCalls(QObject& root, steady_clock::time_point deadline, Nap nap) {
  const DeliveredCalls delivered;
  std::chrono::nanoseconds next = ShortestNap;
  for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
    nap(std::min<std::chrono::nanoseconds>(next, deadline - now));  // never past the deadline
    const int before = delivered.Count();
    DeliverCalls(root);
    next = delivered.Count() != before ? ShortestNap
                                       : std::min<std::chrono::nanoseconds>(next * 2, LongestNap);
  }
}

void ProcessEventsAndHeldKeys() {
  QObject* bridge = ActiveAccessibilityBridge();
  if (bridge == nullptr) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  const KeysPassingReader keys;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const auto deadline = steady_clock::now() + KeyAnswerBound;
  while (keys.Held() && steady_clock::now() < deadline) {
    WaitAnsweringCalls(*bridge, std::min(deadline, steady_clock::now() + KeyAnswerLook));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

#include "assistive_technology.moc"
