#pragma once

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/virtual_clock.h"

// One event the program told assistive technology, as it was when told.
struct ToldEvent {
  QAccessible::Event type;
  QObject* object;         // null for an interface of no object of its own (a notification)
  int child;               // -1: the object itself
  QAccessible::Role role;  // of the interface told of: the child's, where there is one
  std::string name;        // of an announcement: its message
  long long at;            // virtual time
  bool focused;            // whether the object told of had the keyboard focus
};

// Switches assistive technology on for as long as it lives and records what the program tells
// it, passing each event on to the handler there was before.
class AccessibilityEvents {
 public:
  explicit AccessibilityEvents(const VirtualClock& clock) : clock_(clock) {
    recording_ = this;
    previous_ = QAccessible::installUpdateHandler(&Record);
    Platform().setActive(true);
  }
  ~AccessibilityEvents() {
    Platform().setActive(false);
    QAccessible::installUpdateHandler(previous_);
    recording_ = nullptr;
  }
  AccessibilityEvents(const AccessibilityEvents&) = delete;
  AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

  std::vector<ToldEvent> events;

  // The events told since the mark, an earlier size of events.
  std::vector<ToldEvent> Since(std::size_t mark) const {
    return {events.begin() + static_cast<std::ptrdiff_t>(mark), events.end()};
  }

  // Whether a reader speaks the event's text as told: a notification shown, an announcement,
  // and from Qt 6.8 on, whose name changes carry the new name, the focused control's new name.
  static bool Speaks(const ToldEvent& event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event.type == QAccessible::Announcement) return true;
    if (event.type == QAccessible::NameChanged && event.child < 0 && event.focused) return true;
#endif
    return event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification;
  }

  // The texts told to be spoken since the mark, and when, from the time given.
  std::vector<std::pair<std::string, long long>> SpokenSince(std::size_t mark,
                                                             long long from) const {
    std::vector<std::pair<std::string, long long>> texts;
    for (const ToldEvent& event : Since(mark)) {
      if (Speaks(event)) texts.emplace_back(event.name, event.at - from);
    }
    return texts;
  }

 private:
  static QPlatformAccessibility& Platform() {
    return *QGuiApplicationPrivate::platformIntegration()->accessibility();
  }

  static void Record(QAccessibleEvent* event) {
    QAccessibleInterface* told = event->accessibleInterface();
    std::string name = told != nullptr ? told->text(QAccessible::Name).toStdString() : "";
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
      name = static_cast<QAccessibleAnnouncementEvent*>(event)->message().toStdString();
    }
#endif
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    recording_->events.push_back({event->type(), event->object(), event->child(),
                                  told != nullptr ? told->role() : QAccessible::NoRole,
                                  std::move(name), recording_->clock_.Now(),
                                  widget != nullptr && widget->hasFocus()});
    if (recording_->previous_ != nullptr) {
      recording_->previous_(event);
    } else {
      Platform().notifyAccessibilityUpdate(event);
    }
  }

  const VirtualClock& clock_;
  QAccessible::UpdateHandler previous_ = nullptr;
  static inline AccessibilityEvents* recording_ = nullptr;
};
