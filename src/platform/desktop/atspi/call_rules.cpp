#include "platform/desktop/atspi/call_rules.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusMessage>
#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace atspi {

namespace {

using namespace std::string_view_literals;

constexpr QLatin1String ObjectPathPrefix("/org/a11y/atspi/accessible/");
constexpr QLatin1String RootPath("/org/a11y/atspi/accessible/root");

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

int ArgumentsQtReads(const Call& call) {
  const auto* read = std::find_if(QtReads.begin(), QtReads.end(), [&call](const auto& entry) {
    return call.Is(entry.interface, entry.function);
  });
  return read == QtReads.end() ? 0 : read->count;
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

}  // namespace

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

}  // namespace atspi
