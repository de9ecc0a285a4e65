/*
 * Compares the built form with its design: the place, colours, font and order of the controls, the
 * memo's text, the starting focus, the Tab order and the behaviour on resizing. The LayoutTest
 * cases use the form their fixture provides. Two plain tests need no such form: one checks the
 * centring arithmetic, the other damages the layout text one piece at a time and expects the
 * form's constructor to throw with the right line and message.
 */
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <typeindex>

#include "platform/app/form_loader.h"
#include "rules/magic_square.h"
#include "support/form_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// The role is asked of the widget because different kinds of widget paint their background from
// different palette entries, such as Window or Base.
QColor Background(const QWidget& widget) { return widget.palette().color(widget.backgroundRole()); }
QColor Foreground(const QWidget& widget) { return widget.palette().color(widget.foregroundRole()); }

class LayoutTest : public FormTest {
 protected:
  // Searches by object name at any depth below the form and returns null when there is no such
  // widget, so the result must be checked before use.
  QWidget* Control(const std::string& name) const {
    return form->findChild<QWidget*>(QString::fromStdString(name));
  }
};

TEST_F(LayoutTest, ControlsAreAsDesigned) {
  // These colours come from the running application's palette rather than fixed values, so the
  // comparison holds whatever theme the tests run under.
  const QColor face = QApplication::palette().color(QPalette::Window);
  const QColor window = QApplication::palette().color(QPalette::Base);
  const QColor yellow(255, 255, 0);
  const QColor blue(0, 0, 255);
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  struct Expected {
    std::string name;
    // Compared with the widget's dynamic type, so a class derived from the expected one does not
    // match.
    std::type_index kind;
    QRect bounds;  // an empty size: the size follows the text
    bool visible;
    // An invalid colour, written {} in the table, leaves that colour unchecked; the same goes for
    // the foreground.
    QColor background;
    QColor foreground;
    bool bold;
    bool underline;
  };
  // The order of the rows matters: the stacking check below compares each control with the one in
  // the row before it.
  const Expected table[] = {
      {"Label1", typeid(TLabel), {526, 176, 0, 0}, true, face, text, true, false},
      {"Msglbl", typeid(TLabel), {296, 176, 0, 0}, true, face, text, true, false},
      {"Grid1", typeid(TStringGrid), {296, 16, 137, 137}, true, window, text, true, false},
      {"ShowBtn", typeid(TButton), {456, 16, 129, 25}, false, {}, {}, true, false},
      {"Memo1", typeid(TMemo), {16, 16, 257, 369}, true, yellow, {}, true, false},
      {"ListBox1", typeid(TListBox), {296, 200, 145, 209}, true, window, {}, true, false},
      {"ListBox2", typeid(TListBox), {464, 200, 145, 209}, false, window, {}, true, false},
      {"StaticText1", typeid(TStaticText), {0, 433, 632, 20}, true, face, blue, false, true},
  };
  // Without this family installed Qt substitutes another, so the family name is checked only where
  // it can be found. Size and style are checked regardless.
  const bool liberation = QFontDatabase::families().contains(QStringLiteral("Liberation Sans"));
  // The two labels have no entry, and the lookup below skips them.
  const std::map<std::string, int> tabOrder{{"Grid1", 0},    {"ShowBtn", 1},  {"Memo1", 2},
                                            {"ListBox1", 3}, {"ListBox2", 4}, {"StaticText1", 5}};
  QWidget* previous = nullptr;
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.name);
    QWidget* widget = Control(expected.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(std::type_index(typeid(*widget)), expected.kind);
    EXPECT_EQ(widget->pos(), expected.bounds.topLeft());
    if (!expected.bounds.isEmpty()) {
      EXPECT_EQ(widget->size(), expected.bounds.size());
    }
    // isHidden tells only whether the control itself was hidden, while isVisible would also depend
    // on its parents being shown.
    EXPECT_EQ(!widget->isHidden(), expected.visible);
    if (expected.background.isValid()) {
      EXPECT_EQ(Background(*widget), expected.background);
    }
    if (expected.foreground.isValid()) {
      EXPECT_EQ(Foreground(*widget), expected.foreground);
    }
    // QFontInfo describes the font actually used, where the widget's QFont only holds what was
    // asked for.
    const QFontInfo font(widget->font());
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.bold(), expected.bold);
    EXPECT_EQ(font.underline(), expected.underline);
    if (liberation) {
      EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
    }
    if (const auto order = tabOrder.find(expected.name); order != tabOrder.end()) {
      EXPECT_EQ(dynamic_cast<TControl*>(widget)->TabOrder(), order->second);
    }
    // Labels are as large as their text, an empty one as a blank.
    if (expected.kind == typeid(TLabel)) {
      const QFontMetrics metrics(widget->font());
      EXPECT_EQ(widget->size(), QSize(metrics.horizontalAdvance(' '), metrics.height()));
    }
    // Created in the listed order: a later control lies above an earlier one.
    if (previous != nullptr && previous->parentWidget() == widget->parentWidget()) {
      // Qt stacks sibling widgets in the order of their parent's child list, the last on top.
      // Controls with different parents have no common list, hence the condition above.
      const QObjectList siblings = widget->parentWidget()->children();
      EXPECT_LT(siblings.indexOf(previous), siblings.indexOf(widget));
    }
    previous = widget;
  }

  EXPECT_EQ(form->Caption(), "Velmor's Magic Square");
  EXPECT_EQ(form->size(), QSize(632, 453));
  EXPECT_EQ(Background(*form), face);
  EXPECT_EQ(form->Grid1->frameStyle(), QFrame::WinPanel | QFrame::Sunken);  // sunken, single
  EXPECT_EQ(form->Grid1->frameWidth(), 2);
  EXPECT_EQ(form->Grid1->ColCount(), 4);
  EXPECT_EQ(form->Grid1->RowCount(), 4);
  // Columns start 33 pixels apart and cells are 32 wide, so column 3 starts at 99 and its right
  // edge is 131.
  EXPECT_EQ(form->Grid1->CellRect(3, 3).Right, 3 * 33 + 32);
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->ListBox1->ItemHeight(), 16);
  EXPECT_EQ(form->ListBox2->ItemHeight(), 16);
  EXPECT_EQ(form->Label1->Caption(), "");
  EXPECT_EQ(form->Msglbl->Caption(), "");
  EXPECT_TRUE(form->Label1->autoFillBackground());  // opaque
  EXPECT_TRUE(form->Msglbl->autoFillBackground());
  EXPECT_EQ(form->StaticText1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
  EXPECT_EQ(form->StaticText1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(form->StaticText1->cursor().shape(), Qt::PointingHandCursor);
  // Without focus the credit line is no Tab stop, although it has a place in the tab order.
  EXPECT_EQ(form->StaticText1->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(form->StaticText1->Caption().empty());
  EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(form->Memo1->isReadOnly());
  EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const QImage icon(QStringLiteral(":/MAINICON"));
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_LE(icon.colorCount(), 16);
  // colorCount is 0 for an image without a colour table, so this requires an indexed icon and
  // keeps the upper limit above from passing trivially.
  EXPECT_GT(icon.colorCount(), 0);
  EXPECT_FALSE(form->windowIcon().isNull());
}

// The lists' rows are as high as the layout says from the first row on, the lists' own painter
// taking over from Qt's when that row comes.
TEST_F(LayoutTest, ListRowsAreTheItemHeightFromTheFirstOn) {
  for (TListBox* list : {form->ListBox1, form->ListBox2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    // The list must start empty, so that item 0 is the row added here.
    list->Items().Add(" 1, 4,13,16");
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), list->ItemHeight());
  }
}

TEST_F(LayoutTest, MemoHoldsTheInstructions) {
  const Texts lines = form->Memo1->Lines();
  // This must stop the test on failure, since the code below indexes the first 5 lines and takes
  // the other 14 from position 5 on.
  ASSERT_EQ(lines.size(), 19U);
  // The opening lines only have to hold some text; their wording is not fixed here.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(lines[i].empty()) << "line " << i + 1;
  const Texts instructions = {"",
                              "There are 86 different ",
                              "combinations of 4 numbers ",
                              "from the square that sum to ",
                              "it's magic number, 34!",
                              "",
                              "How many can you find?  Click ",
                              "sets of 4 numbers in the ",
                              "square that sum to 34.",
                              "",
                              "When you find at least 20 on ",
                              "you own, life might get simpler.",
                              "",
                              " "};
  EXPECT_EQ(Texts(lines.begin() + 5, lines.end()), instructions);
}

TEST_F(LayoutTest, StartsWithTheSquareTheGridFocusedAtItsFirstCell) {
  for (int cell = 0; cell < 16; ++cell) {
    // Values run row by row: cell 6 is column 2, row 1.
    EXPECT_EQ(form->Grid1->Cells(cell % 4, cell / 4), std::to_string(rules::SquareValues[cell]));
  }
  EXPECT_EQ(QApplication::focusWidget(), form->Grid1);
  EXPECT_EQ(form->Grid1->Col(), 0);
  EXPECT_EQ(form->Grid1->Row(), 0);
}

TEST_F(LayoutTest, TabCyclesTheVisibleControlsInTabOrder) {
  // Starts from the grid and records where the focus lands after each of six presses. Each key
  // goes to the control focused by the press before, so one wrong stop shifts the rest. Six
  // presses go twice round three stops, or once round five and one step on, which shows the wrap
  // in both cases.
  auto cycle = [&](bool forward) {
    std::vector<QWidget*> visited;
    form->Grid1->setFocus();
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
      visited.push_back(QApplication::focusWidget());
    }
    return visited;
  };
  // Kept to show later that no Tab press moved the grid's current column.
  const int col = form->Grid1->Col();
  EXPECT_EQ(cycle(true), (std::vector<QWidget*>{form->Memo1, form->ListBox1, form->Grid1,
                                                form->Memo1, form->ListBox1, form->Grid1}));
  EXPECT_EQ(form->Memo1->toPlainText().count('\t'), 0);  // the memo passed Tab on
  EXPECT_EQ(form->Grid1->Col(), col);                    // and the grid never took it

  // Both controls start hidden and so were skipped above. Once shown they must take their places
  // by tab order: the button after the grid, the list after ListBox1.
  form->ShowBtn->SetVisible(true);
  form->ListBox2->SetVisible(true);
  EXPECT_EQ(cycle(true), (std::vector<QWidget*>{form->ShowBtn, form->Memo1, form->ListBox1,
                                                form->ListBox2, form->Grid1, form->ShowBtn}));
  EXPECT_EQ(cycle(false), (std::vector<QWidget*>{form->ListBox2, form->ListBox1, form->Memo1,
                                                 form->ShowBtn, form->Grid1, form->ListBox2}));
}

TEST_F(LayoutTest, ResizingKeepsTheCreditAlongTheBottomAndScrollsTheRest) {
  const QRect gridBounds = form->Grid1->geometry();
  auto* scroller = form->findChild<QScrollArea*>();
  ASSERT_NE(scroller, nullptr);

  // Larger than the design's 632 x 453, so nothing needs scrolling, and the credit line's top is
  // at 600 - 20 = 580.
  form->resize(800, 600);
  // Pending events are handled first, so that the geometry and scroll bars are read after the
  // resize has taken effect.
  Application->ProcessMessages();
  EXPECT_EQ(form->StaticText1->geometry(), QRect(0, 580, 800, 20));
  EXPECT_EQ(form->Grid1->geometry(), gridBounds);
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

  // Smaller than the design both ways, so both bars must appear. The credit line stays outside the
  // scrolled part, at 300 - 20 = 280.
  form->resize(400, 300);
  Application->ProcessMessages();
  EXPECT_EQ(form->StaticText1->geometry(), QRect(0, 280, 400, 20));
  EXPECT_EQ(form->Grid1->geometry(), gridBounds);
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  // The scroll range reaches the farthest visible control: ListBox1, while ListBox2 is hidden.
  // Label1, empty, is as wide as a blank and reaches past ListBox1.
  const int label1Reach = form->Label1->geometry().right() + 1;
  EXPECT_GT(label1Reach, 526);
  // ListBox1 ends at 296 + 145 = 441 across and 200 + 209 = 409 down. Label1 starts at 526, so its
  // reach decides the width.
  EXPECT_EQ(form->ClientArea()->minimumSize(), QSize(std::max(441, label1Reach), 409));
  form->ListBox2->SetVisible(true);
  // Showing ListBox2 must widen the range at once: 464 + 145 = 609. Its bottom is also 409, so the
  // height stays.
  EXPECT_EQ(form->ClientArea()->minimumSize(), QSize(609, 409));
}

TEST(DesktopCentre, CentresTheOuterSizeAndNeverGoesNegative) {
  struct Case {
    QSize desktop;
    QPoint expected;
  };
  // Each axis gets half the spare room: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. A spare
  // pixel, as in 641, halves to 0, and a desktop of 600, which would give -20, is held at 0.
  const Case cases[] = {{{1024, 768}, {192, 144}},
                        {{1920, 1080}, {640, 300}},
                        {{3840, 1080}, {1600, 300}},  // two screens side by side
                        {{641, 481}, {0, 0}},
                        {{600, 400}, {0, 0}}};
  for (const auto& [desktop, expected] : cases) {
    EXPECT_EQ(DesktopCentre(desktop, {640, 480}), expected) << desktop.width();
  }
}

// The text of the layout's object of that name, from its first line to its "end".
std::string ObjectText(const std::string& layout, const std::string& name) {
  // The name must occur in the layout; otherwise start is npos and substr throws
  // std::out_of_range.
  const auto start = layout.find("  object " + name + ":");
  // The two-space indent matches the end of an object directly inside the form. The end of
  // anything nested deeper is indented further and is passed over.
  const std::string end = "\n  end\n";
  return layout.substr(start, layout.find(end, start) + end.size() - start);
}

TEST(BrokenLayout, IsRefusedWithAClearMessageOnItsLineAndLeavesNoWindow) {
  const std::string good = LayoutResource("TFORM1");
  struct Case {
    // The first occurrence of this text in the good layout is replaced, so it has to be specific
    // enough to hit the intended object.
    std::string from;
    std::string to;
    std::string message;
    int line = 0;  // where the fault is told; 0: the line of `from`
  };
  const Case cases[] = {
      {"object Label1: TLabel", "object Label1: TLable", "unknown control kind TLable"},
      {"ItemHeight = 16", "ItemHight = 16", "unknown property ItemHight of ListBox1 (TListBox)"},
      {"OnClick = Grid1Click", "OnClick = Grid1Clack", "unknown handler Grid1Clack"},
      {"OnDrawCell = Grid1DrawCell", "OnDrawCell = Grid1Click",
       "handler Grid1Click does not fit Grid1 (TStringGrid).OnDrawCell"},
      {"OnClick = StaticText1Click", "OnDblClick = StaticText1Click",
       "unknown event OnDblClick of StaticText1 (TStaticText)"},
      {"object Memo1: TMemo", "object Memo2: TMemo", "unknown control Memo2"},
      {"object ListBox2: TListBox", "object ListBox2: TMemo", "ListBox2 is not a TMemo"},
      {"Color = clYellow", "Color = clYelow", "the name clYelow is not a value Color can take"},
      {"Left = 526", "Left = 'far'", "expected a number, found the text 'far'"},
      {"FixedCols = 0", "FixedCols = 1", "the number 1 is not a value FixedCols can take"},
      {"Caption = 'Show me'", "Caption = 'Show me", "unterminated text"},
      {"object Form1: TForm1", "object Form1: TForm2", "the layout is for TForm2, not TForm1"},
      {ObjectText(good, "ListBox2"), "", "the layout has no control ListBox2", 1},
      {"object Grid1: TStringGrid", "object Grid1: TStringGrid\n    object Inner: TLabel\n    end",
       "Grid1 cannot hold other controls"},
  };
  // Other top-level widgets may exist already, so the count is compared with this one instead of
  // zero.
  const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
  for (const auto& [from, to, message, line] : cases) {
    SCOPED_TRACE(to);
    std::string broken = good;
    const auto at = broken.find(from);
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, from.size(), to);
    // Lines count from 1, so the line is the number of newlines before the change plus one. The
    // text before that point is the same in the good and the broken layout.
    const auto fromLine = std::count(good.begin(), good.begin() + static_cast<long>(at), '\n') + 1;
    const std::string expected = "window layout TFORM1, line " +
                                 std::to_string(line != 0 ? line : fromLine) + ": " + message;
    try {
      TForm1 form(broken);
      ADD_FAILURE() << "the broken layout was accepted";
    } catch (const LayoutError& error) {
      // Only the beginning is compared, so the error may carry further text after the expected
      // message.
      EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
    }
    // Checked after the try block, when a form that was wrongly accepted has been destroyed too. A
    // window still counted here was left behind by the failed construction.
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
  }
}

}  // namespace
