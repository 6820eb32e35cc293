// Dock views and panes: tabs, the strip, the splitter, the menu arrow,
// hiding and collapsing.
#include "gui/toolwindow/dockView.h"

#include <QAction>
#include <QMenu>

#include "dockTestSupport.h"
#include "main/ui/appearance.h"
#include "support/menuPick.h"

namespace {

using docktest::DockTest;

TEST_F(DockTest, AViewStartsUndockedWithItsCaptionTab) {
  TCustomDockView view;
  EXPECT_EQ(view.size(), QSize(210, 96));
  EXPECT_EQ(view.minimumSize(), QSize(210, 96));
  EXPECT_EQ(view.Caption(), QStringLiteral("CustomDockView"));
  // 14 characters of 13 px, plus 21; 18 high in both states.
  for (TTabState s : {tsDeactive, tsActive}) {
    EXPECT_EQ(view.TabImage(s).Width(), 14 * 13 + 21);
    EXPECT_EQ(view.TabImage(s).Height(), 18);
  }
  EXPECT_EQ(view.GetTabWidth(), 203);
  EXPECT_TRUE(view.Display());
  EXPECT_FALSE(view.Collapsed());
  EXPECT_EQ(view.TabState(), tsDeactive);
  EXPECT_EQ(view.Manager(), nullptr);
  EXPECT_EQ(view.FloatForm(), nullptr);
  EXPECT_EQ(view.GetDisplayState(), dock::ddsParentHide);
  view.SetCaption(QStringLiteral("abc"));
  EXPECT_EQ(view.GetTabWidth(), 60);
}

// "abcdefghij" is 10 characters, so each tab is 10 * 13 + 21 = 151 px; steps of 151 - 9 = 142
// would need 4 + 2 * 142 + 151 = 439 px, more than the 220-px pane holds.
TEST_F(DockTest, TabsStartAtFourAndSpreadToEndLeftOfTheArrow) {
  TDockFloatForm& one = NewForm({100, 100}, 220, {{"abc"}});
  EXPECT_EQ(one.PaneAt(0)->ViewAt(0)->TabLeft(), 4);

  // Three tabs of 151 px overlapping by 9 need 430 px: spread over 220.
  TDockFloatForm& wide = NewForm({400, 100}, 220, {{"abcdefghij", "abcdefghij", "abcdefghij"}});
  const TDockViewManager& pane = *wide.PaneAt(0);
  ASSERT_EQ(pane.width(), 220);
  EXPECT_EQ(pane.ViewAt(0)->TabLeft(), 4);
  // Without spreading, the tabs would start at 4, 146 and 288; the spread step shrinks from 142 to
  // 22, giving 26 and 48.
  EXPECT_EQ(pane.ViewAt(1)->TabLeft(), 146 - 120);
  EXPECT_EQ(pane.ViewAt(2)->TabLeft(), 288 - 240);
  // The third tab ends at 48 + 151 = 199, which is 220 - 21, left of the menu arrow; the tolerance
  // of 1 allows for rounding in the spread.
  EXPECT_NEAR(pane.ViewAt(2)->TabLeft() + pane.ViewAt(2)->GetTabWidth(), 220 - 21, 1);
}

TEST_F(DockTest, ThePaneShowsOnlyItsActiveViewAndRemovingTabsKeepsAnActiveOne) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc", "def", "ghi"}});
  TDockViewManager* pane = form.PaneAt(0);
  ASSERT_EQ(pane->TabCount(), 3);
  EXPECT_EQ(pane->ActiveIndex(), 2);  // the last one docked
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pane->ViewAt(i)->Manager(), pane);
    EXPECT_EQ(pane->ViewAt(i)->parentWidget(), &form.ClientArea());
    EXPECT_EQ(pane->ViewAt(i)->isVisible(), i == 2) << i;
  }
  // The active view lies right below the strip, as wide as the client.
  EXPECT_EQ(pane->ViewAt(2)->geometry(), QRect(0, 19, 220, 96));
  EXPECT_EQ(form.ClientSize(), QSize(220, 19 + 96));
  EXPECT_EQ(pane->ViewAt(2)->GetDisplayState(), dock::ddsDisplay);
  EXPECT_EQ(pane->ViewAt(0)->GetDisplayState(), dock::ddsNotActive);

  // The stranger view was never docked, so RemoveTab reports -1 and leaves the tabs as they were.
  TCustomDockView stranger;
  EXPECT_EQ(pane->RemoveTab(stranger), -1);
  EXPECT_EQ(pane->TabCount(), 3);

  pane->SelectTab(0);
  TCustomDockView* abc = pane->ViewAt(0);
  TCustomDockView* def = pane->ViewAt(1);
  // RemoveTab returns the removed tab's old index; "def" then slides to index 0 and becomes active
  // because the removed tab was the active one.
  EXPECT_EQ(pane->RemoveTab(*abc), 0);
  EXPECT_EQ(abc->Manager(), nullptr);
  EXPECT_EQ(abc->parentWidget(), nullptr);
  EXPECT_FALSE(abc->isVisible());
  EXPECT_EQ(pane->ActiveIndex(), 0);
  EXPECT_EQ(pane->ActiveView(), def);
  EXPECT_TRUE(def->isVisible());

  // The last tab takes the pane with it, and the last pane the palette.
  QPointer<TDockViewManager> paneAlive(pane);
  // QPointer turns null once its object is deleted, so these two can watch for the deferred
  // deletion.
  QPointer<TDockFloatForm> formAlive(&form);
  (void)pane->RemoveTab(*pane->ViewAt(1));
  (void)pane->RemoveTab(*def);
  // The palette leaves the manager at once, but it and its pane are only deleted when FreeRemoved
  // delivers the posted deletions.
  EXPECT_EQ(manager->FormCount(), 0);
  docktest::FreeRemoved();
  EXPECT_TRUE(paneAlive.isNull());
  EXPECT_TRUE(formAlive.isNull());
}

// With tabs 60 px wide at 4, 55 and 106, the first two overlap over x 55..63, so a press at x 60
// depends on which of them is active.
TEST_F(DockTest, APressSelectsTheTabDrawnOnTop) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc", "def", "ghi"}});
  TDockViewManager& pane = *form.PaneAt(0);
  // Tabs at 4, 55 and 106, each 60 wide.
  const struct {
    int x;
    int active_before;
    int active_after;
  } cases[] = {
      {20, 2, 0},   // only the first
      {60, 0, 0},   // first and second overlap; the active first lies on top
      {60, 1, 1},   // ... and the active second there
      {130, 1, 2},  // only the third
      {200, 2, 2},  // beside every tab
  };
  for (const auto& c : cases) {
    pane.SelectTab(c.active_before);
    // y = 10 lies inside the 19-px strip.
    const QPoint at = pane.mapToGlobal(QPoint(c.x, 10));
    Press(form, at);
    Release(form, at);
    EXPECT_EQ(pane.ActiveIndex(), c.active_after) << "x " << c.x;
    // A press and release at the same point select only; no drag is left in progress afterwards.
    EXPECT_EQ(pane.DragPart(), dtspNone);
  }
}

TEST_F(DockTest, ALowerPaneHasASplitterThatResizesTheViewAbove) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}, {"def"}});
  TDockViewManager& top = *form.PaneAt(0);
  TDockViewManager& lower = *form.PaneAt(1);
  EXPECT_TRUE(top.First());
  EXPECT_FALSE(lower.First());
  // The lower pane is 4 px taller than the first, and its arrow sits 4 px lower (6 against 2), so
  // its top 4 px are the splitter grip above its strip.
  EXPECT_EQ(top.height(), 19);
  EXPECT_EQ(lower.height(), 23);
  EXPECT_EQ(top.ArrowRect(), QRect(220 - 19, 2, 17, 15));
  EXPECT_EQ(lower.ArrowRect(), QRect(220 - 19, 6, 17, 15));
  // The lower pane starts below the first pane's strip and view, at 19 + 96 = 115.
  EXPECT_EQ(lower.geometry(), QRect(0, 19 + 96, 220, 23));
  EXPECT_EQ(form.ClientSize().height(), 19 + 96 + 23 + 96);

  // The same press on the first pane hits its tab.
  const QPoint onTopTab = top.mapToGlobal(QPoint(20, 2));
  Press(form, onTopTab);
  EXPECT_EQ(top.DragPart(), dtspTab);
  Release(form, onTopTab);

  TCustomDockView& above = *top.ActiveView();
  // y = 2 in the lower pane falls on the 4-px grip rather than the strip.
  const QPoint grip = lower.mapToGlobal(QPoint(100, 2));
  Press(form, grip);
  EXPECT_EQ(lower.DragPart(), dtspSplitter);
  MoveTo(form, grip + QPoint(0, 30));
  // A 30-px drag grows the view above from 96 to 126, moves the lower pane down by 30, and grows
  // the client by the same 30 px.
  EXPECT_EQ(above.height(), 96 + 30);
  EXPECT_EQ(lower.y(), 19 + 96 + 30);
  EXPECT_EQ(form.ClientSize().height(), 19 + 126 + 23 + 96);
  Release(form, grip + QPoint(0, 30));
  EXPECT_EQ(lower.DragPart(), dtspNone);
}

TEST_F(DockTest, TheMenuArrowIsDisabledWithoutAMenuAndOpensOne) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc"}});
  TDockViewManager& pane = *form.PaneAt(0);
  const QRect arrow = pane.ArrowRect();
  const auto arrowBlock = [&] {
    std::vector<uint32_t> px;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
      for (int x = arrow.left(); x <= arrow.right(); ++x) {
        const TColor32 c = *pane.Image().Seek(x, y);
        // Each pixel is packed as 0xRRGGBB, with alpha dropped, so whole blocks compare as plain
        // vectors.
        px.push_back(uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16);
      }
    }
    return px;
  };
  const std::vector<uint32_t> disabled = arrowBlock();
  // The disabled arrow is the disabled glyph over the strip.
  {
    // The disabled menu glyph is blended over a 17 x 15 block of button-face colour, the arrow's
    // size; only its middle pixel (8, 7) is compared with the pane's image.
    TMemoryGraphic expect(17, 15, SysColor32BtnFace);
    const TMemoryGraphic& glyph = AppearanceManager().GetMenuImage(gsDisabled);
    ASSERT_TRUE(expect.BlendImage(0, 0, 17, 15, glyph, 0, 0, LerpByteSingle, BlendKeep));
    const TColor32 got = *pane.Image().Seek(arrow.left() + 8, arrow.top() + 7);
    const TColor32 want = *expect.Seek(8, 7);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
  }
  const QPoint onArrow = pane.mapToGlobal(arrow.center());
  // With no popup menu set, the press and release on the arrow open no menu, so the picker is
  // never called.
  EXPECT_FALSE(testsupport::PickInNextMenu([](QMenu&) { return nullptr; },
                                           [&] {
                                             Press(form, onArrow);
                                             Release(form, onArrow);
                                           },
                                           /*MenuExpected=*/false, 300));

  QMenu menu;
  QAction* item = menu.addAction(QStringLiteral("item"));
  int picked = 0;
  QObject::connect(item, &QAction::triggered, [&] { ++picked; });
  // Giving the active view a menu redraws the arrow, so its pixels no longer match the disabled
  // glyph.
  pane.ActiveView()->SetPopupMenu(&menu);
  EXPECT_NE(arrowBlock(), disabled);
  TGlyphState whileOpen = gsDisabled;
  // The press alone opens the menu; the release is sent only after the item has been picked.
  EXPECT_TRUE(testsupport::PickInNextMenu(
      [&](QMenu& m) {
        // The arrow is drawn active for as long as its menu is open.
        whileOpen = pane.ArrowState();
        EXPECT_EQ(&m, &menu);
        return item;
      },
      [&] { Press(form, onArrow); }));
  Release(form, onArrow);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(whileOpen, gsActive);
  // It opened at the arrow's left below the pane.
  EXPECT_EQ(menu.pos().x(), pane.mapToGlobal(QPoint(arrow.left(), 0)).x());
}

TEST_F(DockTest, HidingTheLastShownViewHidesThePaletteOrCollapsesItsPane) {
  TDockFloatForm& single = NewForm({100, 100}, 220, {{"abc"}});
  TCustomDockView& only = *single.PaneAt(0)->ViewAt(0);
  // In a palette with one pane and one view, hiding that view hides the whole palette instead; the
  // view keeps Display true and reports ddsParentHide.
  only.SetDisplay(false);
  EXPECT_TRUE(single.isHidden());
  EXPECT_TRUE(only.Display());
  EXPECT_EQ(only.GetDisplayState(), dock::ddsParentHide);
  only.SetDisplay(true);
  EXPECT_TRUE(single.isVisible());

  TDockFloatForm& two = NewForm({400, 100}, 220, {{"abc"}, {"def", "ghi"}});
  TDockViewManager& lower = *two.PaneAt(1);
  // Another shown tab takes over.
  TCustomDockView& ghi = *lower.ViewAt(1);
  // "ghi" is the active tab, as the last one docked; hiding it makes "def" at index 0 active.
  ghi.SetDisplay(false);
  EXPECT_FALSE(ghi.Display());
  EXPECT_EQ(lower.ActiveIndex(), 0);
  // The last shown one folds its pane away instead.
  TCustomDockView& def = *lower.ViewAt(0);
  // "def" is now the lower pane's last shown tab, so the pane folds instead. The palette stays
  // visible because the first pane still shows its view.
  def.SetDisplay(false);
  EXPECT_TRUE(two.isVisible());
  EXPECT_TRUE(lower.IsCollapsed());
  EXPECT_TRUE(def.Display());
  EXPECT_FALSE(def.isVisible());
  EXPECT_EQ(def.GetDisplayState(), dock::ddsCollapsed);
  // The folded lower pane keeps only its 23 px of grip and strip.
  EXPECT_EQ(two.ClientSize().height(), 19 + 96 + 23);
  // Showing a hidden tab again selects it and unfolds the pane.
  ghi.SetDisplay(true);
  EXPECT_EQ(lower.ActiveView(), &ghi);
  EXPECT_FALSE(lower.IsCollapsed());
  EXPECT_TRUE(ghi.isVisible());
}

TEST_F(DockTest, DoubleClickingATabFoldsAndUnfoldsThePane) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc", "def"}});
  TDockViewManager& pane = *form.PaneAt(0);
  const QPoint tab = pane.mapToGlobal(QPoint(20, 10));
  DoubleClick(form, tab);
  EXPECT_TRUE(pane.IsCollapsed());
  EXPECT_TRUE(pane.ViewAt(0)->Collapsed());
  EXPECT_TRUE(pane.ViewAt(1)->Collapsed());
  EXPECT_FALSE(pane.ActiveView()->isVisible());
  // Folded, the pane is only its 19-px strip.
  EXPECT_EQ(form.ClientSize().height(), 19);
  DoubleClick(form, tab);
  EXPECT_FALSE(pane.IsCollapsed());
  EXPECT_EQ(form.ClientSize().height(), 19 + 96);
  // Beside the tabs nothing folds.
  DoubleClick(form, pane.mapToGlobal(QPoint(180, 10)));
  EXPECT_FALSE(pane.IsCollapsed());
  // Selecting a tab always unfolds its view.
  pane.SetCollapsed(true);
  pane.SelectTab(0);
  EXPECT_FALSE(pane.ViewAt(0)->Collapsed());
  EXPECT_TRUE(pane.ViewAt(0)->isVisible());
}

TEST_F(DockTest, AViewThatGoesLeavesItsPaneAndAPaletteThatGoesKeepsItsViews) {
  TDockFloatForm& form = NewForm({100, 100}, 220, {{"abc", "def"}});
  TDockViewManager& pane = *form.PaneAt(0);
  // Erasing the unique_ptr destroys "def"; its pane drops the tab and makes the remaining "abc"
  // active.
  views.erase(views.begin() + 1);  // "def", the active one
  ASSERT_EQ(pane.TabCount(), 1);
  EXPECT_EQ(pane.ActiveIndex(), 0);
  EXPECT_TRUE(pane.ViewAt(0)->isVisible());

  // Freeing the palette lets its views go undocked, unharmed.
  TCustomDockView& abc = *views[0];
  // RemoveForm only schedules the palette for deletion, so FreeRemoved is needed before its views
  // are undocked.
  manager->RemoveForm(&form);
  docktest::FreeRemoved();
  // "abc" is still owned by the fixture's views list, so it survives the palette, undocked and
  // with its caption intact.
  EXPECT_EQ(abc.Manager(), nullptr);
  EXPECT_EQ(abc.parentWidget(), nullptr);
  EXPECT_EQ(abc.Caption(), QStringLiteral("abc"));
}

}  // namespace
