#include "window/U_VelmorsSquare.h"

#include <array>
#include <span>

#include "platform/app/application.h"
#include "platform/desktop/clock/clock.h"
#include "platform/desktop/sound/bell.h"
#include "platform/desktop/url_opener.h"
#include "rules/magic_square.h"
#include "rules/spoken.h"
#include "rules/texts.h"
#include "window/credit.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int CellTextInset = 6;  // the number's distance from the cell's left and top edges
constexpr const char* LayoutName = "TFORM1";

// Counts one more for as long as it lives.
class CountedWhileAlive {
 public:
  explicit CountedWhileAlive(int& count) : count_(count) { ++count_; }
  ~CountedWhileAlive() { --count_; }
  CountedWhileAlive(const CountedWhileAlive&) = delete;
  CountedWhileAlive& operator=(const CountedWhileAlive&) = delete;

 private:
  int& count_;
};

}  // namespace

TForm1::TForm1() : TForm1(LayoutResource(LayoutName)) {}

TForm1::TForm1(const std::string& layout) {
  ReadLayout(*this, layout, LayoutName, Published());
  // A link to screen readers, which say where it leads.
  StaticText1->SetAccessibleDescription("Opens the maker's home page, " +
                                        std::string(CreditAddress));
  // Orca's status-bar command reads the description after the name: how to play, on demand,
  // without lengthening every move.
  Msglbl->SetAccessibleDescription(std::string(rules::HowToPlay));
  Grid1->CellState = [this](int col, int row) {
    return std::string(PickState(Grid1->Cells(col, row)));
  };
  // The pick that ends a set is followed by its result, which readers should hear at once.
  Grid1->CellPlaceQuiet = [this](int col, int row) {
    return setEnder_ == rules::SquareValueAt(col, row);
  };
}

const PublishedClass& TForm1::Published() {
  static const PublishedClass published =
      Publish<TForm1>("TForm1")
          .Field("Grid1", &TForm1::Grid1)
          .Field("ShowBtn", &TForm1::ShowBtn)
          .Field("Label1", &TForm1::Label1)
          .Field("Memo1", &TForm1::Memo1)
          .Field("ListBox1", &TForm1::ListBox1)
          .Field("Msglbl", &TForm1::Msglbl)
          .Field("ListBox2", &TForm1::ListBox2)
          .Field("StaticText1", &TForm1::StaticText1)
          .Handler("FormActivate", &TForm1::FormActivate)
          .Handler("ShowBtnClick", &TForm1::ShowBtnClick)
          .Handler("Grid1DrawCell", &TForm1::Grid1DrawCell)
          .Handler("FormCloseQuery", &TForm1::FormCloseQuery)
          .Handler("Grid1Click", &TForm1::Grid1Click)
          .Handler("StaticText1Click", &TForm1::StaticText1Click);
  return published;
}

void TForm1::FormActivate(TObject* /*Sender*/) {
  for (int c = 0; c < rules::GridSize; ++c) {
    for (int r = 0; r < rules::GridSize; ++r) {
      Grid1->SetCells(c, r, std::to_string(rules::SquareValueAt(c, r)));
    }
  }
  PickCount = 0;
  EmptyPickText();
  TellReaders(std::string(rules::HowToPlay));
}

void TForm1::Grid1Click(TObject* /*Sender*/) {
  // A pick queued behind the window's close changes nothing: the program is ending.
  if (Application->Terminated()) return;
  if (PickCount == 0) EmptyPickText();  // the previous set's highlight goes
  setEnder_ = 0;
  ++PickCount;
  const std::string text = Grid1->Cells(Grid1->Col(), Grid1->Row());
  PickValue[PickCount] = std::stoi(text);
  PickText[PickCount] = text;
  refusedText_.clear();
  for (int i = 1; i <= PickCount - 1; ++i) {
    if (PickValue[PickCount] == PickValue[i]) {
      PickText[PickCount].clear();
      --PickCount;
      Beep();
      refusedText_ = text;
      break;
    }
  }
  Grid1->Invalidate();
  if (PickCount != rules::PickSize) {
    NameStatusBar();
    return;
  }

  setEnder_ = PickValue[PickCount];
  PickCount = 0;  // the set is complete: what it came to is told below
  const int Total = PickValue[1] + PickValue[2] + PickValue[3] + PickValue[4];
  if (Total == rules::MagicSum) {
    rules::ExchangeSortAscending(PickValue);
    const std::string combination =
        rules::CombinationText(PickValue[1], PickValue[2], PickValue[3], PickValue[4]);
    if (ListBox1->Items().IndexOf(combination) >= 0) {
      ShowTempMsg(rules::AlreadyFoundText(combination));
    } else {
      Grid1->Update();  // the square first, where the player looks, then the list and count
      ListBox1->Items().Add(combination);
      const int count = ListBox1->Items().Count();
      ListBox1->SetItemIndex(count - 1);
      Msglbl->SetCaption(rules::CountMessage(count));
      if (count >= rules::RevealThreshold) ShowBtn->SetVisible(true);
      lastResult_ = rules::SolutionFound(std::span<const int>(PickValue));
      TellReaders(rules::NewSolutionNews(std::span<const int>(PickValue), count));
      NameStatusBar();
    }
  } else {
    ShowTempMsg(rules::SorryText(PickValue[1], PickValue[2], PickValue[3], PickValue[4], Total));
  }
}

void TForm1::ShowBtnClick(TObject* /*Sender*/) {
  // A click queued behind the window's close changes nothing: the program is ending.
  if (Application->Terminated()) return;
  // Beyond the bound, a click that would start one more walk is not a click at all: everything
  // stays as the Stop before it left it, and the walks below end at their next look.
  const bool stops = ShowBtn->Caption() == rules::StopCaption;
  if (!stops && walksRunning_ >= MostWalksAtOnce) return;
  PickCount = 0;
  ListBox2->Clear();
  ListBox2->SetVisible(true);

  if (stops) {
    // A walk is running, and this click is handled from inside it: ask it to end.
    SetTag(StopAsked);
    EndWalkDisplay();
    Label1->SetCaption("");
    return;
  }

  const CountedWhileAlive running(walksRunning_);
  ShowBtn->SetCaption(std::string(rules::StopCaption));
  TellReaders(rules::WalkStartNews());
  Grid1->OnClick = nullptr;  // grid clicks are not picks while the walk runs
  int find = 0;
  SetTag(Walking);
  constexpr int Last = rules::CellCount - 1;
  for (int i = 0; i <= Last - 3; ++i) {
    PickText[1] = CellText(i);
    const int a = std::stoi(PickText[1]);
    for (int j = i + 1; j <= Last - 2; ++j) {
      PickText[2] = CellText(j);
      const int b = std::stoi(PickText[2]);
      for (int k = j + 1; k <= Last - 1; ++k) {
        PickText[3] = CellText(k);
        const int c = std::stoi(PickText[3]);
        for (int l = k + 1; l <= Last; ++l) {
          PickText[4] = CellText(l);
          const int d = std::stoi(PickText[4]);
          if (a + b + c + d != rules::MagicSum) continue;
          Grid1->Invalidate();
          ++find;
          Label1->SetCaption(rules::FindNumberText(find));
          ListBox2->Items().Add(rules::CombinationText(a, b, c, d));
          ListBox2->SetItemIndex(ListBox2->Items().Count() - 1);
          if (find % rules::WalkNewsEvery == 0) {
            TellReaders(rules::WalkFindNews(find, std::array{a, b, c, d}));
          }
          // The grid shows the find now; a Stop, a close or a pick may be handled in here.
          Application->ProcessMessages();
          if (Application->Terminated()) return;
          if (Tag() == StopAsked) {
            TellReaders(rules::WalkStoppedNews(find));
            return;
          }
          Sleep(rules::WalkPauseMs);
        }
      }
    }
  }
  EndWalkDisplay();
  TellReaders(rules::WalkEndNews());
}

void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
  SetTag(StopAsked);  // a walk running underneath ends at its next look at the flag
  CanClose = true;
}

void TForm1::Grid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect,
                           TGridDrawState /*State*/) {
  auto* grid = static_cast<TStringGrid*>(Sender);
  TCanvas& canvas = grid->Canvas();
  const std::string text = grid->Cells(ACol, ARow);
  if (IsPicked(text)) {
    canvas.Font.Color = clRed;
    canvas.Brush.Color = clLime;
  } else {
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = clWhite;
  }
  canvas.Font.Style = fsBold;
  canvas.FillRect(Rect);
  canvas.TextOut(Rect.Left + CellTextInset, Rect.Top + CellTextInset, text);
}

void TForm1::StaticText1Click(TObject* /*Sender*/) { ShellOpen(std::string(CreditAddress)); }

void TForm1::ShowTempMsg(const std::string& message) {
  const std::string kept = Msglbl->Caption();
  Msglbl->SetCaption(message);
  lastResult_ = message;
  NameStatusBar();
  TellReaders(message);
  Screen->SetCursor(crHourGlass);
  Msglbl->Update();  // on screen before the thread sleeps
  Sleep(rules::TimedMessageMs);
  Msglbl->SetCaption(kept);
  NameStatusBar();
  Screen->SetCursor(crDefault);
}

void TForm1::NameStatusBar() {
  Msglbl->SetAccessibleName(rules::StatusNews(Msglbl->Caption(), lastResult_, OpenSet()));
}

std::span<const int> TForm1::OpenSet() const {
  return std::span<const int>(PickValue).first(static_cast<std::size_t>(PickCount));
}

void TForm1::AttachGrid1Click() {
  Grid1->OnClick = [this](TObject* sender) { Grid1Click(sender); };
}

void TForm1::EndWalkDisplay() {
  ShowBtn->SetCaption(std::string(rules::ShowMeCaption));
  AttachGrid1Click();
  EmptyPickText();
}

std::string TForm1::CellText(int index) const {
  return Grid1->Cells(rules::CellColumn(index), rules::CellRow(index));
}

bool TForm1::IsPicked(const std::string& text) const {
  return text == PickText[1] || text == PickText[2] || text == PickText[3] || text == PickText[4];
}

std::string_view TForm1::PickState(const std::string& text) const {
  if (!IsPicked(text)) return {};
  return text == refusedText_ ? rules::RefusedPickState : rules::PickedState;
}

void TForm1::EmptyPickText() {
  for (std::string& text : PickText) text.clear();
}
