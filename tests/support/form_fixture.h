#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <array>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "support/form_access.h"
#include "support/recording_bell.h"
#include "support/virtual_clock.h"
#include "window/U_VelmorsSquare.h"

// A shown main window with a virtual clock and a recording bell.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    Application->ProcessMessages();
  }

  void TearDown() override {
    form.reset();
    Screen->SetCursor(crDefault);
  }

  QPoint CellCentre(int col, int row) const { return ::CellCentre(*form->Grid1, col, row); }
  void ClickCell(int col, int row) { ::ClickCell(*form->Grid1, col, row); }

  // Clicks the cells by index (0..15, row order) and lets the window repaint.
  void ClickCells(std::initializer_list<int> cells) {
    for (const int cell : cells) ClickCell(cell % 4, cell / 4);
    Application->ProcessMessages();
  }

  // The fill colour of a cell as painted, read just inside its top-left corner.
  QColor CellFill(int col, int row) const {
    const QImage image = form->Grid1->grab().toImage();
    const TRect rect = form->Grid1->CellRect(col, row);
    const QPoint origin = form->Grid1->contentsRect().topLeft();
    return image.pixelColor(origin + QPoint(rect.Left + 2, rect.Top + 2));
  }

  std::vector<std::string> EntriesOf(TListBox* list) const {
    std::vector<std::string> entries;
    for (int i = 0; i < list->Items().Count(); ++i) entries.push_back(list->Items()[i]);
    return entries;
  }

  ScopedVirtualClock time;
  RecordingBell bell;
  std::unique_ptr<TForm1> form;
};
