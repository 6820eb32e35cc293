#include "gui/lists/eventListView.h"

#include <gtest/gtest.h>

#include <string>

#include "collectionListKit.h"
#include "main/ui/appearance.h"

namespace {

using testsupport::ListClick;
using testsupport::ListWindow;

const QString kStroke = QString::fromUtf8(std::string(EventCodeName(ecLayer_Draw_Stroke)));

class EventListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new TEventListView(&window.Top());
    view->SetBounds(10, 10, 160, 100);
    view->SetCanAppend(true);
  }
  [[nodiscard]] QString Rows() {
    QString s;
    for (int32_t i = 0; i < view->ItemCount(); ++i)
      s += (i > 0 ? "|" : "") + view->GetItemName(i);
    return s;
  }

  ListWindow window;
  TEventListView* view = nullptr;
};

// Created as the log: rows of 24, the row presentations only, capacity 10,
// the mouse ignored; nothing is logged until the owner allows it.
TEST_F(EventListTest, StartsAsAReadOnlyLogOfTen) {
  TEventListView fresh(nullptr);
  EXPECT_EQ(fresh.ListType(), lvListM);
  EXPECT_EQ(fresh.GetItemHeight(), 24);
  EXPECT_EQ(fresh.ListCapacity(), 10);
  EXPECT_TRUE(fresh.IgnoreMouseEvent());
  EXPECT_FALSE(fresh.CanAppend());
  EXPECT_FALSE(fresh.AppendItem(ecLayer_Create_New));
  EXPECT_EQ(fresh.ItemCount(), 0);
  fresh.SetListType(lvIconM);
  EXPECT_EQ(fresh.ListType(), lvListM);
  fresh.SetListType(lvListL);
  EXPECT_EQ(fresh.GetItemHeight(), 32);
  EXPECT_FALSE(fresh.CreateItem(true));
  EXPECT_FALSE(fresh.DeleteItem(0, true));
}

// Fifty strokes in a row are one row, "stroke × 50"; other repeated kinds
// count as well; the unlisted kinds leave no row.
TEST_F(EventListTest, RunsBecomeOneCountedRow) {
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(view->AppendItem(ecLayer_Draw_Stroke));
  EXPECT_EQ(view->ItemCount(), 1);
  EXPECT_EQ(view->GetItemName(0), kStroke + QString::fromUtf8(" \u00d7 50"));
  for (TEventCode skipped :
       {ecNop, ecEvent_Undo, ecLayer_Property_Activate, ecMask_Property_Activate}) {
    EXPECT_TRUE(view->AppendItem(skipped));
  }
  EXPECT_EQ(view->ItemCount(), 1);
  ASSERT_TRUE(view->AppendItem(ecLayer_Create_New));
  ASSERT_TRUE(view->AppendItem(ecLayer_Create_New));
  ASSERT_TRUE(view->AppendItem(ecLayer_Draw_Stroke));
  const QString created = QString::fromUtf8(std::string(EventCodeName(ecLayer_Create_New)));
  EXPECT_EQ(Rows(), kStroke + QString::fromUtf8(" \u00d7 50|") + created +
                        QString::fromUtf8(" \u00d7 2|") + kStroke);
  EXPECT_EQ(view->SelectIndex(), 2);
  EXPECT_EQ(view->GetItemName(3), "");
}

// Capacity 3: a fourth kind drops the oldest row, the newest is selected
// and scrolled into view. 10 -> 2 keeps the two newest, 0 empties the log
// and refuses events, raised again a new row starts from nothing.
TEST_F(EventListTest, CapacityDropsTheOldestRows) {
  view->SetBounds(10, 10, 160, 52);  // two rows of 24 visible
  view->ChangeCapacity(3);
  const TEventCode kinds[] = {ecLayer_Create_New, ecLayer_Draw_Stroke, ecLayer_Create_Duplicate,
                              ecMask_Create_New};
  for (TEventCode c : kinds)
    ASSERT_TRUE(view->AppendItem(c));
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(view->Log().Item(0)->FCode, ecLayer_Draw_Stroke);
  EXPECT_EQ(view->Log().Item(2)->FCode, ecMask_Create_New);
  EXPECT_EQ(view->SelectIndex(), 2);
  TRect newest;
  view->GetItemRect(2, newest);
  EXPECT_GE(newest.Top, 0) << "scrolled into view";
  EXPECT_LE(newest.Bottom, view->ListImage().Height());

  view->ChangeCapacity(10);
  for (TEventCode c : kinds)
    ASSERT_TRUE(view->AppendItem(c));
  ASSERT_EQ(view->ItemCount(), 7);
  view->ChangeCapacity(2);
  ASSERT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(view->Log().Item(0)->FCode, ecLayer_Create_Duplicate);
  EXPECT_EQ(view->Log().Item(1)->FCode, ecMask_Create_New);
  EXPECT_EQ(view->SelectIndex(), 1);

  view->ChangeCapacity(0);
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_FALSE(view->AppendItem(ecMask_Create_New));
  EXPECT_EQ(view->ItemCount(), 0);

  view->ChangeCapacity(99);
  EXPECT_EQ(view->ListCapacity(), 50);
  ASSERT_TRUE(view->AppendItem(ecMask_Create_New));
  EXPECT_EQ(Rows(), QString::fromUtf8(std::string(EventCodeName(ecMask_Create_New))));

  view->Clear();
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->SelectIndex(), -1);
  ASSERT_TRUE(view->AppendItem(ecMask_Create_New));
  EXPECT_EQ(view->Log().Item(0)->FCount, 1);
}

// Clicks, with or without keys, change nothing.
TEST_F(EventListTest, ClicksChangeNothing) {
  for (TEventCode c : {ecLayer_Create_New, ecLayer_Draw_Stroke, ecMask_Create_New}) {
    ASSERT_TRUE(view->AppendItem(c));
  }
  ASSERT_TRUE(window.Show());
  int changes = 0;
  view->SetOnChange([&](TQrListView&) { ++changes; });
  const QString before = Rows();
  for (Qt::KeyboardModifiers mods :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
        Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    ListClick(*view, QPoint(40, 2 + 12), mods);
    ListClick(*view, QPoint(40, 90), mods);  // below the rows
  }
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(view->SelectIndex(), 2);
  EXPECT_EQ(view->LastIndex(), 2);
  EXPECT_EQ(changes, 0);
}

// Each row shows its kind's glyph left of the name.
TEST_F(EventListTest, RowsShowTheirGlyph) {
  ASSERT_TRUE(view->AppendItem(ecLayer_Create_New));
  ASSERT_TRUE(view->AppendItem(ecLayer_Draw_Stroke));
  ASSERT_TRUE(window.Show());
  const TMemoryGraphic& image = view->ListImage();
  // Row 0 is not selected: its 23-pixel preview square on the button face.
  int32_t differing = 0;
  for (int32_t y = 0; y < 23; ++y) {
    for (int32_t x = 0; x < 23; ++x)
      differing += *image.Seek(x, y) != SysColor32BtnFace ? 1 : 0;
  }
  EXPECT_GT(differing, 20);
}

}  // namespace
