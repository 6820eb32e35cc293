/*
 * Checks the two colour cell models behind the tool window's colour swatches.
 * TPickerColorCellModel shows one selected colour, optionally with an initial colour in its upper
 * half. TTwinColorCellModel shows overlapping foreground and background squares with a swap
 * corner. Both draw into the image returned by Image(), report edits through OnChange followed by
 * OnPaint, and hit-test points with free functions that take only the cell size. The twin model
 * also tracks an active part, raising OnActivePartChange, and can preview a pickup colour for
 * either square until an End call commits it.
 */
#include "main/toolwindow/colorCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/ui/appearance.h"

namespace {

// Channels run 0..1, so Rgb(1, 0, 0) is pure red.
TColorPickerValue Rgb(float r, float g, float b) {
  return RGBToPickerColor(r, g, b);
}

// MakeColor32 takes blue first; this helper reads in red, green, blue order and is fully opaque.
TColor32 Opaque(uint8_t r, uint8_t g, uint8_t b) {
  return MakeColor32(b, g, r, 255);
}

// The events of a cell in the order they came: c change, a active-part
// change, p paint.
struct Recorder {
  std::string log;
  void Attach(TCustomColorCellModel& m) {
    // The lambdas capture this, so the Recorder must outlive the model's use of them.
    m.OnChange = [this] { log += 'c'; };
    m.OnPaint = [this] { log += 'p'; };
  }
  // Swaps the log out so each check sees only the events since the previous Take.
  std::string Take() {
    std::string s;
    s.swap(log);
    return s;
  }
};

TEST(PickerColorCellParts, ByPointSizeAndInitialHalf) {
  struct Case {
    int32_t w, h;
    bool initial;
    TPoint p;
    TPickerColorCellPart part;
  };
  // A 56 x 56 cell has a 2 px border, so its inside is 2..53; the split sits at 56 / 2 = 28, so y
  // 27 is the initial colour and y 28 the selected one.
  const Case cases[] = {
      // 56 x 56 with the initial colour: the upper half is the old colour.
      {56, 56, true, {30, 27}, pccInitialColor},
      {56, 56, true, {30, 28}, pccSelectColor},
      {56, 56, true, {2, 2}, pccInitialColor},
      {56, 56, true, {1, 30}, pccNonClient},
      {56, 56, true, {30, 1}, pccNonClient},
      {56, 56, true, {54, 54}, pccSelectColor},
      {56, 56, true, {55, 30}, pccNonClient},
      {56, 56, true, {30, 55}, pccNonClient},
      // Without it every inner point is the selected colour.
      {56, 56, false, {30, 2}, pccSelectColor},
      {56, 56, false, {0, 0}, pccNonClient},
      // An odd height: the split is height div 2.
      {20, 21, true, {5, 9}, pccInitialColor},
      {20, 21, true, {5, 10}, pccSelectColor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickerColorCellPartAt(c.w, c.h, c.initial, c.p), c.part)
        << c.w << "x" << c.h << " initial " << c.initial << " at " << c.p.x << "," << c.p.y;
  }
}

TEST(PickerColorCellModel, DrawsBevelOutlineAndTheTwoColoursInRows) {
  TPickerColorCellModel m;
  m.SetHasParent(true);
  m.SetDrawInitialColor(true);
  m.SetInitialColor(Rgb(1, 0, 0));
  m.SetSelectColor(Rgb(0, 0, 1));
  m.SetSize(56, 56);
  const TMemoryGraphic& g = *m.Image();
  ASSERT_EQ(g.Width(), 56);
  ASSERT_EQ(g.Height(), 56);
  // The outer ring is the bevel, with shadow on the top and left edges and highlight on the bottom
  // and right; the ring inside it is the window frame.
  EXPECT_EQ(*g.Seek(10, 0), SysColor32BtnShadow);
  EXPECT_EQ(*g.Seek(0, 10), SysColor32BtnShadow);
  EXPECT_EQ(*g.Seek(10, 55), SysColor32BtnHighlight);
  EXPECT_EQ(*g.Seek(55, 10), SysColor32BtnHighlight);
  EXPECT_EQ(*g.Seek(10, 1), SysColor32WindowFrame);
  EXPECT_EQ(*g.Seek(54, 30), SysColor32WindowFrame);
  // Rows 2 to 27 the initial colour, 28 to 53 the selected one.
  for (int32_t y = 2; y <= 53; ++y) {
    const TColor32 want = y <= 27 ? Opaque(255, 0, 0) : Opaque(0, 0, 255);
    EXPECT_EQ(*g.Seek(2, y), want) << "row " << y;
    EXPECT_EQ(*g.Seek(53, y), want) << "row " << y;
  }
  EXPECT_EQ(*g.Seek(30, 54), SysColor32WindowFrame);

  // Without the initial colour the whole inside is the selected colour.
  m.SetDrawInitialColor(false);
  EXPECT_EQ(*m.Image()->Seek(30, 2), Opaque(0, 0, 255));
}

TEST(PickerColorCellModel, ADisabledCellIsCoveredWholeUpperHalfIncluded) {
  TPickerColorCellModel m;
  m.SetDrawInitialColor(true);
  m.SetInitialColor(Rgb(1, 0, 0));
  m.SetSelectColor(Rgb(0, 0, 1));
  m.SetSize(56, 56);
  m.SetEnabled(false);
  const TMemoryGraphic& g = *m.Image();
  // Disabled drawing blends every pixel toward the two-thirds face colour, weighted by that
  // colour's alpha / 255, and keeps the pixel's own alpha; the expected values are built the same
  // way.
  const float w = SysColor32BtnFaceTwoThirds.a / 255.0f;
  const auto cover = [w](TColor32 under) {
    TColor32 c = LerpColor32(under, SysColor32BtnFaceTwoThirds, w);
    c.a = under.a;
    return c;
  };
  EXPECT_EQ(*g.Seek(30, 10), cover(Opaque(255, 0, 0)));
  EXPECT_EQ(*g.Seek(30, 40), cover(Opaque(0, 0, 255)));
  EXPECT_EQ(*g.Seek(10, 0), cover(SysColor32BtnShadow));
  EXPECT_EQ(*g.Seek(55, 55), cover(SysColor32BtnHighlight));
  // Tiny cells draw on a 6 x 6 surface at least.
  m.SetSize(2, 3);
  EXPECT_EQ(m.Image()->Width(), 6);
  EXPECT_EQ(m.Image()->Height(), 6);
}

TEST(PickerColorCellModel, ChangesNotifyOnlyWhatTheyShould) {
  TPickerColorCellModel m;
  Recorder r;
  r.Attach(m);
  // Setting the value a new cell already holds fires nothing; a real change fires OnChange, then
  // OnPaint, giving "cp".
  m.SetSelectColor(TColorPickerValue{});  // black as created
  EXPECT_EQ(r.Take(), "");
  m.SetSelectColor(Rgb(0.5f, 0.25f, 1));
  EXPECT_EQ(r.Take(), "cp");
  // A new axis order alone counts as a change.
  TColorPickerValue v = m.GetSelectColor();
  v.space = cpHSL;
  m.SetSelectColor(v);
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(m.GetSelectColor().space, cpHSL);
  m.SetPickupColor(Rgb(0, 1, 0));
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(m.GetPickupColor().rgb[1], 1.0f);
  // The initial colour and its flag redraw without a change event.
  m.SetInitialColor(Rgb(1, 1, 0));
  EXPECT_EQ(r.Take(), "p");
  m.SetInitialColor(Rgb(1, 1, 0));
  // Clearing the flag here raises no event, while setting it again raises a paint.
  m.SetDrawInitialColor(false);
  EXPECT_EQ(r.Take(), "");
  m.SetDrawInitialColor(true);
  EXPECT_EQ(r.Take(), "p");
  m.SetEnabled(false);
  EXPECT_EQ(r.Take(), "p");
}

TEST(PickerColorCellModel, APressOpensTheDialogOnTheColoursOnlyWhenAllowed) {
  TPickerColorCellModel m;
  m.SetSize(56, 56);
  EXPECT_TRUE(m.GetCallPickerDialog());
  // A press inside the border opens the picker dialog; one on the border at x = 1 does not, and no
  // press does once calling the dialog is turned off.
  EXPECT_TRUE(m.PressOpensDialog({30, 30}));
  EXPECT_FALSE(m.PressOpensDialog({1, 30}));
  m.SetCallPickerDialog(false);
  EXPECT_FALSE(m.PressOpensDialog({30, 30}));
}

TEST(TwinColorCellParts, ThirtyByThirty) {
  // At 30 x 30 each square is 20 px, two thirds of the side, and the swap corner is 10 px, one
  // third; the rectangles are half-open, so x1 and y1 lie outside.
  const TTwinColorCellRects r = TwinColorCellRects(30, 30);
  EXPECT_EQ(
      (std::vector<int32_t>{r.foreground.x0, r.foreground.y0, r.foreground.x1, r.foreground.y1}),
      (std::vector<int32_t>{0, 0, 20, 20}));
  EXPECT_EQ(
      (std::vector<int32_t>{r.background.x0, r.background.y0, r.background.x1, r.background.y1}),
      (std::vector<int32_t>{10, 10, 30, 30}));
  EXPECT_EQ((std::vector<int32_t>{r.exchange.x0, r.exchange.y0, r.exchange.x1, r.exchange.y1}),
            (std::vector<int32_t>{20, 0, 30, 10}));
  struct Case {
    TPoint p;
    TTwinColorCellPart part;
  };
  // Where the squares overlap, the foreground wins; (25, 10) falls just below the corner's
  // half-open bottom edge and hits the background.
  const Case cases[] = {
      {{0, 0}, tccForegroundColor},   {{15, 15}, tccForegroundColor},  // in both squares
      {{19, 19}, tccForegroundColor}, {{20, 19}, tccBackgroundColor},
      {{25, 25}, tccBackgroundColor}, {{29, 29}, tccBackgroundColor},
      {{20, 0}, tccExchangeColor},    {{29, 9}, tccExchangeColor},
      {{25, 10}, tccBackgroundColor}, {{5, 25}, tccNonClient},
      {{30, 5}, tccNonClient},        {{-1, 5}, tccNonClient},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwinColorCellPartAt(30, 30, c.p), c.part) << c.p.x << "," << c.p.y;
  }
  // The swap glyph needs room: a side of 30 or 32 is too small, and 33 x 33 is enough.
  EXPECT_FALSE(TwinColorCellShowsGlyph(30, 30));
  EXPECT_FALSE(TwinColorCellShowsGlyph(30, 60));
  EXPECT_FALSE(TwinColorCellShowsGlyph(60, 32));
  EXPECT_TRUE(TwinColorCellShowsGlyph(33, 33));
}

// The active-part callback writes into the same log, so tests see a, c and p in the order they
// fired.
struct TwinFixture : ::testing::Test {
  TTwinColorCellModel m;
  Recorder r;
  std::string active;
  TwinFixture() {
    m.SetHasParent(true);
    m.SetSize(30, 30);
    r.Attach(m);
    m.OnActivePartChange = [this] { r.log += 'a'; };
  }
};

TEST_F(TwinFixture, StartsBlackOverWhiteWithTheForegroundActive) {
  // A new twin cell starts active, with the foreground selected and no pickup status bits.
  EXPECT_TRUE(m.GetActivate());
  EXPECT_EQ(m.GetActivePart(), tccForegroundColor);
  EXPECT_EQ(m.GetStatus(), 0);
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 0, 0));
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(255, 255, 255));
}

TEST_F(TwinFixture, ClicksActivateTheSquaresAndTheCornerSwaps) {
  m.SetForegroundColor(Rgb(1, 0, 0));
  r.Take();
  m.LeftButtonDown({25, 25});
  EXPECT_EQ(m.GetActivePart(), tccBackgroundColor);
  // Activating another square fires the active-part event and a repaint, but no change event.
  EXPECT_EQ(r.Take(), "ap");
  m.LeftButtonDown({25, 25});  // already active
  EXPECT_EQ(r.Take(), "");
  // The select colour is the active part's.
  EXPECT_EQ(m.GetSelectColor().rgb[1], 1.0f);
  m.SetSelectColor(Rgb(0, 1, 0));
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(0, 255, 0));
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(255, 0, 0));
  // The corner of a 30 x 30 cell swaps although no glyph is drawn there.
  m.LeftButtonDown({25, 5});
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 255, 0));
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(255, 0, 0));
  EXPECT_EQ(m.GetActivePart(), tccBackgroundColor);
  m.LeftButtonDown({5, 25});  // no part
  EXPECT_EQ(r.Take(), "");
}

TEST_F(TwinFixture, DeactivatedSquaresIgnoreClicksWhileTheCornerStillSwaps) {
  // Deactivating drops the active part to tccNonClient silently; square clicks and SetActivePart
  // are ignored until the cell is reactivated.
  m.SetActivate(false);
  EXPECT_EQ(m.GetActivePart(), tccNonClient);
  EXPECT_EQ(r.Take(), "");  // no event
  m.LeftButtonDown({25, 25});
  m.SetActivePart(tccBackgroundColor);
  EXPECT_EQ(m.GetActivePart(), tccNonClient);
  EXPECT_EQ(r.Take(), "");
  m.LeftButtonDown({25, 5});
  EXPECT_EQ(r.Take(), "cp");
  // Black foreground and white background have swapped, so the foreground now reads white.
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(255, 255, 255));
  // Without an active part the select colour is the foreground.
  EXPECT_EQ(m.GetSelectColor().rgb[0], 1.0f);
  // Back on, the foreground becomes active with its event.
  m.SetActivate(true);
  EXPECT_EQ(m.GetActivePart(), tccForegroundColor);
  EXPECT_EQ(r.Take(), "ap");
  // With the foreground active, a double click on it opens the dialog, while one on the background
  // square does not.
  EXPECT_FALSE(m.DoubleClickOpensDialog({25, 25}));
  EXPECT_TRUE(m.DoubleClickOpensDialog({5, 5}));
}

TEST_F(TwinFixture, APreviewShowsThePickupColourUntilItIsCommitted) {
  m.SetForegroundColor(Rgb(1, 0, 0));
  // A pickup preview sets its status bit and makes GetForegroundColor report the pickup colour
  // instead of the committed one.
  m.StartPickupForeground();
  EXPECT_EQ(m.GetStatus(), TwinColorCelStateBit(tccsPickupForegroundColor));
  // The pickup colour keeps its last value (black) until the owner sets one.
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 0, 0));
  r.Take();
  // During the preview, SetForegroundColor moves the pickup colour, and both the select colour and
  // the drawn square follow it.
  m.SetForegroundColor(Rgb(0, 0, 1));
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(PickerColorToColor32(m.GetSelectColor(), 255), Opaque(0, 0, 255));
  EXPECT_EQ(*m.Image()->Seek(5, 5), Opaque(0, 0, 255));
  // A swap during the preview swaps the committed colours only.
  m.ExchangeColors();
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 0, 255));
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(255, 0, 0));
  // Model values go to the committed colour, never to the preview, and
  // notify even when nothing changed.
  r.Take();
  // The committed foreground is white after the swap and stays white here, hidden behind the blue
  // preview.
  m.SetSelectColors(cpRGB, 1, 1, 1);
  m.SetSelectColors(cpRGB, 1, 1, 1);
  EXPECT_EQ(r.Take(), "cpcp");
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 0, 255));
  // Ending the preview commits the previewed blue over the committed white, with change and paint
  // events.
  m.EndPickupForeground();
  EXPECT_EQ(m.GetStatus(), 0);
  EXPECT_EQ(r.Take(), "cp");
  EXPECT_EQ(PickerColorToColor32(m.GetForegroundColor(), 255), Opaque(0, 0, 255));
  EXPECT_EQ(*m.Image()->Seek(5, 5), Opaque(0, 0, 255));
}

TEST_F(TwinFixture, BackgroundPreviewAndTheOtherPreviewsEnd) {
  m.StartPickupForeground();
  // Only one preview runs at a time; the status now holds only the background bit.
  m.StartPickupBackground();  // leaves the foreground preview
  EXPECT_EQ(m.GetStatus(), TwinColorCelStateBit(tccsPickupBackgroundColor));
  m.SetBackgroundColor(Rgb(0, 1, 0));
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(0, 255, 0));
  EXPECT_EQ(*m.Image()->Seek(25, 25), Opaque(0, 255, 0));
  m.SetActivePart(tccBackgroundColor);
  // With the background active, SetSelectColors writes the committed background, not the preview,
  // so green still shows.
  m.SetSelectColors(cpHSV, 0, 0, 0.5f);
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(0, 255, 0));
  // Ending the foreground preview commits the running background one but
  // leaves its flag.
  m.EndPickupForeground();
  EXPECT_EQ(m.GetStatus(), TwinColorCelStateBit(tccsPickupBackgroundColor));
  m.EndPickupBackground();
  EXPECT_EQ(m.GetStatus(), 0);
  EXPECT_EQ(PickerColorToColor32(m.GetBackgroundColor(), 255), Opaque(0, 255, 0));
}

TEST_F(TwinFixture, DrawsOutlinesByActivePartAndTheGlyphOnlyWhenRoomy) {
  m.SetForegroundColor(Rgb(1, 0, 0));
  m.SetBackgroundColor(Rgb(0, 0, 1));
  const TMemoryGraphic* g = m.Image();
  // The active foreground square gets a highlight outer ring and a highlight-text inner ring; the
  // inactive background square gets a gray-text ring over a face ring.
  EXPECT_EQ(*g->Seek(0, 0), SysColor32Highlight);
  EXPECT_EQ(*g->Seek(1, 1), SysColor32HighlightText);
  EXPECT_EQ(*g->Seek(2, 2), Opaque(255, 0, 0));
  EXPECT_EQ(*g->Seek(19, 19), SysColor32Highlight);
  EXPECT_EQ(*g->Seek(29, 29), SysColor32GrayText);
  EXPECT_EQ(*g->Seek(28, 28), SysColor32BtnFace);
  EXPECT_EQ(*g->Seek(25, 25), Opaque(0, 0, 255));
  EXPECT_EQ(*g->Seek(5, 25), SysColor32BtnFace);
  // No glyph at 30 x 30: the corner is plain face.
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 20; x < 30; ++x)
      ASSERT_EQ(*g->Seek(x, y), SysColor32BtnFace);
  }
  m.SetActivePart(tccBackgroundColor);
  EXPECT_EQ(*g->Seek(0, 0), SysColor32GrayText);
  EXPECT_EQ(*g->Seek(29, 29), SysColor32Highlight);

  // At 36 x 36 the swap glyph is blended at the top-right corner, over the
  // face of the 12 x 12 swap corner.
  m.SetSize(36, 36);
  // The expected corner is arrow image 5 blended onto plain face. At 36 x 36 the corner is 12 px
  // and the foreground square ends at 24, so only columns from 24 on and rows below 12 are
  // compared.
  const TMemoryGraphic& glyph = AppearanceManager().GetArrowImage(5, gsNone);
  ASSERT_TRUE(glyph.GetPrepared());
  TMemoryGraphic want(glyph.Width(), glyph.Height(), SysColor32BtnFace);
  (void)want.BlendImage(0, 0, glyph.Width(), glyph.Height(), glyph, 0, 0, LerpByteSingle,
                        BlendKeep);
  const int32_t left = 36 - glyph.Width();
  bool differs = false;
  for (int32_t y = 0; y < std::min(glyph.Height(), 12); ++y) {
    for (int32_t x = 0; x < glyph.Width(); ++x) {
      if (left + x < 24) continue;  // over the foreground square
      ASSERT_EQ(*m.Image()->Seek(left + x, y), *want.Seek(x, y)) << x << "," << y;
      differs |= *want.Seek(x, y) != SysColor32BtnFace;
    }
  }
  // Guards against a glyph that is all face colour, which would let the comparison pass on an
  // empty corner.
  EXPECT_TRUE(differs);
}

TEST(TwinColorCellModel, DrawsNothingWithoutAParent) {
  TTwinColorCellModel m;
  m.SetSize(30, 30);
  // Without a parent nothing is built, and the image stays unprepared.
  EXPECT_FALSE(m.RebuildImage());
  EXPECT_FALSE(m.Image()->GetPrepared());
  m.SetHasParent(true);
  EXPECT_TRUE(m.RebuildImage());
  EXPECT_EQ(m.Image()->Width(), 30);
  m.SetSize(4, 5);
  // The twin cell's minimum surface is 8 x 8, so 4 x 5 is raised to it.
  EXPECT_EQ(m.Image()->Width(), 8);
  EXPECT_EQ(m.Image()->Height(), 8);
}

}  // namespace
