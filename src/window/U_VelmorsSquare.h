#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/app/form_loader.h"
#include "platform/controls/button.h"
#include "platform/controls/form.h"
#include "platform/controls/grid/string_grid.h"
#include "platform/controls/indexed_array.h"
#include "platform/controls/label.h"
#include "platform/controls/list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/static_text.h"

// The game's one window: the square in a grid, the user's picks and their judgement.
class TForm1 : public TForm {
  Q_OBJECT

 public:
  // Builds the window from its stored layout, TFORM1.
  TForm1();
  // Builds the window from the given layout text instead.
  explicit TForm1(const std::string& layout);

  // The window's controls, made and set by the stored layout (the window owns them).
  TStringGrid* Grid1 = nullptr;        // the square: the picks, and the walk's finds
  TButton* ShowBtn = nullptr;          // "Show me", from twenty solutions on; "Stop" in a walk
  TLabel* Label1 = nullptr;            // the number of the walk's current find
  TMemo* Memo1 = nullptr;              // the instructions
  TListBox* ListBox1 = nullptr;        // the player's solutions, in the order found
  TLabel* Msglbl = nullptr;            // the count of solutions, or a timed message
  TListBox* ListBox2 = nullptr;        // the walk's finds
  TStaticText* StaticText1 = nullptr;  // the credit line, a link to the maker's page

  void FormActivate(TObject* Sender);
  void ShowBtnClick(TObject* Sender);
  void Grid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Grid1Click(TObject* Sender);
  void StaticText1Click(TObject* Sender);

  // Walks nest: a "Show me" handled while a walk looks at its messages starts a walk inside it,
  // on a few KiB more of the stack. No one clicking by hand gets near this many at once; beyond
  // it, a click that would start one more does nothing, so that a program clicking for someone
  // cannot nest walks until the stack runs out.
  static constexpr int MostWalksAtOnce = 64;

  // The window's Tag is the walk's stop flag: set, it asks a running walk to end.
  static constexpr int StopAsked = 1;
  static constexpr int Walking = 0;

 private:
  friend class TForm1Inspector;  // lets tests read the pick set

  static const PublishedClass& Published();
  void ShowTempMsg(const std::string& message);
  void EmptyPickText();
  void AttachGrid1Click();
  // Back from a walk: the button offers a walk again, grid clicks pick, no find is shown.
  void EndWalkDisplay();
  // Whether a cell with this text is one of the pick set's, and so shown highlighted.
  bool IsPicked(const std::string& text) const;
  // What a screen reader is told of such a cell: picked, refused a second time, or nothing.
  std::string_view PickState(const std::string& text) const;
  // Names the status bar for screen readers by what it shows, the last result and the set
  // picked so far.
  void NameStatusBar();
  // The values of the set picked so far.
  std::span<const int> OpenSet() const;
  // The text of the cell with the given index (0..15, in row order).
  std::string CellText(int index) const;

  // The set being picked: texts and values of up to four cells, numbered from 1.
  IndexedArray<std::string, 1, 4> PickText;
  IndexedArray<int, 1, 4> PickValue;
  int PickCount = 0;
  std::string refusedText_;  // the cell whose pick, the last one, was refused as a repeat
  std::string lastResult_;   // what the last set came to, in words, for screen readers
  int setEnder_ = 0;         // the value whose pick ended the last set, until the next pick
  int walksRunning_ = 0;
};

extern TForm1* Form1;
