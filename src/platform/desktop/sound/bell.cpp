#include "platform/desktop/sound/bell.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/desktop/display/display.h"
#include "platform/desktop/sound/event_sounds.h"
#include "platform/desktop/sound/sound_worker.h"

namespace {

// How long a ring waits for the sound server before the X bell rings instead. The first bell
// takes a few milliseconds (libcanberra loaded, the connection opened, the sound uploaded) and
// later ones less: this leaves room for a busy machine, and still answers the click soon.
constexpr std::chrono::milliseconds SoundServerBound{200};

// Qt has no beep on Wayland, and desktops seldom make the X bell audible: the sound theme's
// bell, through the sound server.
class ThemeBell final : public SoundPlayer {
 public:
  ThemeBell(std::string applicationName, std::string applicationId)
      : sounds_(std::move(applicationName), std::move(applicationId)) {}
  bool Open() override { return sounds_.Open(); }
  bool Play() override { return sounds_.Play("bell", "Bell"); }

 private:
  EventSounds sounds_;
};

// The bell on the UI thread. Each ring goes to the sound worker; where no sound server plays it,
// or none has within the bound, the X bell rings instead, from this thread, which owns Qt's
// connection to the X server. Answers and the bound are handled by the event loop: a ring asked
// just before a blocking sleep is answered after it.
class BellRinger final : public QObject {
  Q_OBJECT

 public:
  explicit BellRinger(QObject* parent)
      : QObject(parent),
        worker_([name = QGuiApplication::applicationDisplayName().toStdString(),
                 id = QGuiApplication::desktopFileName().toStdString()] {
          return std::make_unique<ThemeBell>(name, id);
        }),
        answers_(worker_.AnswerDescriptor(), QSocketNotifier::Read) {
    bound_.setSingleShot(true);
    bound_.setInterval(SoundServerBound);
    connect(&bound_, &QTimer::timeout, this, &BellRinger::GiveUp);
    connect(&answers_, &QSocketNotifier::activated, this, &BellRinger::Answered);
  }

  // A ring asked while the one before still waits for its answer takes over the wait: one X
  // bell at most answers both.
  void Ring() {
    waiting_ = worker_.Play();
    bound_.start();
  }

 private:
  void Answered() {
    const SoundWorker::Answer answer = worker_.TakeAnswer();
    if (answer.ticket != waiting_) return;  // given up on, or taken over by a later ring
    bound_.stop();
    waiting_ = 0;
    if (!answer.played) RingDisplayBell();
  }

  // A server that has not played the sound by now counts as one that does not play it.
  void GiveUp() {
    worker_.Withdraw(waiting_);
    waiting_ = 0;
    RingDisplayBell();
  }

  SoundWorker worker_;
  QSocketNotifier answers_;
  QTimer bound_;
  SoundWorker::Ticket waiting_ = 0;
};

class DesktopBell final : public Bell {
 public:
  void Ring() override {
    if (ringer_ == nullptr) {
      if (qApp == nullptr) return;
      // The application owns it: this object outlives the application, and Qt's objects must
      // not.
      ringer_ = new BellRinger(qApp);
    }
    ringer_->Ring();
  }

 private:
  QPointer<BellRinger> ringer_;
};

}  // namespace

template <>
Bell& Seam<Bell>::Default() {
  static DesktopBell bell;
  return bell;
}

#include "bell.moc"
