/*
 * Tests the colour-range mask dialog in several parts. These cover the picked-colour list with its
 * 256-entry cap and one entry per colour and sign, and the mapping from radio choice and
 * Shift/Ctrl keys to pick mode, cursor and label. They also cover a re-render delay on a wrapping
 * millisecond clock, and the preview and source-box geometry. TColorMaskModel is driven on a real
 * 96 x 48 document. SetSource comes first, then Reset seeds the list and renders the preview
 * alpha, and SetPickState and PickAt change the list and re-render it. The last test checks
 * whether the command may open at all.
 */
#include "main/toolwindow/colorMaskDialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

namespace colormask_dialog_test {

// Packs a 32-bit value through sBGRA's all member. The literals read alpha, red, green, blue from
// the high byte down, so 0xFFFF0000 is the document's red.
sBGRA Bgr(Cardinal c) {
  sBGRA p;
  p.all = c;
  return p;
}

// ---------------------------------------------------------------------------
// The list

TEST(PickedColors, NewReplacesAndAddRemoveKeepOneEntryPerColourAndSign) {
  TPickedColors list;
  bool removed = false;
  // Reset leaves a single plus entry with the given range.
  list.Reset(Bgr(0xFF102030u), 50);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list[0].sign);
  EXPECT_EQ(list[0].range, 50);

  // Plus and minus picks append an entry. removed tells whether an older entry with the same
  // colour and sign was taken out first.
  EXPECT_EQ(list.Pick(Bgr(0xFF0000FFu), modePlus, 20, removed),
            TPickedColors::TPickResult::Appended);
  EXPECT_FALSE(removed);
  EXPECT_EQ(list.Pick(Bgr(0xFF0000FFu), modeMinus, 30, removed),
            TPickedColors::TPickResult::Appended);
  EXPECT_FALSE(removed) << "another sign is another entry";
  // The same colour and sign again (the alpha byte does not count): one
  // entry, moved to the end with the current range.
  EXPECT_EQ(list.Pick(Bgr(0x800000FFu), modePlus, 70, removed),
            TPickedColors::TPickResult::Appended);
  // The earlier plus-blue at index 1 was taken out, so minus-blue moves down to index 1 and the
  // new plus-blue lands at index 2.
  EXPECT_TRUE(removed);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_FALSE(list[1].sign);
  EXPECT_TRUE(list[2].sign);
  EXPECT_EQ(list[2].range, 70);
  EXPECT_EQ(list[3].range, 0) << "past the count the entries stay zero";

  // Only the newest entry's range changes.
  list.SetLastRange(9);
  EXPECT_EQ(list[2].range, 9);
  // A normal pick empties the list and starts it again with one plus entry, reported as Replaced.
  // The slot it vacated reads zero again.
  EXPECT_EQ(list.Pick(Bgr(0xFF00FF00u), modeNomal, 40, removed),
            TPickedColors::TPickResult::Replaced);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].col.all & 0xFFFFFFu, 0x00FF00u);
  EXPECT_TRUE(list[0].sign);
  EXPECT_EQ(list[1].range, 0);
}

// Starts from one entry and adds 255 distinct blue bytes, 1..255, to reach the cap of 256.
TEST(PickedColors, TheListHoldsAtMost256) {
  TPickedColors list;
  bool removed = false;
  list.Reset(Bgr(0xFF000000u), 50);
  for (Cardinal i = 1; i < 256; ++i)
    ASSERT_EQ(list.Pick(Bgr(0xFF000000u | i), modePlus, 50, removed),
              TPickedColors::TPickResult::Appended);
  ASSERT_EQ(list.Count(), 256);
  // A new colour on a full list is refused as Full and changes nothing; the last entry is still i
  // = 255.
  EXPECT_EQ(list.Pick(Bgr(0xFF000100u), modeMinus, 50, removed),
            TPickedColors::TPickResult::Full);
  EXPECT_EQ(list.Count(), 256);
  EXPECT_EQ(list[255].col.all, 0xFF0000FFu);
  // A colour already held is moved, which a full list allows.
  EXPECT_EQ(list.Pick(Bgr(0xFF000005u), modePlus, 50, removed),
            TPickedColors::TPickResult::Appended);
  EXPECT_TRUE(removed);
  // The moved entry goes to the end, as with any re-pick.
  EXPECT_EQ(list[255].col.all, 0xFF000005u);
  EXPECT_EQ(ColorMaskListFullText(), "これ以上色を追加できません");
}

// ---------------------------------------------------------------------------
// Modes from the radio group and the keys

TEST(ColorMaskPickState, RadioAndKeys) {
  struct Case {
    int32_t radio;
    bool shift, ctrl;
    ePicMode mode;
    bool move;
    TColorMaskCursor cursor;
    const char* label;
  };
  // On radio 0, Shift adds, Ctrl removes, and both together switch to moving while the mode stays
  // new. Radio 3 always moves. On radios 1 and 2, only both keys together change anything.
  const Case cases[] = {
      {0, false, false, modeNomal, false, TColorMaskCursor::Pick, "新規"},
      {0, true, false, modePlus, false, TColorMaskCursor::PickPlus, "追加"},
      {0, false, true, modeMinus, false, TColorMaskCursor::PickMinus, "削除"},
      {0, true, true, modeNomal, true, TColorMaskCursor::Hand, "新規"},
      // On add or remove the keys alone change nothing.
      {1, false, true, modePlus, false, TColorMaskCursor::PickPlus, "追加"},
      {2, true, false, modeMinus, false, TColorMaskCursor::PickMinus, "削除"},
      {2, true, true, modeMinus, true, TColorMaskCursor::Hand, "削除"},
      {3, false, false, modeNomal, true, TColorMaskCursor::Hand, "新規"},
      {3, true, false, modeNomal, true, TColorMaskCursor::Hand, "新規"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radio << c.shift << c.ctrl);
    // The state depends only on radio and keys, and the cursor and the label are derived from the
    // state.
    const TColorMaskPickState s = ColorMaskPickState(c.radio, c.shift, c.ctrl);
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.moveMode, c.move);
    EXPECT_EQ(ColorMaskCursor(s), c.cursor);
    EXPECT_STREQ(ColorMaskModeText(s.mode), c.label);
  }
}

// ---------------------------------------------------------------------------
// The delay

TEST(RerenderDelay, DueOnce500msAfterTheLastChange) {
  // Nothing is due before any change. Changes at 1000 and 1300 make the delay due at 1300 + 500 =
  // 1800, so Remaining(1500) is 300.
  TRerenderDelay d;
  EXPECT_FALSE(d.TakeDue(10000));
  d.Changed(1000);
  d.Changed(1300);
  EXPECT_EQ(d.Remaining(1500), 300u);
  EXPECT_FALSE(d.TakeDue(1799));
  EXPECT_TRUE(d.TakeDue(1800));
  EXPECT_FALSE(d.TakeDue(2500)) << "only once";
  // Across the wrap of the millisecond clock.
  d.Changed(0xFFFFFF00u);
  EXPECT_FALSE(d.TakeDue(0x00000010u));
  EXPECT_TRUE(d.TakeDue(0x00000100u));
}

// ---------------------------------------------------------------------------
// Geometry

TEST(ColorMaskGeometry, PreviewKeepsTheAspectInside192) {
  struct Case {
    int32_t w, h, pw, ph;
  };
  // The longer side becomes 192 and the other side is scaled with it. For example, 400 x 300 gives
  // 192 x 144, and 50 x 50 is scaled up to 192. A sliver such as 1000 x 3 keeps at least 1 pixel,
  // and a zero width gives 0 x 0.
  for (const Case& c : {Case{400, 300, 192, 144}, Case{300, 400, 144, 192}, Case{50, 50, 192, 192},
                        Case{1000, 3, 192, 1}, Case{3000, 1, 192, 1}, Case{0, 5, 0, 0}}) {
    const sSize s = detail::ColorMaskPreviewSize(c.w, c.h);
    EXPECT_EQ(s.x, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(s.y, c.ph) << c.w << "x" << c.h;
  }
}

TEST(ColorMaskGeometry, SourceBoxWithAndWithoutSelection) {
  const sSize paper{100, 80};
  const TPoint view{10, 4};
  const sSize viewSize{100, 80};
  const sRect filter{{{20, 30, 300, 60}}};
  struct Case {
    bool vram, sel;
    sBox want;
  };
  // Without a selection the filter rectangle is cut, reading as left, top, right, bottom. Its
  // right edge 300 is cut to the paper's 100 (width 80) from VRAM, or to the view's right edge 110
  // (width 90) from a layer, and its height is 60 - 30 = 30.
  const Case cases[] = {
      {true, true, sBox{0, 0, 100, 80}},
      // The layer's view box clamped into the paper.
      {false, true, sBox{0, 0, 100, 80}},
      {true, false, sBox{20, 30, 80, 30}},
      {false, false, sBox{20, 30, 90, 30}},
  };
  for (const Case& c : cases) {
    const sBox b = detail::ColorMaskSourceBox(c.vram, c.sel, paper, view, viewSize, filter);
    EXPECT_EQ(b.x, c.want.x) << c.vram << c.sel;
    EXPECT_EQ(b.y, c.want.y) << c.vram << c.sel;
    EXPECT_EQ(b.w, c.want.w) << c.vram << c.sel;
    EXPECT_EQ(b.h, c.want.h) << c.vram << c.sel;
  }
  const sBox small =
      detail::ColorMaskSourceBox(false, true, paper, TPoint{30, 20}, sSize{40, 30}, filter);
  EXPECT_EQ(small.x, 30);
  EXPECT_EQ(small.w, 40);
}

// ---------------------------------------------------------------------------
// The model on a document: left half red, right half blue, 96 x 48.

class ColorMaskModelDoc : public ::testing::Test {
 protected:
  // A 96 x 48 layer is created, and each pixel is written at the layer's viewPos plus x, y.
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    TPaper& paper = *window_->paper();
    ASSERT_TRUE(paper.eventEditCreate("pic", paper.FlowImage(), 96, 48, 0, false, false));
    CLayerData* layer = paper.getLayerData(0);
    ASSERT_NE(layer, nullptr);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 96; ++x)
        layer->Image()->setPixel(x + layer->viewPos.x, y + layer->viewPos.y,
                                 x < 48 ? 0xFFFF0000u : 0xFF0000FFu);
  }
  TPaper& paper() { return *window_->paper(); }

  // Members are built in declaration order, so settings_ exists when SetUp passes it to
  // TDrawWindow, and window_ is destroyed before it.
  SRenderSettings settings_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST_F(ColorMaskModelDoc, PicksRenderTheReducedSource) {
  TColorMaskModel m;
  ASSERT_EQ(m.SetSource(paper(), 0, false), TColorMaskSource::Ok);
  // 96 x 48 is scaled by 2 to 192 x 96. Preview x 10 then lies in the red half and x 180 in the
  // blue half (source x 90).
  EXPECT_EQ(m.PreviewSize().x, 192);
  EXPECT_EQ(m.PreviewSize().y, 96);
  EXPECT_EQ(m.PreviewBox().x, 0);
  EXPECT_EQ(m.PreviewBox().y, 48);
  // Reset: the draw colour (red) selects the left half.
  m.Reset(Bgr(0xFFFF0000u), 10, 0);
  const TChannel& a = *m.PreviewChannel();
  EXPECT_EQ(a.getColor(10, 10), 255);
  EXPECT_EQ(a.getColor(180, 10), 0);
  // Shift-like add of blue: both halves.
  bool full = false;
  m.SetPickState(ColorMaskPickState(0, true, false));
  ASSERT_TRUE(m.PickAt(180, 10, full));
  EXPECT_EQ(m.Colors().Count(), 2);
  EXPECT_EQ(a.getColor(10, 10), 255);
  EXPECT_EQ(a.getColor(180, 10), 255);
  // Remove red: the left half goes.
  m.SetPickState(ColorMaskPickState(0, false, true));
  ASSERT_TRUE(m.PickAt(5, 5, full));
  EXPECT_EQ(a.getColor(10, 10), 0);
  EXPECT_EQ(a.getColor(180, 10), 255);
  // A click outside the preview does nothing.
  EXPECT_FALSE(m.PickAt(192, 0, full));
  // Three entries remain, because a minus pick appends a minus entry instead of deleting the plus
  // one.
  EXPECT_EQ(m.Colors().Count(), 3);

  TMTC grey, white;
  // Mode 0 shows selected pixels white and the rest black. Mode 1 shows the selected pixels in
  // their own colour over white.
  m.ComposePreview(0, grey);
  EXPECT_EQ(grey.getColor(180, 10), 0xFFFFFFFFu);
  EXPECT_EQ(grey.getColor(10, 10), 0xFF000000u);
  m.ComposePreview(1, white);
  EXPECT_EQ(white.getColor(180, 10), 0xFF0000FFu);
  EXPECT_EQ(white.getColor(10, 10), 0xFFFFFFFFu);

  SColorMask param{};
  const SPicCol* colors = nullptr;
  // The count covers every entry, and colors points at the list's own storage.
  m.GetParameter(param, colors);
  EXPECT_EQ(param.cnt, 3);
  EXPECT_FALSE(param.isVRAM);
  EXPECT_EQ(colors, m.Colors().Data());
}

// SetRange updates the last entry at once, but rendering waits for the delay. A change at 1000 is
// due at 1500, so 1499 renders nothing and 1500 renders once.
TEST_F(ColorMaskModelDoc, ARangeChangeRendersAllOnlyAfterTheDelay) {
  TColorMaskModel m;
  ASSERT_EQ(m.SetSource(paper(), 0, false), TColorMaskSource::Ok);
  m.Reset(Bgr(0xFFFF0000u), 10, 0);
  const int32_t renders = m.RenderCount();
  m.SetRange(255, 1000);
  EXPECT_EQ(m.Colors()[0].range, 255);
  EXPECT_FALSE(m.TimerTick(1499));
  EXPECT_EQ(m.RenderCount(), renders);
  EXPECT_EQ(m.PreviewChannel()->getColor(180, 10), 0) << "not yet rendered";
  EXPECT_TRUE(m.TimerTick(1500));
  EXPECT_EQ(m.RenderCount(), renders + 1);
  // Red and blue lie 255 x sqrt 2 apart: d = r2 of range 255.
  EXPECT_EQ(m.PreviewChannel()->getColor(180, 10), 255);
}

// Making the first columns transparent puts preview (0, 0) on a transparent source pixel, so the
// pick is refused and the list keeps its one entry.
TEST_F(ColorMaskModelDoc, TransparentPixelsAreNotPicked) {
  CLayerData* layer = paper().getLayerData(0);
  for (int32_t y = 0; y < 48; ++y)
    layer->Image()->setPixel(layer->viewPos.x, y + layer->viewPos.y, 0x00000000u);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 8; ++x)
      layer->Image()->setPixel(x + layer->viewPos.x, y + layer->viewPos.y, 0x00000000u);
  TColorMaskModel m;
  ASSERT_EQ(m.SetSource(paper(), 0, false), TColorMaskSource::Ok);
  m.Reset(Bgr(0xFFFF0000u), 10, 0);
  bool full = false;
  EXPECT_FALSE(m.PickAt(0, 0, full));
  EXPECT_EQ(m.Colors().Count(), 1);
}

// A failed SetSource returns the reason and keeps the reduced source, the channel, the copy box,
// the preview size, the VRAM flag and the rendered preview from the last good source.
TEST_F(ColorMaskModelDoc, AFailedSourceChangeSaysWhyAndKeepsTheSourceItHad) {
  TColorMaskModel m;
  ASSERT_EQ(m.SetSource(paper(), 0, false), TColorMaskSource::Ok);
  m.Reset(Bgr(0xFFFF0000u), 10, 0);
  const CBlockVMTC* src = m.ReducedSource();
  const TChannel* alpha = m.PreviewChannel();
  const sBox copyBox = m.CopyBox();
  // A selection that lies wholly off the layer leaves no box to copy.
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 0, sFPos{4, 4}, sFPos{10, 10}, matNew, false));
  CMaskData* mask = p.getMaskData(p.getActiveMaskIndex());
  ASSERT_NE(mask, nullptr);
  // Moving the selection far off the layer leaves an empty intersection, giving EmptyBox for layer
  // 0.
  mask->viewPos = TPoint{-5000, -5000};
  struct Case {
    int32_t layer;
    bool vram;
    TColorMaskSource why;
  };
  // Layer 7 does not exist, and -1 counts as no layer even from VRAM.
  for (const Case& c : {Case{7, false, TColorMaskSource::NoLayer},
                        Case{-1, true, TColorMaskSource::NoLayer},
                        Case{0, false, TColorMaskSource::EmptyBox}}) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(m.SetSource(p, c.layer, c.vram), c.why);
    EXPECT_EQ(m.ReducedSource(), src);
    EXPECT_EQ(m.PreviewChannel(), alpha);
    EXPECT_EQ(m.CopyBox().w, copyBox.w);
    EXPECT_EQ(m.PreviewSize().x, 192);
    EXPECT_EQ(m.PreviewSize().y, 96);
    EXPECT_FALSE(m.IsVRAM());
    EXPECT_EQ(m.PreviewChannel()->getColor(10, 10), 255) << "the preview is kept";
  }
}

// The command opens for an existing layer, with or without a selection inside it. A missing layer
// is refused without a warning. A selection lying wholly off the layer gives NoSelection and
// exactly one warning, with fixed text.
TEST_F(ColorMaskModelDoc, TheCommandStartsOnlyWithASelectionInsideTheLayer) {
  EXPECT_EQ(ColorRangeCommandStart(*window_, 0), TColorRangeStart::Open);
  EXPECT_EQ(ColorRangeCommandStart(*window_, 7), TColorRangeStart::Refused);
  // A selection outside the paper's layer: nothing to select in.
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 0, sFPos{4, 4}, sFPos{10, 10}, matNew, false));
  EXPECT_EQ(ColorRangeCommandStart(*window_, 0), TColorRangeStart::Open);
  CMaskData* mask = p.getMaskData(p.getActiveMaskIndex());
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(mask->Image(), nullptr);
  mask->viewPos = TPoint{-5000, -5000};
  WarningCollector warnings;
  EXPECT_EQ(ColorRangeCommandStart(*window_, 0), TColorRangeStart::NoSelection);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "有効な選択範囲がありません");
}

}  // namespace colormask_dialog_test
