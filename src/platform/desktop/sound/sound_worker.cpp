#include "platform/desktop/sound/sound_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the caller and the worker's thread share. The thread holds a share of its own, so this
// lives as long as the thread, whatever the caller does.
class SoundWorker::Requests {
 public:
  Requests() : answerDescriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Requests() { close(answerDescriptor_); }
  Requests(const Requests&) = delete;
  Requests& operator=(const Requests&) = delete;

  Ticket Ask() {
    const std::lock_guard lock(mutex_);
    ++asked_;
    changed_.notify_one();
    return asked_;
  }

  void Withdraw(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    withdrawn_ = std::max(withdrawn_, ticket);
  }

  // Waits for a request not yet taken: the latest, which stands for any asked before it.
  Ticket Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return asked_ > taken_; });
    taken_ = asked_;
    return taken_;
  }

  bool Wanted(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    return ticket > withdrawn_;
  }

  void Answer(Ticket ticket, bool played) {
    {
      const std::lock_guard lock(mutex_);
      answer_ = {ticket, played};
    }
    const eventfd_t one = 1;
    static_cast<void>(eventfd_write(answerDescriptor_, one));
  }

  SoundWorker::Answer TakeAnswer() {
    eventfd_t count = 0;
    static_cast<void>(eventfd_read(answerDescriptor_, &count));
    const std::lock_guard lock(mutex_);
    return answer_;
  }

  int AnswerDescriptor() const { return answerDescriptor_; }

 private:
  const int answerDescriptor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Ticket asked_ = 0;
  Ticket taken_ = 0;
  Ticket withdrawn_ = 0;
  SoundWorker::Answer answer_;
};

SoundWorker::SoundWorker(std::function<std::unique_ptr<SoundPlayer>()> makePlayer)
    : requests_(std::make_shared<Requests>()) {
  std::thread([requests = requests_, makePlayer = std::move(makePlayer)] {
    const std::unique_ptr<SoundPlayer> player = makePlayer();
    for (;;) {
      const Ticket ticket = requests->Take();
      // Opening can take long enough for the caller to give up: a sound it no longer wants
      // would only come late.
      const bool played = player->Open() && requests->Wanted(ticket) && player->Play();
      requests->Answer(ticket, played);
    }
  }).detach();
}

SoundWorker::~SoundWorker() = default;

SoundWorker::Ticket SoundWorker::Play() { return requests_->Ask(); }

void SoundWorker::Withdraw(Ticket ticket) { requests_->Withdraw(ticket); }

int SoundWorker::AnswerDescriptor() const { return requests_->AnswerDescriptor(); }

SoundWorker::Answer SoundWorker::TakeAnswer() { return requests_->TakeAnswer(); }
