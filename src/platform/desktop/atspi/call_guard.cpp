#include "platform/desktop/atspi/call_guard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QPointer>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/desktop/atspi/call_rules.h"
#include "platform/desktop/qt_private.h"

namespace {

using namespace std::string_view_literals;
using atspi::AccessiblePath;
using atspi::PropertiesInterface;

// What Qt warns of on standard error while it answers a call is the caller's doing, not the
// program's: Qt's accessibility's own warnings of calls it refuses (Qt 6.8 warns of most), the text
// widgets' of positions just outside the text, which the adaptor itself asks for at the text's
// edges (the text before offset 0, the extents up to the end). A client on the bus is not to
// write to the program's standard error: those are dropped while Qt answers.
class QuietWhileAnswering {
 public:
  QuietWhileAnswering() {
    if (depth_++ == 0) outer_ = qInstallMessageHandler(&Drop);
  }
  ~QuietWhileAnswering() {
    if (--depth_ == 0) qInstallMessageHandler(outer_);
  }
  QuietWhileAnswering(const QuietWhileAnswering&) = delete;
  QuietWhileAnswering& operator=(const QuietWhileAnswering&) = delete;

 private:
  static void Drop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool accessibility =
        context.category != nullptr &&
        std::string_view(context.category).substr(0, 16) == "qt.accessibility"sv;
    const bool textEdge = message.startsWith(QLatin1String("QTextCursor::setPosition: ")) &&
                          message.endsWith(QLatin1String(" out of range"));
    if (type == QtWarningMsg && (accessibility || textEdge)) return;
    outer_(type, context, message);
  }

  static inline int depth_ = 0;  // an answer given from within another's keeps one handler
  static inline QtMessageHandler outer_ = nullptr;
};

// Bounded ranges of text, which Qt cannot send: its reply's type is not known to Qt D-Bus.
struct TextRange {
  int start = 0;
  int end = 0;
  QString text;
  QDBusVariant value;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TextRange& range) {
  argument.beginStructure();
  argument << range.start << range.end << range.text << range.value;
  argument.endStructure();
  return argument;
}

// Qt D-Bus's own form for reading a type back, which registering it asks for.
// NOLINTBEGIN(bugprone-return-const-ref-from-parameter)
const QDBusArgument& operator>>(const QDBusArgument& argument, TextRange& range) {
  argument.beginStructure();
  argument >> range.start >> range.end >> range.text >> range.value;
  argument.endStructure();
  return argument;
}
// NOLINTEND(bugprone-return-const-ref-from-parameter)

}  // namespace

Q_DECLARE_METATYPE(TextRange)

namespace {

// An action asked for, to be carried out from the event loop.
struct ActionEvent final : QEvent {
  static inline const auto Type = static_cast<QEvent::Type>(QEvent::registerEventType());

  ActionEvent(QAccessible::Id on, std::function<void(QAccessibleInterface&)> action)
      : QEvent(Type), object(on), act(std::move(action)) {}

  QAccessible::Id object;
  std::function<void(QAccessibleInterface&)> act;
};

// Stands on the adaptor's object path and hands Qt every call it may have.
class CallGuard final : public QDBusVirtualObject {
  Q_OBJECT

 public:
  // A child of the bridge, as Qt's adaptor is, so that a sleep answers its calls.
  explicit CallGuard(QSpiAccessibleBridge& bridge) : QDBusVirtualObject(&bridge), bridge_(bridge) {
    qDBusRegisterMetaType<TextRange>();
    qDBusRegisterMetaType<QList<TextRange>>();
  }

  // Takes the place of Qt's adaptor on its path, once Qt has registered it there.
  Q_INVOKABLE void StandInFront() {
    QDBusConnection connection = bridge_.dBusConnection();
    qt_ = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(AccessiblePath));
    if (!qt_ || qt_ == this) return;
    connection.unregisterObject(AccessiblePath);
    if (!connection.registerVirtualObject(AccessiblePath, this, QDBusConnection::SubPath)) {
      connection.registerVirtualObject(AccessiblePath, qt_, QDBusConnection::SubPath);
    }
  }

  QString introspect(const QString& path) const override {
    return qt_ ? qt_->introspect(path) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (!qt_) return false;
    QAccessibleInterface* object = atspi::ObjectAt(message.path());
    if (object == nullptr) {
      return connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
    }
    if (message.interface() == PropertiesInterface && message.member() == QLatin1String("GetAll")) {
      return connection.send(message.createErrorReply(
          QDBusError::NotSupported, QStringLiteral("Properties are read one at a time, by Get")));
    }
    if (message.interface() == PropertiesInterface && message.arguments().size() < 2) {
      return connection.send(message.createErrorReply(
          QDBusError::InvalidArgs, QStringLiteral("An interface and a property are needed")));
    }
    const std::optional<atspi::Call> call = atspi::QtsReading(message);
    if (!call) return HandOn(message, connection);
    if (const std::optional<QString> refusal = atspi::Refusal(*call, *object)) {
      return connection.send(message.createErrorReply(QDBusError::InvalidArgs, *refusal));
    }
    if (call->Is("Text"sv, "GetBoundedRanges"sv)) {
      return connection.send(message.createReply(QVariant::fromValue(QList<TextRange>{})));
    }
    if (call->Is("Action"sv, "DoAction"sv)) return Act(message, connection, *object, call->Int(0));
    if (call->Is("Component"sv, "GrabFocus"sv)) return Focus(message, connection, *object);
    return HandOn(message, connection);
  }

 private:
  bool HandOn(const QDBusMessage& message, const QDBusConnection& connection) {
    const QuietWhileAnswering quiet;
    return qt_->handleMessage(message, connection);
  }

  // An action is answered at once and carried out from the event loop, as a click is: never
  // inside a sleep, which answers calls only. Nothing is done to a control hidden or disabled,
  // then or by the time the action comes to be done.
  bool Act(const QDBusMessage& message, const QDBusConnection& connection,
           QAccessibleInterface& object, int index) {
    const QStringList actions = QAccessibleBridgeUtils::effectiveActionNames(&object);
    if (index < 0 || index >= actions.size()) return HandOn(message, connection);
    const bool acts = atspi::CanAct(object);
    if (acts) {
      Later(object, [action = actions.at(index)](QAccessibleInterface& now) {
        QAccessibleBridgeUtils::performEffectiveAction(&now, action);
      });
    }
    return connection.send(message.createReply(acts));
  }

  bool Focus(const QDBusMessage& message, const QDBusConnection& connection,
             QAccessibleInterface& object) {
    QAccessibleActionInterface* actions = object.actionInterface();
    const QString focus = QAccessibleActionInterface::setFocusAction();
    const bool focuses =
        actions != nullptr && actions->actionNames().contains(focus) && atspi::CanAct(object);
    if (focuses) {
      Later(object, [focus](QAccessibleInterface& now) {
        if (QAccessibleActionInterface* actionsNow = now.actionInterface()) {
          actionsNow->doAction(focus);
        }
      });
    }
    return connection.send(message.createReply(focuses));
  }

  // Posted as an event of its own type, which the sleeps' answering of calls never delivers.
  void Later(QAccessibleInterface& object, std::function<void(QAccessibleInterface&)> act) {
    QCoreApplication::postEvent(this,
                                new ActionEvent(QAccessible::uniqueId(&object), std::move(act)));
  }

  void customEvent(QEvent* event) override {
    if (event->type() != ActionEvent::Type) return;
    const auto& action = *static_cast<ActionEvent*>(event);
    QAccessibleInterface* now = QAccessible::accessibleInterface(action.object);
    if (now != nullptr && now->isValid() && atspi::CanAct(*now)) action.act(*now);
  }

  QSpiAccessibleBridge& bridge_;
  QPointer<QDBusVirtualObject> qt_;
};

// Qt's bridge registers its adaptor just after it tells the observers it is on: the guard
// stands in front of it from a call posted then, which runs before any call to the adaptor can
// come in (those are posted after it), from the event loop or a sleep alike.
// The guard is owned by the bridge, its parent, which clang-analyzer does not see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
class BridgeWatch final : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active || qGuiApp == nullptr) return;
    const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    auto* bridge =
        integration ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility()) : nullptr;
    if (bridge == nullptr || bridge->findChild<CallGuard*>() != nullptr) return;
    QMetaObject::invokeMethod(new CallGuard(*bridge), "StandInFront", Qt::QueuedConnection);
  }
};
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace

void GuardAccessibilityCalls() {
  static BridgeWatch watch;
  QAccessible::installActivationObserver(&watch);
  if (QAccessible::isActive()) watch.accessibilityActiveChanged(true);
}

#include "call_guard.moc"
