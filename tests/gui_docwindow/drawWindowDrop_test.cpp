/*
 * Tests drag and drop onto a document window from the list views. A list view attached to another
 * window's paper is turned into a drag item by TDrawWindowWidget::DragItemOf. QrDragOver then
 * decides through its accept flag whether the target takes the item, and QrDragDrop carries out
 * the drop. The fixture makes both papers, starts painting mode on each, and selects a square on
 * the source so that the mask list has something to give.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/lists/listDrawWindow.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/rulerListView.h"
#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "support/listWindows.h"
#include "support/qtApp.h"

namespace drawWindowDrop_test {
namespace {

class DrawWindowDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both the widget's window and the bare source window need a created paper in painting mode
    // before the lists can be attached or a drop can act on them.
    for (TDrawWindow* w : {&target_.Window(), &source_}) {
      TPaper& p = *w->paper();
      ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 32, 24, 72, false, false));
      ASSERT_TRUE(p.startPaintModeQR5());
    }
    TPaper& s = *source_.paper();
    // The new selection from (2,2) to (9,9) fills the source's active mask, so after the drop the
    // target's new mask reads 255 at (4,4), which lies inside that square.
    ASSERT_TRUE(s.eventSelectRect(s.FlowImage(), 0, sFPos{2, 2}, sFPos{9, 9}, matNew, true));
  }

  testsupport::QtAppFirst app_;
  SRenderSettings settings_;
  TDrawWindowWidget target_{settings_, NoDrawWindowTools()};
  TDrawWindow source_{settings_};
  // Declared after source_, so the paper it wraps already exists when it is built.
  testsupport::TBareListDrawWindow sourceWindow_{*source_.paper()};
};

// The mask list's selected mask is taken and pasted after the active mask;
// anything that is not one of the lists is refused, and so is a list of a
// protected record.
TEST_F(DrawWindowDrop, MaskListDropPastesItsSelectedMask) {
  TMaskListView masks;
  masks.Attach(&sourceWindow_);
  const TDrawWindow::SDragItem item = TDrawWindowWidget::DragItemOf(&masks);
  EXPECT_EQ(item.Source, TDrawWindow::EDragSource::MaskList);
  EXPECT_EQ(item.Document, source_.paper());
  ASSERT_EQ(item.Mask, source_.paper()->getActiveMaskData());

  bool accept = false;
  target_.QrDragOver(&masks, 5, 5, dsDragEnter, accept);
  EXPECT_TRUE(accept);
  TPaper& t = *target_.Window().paper();
  const int32_t before = t.getMaskCount();
  target_.QrDragDrop(&masks, 5, 5);
  EXPECT_EQ(t.getMaskCount(), before + 1);
  EXPECT_EQ(t.getActiveMaskData()->getMaskValue(4, 4), 255);

  QObject other;
  // Set to true first, so a false result shows that QrDragOver cleared the flag rather than
  // leaving it alone.
  accept = true;
  target_.QrDragOver(&other, 5, 5, dsDragMove, accept);
  EXPECT_FALSE(accept);
  // A protected source record is refused even for the mask list, which is taken above when
  // unprotected.
  source_.paper()->__getEventMngr()->fileProtected = true;
  target_.QrDragOver(&masks, 5, 5, dsDragMove, accept);
  EXPECT_FALSE(accept);
  source_.paper()->__getEventMngr()->fileProtected = false;
  // Detached while sourceWindow_ still lives, before the fixture's members are destroyed.
  masks.Detach();
}

TEST_F(DrawWindowDrop, RulerListGivesItsSelectedRuler) {
  TRulerListView rulers;
  rulers.Attach(&sourceWindow_);
  const TDrawWindow::SDragItem item = TDrawWindowWidget::DragItemOf(&rulers);
  EXPECT_EQ(item.Source, TDrawWindow::EDragSource::RulerList);
  EXPECT_EQ(item.Document, source_.paper());
  EXPECT_EQ(item.Ruler, rulers.GetSelectItemRef());
  bool accept = false;
  target_.QrDragOver(&rulers, 1, 1, dsDragEnter, accept);
  EXPECT_TRUE(accept);
  rulers.Detach();
}

}  // namespace
}  // namespace drawWindowDrop_test
