#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/controls/control.h"
#include "platform/controls/form.h"
#include "platform/layout/layout_value.h"

// What a form class makes known to its stored layout: its name, the fields that receive the
// controls the layout creates, and the handlers its events may name.
struct PublishedClass {
  // Stores the control in the field; false when the control is of another kind.
  using FieldSetter = std::function<bool(TForm&, TControl&)>;
  using HandlerMaker = std::function<EventHandler(TForm&)>;

  std::string className;
  std::map<std::string, FieldSetter, std::less<>> fields;
  std::map<std::string, HandlerMaker, std::less<>> handlers;
};

// Builds a form class's published table:
//   Publish<TForm1>("TForm1").Field("Grid1", &TForm1::Grid1).Handler("Grid1Click",
//   &TForm1::Grid1Click)
template <typename Form>
class Publish {
 public:
  explicit Publish(std::string className) { published_.className = std::move(className); }

  template <typename Control>
  Publish& Field(const std::string& name, Control* Form::* member) {
    published_.fields[name] = [member](TForm& form, TControl& control) {
      auto* typed = qobject_cast<Control*>(&control.Widget());
      if (typed == nullptr) return false;
      static_cast<Form&>(form).*member = typed;
      return true;
    };
    return *this;
  }

  Publish& Handler(const std::string& name, void (Form::*method)(TObject*)) {
    return Add<TNotifyEvent>(name, method);
  }
  Publish& Handler(const std::string& name, void (Form::*method)(TObject*, bool&)) {
    return Add<TCloseQueryEvent>(name, method);
  }
  Publish& Handler(const std::string& name,
                   void (Form::*method)(TObject*, int, int, TRect, TGridDrawState)) {
    return Add<TDrawCellEvent>(name, method);
  }

  operator const PublishedClass&() const { return published_; }

 private:
  template <typename Event, typename Method>
  Publish& Add(const std::string& name, Method method) {
    published_.handlers[name] = [method](TForm& form) -> EventHandler {
      auto& self = static_cast<Form&>(form);
      return Event([&self, method](auto&&... args) {
        (self.*method)(std::forward<decltype(args)>(args)...);
      });
    };
    return *this;
  }

  PublishedClass published_;
};

// Creates the form's controls from a stored layout, sets their properties and binds their
// events. Throws LayoutError, naming the layout and the line, for anything it does not know; the
// form is then unusable and must be discarded.
void ReadLayout(TForm& form, const std::string& text, const std::string& source,
                const PublishedClass& published);

// The text of a layout embedded in the program under its resource name (TFORM1, ...).
std::string LayoutResource(const std::string& name);
