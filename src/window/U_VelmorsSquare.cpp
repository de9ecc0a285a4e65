#include "window/U_VelmorsSquare.h"

#include "platform/application.h"
#include "platform/bell.h"
#include "platform/clock.h"
#include "rules/magic_square.h"
#include "rules/texts.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int CellTextInset = 6;  // the number's distance from the cell's left and top edges

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  CreateControls();
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  Grid1->OnClick = [this](TObject* sender) { Grid1Click(sender); };
  Grid1->OnDrawCell = [this](TObject* sender, int col, int row, TRect rect,
                             TGridDrawState state) { Grid1DrawCell(sender, col, row, rect, state); };
}

void TForm1::CreateControls() {
  SetCaption("Velmor's Magic Square");
  SetDesignBounds(159, 162, 640, 480);
  SetClientSize(632, 453);
  SetPosition(poDesktopCenter);
  SetColor(clBtnFace);
  SetFont(TFont{"MS Sans Serif", -13, clWindowText, fsBold});

  QWidget* client = ClientArea();
  Label1 = new TLabel(client);
  Label1->SetBounds(526, 176, 5, 16);
  Msglbl = new TLabel(client);
  Msglbl->SetBounds(296, 176, 5, 16);
  Grid1 = new TStringGrid(client);
  Grid1->SetBounds(296, 16, 137, 137);
  Grid1->SetColCount(4);
  Grid1->SetRowCount(4);
  Grid1->SetDefaultColWidth(32);
  Grid1->SetDefaultRowHeight(32);
  Grid1->SetDefaultDrawing(false);
  ShowBtn = new TButton(client);
  ShowBtn->SetBounds(456, 16, 129, 25);
  ShowBtn->SetCaption("Show me");
  ShowBtn->SetVisible(false);
  Memo1 = new TMemo(client);
  Memo1->SetBounds(16, 16, 257, 369);
  Memo1->SetColor(clYellow);
  ListBox1 = new TListBox(client);
  ListBox1->SetBounds(296, 200, 145, 209);
  ListBox1->SetItemHeight(16);
  ListBox2 = new TListBox(client);
  ListBox2->SetBounds(464, 200, 145, 209);
  ListBox2->SetItemHeight(16);
  ListBox2->SetVisible(false);
  StaticText1 = new TStaticText(client);
  StaticText1->SetBounds(0, 433, 632, 20);
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->SetFont(TFont{"MS Sans Serif", -13, clBlue, fsUnderline});
  StaticText1->SetCaption("Velmor's Magic Square");
}

void TForm1::FormActivate(TObject* /*Sender*/) {
  for (int c = 0; c < rules::GridSize; ++c) {
    for (int r = 0; r < rules::GridSize; ++r) {
      Grid1->SetCells(c, r, std::to_string(rules::SquareValueAt(c, r)));
    }
  }
  PickCount = 0;
  EmptyPickText();
}

void TForm1::Grid1Click(TObject* /*Sender*/) {
  if (PickCount == 0) EmptyPickText();  // the previous set's highlight goes
  ++PickCount;
  const std::string text = Grid1->Cells(Grid1->Col(), Grid1->Row());
  PickValue[PickCount] = std::stoi(text);
  PickText[PickCount] = text;
  for (int i = 1; i <= PickCount - 1; ++i) {
    if (PickValue[PickCount] == PickValue[i]) {
      PickText[PickCount].clear();
      --PickCount;
      Beep();
      break;
    }
  }
  Grid1->Invalidate();
  if (PickCount != rules::PickSize) return;

  const int Total = PickValue[1] + PickValue[2] + PickValue[3] + PickValue[4];
  if (Total == rules::MagicSum) {
    rules::ExchangeSortAscending(PickValue);
    const std::string combination =
        rules::CombinationText(PickValue[1], PickValue[2], PickValue[3], PickValue[4]);
    if (ListBox1->Items().IndexOf(combination) >= 0) {
      ShowTempMsg(rules::AlreadyFoundText(combination));
    } else {
      ListBox1->Items().Add(combination);
      const int count = ListBox1->Items().Count();
      ListBox1->SetItemIndex(count - 1);
      Msglbl->SetCaption(rules::CountMessage(count));
      if (count >= rules::RevealThreshold) ShowBtn->SetVisible(true);
    }
  } else {
    ShowTempMsg(rules::SorryText(PickValue[1], PickValue[2], PickValue[3], PickValue[4], Total));
  }
  PickCount = 0;
}

void TForm1::Grid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect,
                           TGridDrawState /*State*/) {
  auto* grid = static_cast<TStringGrid*>(Sender);
  TCanvas& canvas = grid->Canvas();
  const std::string text = grid->Cells(ACol, ARow);
  if (text == PickText[1] || text == PickText[2] || text == PickText[3] || text == PickText[4]) {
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

void TForm1::ShowTempMsg(const std::string& message) {
  const std::string kept = Msglbl->Caption();
  Msglbl->SetCaption(message);
  Screen->SetCursor(crHourGlass);
  Msglbl->Update();  // on screen before the thread sleeps
  Sleep(rules::TimedMessageMs);
  Msglbl->SetCaption(kept);
  Screen->SetCursor(crDefault);
}

void TForm1::EmptyPickText() {
  for (std::string& text : PickText) text.clear();
}
