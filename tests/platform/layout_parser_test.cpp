/*
 * Tests ParseLayout from three sides: the kinds of value it reads, the tree of nested objects with
 * their line numbers, and the message of the LayoutError it throws for malformed text. The first
 * and last are tables of cases, each run under SCOPED_TRACE so that a failure shows the layout
 * text it came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/layout/layout_parser.h"

namespace {

using Kind = LayoutValue::Kind;
using Texts = std::vector<std::string>;

// The value of N in a one-property layout.
LayoutValue ValueOf(const std::string& value) {
  const LayoutObject root = ParseLayout("object A: TKind\n  N = " + value + "\nend\n");
  EXPECT_EQ(root.properties.size(), 1U);
  return root.properties.at(0).value;
}

TEST(LayoutParser, ReadsEveryKindOfValue) {
  struct Case {
    std::string written;
    Kind kind;
    long long integer;
    std::string text;
    Texts items;
  };
  // Fields that a kind does not use are expected at their defaults, 0 or empty. Inside quotes, two
  // quotes stand for one: 'it''s' reads as it's.
  const Case cases[] = {
      {"12", Kind::Integer, 12, "", {}},
      {"-13", Kind::Integer, -13, "", {}},
      {"'Show me'", Kind::Text, 0, "Show me", {}},
      {"'Velmor''s'", Kind::Text, 0, "Velmor's", {}},
      {"''", Kind::Text, 0, "", {}},
      {"' '", Kind::Text, 0, " ", {}},
      {"clYellow", Kind::Name, 0, "clYellow", {}},
      {"[fsBold, fsUnderline]", Kind::Set, 0, "", {"fsBold", "fsUnderline"}},
      {"[]", Kind::Set, 0, "", {}},
      {"(\n    'one '\n    ''\n    'it''s')", Kind::Texts, 0, "", {"one ", "", "it's"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const LayoutValue value = ValueOf(c.written);
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.integer, c.integer);
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.items, c.items);
    EXPECT_EQ(value.line, 2);
  }
}

TEST(LayoutParser, ReadsNestedObjectsWithTheirLines) {
  const LayoutObject root = ParseLayout(
      "object Form1: TForm1\n"
      "  Caption = 'x'\n"
      "  object Label1: TLabel\n"
      "    Left = 5\n"
      "  end\n"
      "\n"
      "  object Grid1: TStringGrid\n"
      "  end\n"
      "  Top = 3\n"
      "end\n");
  EXPECT_EQ(root.name, "Form1");
  EXPECT_EQ(root.kind, "TForm1");
  EXPECT_EQ(root.line, 1);
  // ASSERT, because the lines below index into the vector.
  ASSERT_EQ(root.properties.size(), 2U);
  EXPECT_EQ(root.properties[1].name, "Top");
  EXPECT_EQ(root.properties[1].value.line, 9);
  ASSERT_EQ(root.children.size(), 2U);
  EXPECT_EQ(root.children[0].name, "Label1");
  EXPECT_EQ(root.children[0].line, 3);
  EXPECT_EQ(root.children[0].properties.at(0).name, "Left");
  EXPECT_EQ(root.children[1].kind, "TStringGrid");
  EXPECT_EQ(root.children[1].line, 7);
}

TEST(LayoutParser, RefusesWhatItDoesNotKnowNamingTheLine) {
  struct Case {
    std::string layout;
    std::string message;
  };
  // The same character can fail in two ways. After a complete value such as 'caf' the parser looks
  // for the next property name, so # gives "expected a name"; where a value should begin, it gives
  // "unexpected '#'". The number refused here has ten digits, although it would fit a 32-bit int.
  const Case cases[] = {
      // Character codes and joined texts are not part of the format.
      {"object A: K\n  N = 'caf'#233\nend", "line 2: expected a name"},
      {"object A: K\n  N = #39\nend", "line 2: unexpected '#'"},
      {"object A: K\n  N = 'a' +\n    'b'\nend", "line 2: expected a name"},
      {"object A: K\n  N = 'open\nend", "line 2: unterminated text"},
      {"object A: K\n  N = 1234567890\nend", "line 2: expected a number"},
      {"object A: K\n  N = -\nend", "line 2: expected a number"},
      {"object A: K\n  N = @\nend", "line 2: unexpected '@'"},
      {"object A: K\n  N 12\nend", "line 2: expected '='"},
      {"object A: K\n  N = [a b]\nend", "line 2: expected ','"},
      {"object A: K\n  N = ('a' b)\nend", "line 2: expected a quoted text"},
      {"object A: K\n  N =", "line 2: missing value"},
      {"object A: K\n  N = 1\n", "line 3: missing 'end' of A"},
      {"object A: K\nend\nend", "line 3: text after the last 'end'"},
      {"objekt A: K\nend", "line 1: expected 'object'"},
      {"object : K\nend", "line 1: expected a name"},
      {"object A K\nend", "line 1: expected ':'"},
  };
  for (const auto& [layout, message] : cases) {
    SCOPED_TRACE(layout);
    try {
      ParseLayout(layout);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const LayoutError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
