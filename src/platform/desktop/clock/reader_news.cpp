/*
 * Queues callbacks as events of one private type on a single hidden object, so that one call can
 * run those still waiting, in posting order, ahead of the event loop.
 */
#include "platform/desktop/clock/reader_news.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <utility>

namespace {

const QEvent::Type NewsType = static_cast<QEvent::Type>(QEvent::registerEventType());

class NewsEvent final : public QEvent {
 public:
  NewsEvent(QObject& receiver, std::function<void()> tell)
      : QEvent(NewsType), receiver_(&receiver), tell_(std::move(tell)) {}

  void Tell() const {
    // The pointer clears itself when the receiver is destroyed, so a telling still queued then is
    // dropped.
    if (!receiver_.isNull()) tell_();
  }

 private:
  QPointer<QObject> receiver_;
  std::function<void()> tell_;
};

// Takes every telling in, so that they can be delivered by type and in order, whoever posted.
class NewsDesk final : public QObject {
  Q_OBJECT

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() == NewsType) static_cast<NewsEvent*>(event)->Tell();
  }
};

NewsDesk& Desk() {
  static NewsDesk desk;
  return desk;
}

}  // namespace

void PostReaderNews(QObject& receiver, std::function<void()> tell) {
  // The event must come from the heap: Qt owns it once posted and deletes it after delivery.
  QCoreApplication::postEvent(&Desk(), new NewsEvent(receiver, std::move(tell)));
}

void DeliverReaderNews() { QCoreApplication::sendPostedEvents(&Desk(), NewsType); }

#include "reader_news.moc"
