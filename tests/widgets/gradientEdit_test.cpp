/*
 * Exercises a gradient stop editor through mouse input in a shown window and through its
 * conversion to and from a colour slot group. The Shown fixture builds a 213-pixel-wide editor
 * inside a top window and counts OnChange calls. The slot group tests write a group from one
 * editor, read it into a second editor and compare every stop. The last test reads a hand-built
 * group whose joins and positions the bar cannot hold as given.
 */
#include "gui/widgets/gradientEdit.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "main/brush/gradation.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace gradient_edit_test {
namespace {

using testsupport::SendMouse;

// The application member is declared first, so it is constructed before the widgets and destroyed
// after them. The editor is created with top as its parent and goes with it.
struct Shown {
  testsupport::QtAppFirst app;
  QWidget top;
  TGradientEdit* edit;
  int changes = 0;
  Shown() {
    top.resize(260, 60);
    edit = new TGradientEdit(&top);
    edit->SetBounds(10, 10, 213, 24);
    edit->OnChange = [this] { ++changes; };
    top.show();
  }
  // Maps a point in editor coordinates to the global point that SendMouse delivers through the top
  // window.
  QPoint Screen(int x, int y) const { return edit->mapToGlobal(QPoint(x, y)); }
};

TEST(GradientEdit, MouseAddsDragsAndRemovesAStop) {
  Shown f;
  // x is 106. The expected position (106 - 7) / 198 = 0.5 means the usable span starts at pixel 7
  // and is 198 pixels wide.
  const int x = 213 / 2;
  SendMouse(f.top, QEvent::MouseButtonPress, Qt::LeftButton, f.Screen(x, 12));
  // A press between the two end stops inserts a third stop and selects it, so the new stop is at
  // index 1.
  ASSERT_EQ(f.edit->GetCount(), 3);
  EXPECT_EQ(f.edit->GetSelectIndex(), 1);
  EXPECT_FLOAT_EQ(f.edit->GetStop(1)->FPosition, float(x - 7) / 198.0f);
  SendMouse(f.top, QEvent::MouseMove, Qt::LeftButton, f.Screen(7 + 50, 12));
  // The drag to pixel 57 moves the selected stop to 50 / 198, about 0.2525.
  EXPECT_NEAR(f.edit->GetStop(1)->FPosition, 50.0f / 198.0f, 1e-6f);
  // Off the control and released there: the stop goes, stop 0 is selected.
  SendMouse(f.top, QEvent::MouseMove, Qt::LeftButton, f.Screen(7 + 50, 40));
  EXPECT_TRUE(f.edit->GetInvalid());
  SendMouse(f.top, QEvent::MouseButtonRelease, Qt::LeftButton, f.Screen(7 + 50, 40));
  EXPECT_EQ(f.edit->GetCount(), 2);
  EXPECT_EQ(f.edit->GetSelectIndex(), 0);
  EXPECT_FALSE(f.edit->GetDragging());
}

TEST(GradientEdit, SizesBelowTheMinimumKeepTheSmallestPicture) {
  Shown f;
  f.edit->SetBounds(0, 0, 10, 5);
  // A 10 x 5 request is below the least size, so the image stays 32 x 17 and the work picture
  // stays 19 wide.
  EXPECT_EQ(f.edit->GetImage().Width(), 32);
  EXPECT_EQ(f.edit->GetImage().Height(), 17);
  EXPECT_EQ(f.edit->GetWork().Width(), 19);
}

TEST(GradientEdit, SlotGroupRoundTripKeepsEveryStop) {
  Shown f;
  TGradientEdit& e = *f.edit;
  for (float p : {0.125f, 0.3f, 0.61f, 0.8f})
    ASSERT_GE(e.AddStop(p), 1);
  // Two stops exist from the start, so after the four additions 0.61 sits at index 3 and 0.8 at
  // index 4.
  ASSERT_TRUE(e.UnionRight(3));  // 0.61 onto 0.8
  ASSERT_TRUE(e.SetType(gepForeground, 0));
  ASSERT_TRUE(e.SetType(gepBackground, 2));
  ASSERT_TRUE(e.SetColor(RGBToPickerColor(0.2f, 0.4f, 0.9f), 1));
  ASSERT_TRUE(e.SetOpaque(1, 0.33f));
  ASSERT_TRUE(e.SetOpaque(5, 0.0f));

  CColorSlotGroup group(4);
  group.name = u"kept";
  ASSERT_TRUE(e.GetColorSlotGroup(group));
  EXPECT_TRUE(group.isPacked());
  EXPECT_EQ(group.name, u"kept");
  ASSERT_EQ(group.getSlotMaxIdx(), e.GetCount() - 1);
  const sCRSlot& s1 = *group.getSlot(1);
  // Slot positions count in 65536ths: 0.125 * 65536 = 8192. The same unit sets the 1 / 65536
  // tolerance below.
  EXPECT_EQ(s1.left, 8192);
  EXPECT_EQ(s1.col.A, kCRSlotSourceFixed);
  EXPECT_EQ(s1.opaque, 84);  // trunc(0.33 * 255 + 0.5)
  EXPECT_EQ(group.getSlot(0)->col.A, kCRSlotSourceFore);
  // The join set on stop 3 is stored as union_ 1 on slot 4, its right partner, while slot 3 keeps
  // 0.
  EXPECT_EQ(group.getSlot(3)->union_, 0);
  EXPECT_EQ(group.getSlot(4)->union_, 1);

  TGradientEdit back;
  int changes = 0;
  back.OnChange = [&] { ++changes; };
  back.SetColorSlotGroup(group);
  EXPECT_EQ(changes, 2);  // the selection of stop 0, then the new stops
  ASSERT_EQ(back.GetCount(), e.GetCount());
  for (int32_t i = 0; i < e.GetCount(); ++i) {
    SCOPED_TRACE(i);
    const TGradientEditPos& a = *e.GetStop(i);
    const TGradientEditPos& b = *back.GetStop(i);
    EXPECT_NEAR(b.FPosition, a.FPosition, 1.0f / 65536.0f);
    EXPECT_EQ(b.FType, a.FType);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(b.FColor.rgb[c], a.FColor.rgb[c], 1.0f / 255.0f);
    EXPECT_NEAR(b.FOpaque, a.FOpaque, 1.0f / 255.0f);
    EXPECT_EQ(b.FUnionRight, a.FUnionRight);
  }
  EXPECT_EQ(back.GetUnion(3), geuRight);
  EXPECT_EQ(back.GetUnion(4), geuLeft);
}

TEST(GradientEdit, SlotGroupWithJoinsTheBarCannotHoldIsMadeSound) {
  // Joined marks on an end stop, on both sides of a stop, and unsorted
  // positions, as a damaged gradation file could carry them.
  CColorSlotGroup group(4);
  // The five widths add up to 65536, and the negative one is what puts the positions out of order.
  const int32_t widths[] = {30000, 0, -20000, 55536, 0};
  for (int32_t i = 0; i < 5; ++i) {
    sCRSlot s = FreshCRSlot(i);
    s.used = 1;
    s.enable = 1;
    s.width = widths[i];
    // Every slot gets union_ 0, the value the round trip above reads on slot 3 for a stop joined
    // to its right.
    s.union_ = 0;
    ASSERT_TRUE(group.setColor(i, s));
  }
  ASSERT_TRUE(group.refresh());
  testsupport::EnsureQtApp();
  TGradientEdit e;
  e.SetColorSlotGroup(group);
  ASSERT_EQ(e.GetCount(), 5);
  float prev = 0.0f;
  for (int32_t i = 0; i < e.GetCount(); ++i) {
    const float p = e.GetStop(i)->FPosition;
    EXPECT_GE(p, prev) << i;
    EXPECT_LE(p, 1.0f) << i;
    prev = p;
  }
  EXPECT_FALSE(e.GetStop(0)->FUnionRight);
  EXPECT_FALSE(e.GetStop(4)->FUnionRight);
  EXPECT_EQ(e.GetUnion(1), geuRight);
  EXPECT_EQ(e.GetUnion(2), geuLeft);
  EXPECT_FALSE(e.GetStop(3)->FUnionRight);  // the next would be the end stop
}

}  // namespace
}  // namespace gradient_edit_test
