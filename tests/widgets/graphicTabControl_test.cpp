/*
 * Checks the layout and mouse selection of a tab strip with three fixed-width tabs. PitchLayer
 * replaces text measuring so each character is 13 pixels wide and no glyphs are drawn;
 * ScopedTextLayer keeps it installed for the life of a TabWindow. TabWindow places the strip at
 * (10, 10) in a shown window and records the active index at every OnChange. The tests then click
 * at strip coordinates and compare the recorded changes.
 */
#include "gui/widgets/graphicTabControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/ui/uiText.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;

// Thirteen pixels a character: a three-letter caption makes a 60-pixel tab.
class PitchLayer final : public TUITextLayer {
 public:
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  // Width is 13 per character and height is 12, whatever the font and flags are.
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t, sRect& Rect) const override {
    Rect.x1 = Rect.x0 + 13 * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t, int32_t Width, int32_t Height,
                  std::vector<uint8_t>& Coverage) const override {
    // The coverage is all zero, so the tab captions draw nothing.
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    return true;
  }
};

struct TabWindow {
  testsupport::QtAppFirst app;
  PitchLayer layer;
  testsupport::ScopedTextLayer installed{&layer};
  QWidget top;
  TGraphicTabControl* tabs;
  std::vector<int32_t> changes;
  explicit TabWindow(int Width) {
    top.setGeometry(100, 100, 300, 100);
    tabs = new TGraphicTabControl(&top);
    tabs->setGeometry(10, 10, Width, 30);
    for (const char* caption : {"abc", "def", "ghi"})
      tabs->AddTab(QString::fromLatin1(caption));
    tabs->OnChange = [this](QWidget& Sender) {
      EXPECT_EQ(&Sender, tabs);
      changes.push_back(tabs->GetActiveIndex());
    };
    top.show();
    QCoreApplication::processEvents();
  }
  // Adds the strip's offset of 10 in the window before mapping to global coordinates.
  void Click(int X, int Y) { ClickAt(top, top.mapToGlobal(QPoint(10 + X, 10 + Y))); }
};

TEST(GraphicTabControl, TabsLieAlongTheStripAndCloseUpWhenNarrow) {
  TabWindow wide(200);
  ASSERT_EQ(wide.tabs->GetTabCount(), 3);
  // Tabs start 51 pixels apart but are 60 wide, so each neighbour overlaps the previous one by 9
  // pixels.
  EXPECT_EQ(wide.tabs->Strip().Tab(0).GetLeft(), 4);
  EXPECT_EQ(wide.tabs->Strip().Tab(1).GetLeft(), 55);
  EXPECT_EQ(wide.tabs->Strip().Tab(2).GetLeft(), 106);
  // 157 + 38 - 120 = 75: the second tab moves left by 38, the third by 75.
  TabWindow narrow(120);
  EXPECT_EQ(narrow.tabs->Strip().Tab(0).GetLeft(), 4);
  EXPECT_EQ(narrow.tabs->Strip().Tab(1).GetLeft(), 55 - 38);
  EXPECT_EQ(narrow.tabs->Strip().Tab(2).GetLeft(), 106 - 75);
  // Widening the control lays the tabs out again.
  narrow.tabs->resize(200, 30);
  EXPECT_EQ(narrow.tabs->Strip().Tab(2).GetLeft(), 106);
}

TEST(GraphicTabControl, PressesSelectTheTabDrawnOnTop) {
  TabWindow w(200);
  // The third tab spans 106 to 166 and the second 55 to 115, so x 130 hits only the third.
  w.Click(130, 10);  // only the third tab
  w.Click(80, 10);   // only the second
  // Tabs 0 and 1 overlap from x 55 to 63: with 1 active, 1 lies on top.
  w.Click(60, 10);
  // With 0 active, 0 lies on top there.
  w.tabs->SetActiveIndex(0);
  w.changes.clear();
  w.Click(60, 10);
  EXPECT_TRUE(w.changes.empty());
  EXPECT_EQ(w.tabs->GetActiveIndex(), 0);
  w.tabs->SetActiveIndex(2);
  w.Click(60, 10);  // 2 active: 1 is drawn after 0
  // The only recorded changes are SetActiveIndex(2) and the click that chose tab 1; the click with
  // 0 active recorded none.
  EXPECT_EQ(w.changes, (std::vector<int32_t>{2, 1}));
}

TEST(GraphicTabControl, APressOutsideEveryTabChangesNothing) {
  TabWindow w(200);
  w.tabs->SetActiveIndex(2);
  w.changes.clear();
  // The points lie past the last tab, before the first, low in the strip and at its corner.
  for (const QPoint p : {QPoint(190, 10), QPoint(1, 10), QPoint(100, 25), QPoint(0, 0)}) {
    w.Click(p.x(), p.y());
    EXPECT_EQ(w.tabs->GetActiveIndex(), 2) << p.x() << "," << p.y();
  }
  EXPECT_TRUE(w.changes.empty());
}

TEST(GraphicTabControl, ActiveIndexFiresOnlyOnAChangeAndUnusableStripsIgnorePresses) {
  TabWindow w(200);
  w.tabs->SetActiveIndex(0);
  // Tab 0 is already active, so setting it again fires nothing.
  EXPECT_TRUE(w.changes.empty());
  w.tabs->SetActiveIndex(1);
  EXPECT_EQ(w.changes, (std::vector<int32_t>{1}));
  w.tabs->setEnabled(false);
  w.Click(130, 10);
  w.tabs->setEnabled(true);
  w.tabs->SetStandardMouseEvents(false);
  w.Click(130, 10);
  w.tabs->SetStandardMouseEvents(true);
  // The window point (140, 20) is strip point (130, 10), pressed this time with the right button.
  ClickAt(w.top, w.top.mapToGlobal(QPoint(140, 20)), Qt::RightButton);
  EXPECT_EQ(w.changes, (std::vector<int32_t>{1}));
  // Removing a tab keeps the active index; its place no longer selects.
  EXPECT_EQ(w.tabs->RemoveTab(2), 2);
  // Index 2 no longer exists, so the second removal returns -1.
  EXPECT_EQ(w.tabs->RemoveTab(2), -1);
  w.Click(130, 10);
  EXPECT_EQ(w.tabs->GetActiveIndex(), 1);
  EXPECT_EQ(w.changes, (std::vector<int32_t>{1}));
}

}  // namespace
