/*
 * Plays mouse input on StaticText1 and checks when it opens a page. The fixture's opener lists the
 * addresses asked for, and the tests read that list once the input has been handled.
 */
#include "support/form_fixture.h"
#include "support/recording_url_opener.h"
#include "support/sent_input.h"
#include "window/credit.h"

namespace {

class CreditLinkTest : public FormTest {
 protected:
  RecordingUrlOpener opener;
};

TEST_F(CreditLinkTest, ALeftClickOpensTheMakersPageAndChangesNothingElse) {
  // Two picks are made before the picture is taken, so a click that added or dropped one would
  // change the count of 2 checked at the end.
  ClickCells({0, 1});
  const QImage before = form->grab().toImage();
  const QPoint middle = form->StaticText1->rect().center();

  QTest::mouseClick(form->StaticText1, Qt::LeftButton, {}, middle);
  Application->ProcessMessages();

  EXPECT_EQ(opener.opened, std::vector<std::string>{std::string(CreditAddress)});
  EXPECT_EQ(form->grab().toImage(), before);
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 2);
}

TEST_F(CreditLinkTest, OnlyALeftReleaseOverTheLineCounts) {
  const QPoint middle = form->StaticText1->rect().center();
  QTest::mouseClick(form->StaticText1, Qt::RightButton, {}, middle);
  QTest::mousePress(form->StaticText1, Qt::RightButton, {}, middle);
  QTest::mouseRelease(form->StaticText1, Qt::LeftButton, {}, middle);  // after a right press alone
  QTest::mouseRelease(form->StaticText1, Qt::RightButton, {}, middle);
  QTest::mousePress(form->StaticText1, Qt::LeftButton, {}, middle);
  // A y of -30 is above the control's top edge, so this left press ends outside it.
  QTest::mouseRelease(form->StaticText1, Qt::LeftButton, {}, QPoint(middle.x(), -30));
  QTest::mouseRelease(form->StaticText1, Qt::LeftButton, {}, middle);  // no press before it
  EXPECT_TRUE(opener.opened.empty());

  SendDoubleClick(*form->StaticText1, middle);  // its second press and release raise nothing
  EXPECT_EQ(opener.opened.size(), 1U);
}

}  // namespace
