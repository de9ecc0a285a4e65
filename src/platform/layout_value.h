#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A window layout that cannot be read or does not fit the program. The message names the
// line and what is wrong.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

struct LayoutProperty {
  std::string name;  // dotted, as Font.Height
  LayoutValue value;
};

struct LayoutObject {
  std::string name;
  std::string kind;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Parses a layout text: one root object with its properties and nested objects. Throws
// LayoutError naming the line of the first fault.
LayoutObject ParseLayout(const std::string& text);
