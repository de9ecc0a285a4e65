/*
 * Gives typed access to parsed values and words the errors. Each As method checks the kind first
 * and throws a LayoutError with the value's line if it does not fit, so callers need no check of
 * their own.
 */
#include "platform/layout/layout_value.h"

#include <limits>

LayoutError::LayoutError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what) {}

namespace {

[[noreturn]] void WrongKind(const LayoutValue& value, const char* wanted) {
  throw LayoutError(value.line, std::string("expected ") + wanted + ", found " + value.Describe());
}

}  // namespace

int LayoutValue::AsInt() const {
  // The range is compared as long long, before the cast could lose digits; a number too large for
  // int is reported like a wrong kind.
  if (kind != Kind::Integer || integer < std::numeric_limits<int>::min() ||
      integer > std::numeric_limits<int>::max()) {
    WrongKind(*this, "a number");
  }
  return static_cast<int>(integer);
}

bool LayoutValue::AsBool() const {
  // The spelling must match exactly; "true" or the number 1 is refused.
  if (kind == Kind::Name && text == "True") return true;
  if (kind == Kind::Name && text == "False") return false;
  WrongKind(*this, "True or False");
}

// This and the getters below return references into the value, valid only while it lives and is
// unchanged.
const std::string& LayoutValue::AsText() const {
  if (kind != Kind::Text) WrongKind(*this, "a quoted text");
  return text;
}

const std::string& LayoutValue::AsName() const {
  if (kind != Kind::Name) WrongKind(*this, "a name");
  return text;
}

const std::vector<std::string>& LayoutValue::AsSet() const {
  if (kind != Kind::Set) WrongKind(*this, "a set such as [fsBold]");
  return items;
}

const std::vector<std::string>& LayoutValue::AsTexts() const {
  if (kind != Kind::Texts) WrongKind(*this, "a list of quoted texts");
  return items;
}

std::string LayoutValue::Describe() const {
  switch (kind) {
    case Kind::Integer:
      return "the number " + std::to_string(integer);
    case Kind::Text:
      return "the text '" + text + "'";
    case Kind::Name:
      return "the name " + text;
    case Kind::Set:
      return "a set";
    case Kind::Texts:
      return "a list of texts";
  }
  // Reached only if kind holds none of the enumerators.
  return "a value";
}

// For a value of the right kind that the property does not accept, as when NamedValue finds no
// match.
void UnsupportedValue(std::string_view property, const LayoutValue& value) {
  throw LayoutError(value.line,
                    value.Describe() + " is not a value " + std::string(property) + " can take");
}
