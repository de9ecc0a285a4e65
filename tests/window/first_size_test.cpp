#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <ostream>

#include "support/form_fixture.h"

// Geometry in failure messages as numbers rather than bytes.
static void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << " x " << size.height();
}
static void PrintTo(const QPoint& point, std::ostream* out) {
  *out << "(" << point.x() << ", " << point.y() << ")";
}
static void PrintTo(const QRect& rect, std::ostream* out) {
  PrintTo(rect.topLeft(), out);
  *out << " ";
  PrintTo(rect.size(), out);
}

namespace {

// Runs on the one screen the offscreen platform was configured with, known by its name.
class FirstSizeTest : public FormTest {};

TEST_F(FirstSizeTest, FitsTheScreenScrollsTheRestAndKeepsTheCreditInView) {
  struct Case {
    QString screen;
    qreal scale;  // the desktop's scaling of the whole window
    QSize client;
    QPoint frame;  // the frame's top-left corner
    bool scrollsAcross;
    bool scrollsDown;
  };
  // Frame allowance before the frame is known: the design's 640 x 480 outer size less its
  // 632 x 453 client area.
  const Case cases[] = {
      // 800 x 600 at 144 dpi: 533 x 400 device-independent pixels.
      {"small-scaled", 1.5, {525, 373}, {0, 0}, true, true},
      {"short", 1.0, {632, 393}, {80, 0}, false, true},
      {"large", 1.0, {632, 453}, {640, 300}, false, false},
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  const auto match = std::find_if(std::begin(cases), std::end(cases),
                                  [&](const Case& c) { return c.screen == screen->name(); });
  ASSERT_NE(match, std::end(cases)) << "no case for the screen " << screen->name().toStdString();
  const Case& expected = *match;
  EXPECT_EQ(form->devicePixelRatioF(), expected.scale);

  EXPECT_EQ(form->size(), expected.client);
  EXPECT_EQ(form->frameGeometry().topLeft(), expected.frame);
  EXPECT_TRUE(screen->availableGeometry().contains(form->frameGeometry()));

  const auto* scroller = form->findChild<QScrollArea*>();
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), expected.scrollsAcross);
  EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), expected.scrollsDown);

  // The credit line runs along the bottom at the full width, on screen.
  const QWidget* credit = form->StaticText1;
  EXPECT_EQ(credit->geometry(),
            QRect(0, expected.client.height() - 20, expected.client.width(), 20));
  const QRect onScreen(credit->mapToGlobal(QPoint(0, 0)), credit->size());
  EXPECT_TRUE(screen->availableGeometry().contains(onScreen));
}

}  // namespace
