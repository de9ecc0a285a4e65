/*
 * Turns a stored layout into a live form. The text is parsed into a tree whose root sets up the
 * form itself, while each child becomes a control that is created, stored in a form field, given
 * its properties and events, and then inserted. The published table is checked both ways: a child
 * needs a field of its name, and a field needs a child. A mismatch throws LayoutError with the
 * line it was found on, and ReadLayout adds the layout's name on the way out.
 */
#include "platform/app/form_loader.h"

#include <QFile>
#include <functional>
#include <set>
#include <string_view>
#include <type_traits>

#include "platform/controls/button.h"
#include "platform/controls/grid/string_grid.h"
#include "platform/controls/label.h"
#include "platform/controls/list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/static_text.h"
#include "platform/layout/layout_parser.h"

namespace {

// The control kinds a layout may create.
TControl* CreateControl(std::string_view kind, QWidget* parent) {
  // The keys view string literals, so they stay valid as long as the static map does. An unlisted
  // kind gives nullptr, which the caller reports with its line.
  static const std::map<std::string_view, std::function<TControl*(QWidget*)>> kinds{
      {"TButton", [](QWidget* p) { return new TButton(p); }},
      {"TLabel", [](QWidget* p) { return new TLabel(p); }},
      {"TListBox", [](QWidget* p) { return new TListBox(p); }},
      {"TMemo", [](QWidget* p) { return new TMemo(p); }},
      {"TStaticText", [](QWidget* p) { return new TStaticText(p); }},
      {"TStringGrid", [](QWidget* p) { return new TStringGrid(p); }},
  };
  const auto found = kinds.find(kind);
  return found != kinds.end() ? found->second(parent) : nullptr;
}

[[noreturn]] void Fail(int line, const std::string& what) { throw LayoutError(line, what); }

// Puts the named handler into the event slot, if both exist and fit each other.
void BindEvent(TForm& form, const PublishedClass& published, const std::string& owner,
               const LayoutProperty& property, const EventSlot& slot) {
  const std::string& handlerName = property.value.AsName();
  const auto handler = published.handlers.find(handlerName);
  if (handler == published.handlers.end()) {
    Fail(property.value.line,
         "unknown handler " + handlerName + " (" + published.className + " has none of that name)");
  }
  // The result is bound to this form, and the variant alternative it holds records which signature
  // the handler was published with.
  EventHandler made = handler->second(form);
  const bool bound = std::visit(
      [&made](auto target) {
        if constexpr (std::is_same_v<decltype(target), std::monostate>) {
          return false;
        } else {
          // The target points at an event member of the form or control, and only a handler of
          // exactly that type is moved in. A TNotifyEvent slot offered a TCloseQueryEvent handler
          // gets null here and stays as it was.
          auto* fitting = std::get_if<std::remove_pointer_t<decltype(target)>>(&made);
          if (fitting != nullptr) *target = std::move(*fitting);
          return fitting != nullptr;
        }
      },
      slot);
  if (!bound) {
    Fail(property.value.line,
         "handler " + handlerName + " does not fit " + owner + "." + property.name);
  }
}

// The prefix alone decides: a name such as OnClick is looked up through Event and never reaches
// SetProperty.
bool IsEvent(const std::string& name) { return name.starts_with("On"); }

// Serves the form and its controls alike, as both offer Event and SetProperty. Properties are
// applied in layout order, so those before a failing one are already set when it throws.
template <typename Target>
void SetProperties(TForm& form, const PublishedClass& published, Target& target,
                   const LayoutObject& object) {
  const std::string owner = object.name + " (" + object.kind + ")";
  for (const LayoutProperty& property : object.properties) {
    if (IsEvent(property.name)) {
      const EventSlot slot = target.Event(property.name);
      if (std::holds_alternative<std::monostate>(slot)) {
        Fail(property.value.line, "unknown event " + property.name + " of " + owner);
      }
      BindEvent(form, published, owner, property, slot);
    } else if (!target.SetProperty(property.name, property.value)) {
      Fail(property.value.line, "unknown property " + property.name + " of " + owner);
    }
  }
}

void ReadObjects(TForm& form, const LayoutObject& root, const PublishedClass& published) {
  if (root.kind != published.className) {
    Fail(root.line, "the layout is for " + root.kind + ", not " + published.className);
  }
  SetProperties(form, published, form, root);
  // The form completes its own properties before the first control is created in its client area.
  form.PropertiesLoaded();

  std::set<std::string, std::less<>> created;
  for (const LayoutObject& child : root.children) {
    if (!child.children.empty()) Fail(child.line, child.name + " cannot hold other controls");
    TControl* control = CreateControl(child.kind, form.ClientArea());
    if (control == nullptr) Fail(child.line, "unknown control kind " + child.kind);
    control->Widget().setObjectName(QString::fromStdString(child.name));
    const auto field = published.fields.find(child.name);
    if (field == published.fields.end()) {
      Fail(child.line, "unknown control " + child.name + " (" + published.className +
                           " has no field of that name)");
    }
    // The setter casts to the field's declared type, so a TMemo in the layout for a TButton field
    // is refused and the field keeps its value.
    if (!field->second(form, *control)) {
      Fail(child.line, child.name + " is not a " + child.kind + " in " + published.className);
    }
    if (!created.insert(child.name).second) Fail(child.line, child.name + " appears twice");
    SetProperties(form, published, *control, child);
    control->Loaded();
    form.InsertControl(*control);
  }
  // The reverse check: without it, a field that no child filled would leave the form's code with a
  // pointer that was never set.
  for (const auto& [name, setter] : published.fields) {
    if (!created.contains(name)) Fail(root.line, "the layout has no control " + name);
  }
  form.Loaded();
}

}  // namespace

// Parsing and building share one try block, so errors from either name their source: for TFORM1
// the message begins "window layout TFORM1, " and goes on with the inner error's text.
void ReadLayout(TForm& form, const std::string& text, const std::string& source,
                const PublishedClass& published) {
  try {
    ReadObjects(form, ParseLayout(text), published);
  } catch (const LayoutError& error) {
    throw LayoutError("window layout " + source + ", " + error.what());
  }
}

std::string LayoutResource(const std::string& name) {
  QFile file(QStringLiteral(":/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) {
    throw LayoutError("window layout " + name + " is not in the program");
  }
  return file.readAll().toStdString();
}
