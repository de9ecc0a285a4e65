#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A window layout that cannot be read or does not fit the program. The message names the
// line and what is wrong.
class LayoutError : public std::runtime_error {
 public:
  // "line N: what"
  LayoutError(int line, const std::string& what);
  // A fault of the layout as a whole, or one already told with its line.
  explicit LayoutError(const std::string& what) : std::runtime_error(what) {}
};

// One property value of a stored layout: a number, a quoted text, a name (True, clYellow,
// Grid1Click, ...), a set of names ([fsBold]) or a list of texts (('line one' 'line two')).
struct LayoutValue {
  enum class Kind { Integer, Text, Name, Set, Texts };

  Kind kind = Kind::Integer;
  long long integer = 0;
  std::string text;                // Text and Name
  std::vector<std::string> items;  // Set and Texts
  int line = 0;

  int AsInt() const;
  bool AsBool() const;
  const std::string& AsText() const;
  const std::string& AsName() const;
  const std::vector<std::string>& AsSet() const;
  const std::vector<std::string>& AsTexts() const;

  // What the value is, in words, for error messages.
  std::string Describe() const;
};

// The value is not one the property can take.
[[noreturn]] void UnsupportedValue(std::string_view property, const LayoutValue& value);

// The enumerator a layout name stands for, among the ones a property accepts.
template <typename Enum>
Enum NamedValue(std::string_view property, const LayoutValue& value,
                std::initializer_list<std::pair<std::string_view, Enum>> names) {
  const std::string& name = value.AsName();
  for (const auto& [candidate, result] : names) {
    if (candidate == name) return result;
  }
  UnsupportedValue(property, value);
}
