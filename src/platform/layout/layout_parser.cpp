/*
 * Turns layout text into a tree of LayoutObject by recursive descent, in one pass from left to
 * right. ParseRoot reads the outermost object, ParseObject calls itself for nested ones, and
 * ParseValue picks the kind of a value from its first character. All of them share one position
 * and line counter, and the first fault throws, so no partial tree is returned.
 */
#include "platform/layout/layout_parser.h"

#include <cctype>

namespace {

// Reads the layout text token by token.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  LayoutObject ParseRoot() {
    LayoutObject root = ParseObject();
    SkipSpace();
    // Only white space may follow the root, so a second root object is a fault.
    if (pos_ < text_.size()) Fail("text after the last 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw LayoutError(line_, what); }

  // The one place that counts lines; other readers must not step over a newline themselves, or
  // later error messages name the wrong line.
  void SkipSpace() {
    // The cast matters: passing a negative char to isspace is undefined, and bytes above 127 may
    // be negative.
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  bool AtNameStart() const {
    return pos_ < text_.size() &&
           (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_');
  }

  // A name, possibly dotted: Font.Height, Lines.Strings.
  std::string ReadName() {
    SkipSpace();
    if (!AtNameStart()) Fail("expected a name");
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                   text_[pos_] == '_' || text_[pos_] == '.')) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  void Expect(char symbol) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != symbol) {
      Fail(std::string("expected '") + symbol + "'");
    }
    ++pos_;
  }

  // Skips white space even when the symbol does not match, but never consumes the symbol.
  bool Peek(char symbol) {
    SkipSpace();
    return pos_ < text_.size() && text_[pos_] == symbol;
  }

  LayoutObject ParseObject() {
    SkipSpace();
    // Taken after the white space, so it is the line of the word 'object' itself.
    const int line = line_;
    if (ReadName() != "object") Fail("expected 'object'");
    LayoutObject object;
    object.line = line;
    object.name = ReadName();
    Expect(':');
    object.kind = ReadName();
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) Fail("missing 'end' of " + object.name);
      const std::size_t mark = pos_;
      const int markLine = line_;
      const std::string word = ReadName();
      // 'end' and 'object' are recognised before properties, so neither can serve as a property
      // name.
      if (word == "end") return object;
      if (word == "object") {
        // Go back to before 'object', because the nested ParseObject expects to read that word
        // itself.
        pos_ = mark;
        line_ = markLine;
        object.children.push_back(ParseObject());
        continue;
      }
      Expect('=');
      object.properties.push_back({word, ParseValue()});
    }
  }

  LayoutValue ParseValue() {
    SkipSpace();
    LayoutValue value;
    value.line = line_;
    if (pos_ >= text_.size()) Fail("missing value");
    const char c = text_[pos_];
    if (c == '\'') {
      value.kind = LayoutValue::Kind::Text;
      value.text = ReadText();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      value.kind = LayoutValue::Kind::Integer;
      value.integer = ReadInteger();
    } else if (c == '[') {
      value.kind = LayoutValue::Kind::Set;
      ++pos_;
      while (!Peek(']')) {
        // A comma is required before each item but the first: [a, b] passes, while [a b] and [a,]
        // fail.
        if (!value.items.empty()) Expect(',');
        value.items.push_back(ReadName());
      }
      Expect(']');
    } else if (c == '(') {
      value.kind = LayoutValue::Kind::Texts;
      ++pos_;
      while (!Peek(')')) value.items.push_back(ReadText());
      Expect(')');
    } else if (AtNameStart()) {
      value.kind = LayoutValue::Kind::Name;
      value.text = ReadName();
    } else {
      Fail(std::string("unexpected '") + c + "'");
    }
    return value;
  }

  long long ReadInteger() {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // A lone '-' has no digits and fails. The limit of nine digits keeps the value within
    // 999999999 either way, so stoll cannot overflow and the result fits a 32-bit int.
    if (pos_ == digits || pos_ - digits > 9) Fail("expected a number");
    return std::stoll(text_.substr(start, pos_ - start));
  }

  // A quoted text; '' stands for a quote inside it.
  std::string ReadText() {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != '\'') Fail("expected a quoted text");
    ++pos_;
    std::string result;
    for (;;) {
      // A text must end on its own line, which also keeps the line count right, as no newline is
      // passed here.
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated text");
      if (text_[pos_] == '\'') {
        ++pos_;
        // For 'it''s' the first inner quote is skipped, the second is seen here and appended
        // below, giving it's; a quote followed by anything else ends the text.
        if (pos_ >= text_.size() || text_[pos_] != '\'') return result;
      }
      result += text_[pos_++];
    }
  }

  // A reference, not a copy: the text must outlive the parser, as it does within ParseLayout.
  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

LayoutObject ParseLayout(const std::string& text) { return Parser(text).ParseRoot(); }
