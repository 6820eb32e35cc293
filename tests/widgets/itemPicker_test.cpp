/*
 * Drives the item picker buttons with real clicks and mouse moves on a shown top-level Recorder
 * window. It covers radio groups and the allow-all-up switch, the group-0 rule, the drop part of
 * icon-and-drop and drop-only pickers, the disabled look with click pass-through, glyph placement,
 * hover tracking, pop-up menus, and image buttons built from a raster or PNG picture. Each test
 * builds a Fixture and parents its pickers to the fixture's top widget, which owns and deletes
 * them as their Qt parent. It shows the window and only then sends input, because clicks are
 * mapped to screen coordinates through Fixture::Screen. CountingPicker overrides DropDown so that
 * drop openings are counted and whether they stay open is set by the test, with no real pop-up.
 */
#include "gui/widgets/itemPicker.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "main/raster/tmtc.h"
#include "main/ui/appearance.h"
#include "main/ui/glyphManager.h"
#include "support/inputRecorder.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace item_picker_test {
namespace {

using testsupport::ClickAt;
using testsupport::Recorder;
using testsupport::SendMouse;

// A picker that counts its drop-part openings.
class CountingPicker : public TItemButton {
 public:
  using TItemButton::TItemButton;
  // Counts every DropDown call; the tests compare it after each click to tell which presses
  // reached the drop part.
  int drops = 0;
  // Returned by DropDown. With true the picker still reports GetPopup after the click; with false
  // it no longer does, as the tests check.
  bool stayOpen = true;

 protected:
  // The int32_t argument is ignored; the override only counts and reports, and opens nothing.
  bool DropDown(int32_t) override {
    ++drops;
    return stayOpen;
  }
};

// app is declared before top, so it is constructed first and destroyed last, and the application
// outlives the window and its pickers.
struct Fixture {
  testsupport::QtAppFirst app;
  Recorder top;
  // top sits at 100,100 on screen, 300 by 120; every picker geometry below is in top's
  // coordinates.
  Fixture() { top.setGeometry(100, 100, 300, 120); }
  void Show() {
    top.show();
    // Lets the show and layout events run before any click, so mapToGlobal and hit testing see the
    // placed window.
    QCoreApplication::processEvents();
  }
  // Maps a point in top to global coordinates, the form that ClickAt and SendMouse take.
  QPoint Screen(int x, int y) { return top.mapToGlobal(QPoint(x, y)); }
  void Click(int x, int y) { ClickAt(top, Screen(x, y)); }
};

// Three group-1 pickers sit at x 10, 50 and 90, each 30 wide, so clicks at x 20 and 60 hit the
// first and the second. other, in group 2 at x 200, checks that groups are kept apart.
TEST(ItemPicker, RadioGroupReleasesTheOthersAndAllowAllUpLetsTheLastGo) {
  Fixture f;
  std::vector<TItemButton*> pickers;
  std::vector<int> downs(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto* p = new TItemButton(&f.top);
    p->setGeometry(10 + i * 40, 10, 30, 30);
    p->SetGroupIndex(1);
    // Each lambda captures its own i by value, so downs counts presses per picker.
    p->OnDown = [&downs, i](TItemPicker&) { ++downs[size_t(i)]; };
    pickers.push_back(p);
  }
  // Another group of the same parent is left alone.
  auto* other = new TItemButton(&f.top);
  other->setGeometry(200, 10, 30, 30);
  other->SetGroupIndex(2);
  other->SetDown(true);
  f.Show();

  f.Click(20, 20);
  f.Click(60, 20);
  EXPECT_FALSE(pickers[0]->GetDown());
  EXPECT_TRUE(pickers[1]->GetDown());
  EXPECT_FALSE(pickers[2]->GetDown());
  EXPECT_TRUE(other->GetDown());
  EXPECT_EQ(downs, (std::vector<int>{1, 1, 0}));  // the released one heard nothing
  // Pressed again it stays down and says so once more.
  f.Click(60, 20);
  EXPECT_TRUE(pickers[1]->GetDown());
  EXPECT_EQ(downs, (std::vector<int>{1, 2, 0}));
  // A down picker draws its edge in the highlight colour.
  EXPECT_EQ(pickers[1]->GetColors().Edge, SysColor32Highlight);

  // Allowing all up on one picker gives it to the group (not to group 2).
  pickers[2]->SetAllowAllUp(true);
  // SetAllowAllUp on pickers[2] spreads to every member of its group, as the checks on pickers 0
  // and 1 show, but not to other in group 2.
  EXPECT_TRUE(pickers[0]->GetAllowAllUp());
  EXPECT_TRUE(pickers[1]->GetAllowAllUp());
  EXPECT_FALSE(other->GetAllowAllUp());
  // With all up allowed, pressing the picker that is already down releases it; OnDown still fires,
  // taking index 1's count from 2 to 3.
  f.Click(60, 20);
  EXPECT_FALSE(pickers[1]->GetDown());
  EXPECT_EQ(downs, (std::vector<int>{1, 3, 0}));
  for (TItemButton* p : pickers)
    EXPECT_FALSE(p->GetDown());
}

// A picker left at group index 0 cannot stay down: SetDown(true) and a click both leave it up,
// though the click still fires OnDown once.
TEST(ItemPicker, GroupZeroIsNeverDown) {
  Fixture f;
  auto* p = new TItemButton(&f.top);
  p->setGeometry(10, 10, 30, 30);
  int downs = 0;
  p->OnDown = [&downs](TItemPicker&) { ++downs; };
  f.Show();
  p->SetDown(true);
  EXPECT_FALSE(p->GetDown());
  f.Click(20, 20);
  EXPECT_FALSE(p->GetDown());
  EXPECT_EQ(downs, 1);
  // A grouped picker that goes back to group 0 is up.
  p->SetGroupIndex(3);
  p->SetDown(true);
  EXPECT_TRUE(p->GetDown());
  p->SetGroupIndex(0);
  EXPECT_FALSE(p->GetDown());
}

// Three 40 by 24 CountingPickers: iconDrop of type ipIconDrop, drop of type ipDrop, and icon at
// its default type, which the last click shows has no drop part.
TEST(ItemPicker, DropPartOpensOnlyWhereTheTypeHasIt) {
  Fixture f;
  auto* iconDrop = new CountingPicker(&f.top);
  iconDrop->setGeometry(10, 10, 40, 24);
  auto* drop = new CountingPicker(&f.top);
  drop->setGeometry(100, 10, 40, 24);
  auto* icon = new CountingPicker(&f.top);
  icon->setGeometry(200, 10, 40, 24);
  f.Show();
  iconDrop->SetPickerType(ipIconDrop);
  drop->SetPickerType(ipDrop);
  int clicks = 0;
  iconDrop->OnClick = [&clicks](TItemPicker&) { ++clicks; };

  // The drop part of an icon-and-drop picker is its columns 32 to 38.
  struct Case {
    int x;
    int drops;
  };
  // Each case is a click x in top's coordinates and the running drops count expected after it.
  // Picker-local x 31 misses the drop part, 32 and 38 hit it, 39 lies past it and 5 is on the icon
  // part, giving 0, 1, 2, 2, 2.
  const Case cases[] = {{10 + 31, 0}, {10 + 32, 1}, {10 + 38, 2}, {10 + 39, 2}, {10 + 5, 2}};
  for (const Case& c : cases) {
    f.Click(c.x, 20);
    EXPECT_EQ(iconDrop->drops, c.drops) << c.x;
  }
  // The presses on the icon part are clicks; those that opened the drop
  // part are not.
  EXPECT_EQ(clicks, 3);
  // stayOpen is true, so the last drop opening left the popup flag set, and the edge is drawn in
  // the highlight colour while it is open.
  EXPECT_TRUE(iconDrop->GetPopup());
  EXPECT_EQ(iconDrop->GetColors().Edge, SysColor32Highlight);

  // A drop-only picker opens wherever it is pressed: picker-local x 5 and 35 both count, 2 in all.
  // The icon-only picker counts none, even at x 35.
  f.Click(100 + 5, 20);
  f.Click(100 + 35, 20);
  EXPECT_EQ(drop->drops, 2);
  f.Click(200 + 35, 20);
  EXPECT_EQ(icon->drops, 0);
}

// A grouped picker's down handler sees a press on the drop part as one (the
// tool buttons decide by it whether an Alt-click cycles); a press on the icon
// part is none.
TEST(ItemPicker, DownHandlerSeesAPressOnTheDropPartAsAPopup) {
  Fixture f;
  auto* iconDrop = new CountingPicker(&f.top);
  iconDrop->setGeometry(10, 10, 40, 24);
  auto* drop = new CountingPicker(&f.top);
  drop->setGeometry(100, 10, 40, 24);
  // A real glyph button with a menu, not the counting override, so its drop part takes the
  // button's own pop-up path.
  auto* glyph = new TQrGlyphButton(&f.top);
  glyph->setGeometry(200, 10, 40, 24);
  QMenu menu;
  menu.addAction("一");
  // Closes the menu on the next event-loop turn once it is about to show, so the click returns
  // instead of waiting on the open menu.
  QObject::connect(&menu, &QMenu::aboutToShow,
                   [&menu] { QTimer::singleShot(0, &menu, [&menu] { menu.close(); }); });
  f.Show();
  iconDrop->SetPickerType(ipIconDrop);
  drop->SetPickerType(ipDrop);
  glyph->SetPickerType(ipIconDrop);
  glyph->SetPopupMenu(&menu);
  std::vector<std::pair<TItemPicker*, bool>> seen;
  for (TItemPicker* p : {static_cast<TItemPicker*>(iconDrop), static_cast<TItemPicker*>(drop),
                         static_cast<TItemPicker*>(glyph)}) {
    p->SetGroupIndex(7);
    // Records which picker fired and whether it reported the popup flag at the moment OnDown ran.
    p->OnDown = [&seen](TItemPicker& ASender) { seen.emplace_back(&ASender, ASender.GetPopup()); };
  }
  // Both counting pickers close at once, so GetPopup must be false again after each click, as the
  // loop checks.
  iconDrop->stayOpen = false;
  drop->stayOpen = false;
  struct Case {
    const char* name;
    int x;
    TItemPicker* picker;
    bool popup;
  };
  // Picker-local x 5 is on the icon part and 35 on the drop part, which is columns 32 to 38 of a
  // 40-wide icon-and-drop picker. The drop-only picker reports a popup wherever it is pressed.
  const Case cases[] = {
      {"icon part", 10 + 5, iconDrop, false},       {"drop part", 10 + 35, iconDrop, true},
      {"icon part again", 10 + 5, iconDrop, false}, {"drop-only picker", 100 + 5, drop, true},
      {"menu button's drop part", 200 + 35, glyph, true},
      {"menu button's icon part", 200 + 5, glyph, false},
  };
  for (const Case& c : cases) {
    // seen is cleared per case, so each click must call OnDown exactly once.
    seen.clear();
    f.Click(c.x, 20);
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].first, c.picker) << c.name;
    EXPECT_EQ(seen[0].second, c.popup) << c.name;
    // Once the drop part has closed, the flag is down again.
    EXPECT_FALSE(c.picker->GetPopup()) << c.name;
  }
}

TEST(ItemPicker, DisabledPickerIsGreyAndLetsClicksThroughToItsParent) {
  Fixture f;
  // A widget under the button's right half, made first so it lies beneath.
  auto* beneath = new Recorder;
  beneath->setParent(&f.top);
  // beneath covers x 25 to 54 and the button x 10 to 39, so they overlap on 25 to 39. The click at
  // x 30 lands there, at beneath-local (5,15): 30 - 25 = 5 and 25 - 10 = 15.
  beneath->setGeometry(25, 10, 30, 30);
  auto* b = new TQrGlyphButton(&f.top);
  b->setGeometry(10, 10, 30, 30);
  b->SetGlyphType(qgZoom);
  b->SetGroupIndex(1);
  int clicks = 0;
  b->OnClick = [&clicks](TItemPicker&) { ++clicks; };
  f.Show();
  // Disabled after showing; the clicks that follow must pass through the button.
  b->setEnabled(false);
  f.Click(20, 25);
  f.Click(30, 25);
  // The click at x 20 reaches top itself and the one at x 30 reaches beneath, so the disabled
  // button takes neither.
  EXPECT_EQ(f.top.presses, std::vector<QPoint>{QPoint(20, 25)});
  EXPECT_EQ(beneath->presses, std::vector<QPoint>{QPoint(5, 15)});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->GetDown());
  // Disabled glyphs come from the glyph manager's gsDisabled set, and the icon colour becomes the
  // grey text colour.
  EXPECT_EQ(b->GetGlyphImage(), &GlyphManager().GetGlyphs(qgZoom, gsDisabled));
  EXPECT_EQ(b->GetColors().IconGlyph, SysColor32GrayText);

  b->setEnabled(true);
  f.Click(20, 25);
  // Enabled again, the button takes the press, so top's record stays at one; being in group 1, the
  // button also stays down.
  EXPECT_EQ(f.top.presses.size(), 1u);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->GetDown());
}

// A 30 by 30 glyph button places its 24 by 24 glyph with a 3-pixel inset on each side: (30 - 24) /
// 2 = 3.
TEST(ItemPicker, GlyphSitsAtThreeThreeOfAThirtyPixelButton) {
  Fixture f;
  auto* b = new TQrGlyphButton(&f.top);
  b->setGeometry(10, 10, 30, 30);
  f.Show();
  b->SetGlyphType(qgOptDst);
  const TMemoryGraphic& image = *b->GetDisplayImage();
  ASSERT_EQ(image.Width(), 30);
  const TColor32 back = b->GetColors().IconBack;
  // The expected glyph is the gsNone glyph blended onto a 24 by 24 square of the button's icon
  // background, then compared pixel by pixel at offset (3,3).
  TMemoryGraphic want(24, 24, back);
  ASSERT_TRUE(want.BlendImage(0, 0, 24, 24, GlyphManager().GetGlyphs(qgOptDst, gsNone), 0, 0,
                              LerpByteSingle, BlendKeep));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      ASSERT_EQ(image.GetPixelClamped(3 + x, 3 + y), want.GetPixelClamped(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(image.GetPixelClamped(2, 15), back);  // the work surface around the glyph
  // Column 27 is the first one past the glyph's right edge, 3 + 24.
  EXPECT_EQ(image.GetPixelClamped(27, 15), back);
}

TEST(ItemPicker, HoverFollowsThePartAndLeavesTheSiblings) {
  Fixture f;
  auto* a = new TQrGlyphButton(&f.top);
  a->setGeometry(10, 10, 40, 24);
  auto* b = new TQrGlyphButton(&f.top);
  b->setGeometry(100, 10, 30, 30);
  f.Show();
  a->SetPickerType(ipIconDrop);
  // Moves are sent to top at screen points; picker-local x 35 lies in a's drop part.
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.Screen(10 + 35, 20));
  EXPECT_EQ(a->GetHover(), TItemPickerParts::Of(ippDrop));
  EXPECT_EQ(a->GetColors().DropBack, SysColor32HighlightText);
  // With only the drop part hovered, the icon glyph keeps its gsNone look; hovering the icon part
  // switches it to gsActive. qgPencil4 is the glyph a has without SetGlyphType.
  EXPECT_EQ(a->GetGlyphImage(), &GlyphManager().GetGlyphs(qgPencil4, gsNone));
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.Screen(10 + 10, 20));
  EXPECT_EQ(a->GetHover(), TItemPickerParts::Of(ippIcon));
  EXPECT_EQ(a->GetGlyphImage(), &GlyphManager().GetGlyphs(qgPencil4, gsActive));
  // Screen x 110 is inside b, so a loses its hover entirely and b shows its icon part hovered.
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.Screen(110, 20));
  EXPECT_TRUE(a->GetHover().Empty());
  EXPECT_EQ(b->GetHover(), TItemPickerParts::Of(ippIcon));
}

TEST(ItemPicker, GlyphButtonMenuOpensBelowItAfterTheClick) {
  Fixture f;
  auto* b = new TQrGlyphButton(&f.top);
  b->setGeometry(10, 10, 40, 24);
  QMenu menu;
  menu.addAction("一");
  menu.addAction("二");
  b->SetPopupMenu(&menu);
  std::vector<std::string> log;
  // Logs whether the popup flag was set when the click fired, to pin down the order of click and
  // menu.
  b->OnClick = [&log, b](TItemPicker&) { log.push_back(b->GetPopup() ? "click, open" : "click"); };
  QPoint shownAt;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    log.push_back(b->GetPopup() ? "menu, open" : "menu");
    // The position is read on the next turn, once the menu has been placed, and then the menu is
    // closed.
    QTimer::singleShot(0, &menu, [&] {
      shownAt = menu.pos();
      menu.close();
    });
  });
  f.Show();
  // An icon-only button has no drop part.
  f.Click(10 + 35, 20);
  EXPECT_EQ(log, std::vector<std::string>{"click"});
  log.clear();
  b->SetPickerType(ipIconDrop);
  f.Click(10 + 35, 20);
  // On the drop part the click fires first with the popup flag already set, and then the menu
  // shows, still flagged.
  EXPECT_EQ(log, (std::vector<std::string>{"click, open", "menu, open"}));
  // The menu opens at the button's bottom-left corner: local (10, 10 + 24).
  EXPECT_EQ(shownAt, f.Screen(10, 34));
  // Once the menu has closed, the flag is cleared.
  EXPECT_FALSE(b->GetPopup());
}

TEST(ItemPicker, ImageButtonDerivesItsActiveAndDisabledLooks) {
  testsupport::EnsureQtApp();
  // A 2 by 1 picture: one opaque black pixel and one white pixel.
  TMTC picture(2, 1);
  ASSERT_TRUE(CDibCore::IsValid(&picture));
  picture.pixelAt(0, 0)->all = 0xFF000000u;  // black, opaque
  picture.pixelAt(1, 0)->all = 0xFFFFFFFFu;  // white
  TQrImageButton b;
  ASSERT_TRUE(b.SetImage(picture));
  // The active image tints by darkness: black becomes the opaque highlight colour and white the
  // same colour with alpha 0.
  TColor32 hi = SysColor32Highlight;
  EXPECT_EQ(b.GetImageActive().GetPixelClamped(0, 0), hi);
  hi.a = 0;
  EXPECT_EQ(b.GetImageActive().GetPixelClamped(1, 0), hi);
  // The disabled image paints dark pixels in the grey text colour; the normal image keeps the
  // source pixels.
  EXPECT_EQ(b.GetImageDisabled().GetPixelClamped(0, 0), SysColor32GrayText);
  EXPECT_EQ(b.GetImageNormal().GetPixelClamped(1, 0), Color32White);
  EXPECT_EQ(b.GetIconImage(), &b.GetImageNormal());
  b.setEnabled(false);
  // GetIconImage follows the enabled state, switching from the normal to the disabled image.
  EXPECT_EQ(b.GetIconImage(), &b.GetImageDisabled());
  // An image without pixels changes nothing.
  EXPECT_FALSE(b.SetImage(TMTC()));
  // Width 2 shows that the earlier picture was kept.
  EXPECT_EQ(b.GetImageNormal().Width(), 2);
}

TEST(ItemPicker, ImageButtonTakesAPngPicture) {
  testsupport::EnsureQtApp();
  TColor32 hi = SysColor32Highlight;
  TColor32 clearHi = hi;
  clearHi.a = 0;
  TColor32 halfHi = hi;
  halfHi.a = 128;  // (255 - 0) * 128 / 255
  struct Case {
    const char* name;
    bool hasAlpha;
    TColor32 black, white;  // the two pixels of the picture
    TColor32 activeBlack, activeWhite;
  };
  // Opaque pixels give the same result with or without an alpha channel; a half-transparent black
  // pixel carries its alpha 128 into the active tint.
  const Case cases[] = {
      {"no transparency: opaque", false, Color32Black, Color32White, hi, clearHi},
      {"with alpha: opaque pixels", true, Color32Black, Color32White, hi, clearHi},
      {"with alpha: half transparent black", true, MakeColor32(0, 0, 0, 128), Color32White, halfHi,
       clearHi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPngImage png;
    png.Width = 2;
    png.Height = 1;
    png.HasAlpha = c.hasAlpha;
    png.Pixels = {c.black, c.white};
    TQrImageButton b;
    ASSERT_TRUE(b.SetImage(png));
    EXPECT_EQ(b.GetImageNormal().Width(), 2);
    EXPECT_EQ(b.GetImageNormal().Height(), 1);
    EXPECT_EQ(b.GetImageNormal().GetPixelClamped(1, 0), Color32White);
    EXPECT_EQ(b.GetImageActive().GetPixelClamped(0, 0), c.activeBlack);
    EXPECT_EQ(b.GetImageActive().GetPixelClamped(1, 0), c.activeWhite);
    TColor32 grey = SysColor32GrayText;
    // The disabled pixel takes the active pixel's alpha, so opaque black gives opaque grey and
    // half-transparent black gives grey at 128.
    grey.a = c.activeBlack.a;
    EXPECT_EQ(b.GetImageDisabled().GetPixelClamped(0, 0), grey);
    EXPECT_EQ(b.GetIconImage(), &b.GetImageNormal());
  }

  // A picture without pixels changes nothing.
  TQrImageButton b;
  TPngImage one;
  one.Width = one.Height = 1;
  one.Pixels = {Color32Black};
  ASSERT_TRUE(b.SetImage(one));
  TPngImage short_;
  short_.Width = 4;
  short_.Height = 4;
  // Three pixels for a 4 by 4 picture, which needs 16, is refused just like an empty picture.
  short_.Pixels.assign(3, Color32Black);
  EXPECT_FALSE(b.SetImage(short_));
  EXPECT_FALSE(b.SetImage(TPngImage()));
  // The accepted 1 by 1 black picture stays: width 1, with an active pixel of opaque highlight.
  EXPECT_EQ(b.GetImageNormal().Width(), 1);
  EXPECT_EQ(b.GetImageActive().GetPixelClamped(0, 0), hi);
}

}  // namespace
}  // namespace item_picker_test
