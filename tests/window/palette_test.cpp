#include <QListWidget>
#include <map>
#include <optional>

#include "platform/controls/readable_colours.h"
#include "support/dark_palette.h"
#include "support/fixed_colours.h"
#include "support/walk_fixture.h"

namespace {

using namespace fixed;

TEST(ContrastRatio, IsWcagsRatio) {
  struct Case {
    QColor a;
    QColor b;
    double ratio;
  };
  const Case cases[] = {{Black, White, 21.0}, {White, Black, 21.0},
                        {White, White, 1.0},  {QColor(0x76, 0x76, 0x76), White, 4.54},
                        {Blue, White, 8.59},  {Yellow, White, 1.07},
                        {Red, Lime, 2.91},    {Blue, QColor(0x22, 0x20, 0x20), 1.89}};
  for (const auto& [a, b, ratio] : cases) {
    EXPECT_NEAR(ContrastRatio(a, b), ratio, 0.005)
        << a.name().toStdString() << " on " << b.name().toStdString();
  }
}

// A text as painted: drawn on the commonest colour of its area, in the colour farthest from
// that (the smoothed edges between are blends of the two).
struct Reading {
  QColor ink;
  QColor background;
  double contrast = 1.0;
};

Reading ReadText(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  Reading reading;
  int most = 0;
  for (const auto& [rgb, count] : counts) {
    if (count > most) {
      most = count;
      reading.background = QColor(rgb);
    }
  }
  const auto distance = [](QRgb a, QRgb b) {
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
  };
  int farthest = 0;
  for (const auto& [rgb, count] : counts) {
    if (distance(rgb, reading.background.rgb()) > farthest) {
      farthest = distance(rgb, reading.background.rgb());
      reading.ink = QColor(rgb);
    }
  }
  if (farthest > 0) reading.contrast = ContrastRatio(reading.ink, reading.background);
  return reading;
}

enum class DarkFrom { Never, BeforeTheWindowOpens, DuringAWalk, ADesktopToolDuringAWalk };

// What a desktop tool (qt6ct 0.7) does after setting the application's palette: it tells every
// widget of a theme change and hands each the palette as its own.
void HandEveryWidget(const QPalette& palette) {
  for (QWidget* widget : QApplication::allWidgets()) {
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(widget, &change);
    widget->setPalette(palette);
  }
}

// A window with twenty solutions found and "Show me" showing, under the default palette or a
// dark one.
class PaletteTest : public WalkTest, public ::testing::WithParamInterface<DarkFrom> {
 protected:
  void SetUp() override {
    if (GetParam() == DarkFrom::BeforeTheWindowOpens) palette.emplace(DarkPalette());
    WalkTest::SetUp();
  }

  // One text of the window, the area it is drawn in, and the colours it must be drawn in where
  // those are known exactly.
  struct Text {
    std::string what;
    const QWidget* widget;
    QRect area;
    QColor ink;
    QColor background;
  };

  // Every text the window shows now.
  std::vector<Text> Texts() const {
    const bool dark = palette.has_value();
    const QPalette desktop = QApplication::palette();
    const QColor face = desktop.color(QPalette::Window);
    const QColor windowText = desktop.color(QPalette::WindowText);
    std::vector<Text> texts{
        {"Memo1", form->Memo1, form->Memo1->viewport()->geometry(), Black, Yellow},
        {"StaticText1", form->StaticText1, form->StaticText1->contentsRect(), Blue,
         dark ? StandardFace : face},
        {"Msglbl", form->Msglbl, form->Msglbl->rect(), windowText, face},
        {"Label1", form->Label1, form->Label1->rect(), windowText, face},
        {"ShowBtn", form->ShowBtn, form->ShowBtn->rect().adjusted(4, 4, -4, -4), {}, {}},
    };
    for (const TListBox* list : {form->ListBox1, form->ListBox2}) {
      for (int i = 0; i < list->count(); ++i) {
        const QRect row = list->visualItemRect(list->item(i));
        if (!list->viewport()->rect().contains(row)) continue;
        const bool selected = i == list->currentRow();
        texts.push_back({list->objectName().toStdString() + (selected ? " selected" : "") +
                             " row " + std::to_string(i),
                         list, row.translated(list->viewport()->pos()),
                         desktop.color(selected ? QPalette::HighlightedText : QPalette::Text),
                         desktop.color(selected ? QPalette::Highlight : QPalette::Base)});
      }
    }
    const auto picked = TForm1Inspector::PickText(*form);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        const std::string text = form->Grid1->Cells(col, row);
        const bool isPicked = std::find(picked.begin(), picked.end(), text) != picked.end();
        const TRect cell = form->Grid1->CellRect(col, row);
        texts.push_back({"Grid1 " + std::string(isPicked ? "picked" : "unpicked") + " " + text,
                         form->Grid1,
                         QRect(cell.Left, cell.Top, cell.Width(), cell.Height())
                             .translated(form->Grid1->contentsRect().topLeft()),
                         isPicked ? Red : Black, isPicked ? Lime : White});
      }
    }
    return texts;
  }

  void ExpectReadable() const {
    // The whole window as it shows: a control alone would be drawn on its own background even
    // where it leaves that to what lies below.
    const QImage window = form->grab().toImage();
    for (const Text& text : Texts()) {
      SCOPED_TRACE(text.what);
      const Reading reading =
          ReadText(window, text.area.translated(text.widget->mapTo(form.get(), QPoint(0, 0))));
      if (text.ink.isValid()) {
        EXPECT_EQ(reading.ink.name().toStdString(), text.ink.name().toStdString());
        EXPECT_EQ(reading.background.name().toStdString(), text.background.name().toStdString());
      }
      // Colours that pair faintly by themselves are all that is asked where the rule keeps
      // them: the layout's red on lime, or a desktop's own choice for two of its colours.
      if (!text.ink.isValid() || ContrastRatio(text.ink, text.background) >= MinimumTextContrast) {
        EXPECT_GE(reading.contrast, MinimumTextContrast)
            << reading.ink.name().toStdString() << " on "
            << reading.background.name().toStdString();
      }
    }
  }

  std::optional<ScopedApplicationPalette> palette;
};

TEST_P(PaletteTest, EveryTextIsReadableOnWhatItIsDrawnOn) {
  const bool changesDuringTheWalk =
      GetParam() == DarkFrom::DuringAWalk || GetParam() == DarkFrom::ADesktopToolDuringAWalk;
  DuringPause(1, [&] {
    if (changesDuringTheWalk) palette.emplace(DarkPalette());
  });
  DuringPause(2, [] {  // the window has heard of the new palette by now
    if (GetParam() == DarkFrom::ADesktopToolDuringAWalk) HandEveryWidget(DarkPalette());
  });
  // Three finds into the walk: both labels, both lists and picked cells show.
  DuringPause(3, [this] {
    ExpectReadable();
    PostShowBtnClick();
  });
  ClickShowBtn();
  EXPECT_EQ(script.sleeps, 3);
}

INSTANTIATE_TEST_SUITE_P(, PaletteTest,
                         ::testing::Values(DarkFrom::Never, DarkFrom::BeforeTheWindowOpens,
                                           DarkFrom::DuringAWalk,
                                           DarkFrom::ADesktopToolDuringAWalk),
                         [](const auto& info) {
                           switch (info.param) {
                             case DarkFrom::BeforeTheWindowOpens:
                               return "DarkBeforeTheWindowOpens";
                             case DarkFrom::DuringAWalk:
                               return "DarkFromTheMiddleOfAWalk";
                             case DarkFrom::ADesktopToolDuringAWalk:
                               return "DarkFromADesktopToolThatHandsEveryWidgetItsPalette";
                             case DarkFrom::Never:
                               break;
                           }
                           return "DefaultPalette";
                         });

// The rule at its edges: a desktop colour falls back only where it pairs below 4.5:1 with a
// fixed colour, never for two colours the desktop chose together, and text on a field is the
// desktop's text colour for fields.
using ReadableColoursTest = FormTest;

TEST_F(ReadableColoursTest, ADesktopColourFallsBackOnlyWhereItPairsFaintlyWithAFixedOne) {
  ClickCells({0, 1, 2, 3});
  ClickCells({12, 13, 14, 15});  // a count message, and a first row listed and not selected
  const QColor grey(0x77, 0x77, 0x77);
  const QColor lightGrey(0xcc, 0xcc, 0xcc);
  const QColor faceForBlue(0xa1, 0xa1, 0xa1);  // blue on it: 3.3:1
  const QColor maroon(0x80, 0, 0);
  struct Case {
    std::string what;
    std::map<QPalette::ColorRole, QColor> desktop;
    const QWidget* widget;
    QRect area;
    QColor ink;
    QColor background;
  };
  const Case cases[] = {
      {"StaticText1 on a face blue is faint on",
       {{QPalette::Window, faceForBlue}},
       form->StaticText1,
       form->StaticText1->contentsRect(),
       Blue,
       StandardFace},
      {"Msglbl in the desktop's own faint pair",
       {{QPalette::WindowText, grey}, {QPalette::Window, lightGrey}},
       form->Msglbl,
       form->Msglbl->rect(),
       grey,
       lightGrey},
      {"ListBox1 row 0 with field text unlike window text",
       {{QPalette::WindowText, Black}, {QPalette::Text, maroon}, {QPalette::Base, White}},
       form->ListBox1,
       form->ListBox1->visualItemRect(form->ListBox1->item(0))
           .translated(form->ListBox1->viewport()->pos()),
       maroon,
       White},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPalette desktop = QApplication::palette();
    for (const auto& [role, colour] : c.desktop) desktop.setColor(role, colour);
    const ScopedApplicationPalette palette(desktop);
    Application->ProcessMessages();
    const Reading reading = ReadText(form->grab().toImage(),
                                     c.area.translated(c.widget->mapTo(form.get(), QPoint(0, 0))));
    EXPECT_EQ(reading.ink.name().toStdString(), c.ink.name().toStdString());
    EXPECT_EQ(reading.background.name().toStdString(), c.background.name().toStdString());
  }
}

// Back from a dark palette a desktop tool handed every widget, to the default one set plainly.
using PaletteSwitchTest = FormTest;

TEST_F(PaletteSwitchTest, BackToTheDefaultPaletteEveryPixelIsAsBefore) {
  ClickCells({0, 1, 14, 15, 4});
  form->ShowBtn->SetVisible(true);
  const QImage before = form->grab().toImage();
  const QPoint face(5, 400);  // below the memo
  {
    const ScopedApplicationPalette dark(DarkPalette());
    Application->ProcessMessages();
    HandEveryWidget(DarkPalette());
    Application->ProcessMessages();
    EXPECT_EQ(form->grab().toImage().pixelColor(face), DarkPalette().color(QPalette::Window));
  }
  Application->ProcessMessages();
  EXPECT_EQ(form->grab().toImage(), before);
}

}  // namespace
