#include "platform/controls/accessible_notification.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/clock/reader_news.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
namespace {

// The notification as assistive technology sees it: of no QObject of its own, a child of the
// source's window.
class NotificationAccessible final : public QAccessibleInterface {
 public:
  explicit NotificationAccessible(QWidget& source) : source_(&source) {}

  void SetText(const QString& text) { text_ = text; }

  // The QPointer clears itself when the source is destroyed; the methods that ask the source for
  // its window or place need it alive.
  bool isValid() const override { return !source_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return source_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    // The parent is the window rather than the source, matching NotificationsOf, which lists the
    // notification under that window.
    return QAccessible::queryAccessibleInterface(source_->window());
  }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? text_ : QString();
  }
  void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
  // Screen coordinates, as accessibility expects: the notification takes up the source's own area.
  QRect rect() const override { return {source_->mapToGlobal(QPoint(0, 0)), source_->size()}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }

 private:
  QPointer<QWidget> source_;
  QString text_;
};

}  // namespace

AccessibleNotification::AccessibleNotification(QWidget& source)
    : QObject(&source),
      // Qt's registry owns the interface, and this deletes it by its id: not a leak, though
      // clang-analyzer cannot see into the registry.
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
      id_(QAccessible::registerAccessibleInterface(new NotificationAccessible(source))) {}

AccessibleNotification::~AccessibleNotification() { QAccessible::deleteAccessibleInterface(id_); }

QAccessibleInterface* AccessibleNotification::Interface() const {
  return QAccessible::accessibleInterface(id_);
}

void AccessibleNotification::Tell(const QString& text) {
  DeliverReaderNews();  // what happened before is heard before
  auto* notification = static_cast<NotificationAccessible*>(Interface());
  notification->SetText(text);
  if (!QAccessible::isActive() || !Source().isVisible()) return;
  // Orca 48 keeps names it has read: told first of the new name, it reads it afresh when shown.
  QAccessibleEvent renamed(notification, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  QAccessibleEvent shown(notification, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void AccessibleNotification::TellNewName(const QString& name) { Tell(name); }

#else

AccessibleNotification::AccessibleNotification(QWidget& source) : QObject(&source) {}

AccessibleNotification::~AccessibleNotification() = default;

QAccessibleInterface* AccessibleNotification::Interface() const { return nullptr; }

void AccessibleNotification::Tell(const QString& text) {
  DeliverReaderNews();  // what happened before is heard before
  if (!QAccessible::isActive() || !Source().isVisible()) return;
  // Made by the window: Orca 48 drops an announcement that follows another of the program's
  // within 0.1 s (a find's number and its set) unless it comes from the window or the focus.
  QAccessibleAnnouncementEvent announcement(Source().window(), text);
  QAccessible::updateAccessibility(&announcement);
}

void AccessibleNotification::TellNewName(const QString& name) {
  if (!Source().hasFocus()) Tell(name);
}

#endif

QWidget& AccessibleNotification::Source() const { return *static_cast<QWidget*>(parent()); }

QList<QAccessibleInterface*> NotificationsOf(const QWidget& window) {
  QList<QAccessibleInterface*> found;
  const QList<AccessibleNotification*> notifications =
      window.findChildren<AccessibleNotification*>();
  for (const AccessibleNotification* notification : notifications) {
    if (notification->Source().window() == &window && notification->Interface() != nullptr) {
      found.append(notification->Interface());
    }
  }
  return found;
}
