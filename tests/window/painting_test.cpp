#include <qpa/qplatformbackingstore.h>
#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QStyle>
#include <optional>

#include "platform/controls/text_pixmaps.h"
#include "support/dark_palette.h"
#include "support/fixed_colours.h"
#include "support/form_fixture.h"

namespace {

using namespace fixed;

class PaintingTest : public FormTest {
 protected:
  // The grid's client area (inside its border) as painted now.
  QImage Client() const { return form->Grid1->grab(form->Grid1->contentsRect()).toImage(); }

  // Pixels of the screen per pixel of the layout.
  qreal Ratio() const { return form->Grid1->devicePixelRatioF(); }

  QImage CellImage(int col, int row) const {
    const TRect rect = form->Grid1->CellRect(col, row);
    return Client().copy(
        QRect(QPoint(rect.Left, rect.Top) * Ratio(), QSize(rect.Width(), rect.Height()) * Ratio()));
  }

  // What a cell should look like, drawn here with fixed colours and no help from the program:
  // filled, and its number drawn with its top-left corner at (6, 6) in the platform's 8-point
  // sans made bold, at the screen's resolution.
  QImage ExpectedCell(const std::string& text, QColor ink, QColor face) const {
    QImage image(QSize(32, 32) * Ratio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(Ratio());
    image.fill(face);
    QPainter painter(&image);
    TFont font;
    font.Style = fsBold;
    painter.setFont(font.ToQFont());
    painter.setPen(ink);
    painter.drawText(QRect(6, 6, 26, 26), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
    return image;
  }
};

// Also on a screen scaled by two (see CMakeLists.txt), where the numbers must be drawn at the
// screen's resolution, not enlarged from the layout's.
TEST_F(PaintingTest, CellsAreBlackOnWhiteAndPickedOnesRedOnLimeWhateverThePalette) {
  ClickCells({0, 1});

  // The number's ink starts at the text's top-left corner, 6 pixels in, not at a baseline.
  const QImage cell = CellImage(3, 3);
  int left = cell.width();
  int top = cell.height();
  for (int y = 0; y < cell.height(); ++y) {
    for (int x = 0; x < cell.width(); ++x) {
      if (cell.pixelColor(x, y) != White) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GE(left / Ratio(), 6);
  EXPECT_LE(left / Ratio(), 8);
  EXPECT_GE(top / Ratio(), 6);
  EXPECT_LE(top / Ratio(), 10);
  EXPECT_EQ(cell.pixelColor(QPoint(5, 5) * Ratio()), White);

  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark palette" : "default palette");
    std::optional<ScopedApplicationPalette> palette;
    if (dark) palette.emplace(DarkPalette());
    Application->ProcessMessages();
    EXPECT_EQ(CellImage(0, 0).convertToFormat(QImage::Format_RGB32), ExpectedCell("16", Red, Lime));
    EXPECT_EQ(CellImage(1, 0).convertToFormat(QImage::Format_RGB32), ExpectedCell("3", Red, Lime));
    EXPECT_EQ(CellImage(2, 1).convertToFormat(QImage::Format_RGB32),
              ExpectedCell("11", Black, White));
  }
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

// The grid is opaque: nothing is painted under it, so it must paint every pixel it covers, its
// border too, on a scaled screen (QT_SCALE_FACTOR=2: see CMakeLists.txt) as on a plain one.
TEST_F(PaintingTest, TheGridPaintsEveryPixelItCovers) {
  const QColor poison(255, 0, 255);
  const qreal ratio = form->Grid1->devicePixelRatioF();
  QPixmap canvas(form->Grid1->size() * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(poison);
  form->Grid1->render(&canvas);
  const QImage painted = canvas.toImage();
  int unpainted = 0;
  for (int y = 0; y < painted.height(); ++y) {
    for (int x = 0; x < painted.width(); ++x) unpainted += painted.pixelColor(x, y) == poison;
  }
  EXPECT_EQ(unpainted, 0) << "at a device pixel ratio of " << ratio;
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

// A text is drawn in place the first time and from a picture kept of it after that: the screen
// shows the same either way, for the grid's cells, picked or not, and the list's rows.
TEST_F(PaintingTest, TextsLookTheSameDrawnTheFirstTimeAndAgain) {
  ClickCells({0, 1, 2, 3});  // a solution: its cells marked and listed, both for the first time
  const QImage screen = form->backingStore()->handle()->toImage();
  for (QWidget* control : std::initializer_list<QWidget*>{form->Grid1, form->ListBox1}) {
    SCOPED_TRACE(control->objectName().toStdString());
    const QRect area(control->mapTo(form.get(), QPoint(0, 0)) * Ratio(), control->size() * Ratio());
    EXPECT_EQ(screen.copy(area).convertToFormat(QImage::Format_RGB32),
              control->grab().toImage().convertToFormat(QImage::Format_RGB32));
  }
}

// The grid paints itself alone, ahead of Qt's next pass over the window (so that a pick that
// finds a solution shows on the grid before the list and the message are painted): the window
// must look exactly as Qt's own pass paints it, under each style and palette (qt6ct's style
// too, which the test command installs), and on a screen scaled by two (see CMakeLists.txt).
TEST_F(PaintingTest, TheGridPaintedAloneLooksAsQtsOwnPassPaintsIt) {
  const QString kept = QApplication::style()->name();
  for (const char* style : {"Fusion", "Windows", "qt6ct-style"}) {
    ASSERT_NE(QApplication::setStyle(QString::fromLatin1(style)), nullptr) << style;
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::string(style) + (dark ? ", dark palette" : ", default palette"));
      std::optional<ScopedApplicationPalette> palette;
      if (dark) palette.emplace(DarkPalette());
      Application->ProcessMessages();  // restyled, and repainted in Qt's pass
      ClickCells({5, 6});              // two picks, and a set of 34 that is then listed
      ClickCells({0, 1, 2, 3});
      const QImage alone = form->backingStore()->handle()->toImage().copy();
      form->Grid1->repaint();  // Qt's own pass (the window's would leave the opaque grid out)
      EXPECT_EQ(alone, form->backingStore()->handle()->toImage());
    }
  }
  QApplication::setStyle(kept);
}

// The same text in the same ink on another background is another picture: the list's selected
// row and the grid's picked cells draw texts drawn before on white.
TEST(TextPixmaps, KeepsAPictureForEachBackground) {
  TextPixmaps texts;
  for (const QColor background : {QColor(Qt::white), QColor(Qt::red)}) {
    for (int time = 1; time <= 3; ++time) {  // in place, into a picture, from the picture
      QImage image(24, 24, QImage::Format_RGB32);
      image.fill(Qt::blue);
      QPainter painter(&image);
      texts.Draw(painter, QPoint(0, 0), QStringLiteral("5"), QFont(),
                 {Qt::black, background, QSize(24, 24)});
      painter.end();
      EXPECT_EQ(image.pixelColor(23, 23), background) << "drawn " << time << " times";
    }
  }
}

}  // namespace
