#include <QApplication>
#include <QPainter>

#include "support/form_fixture.h"

namespace {

const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Silver(192, 192, 192);

class PaintingTest : public FormTest {
 protected:
  // The grid's client area (inside its border) as painted now.
  QImage Client() const { return form->Grid1->grab(form->Grid1->contentsRect()).toImage(); }

  QImage CellImage(int col, int row) const {
    const TRect rect = form->Grid1->CellRect(col, row);
    return Client().copy(rect.Left, rect.Top, rect.Width(), rect.Height());
  }

  // What a cell should look like: filled, and its number drawn with its top-left corner at
  // (6, 6) in the platform's 8-point sans made bold.
  QImage ExpectedCell(const std::string& text, QColor ink, QColor fill) const {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(form->Grid1->devicePixelRatioF());
    image.fill(fill);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.Font.Color = TColor::Rgb(ink.red(), ink.green(), ink.blue());
    canvas.Font.Style = fsBold;
    canvas.Brush.Color = TColor::Rgb(fill.red(), fill.green(), fill.blue());
    canvas.Begin(painter, form->Grid1->palette());
    canvas.TextOut(6, 6, text);
    canvas.End();
    return image;
  }
};

TEST_F(PaintingTest, CellsAreBlackOnWhiteAndPickedOnesRedOnLime) {
  ClickCells({0, 1});
  EXPECT_EQ(CellImage(0, 0).convertToFormat(QImage::Format_RGB32),
            ExpectedCell("16", Red, Lime).convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(CellImage(1, 0).convertToFormat(QImage::Format_RGB32),
            ExpectedCell("3", Red, Lime).convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(CellImage(2, 1).convertToFormat(QImage::Format_RGB32),
            ExpectedCell("11", Black, White).convertToFormat(QImage::Format_RGB32));

  // The number's ink starts at the text's top-left corner, 6 pixels in, not at a baseline.
  const QImage cell = CellImage(3, 3);
  int left = 32;
  int top = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (cell.pixelColor(x, y) != White) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GE(left, 6);
  EXPECT_LE(left, 8);
  EXPECT_GE(top, 6);
  EXPECT_LE(top, 10);
  EXPECT_EQ(cell.pixelColor(5, 5), White);
}

TEST_F(PaintingTest, SilverLinesRightOfAndBelowEveryCellAndTheBackgroundBeyond) {
  const QImage client = Client();
  const QColor background = QApplication::palette().color(QPalette::Base);
  for (int i = 0; i < 4; ++i) {
    const int line = i * 33 + 32;
    for (int along : {0, 15, 64, 131}) {
      EXPECT_EQ(client.pixelColor(line, along), Silver) << "vertical line " << i;
      EXPECT_EQ(client.pixelColor(along, line), Silver) << "horizontal line " << i;
    }
  }
  EXPECT_EQ(client.width(), 133);
  EXPECT_EQ(client.pixelColor(132, 40), background);
  EXPECT_EQ(client.pixelColor(40, 132), background);
}

TEST_F(PaintingTest, TheCurrentCellAndTheFocusLeaveNoMark) {
  form->Grid1->OnClick = nullptr;  // moves without picks
  form->Grid1->setFocus();
  const QImage atFirstCell = Client();
  QTest::keyClick(form->Grid1, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(form->Grid1->Col(), 3);
  EXPECT_EQ(Client(), atFirstCell);
  form->Memo1->setFocus();
  EXPECT_EQ(Client(), atFirstCell);
}

}  // namespace
