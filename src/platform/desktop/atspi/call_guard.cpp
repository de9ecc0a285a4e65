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
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/desktop/qt_private.h"

namespace {

using namespace std::string_view_literals;

constexpr QLatin1String AccessiblePath("/org/a11y/atspi/accessible");
constexpr QLatin1String ObjectPathPrefix("/org/a11y/atspi/accessible/");
constexpr QLatin1String RootPath("/org/a11y/atspi/accessible/root");
constexpr QLatin1String PropertiesInterface("org.freedesktop.DBus.Properties");

// How many of a call's arguments Qt's adaptor reads, for the calls that read any: it reads them
// by position without counting them (atspiadaptor.cpp, in Qt 6.4 and 6.8 alike). The counts are
// of the message's arguments, which for a property's Get or Set include the interface's and the
// property's names.
struct ArgumentsRead {
  std::string_view interface;  // after "org.a11y.atspi."
  std::string_view function;   // as Qt names it: a method, or Get/Set and a property
  int count;
};
constexpr std::array QtReads{
    ArgumentsRead{"Accessible"sv, "GetChildAtIndex"sv, 1},
    ArgumentsRead{"Action"sv, "DoAction"sv, 1},
    ArgumentsRead{"Action"sv, "GetDescription"sv, 1},
    ArgumentsRead{"Action"sv, "GetKeyBinding"sv, 1},
    ArgumentsRead{"Action"sv, "GetName"sv, 1},
    ArgumentsRead{"Application"sv, "SetId"sv, 3},
    ArgumentsRead{"Component"sv, "Contains"sv, 3},
    ArgumentsRead{"Component"sv, "GetAccessibleAtPoint"sv, 3},
    ArgumentsRead{"Component"sv, "GetExtents"sv, 1},
    ArgumentsRead{"Component"sv, "GetPosition"sv, 1},
    ArgumentsRead{"EditableText"sv, "CopyText"sv, 2},
    ArgumentsRead{"EditableText"sv, "CutText"sv, 2},
    ArgumentsRead{"EditableText"sv, "DeleteText"sv, 2},
    ArgumentsRead{"EditableText"sv, "InsertText"sv, 3},
    ArgumentsRead{"EditableText"sv, "PasteText"sv, 1},
    ArgumentsRead{"EditableText"sv, "SetTextContents"sv, 1},
    ArgumentsRead{"Selection"sv, "DeselectChild"sv, 1},
    ArgumentsRead{"Selection"sv, "DeselectSelectedChild"sv, 1},
    ArgumentsRead{"Selection"sv, "GetSelectedChild"sv, 1},
    ArgumentsRead{"Selection"sv, "IsChildSelected"sv, 1},
    ArgumentsRead{"Selection"sv, "SelectChild"sv, 1},
    ArgumentsRead{"Table"sv, "AddColumnSelection"sv, 1},
    ArgumentsRead{"Table"sv, "AddRowSelection"sv, 1},
    ArgumentsRead{"Table"sv, "GetAccessibleAt"sv, 2},
    ArgumentsRead{"Table"sv, "GetColumnAtIndex"sv, 1},
    ArgumentsRead{"Table"sv, "GetColumnDescription"sv, 1},
    ArgumentsRead{"Table"sv, "GetColumnExtentAt"sv, 2},
    ArgumentsRead{"Table"sv, "GetColumnHeader"sv, 1},
    ArgumentsRead{"Table"sv, "GetIndexAt"sv, 2},
    ArgumentsRead{"Table"sv, "GetRowAtIndex"sv, 1},
    ArgumentsRead{"Table"sv, "GetRowColumnExtentsAtIndex"sv, 1},
    ArgumentsRead{"Table"sv, "GetRowDescription"sv, 1},
    ArgumentsRead{"Table"sv, "GetRowExtentAt"sv, 2},
    ArgumentsRead{"Table"sv, "GetRowHeader"sv, 1},
    ArgumentsRead{"Table"sv, "IsColumnSelected"sv, 1},
    ArgumentsRead{"Table"sv, "IsRowSelected"sv, 1},
    ArgumentsRead{"Table"sv, "IsSelected"sv, 2},
    ArgumentsRead{"Table"sv, "RemoveColumnSelection"sv, 1},
    ArgumentsRead{"Table"sv, "RemoveRowSelection"sv, 1},
    ArgumentsRead{"Text"sv, "AddSelection"sv, 2},
    ArgumentsRead{"Text"sv, "GetAttributeRun"sv, 2},
    ArgumentsRead{"Text"sv, "GetAttributeValue"sv, 2},
    ArgumentsRead{"Text"sv, "GetAttributes"sv, 1},
    ArgumentsRead{"Text"sv, "GetBoundedRanges"sv, 7},
    ArgumentsRead{"Text"sv, "GetCharacterAtOffset"sv, 1},
    ArgumentsRead{"Text"sv, "GetCharacterExtents"sv, 2},
    ArgumentsRead{"Text"sv, "GetOffsetAtPoint"sv, 3},
    ArgumentsRead{"Text"sv, "GetRangeExtents"sv, 3},
    ArgumentsRead{"Text"sv, "GetSelection"sv, 1},
    ArgumentsRead{"Text"sv, "GetStringAtOffset"sv, 2},
    ArgumentsRead{"Text"sv, "GetText"sv, 2},
    ArgumentsRead{"Text"sv, "GetTextAfterOffset"sv, 2},
    ArgumentsRead{"Text"sv, "GetTextAtOffset"sv, 2},
    ArgumentsRead{"Text"sv, "GetTextBeforeOffset"sv, 2},
    ArgumentsRead{"Text"sv, "RemoveSelection"sv, 1},
    ArgumentsRead{"Text"sv, "ScrollSubstringTo"sv, 2},
    ArgumentsRead{"Text"sv, "SetCaretOffset"sv, 1},
    ArgumentsRead{"Text"sv, "SetSelection"sv, 3},
    ArgumentsRead{"Value"sv, "SetCurrentValue"sv, 3},
};

// The calls that take offsets into an object's text, and which of their arguments those are:
// Qt hands them on unchecked to text widgets, which warn of every one outside the text, and
// spends a step on each offset of a range. Where Qt reads an end of -1 as the text's end, it
// may be that.
struct TextOffsets {
  std::string_view interface;
  std::string_view function;
  int first;  // the argument the offsets start at
  int count;  // one offset, or a range's start and end
  bool endMayBeAll = false;
};
constexpr std::array OffsetsQtTakes{
    TextOffsets{"EditableText"sv, "CopyText"sv, 0, 2, true},
    TextOffsets{"EditableText"sv, "CutText"sv, 0, 2},
    TextOffsets{"EditableText"sv, "DeleteText"sv, 0, 2},
    TextOffsets{"EditableText"sv, "InsertText"sv, 0, 1},
    TextOffsets{"EditableText"sv, "PasteText"sv, 0, 1},
    TextOffsets{"Text"sv, "AddSelection"sv, 0, 2},
    TextOffsets{"Text"sv, "GetAttributeRun"sv, 0, 1},
    TextOffsets{"Text"sv, "GetAttributeValue"sv, 0, 1},
    TextOffsets{"Text"sv, "GetAttributes"sv, 0, 1},
    TextOffsets{"Text"sv, "GetCharacterAtOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "GetCharacterExtents"sv, 0, 1},
    TextOffsets{"Text"sv, "GetRangeExtents"sv, 0, 2, true},
    TextOffsets{"Text"sv, "GetStringAtOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "GetText"sv, 0, 2, true},
    TextOffsets{"Text"sv, "GetTextAfterOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "GetTextAtOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "GetTextBeforeOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "ScrollSubstringTo"sv, 0, 2},
    TextOffsets{"Text"sv, "SetCaretOffset"sv, 0, 1},
    TextOffsets{"Text"sv, "SetSelection"sv, 1, 2},
};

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

// Of a property's Get or Set with its two names at least.
std::optional<Call> QtsReading(const QDBusMessage& message) {
  Call call{message.interface(), message.member(), message.arguments()};
  if (call.interface == PropertiesInterface) {
    call.interface = call.arguments.at(0).toString();
    call.function += call.arguments.at(1).toString();
  }
  const QLatin1String prefix("org.a11y.atspi.");
  if (!call.interface.startsWith(prefix)) return std::nullopt;
  call.interface.remove(0, prefix.size());
  return call;
}

int ArgumentsQtReads(const Call& call) {
  const auto* read = std::find_if(QtReads.begin(), QtReads.end(), [&call](const auto& entry) {
    return call.Is(entry.interface, entry.function);
  });
  return read == QtReads.end() ? 0 : read->count;
}

// The object a path names, as Qt's adaptor finds it, or null. Ids are in [INT_MAX + 1,
// UINT_MAX]; Qt warns of any other before it looks.
QAccessibleInterface* ObjectAt(const QString& path) {
  if (path == RootPath) return QAccessible::queryAccessibleInterface(qApp);
  if (!path.startsWith(ObjectPathPrefix)) return nullptr;
  bool number = false;
  const uint id = QStringView(path).mid(ObjectPathPrefix.size()).toUInt(&number);
  if (!number || id <= static_cast<uint>(INT_MAX)) return nullptr;
  QAccessibleInterface* object = QAccessible::accessibleInterface(id);
  return object != nullptr && object->isValid() ? object : nullptr;
}

bool CanAct(QAccessibleInterface& object) {
  const QAccessible::State state = object.state();
  return !state.invisible && !state.disabled;
}

// Whether the table has a cell there that Qt can take the cell interface of.
bool HasCell(QAccessibleInterface& object, int row, int column) {
  QAccessibleTableInterface* table = object.tableInterface();
  if (table == nullptr || row < 0 || column < 0 || row >= table->rowCount() ||
      column >= table->columnCount()) {
    return false;
  }
  QAccessibleInterface* cell = table->cellAt(row, column);
  return cell != nullptr && cell->tableCellInterface() != nullptr;
}

bool OffsetsInText(const Call& call, QAccessibleInterface& object) {
  const auto* takes =
      std::find_if(OffsetsQtTakes.begin(), OffsetsQtTakes.end(),
                   [&call](const auto& entry) { return call.Is(entry.interface, entry.function); });
  if (takes == OffsetsQtTakes.end() || object.textInterface() == nullptr) return true;
  const int length = object.textInterface()->characterCount();
  for (int i = 0; i < takes->count; ++i) {
    const int offset = call.Int(takes->first + i);
    const bool textsEnd = takes->endMayBeAll && i == 1 && offset == -1;
    if (!textsEnd && (offset < 0 || offset > length)) return false;
  }
  return true;
}

// Why Qt must not be handed the call, or nothing when it may.
std::optional<QString> Refusal(const Call& call, QAccessibleInterface& object) {
  if (call.arguments.size() < ArgumentsQtReads(call)) {
    return QStringLiteral("%1 takes %2 arguments").arg(call.function).arg(ArgumentsQtReads(call));
  }
  // Qt answers a negative index with no child itself, but only for GetChildAtIndex.
  const bool selects = call.Is("Selection"sv, "SelectChild"sv) ||
                       call.Is("Selection"sv, "DeselectChild"sv) ||
                       call.Is("Selection"sv, "IsChildSelected"sv);
  if ((selects || call.Is("Accessible"sv, "GetChildAtIndex"sv)) &&
      (call.Int(0) >= object.childCount() || (selects && call.Int(0) < 0))) {
    return QStringLiteral("no child %1").arg(call.Int(0));
  }
  if (call.interface == QLatin1String("Table")) {
    if (object.tableInterface() == nullptr) return QStringLiteral("not a table");
    const int columns = object.tableInterface()->columnCount();
    std::optional<std::pair<int, int>> cell;
    if (call.Is("Table"sv, "GetColumnExtentAt"sv) || call.Is("Table"sv, "GetRowExtentAt"sv) ||
        call.Is("Table"sv, "IsSelected"sv) || call.Is("Table"sv, "GetIndexAt"sv)) {
      cell = {call.Int(0), call.Int(1)};
    } else if (call.Is("Table"sv, "GetColumnHeader"sv)) {
      cell = {0, call.Int(0)};
    } else if (call.Is("Table"sv, "GetRowHeader"sv)) {
      cell = {call.Int(0), 0};
    } else if (call.Is("Table"sv, "GetRowColumnExtentsAtIndex"sv) && columns > 0) {
      cell = {call.Int(0) / columns, call.Int(0) % columns};
    } else if ((call.Is("Table"sv, "GetColumnAtIndex"sv) ||
                call.Is("Table"sv, "GetRowAtIndex"sv)) &&
               (call.Int(0) >= object.childCount() || columns == 0)) {
      return QStringLiteral("no child %1").arg(call.Int(0));
    }
    if (cell && !HasCell(object, cell->first, cell->second)) return QStringLiteral("no such cell");
  }
  if (!OffsetsInText(call, object)) return QStringLiteral("the offsets are not in the text");
  if (call.Is("EditableText"sv, "InsertText"sv) &&
      call.Int(2) > call.arguments.at(1).toString().size()) {
    return QStringLiteral("the length is past the text given");
  }
  return std::nullopt;
}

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
    QAccessibleInterface* object = ObjectAt(message.path());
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
    const std::optional<Call> call = QtsReading(message);
    if (!call) return HandOn(message, connection);
    if (const std::optional<QString> refusal = Refusal(*call, *object)) {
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
    const bool acts = CanAct(object);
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
        actions != nullptr && actions->actionNames().contains(focus) && CanAct(object);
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
    if (now != nullptr && now->isValid() && CanAct(*now)) action.act(*now);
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
