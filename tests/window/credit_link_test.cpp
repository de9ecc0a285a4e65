#include "support/form_fixture.h"
#include "support/recording_url_opener.h"

namespace {

class CreditLinkTest : public FormTest {
 protected:
  RecordingUrlOpener opener;
};

TEST_F(CreditLinkTest, ALeftClickOpensTheMakersPageAndChangesNothingElse) {
  ClickCells({0, 1});
  const QImage before = form->grab().toImage();
  const QPoint middle = form->StaticText1->rect().center();

  QTest::mouseClick(form->StaticText1, Qt::LeftButton, {}, middle);
  Application->ProcessMessages();

  ASSERT_EQ(opener.opened.size(), 1U);
  EXPECT_TRUE(opener.opened[0].starts_with("https://")) << opener.opened[0];
  EXPECT_EQ(form->grab().toImage(), before);
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 2);
}

TEST_F(CreditLinkTest, OnlyALeftReleaseOverTheLineCounts) {
  const QPoint middle = form->StaticText1->rect().center();
  QTest::mouseClick(form->StaticText1, Qt::RightButton, {}, middle);
  QTest::mousePress(form->StaticText1, Qt::LeftButton, {}, middle);
  QTest::mouseRelease(form->StaticText1, Qt::LeftButton, {}, QPoint(middle.x(), -30));
  QTest::mouseRelease(form->StaticText1, Qt::LeftButton, {}, middle);  // no press before it
  EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
