#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// How a control tells assistive technology a text it has come to show: a notification object of
// the control's window (role Notification), named with the text and shown, which screen readers
// speak as it is shown. Qt 6.4 has no announcement of its own, and Orca 43 ignores a label's or
// a button's name change. One per control, so that texts two controls show at once are both
// told. It lives as the control's child; the window's accessible frame lists it among its
// children.
class AccessibleNotification final : public QObject {
  Q_OBJECT

 public:
  explicit AccessibleNotification(QWidget& source);
  ~AccessibleNotification() override;
  AccessibleNotification(const AccessibleNotification&) = delete;
  AccessibleNotification& operator=(const AccessibleNotification&) = delete;

  // Names the notification with the text and shows it, while a screen reader listens and the
  // control is on screen.
  void Tell(const QString& text);

  QAccessibleInterface* Interface() const { return QAccessible::accessibleInterface(id_); }

 private:
  QAccessible::Id id_;
};

// The notifications of the window's controls, in the order of the window's children.
QList<QAccessibleInterface*> NotificationsOf(const QWidget& window);
