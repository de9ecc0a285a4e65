#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QWidget;

// How a control tells assistive technology a text it has come to show, while a screen reader
// listens and the control is on screen.
//
// From Qt 6.8 on, as an announcement (AT-SPI's object:announcement, which Orca 46 and newer
// speak) of the control's window. Before, Qt has no announcement and Orca 43 ignores a label's or a
// button's name change: the text is told by a notification object of the control's window (role
// Notification), named with the text and shown, which screen readers speak as it is shown. One
// per control, so that texts two controls show at once are both told. It lives as the control's
// child; the window's accessible frame lists it among its children.
class AccessibleNotification final : public QObject {
  Q_OBJECT

 public:
  explicit AccessibleNotification(QWidget& source);
  ~AccessibleNotification() override;
  AccessibleNotification(const AccessibleNotification&) = delete;
  AccessibleNotification& operator=(const AccessibleNotification&) = delete;

  // Tells the text.
  void Tell(const QString& text);
  // Tells the control's new name. From Qt 6.8 on, Qt's own name change carries the new name,
  // which readers speak for the control with the keyboard focus: that one is not told again.
  void TellNewName(const QString& name);

  // The notification object (before Qt 6.8; none after).
  QAccessibleInterface* Interface() const;
  QWidget& Source() const;

 private:
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  QAccessible::Id id_;
#endif
};

// The notification objects of the window's controls, in the order of the window's children.
QList<QAccessibleInterface*> NotificationsOf(const QWidget& window);
