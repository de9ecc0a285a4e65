#pragma once

#include <QLatin1String>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string_view>

class QAccessibleInterface;
class QDBusMessage;

// What the guard of accessibility calls (call_guard.h) knows of Qt's AT-SPI adaptor: how it reads
// a call, and which calls it must not be handed, each for a fault of Qt's listed in
// src/platform/README.md.
namespace atspi {

// Where Qt's adaptor stands on the accessibility bus, every object below it.
constexpr QLatin1String AccessiblePath("/org/a11y/atspi/accessible");
constexpr QLatin1String PropertiesInterface("org.freedesktop.DBus.Properties");

// A call as Qt's adaptor dispatches it: a property's Get or Set as the function Get or Set
// followed by the property's name, on the property's interface.
struct Call {
  QString interface;  // after "org.a11y.atspi."
  QString function;
  QVariantList arguments;

  bool Is(std::string_view ofInterface, std::string_view named) const {
    return interface == QLatin1String(ofInterface) && function == QLatin1String(named);
  }
  int Int(int index) const { return arguments.at(index).toInt(); }
};

// The call in a message, as Qt reads it; none for an interface that is not AT-SPI's. A property's
// Get or Set must have its two names.
std::optional<Call> QtsReading(const QDBusMessage& message);

// The object a path names, as Qt's adaptor finds it; null where Qt finds none, or would warn.
QAccessibleInterface* ObjectAt(const QString& path);

// Whether an action may be carried out on the object: shown and enabled.
bool CanAct(QAccessibleInterface& object);

// Why Qt must not be handed the call on the object, or nothing when it may.
std::optional<QString> Refusal(const Call& call, QAccessibleInterface& object);

}  // namespace atspi
