#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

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

// Runs on the screens the offscreen platform was configured with, known by the primary one's
// name. The platform gives every window a frame of 2 pixels on each side, which it knows once the
// window is shown, unless configured to give none.
class FirstSizeTest : public FormTest {};

template <typename Case>
const Case& CaseForThePrimaryScreen(const std::vector<Case>& cases) {
  const QString name = QGuiApplication::primaryScreen()->name();
  const auto match =
      std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.screen == name; });
  if (match == cases.end()) {
    ADD_FAILURE() << "no case for the screen " << name.toStdString();
    static const Case none{};
    return none;
  }
  return *match;
}

TEST_F(FirstSizeTest, FitsTheScreenScrollsTheRestAndKeepsTheCreditInView) {
  struct Case {
    QString screen;
    qreal scale;  // the desktop's scaling of the whole window
    QSize client;
    QPoint frame;  // the frame's top-left corner
    bool scrollsAcross;
    bool scrollsDown;
  };
  // The design's client area is 632 x 453; the window's outer size, 636 x 457.
  const std::vector<Case> cases = {
      // 800 x 600 at 144 dpi: 533 x 400 device-independent pixels, and a frame of 1 on each side.
      {"small-scaled", 1.5, {531, 398}, {0, 0}, true, true},
      {"short", 1.0, {632, 416}, {82, 0}, false, true},
      // The same screen where the platform tells of no frame: the allowance for the frame the
      // design was drawn with (8 x 27) stays.
      {"short-frameless", 1.0, {632, 393}, {80, 0}, false, true},
      {"large", 1.0, {632, 453}, {642, 311}, false, false},
      // 1920 x 1080 with 1024 x 768 to its right: centred on the desktop of 2944 x 1080.
      {"left", 1.0, {632, 453}, {1154, 311}, false, false},
  };
  const Case& expected = CaseForThePrimaryScreen(cases);
  const QScreen* screen = QGuiApplication::primaryScreen();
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

// The primary screen with a panel along its top, as the desktop reports it: its free area is
// the rest. The window system's view of the screen is put back afterwards.
class PanelAlongTheTop {
 public:
  explicit PanelAlongTheTop(int nativeHeight) : screen_(*QGuiApplication::primaryScreen()) {
    Report(screen_.handle()->geometry().adjusted(0, nativeHeight, 0, 0));
  }
  ~PanelAlongTheTop() { Report(screen_.handle()->geometry()); }
  PanelAlongTheTop(const PanelAlongTheTop&) = delete;
  PanelAlongTheTop& operator=(const PanelAlongTheTop&) = delete;

 private:
  void Report(QRect available) {
    QWindowSystemInterface::handleScreenGeometryChange(&screen_, screen_.handle()->geometry(),
                                                       available);
    QWindowSystemInterface::flushWindowSystemEvents();
  }

  QScreen& screen_;
};

TEST(FirstSizeUnderAPanel, LeavesThePanelItsRoom) {
  struct Case {
    QString screen;
    QSize client;
  };
  // A panel 60 pixels of the screen high: 40 device-independent ones on the scaled screen.
  const PanelAlongTheTop panel(60);
  const std::vector<Case> cases = {
      {"small-scaled", {531, 358}}, {"short", {632, 356}}, {"short-frameless", {632, 333}},
      {"large", {632, 453}},        {"left", {632, 453}},
  };
  const Case& expected = CaseForThePrimaryScreen(cases);
  TForm1 form;
  form.show();
  Application->ProcessMessages();

  EXPECT_EQ(form.size(), expected.client);
  EXPECT_LE(form.frameGeometry().height(),
            QGuiApplication::primaryScreen()->availableGeometry().height());
}

}  // namespace
