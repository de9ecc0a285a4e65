/*
 * Gives a widget a text that assistive technology sees as a notification beside the window's
 * controls. AccessibleNotification is a child object of its source widget and holds the id of an
 * interface registered with Qt; Tell stores the text there and announces it, and NotificationsOf
 * collects the interfaces for a window's list of children.
 */
#include "platform/controls/accessible_notification.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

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

void AccessibleNotification::Tell(const QString& text) {
  auto* notification = static_cast<NotificationAccessible*>(Interface());
  // The text is stored even when nothing is announced, so a reader that asks later still gets the
  // latest one.
  notification->SetText(text);
  if (!QAccessible::isActive() || !static_cast<QWidget*>(parent())->isVisible()) return;
  // The event is built from the interface, since there is no QObject to name as its origin.
  QAccessibleEvent shown(notification, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

QList<QAccessibleInterface*> NotificationsOf(const QWidget& window) {
  QList<QAccessibleInterface*> found;
  for (const AccessibleNotification* notification :
       window.findChildren<AccessibleNotification*>()) {
    // findChildren also descends into windows nested under this one, such as a child dialog, whose
    // notifications belong to that window and are skipped here.
    if (static_cast<QWidget*>(notification->parent())->window() == &window) {
      found.append(notification->Interface());
    }
  }
  return found;
}
