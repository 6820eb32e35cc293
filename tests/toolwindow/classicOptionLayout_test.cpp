/*
 * Checks the fixed control table of the classic option view: one entry per control, indexed by its
 * id, holding its name, pages, design rectangle, anchor, kind and the brush or option identity it
 * reports. ClassicControlPlace looks entries up by id, and ClassicRectAt moves anchored entries
 * for a given view width. ClassicControlsOfPages collects the controls of a page mask. The tests
 * pin the design rectangles and the row grid, forbid overlaps within a page except for the pairs
 * ClassicSharedRects lists, and check that identities are unique.
 */
#include "main/toolwindow/classicOptionLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace classicOptionLayout_test {

using K = TClassicControl;

// Matches in either order against the pairs allowed to overlap, since the scan below always meets
// a pair with the lower table index first, whatever order the list uses.
bool IsSharedPair(K A, K B) {
  for (const auto& [x, y] : ClassicSharedRects()) {
    if ((x == A && y == B) || (x == B && y == A)) return true;
  }
  return false;
}

// Controls of one page never overlap, except the pairs that share on
// purpose; every control lies inside the view at its design size.
TEST(ClassicOptionLayout, ControlsOfOnePageDoNotOverlap) {
  const auto table = ClassicControlTable();
  ASSERT_EQ(table.size(), size_t(kClassicControlCount));
  std::set<std::string_view> names;
  for (size_t i = 0; i < table.size(); ++i) {
    const TClassicControlPlace& a = table[i];
    SCOPED_TRACE(a.Name);
    // Entries sit at the index of their id, and ClassicControlPlace hands back a reference into
    // this same table, not a copy.
    EXPECT_EQ(size_t(a.Id), i);
    EXPECT_EQ(&ClassicControlPlace(a.Id), &a);
    EXPECT_TRUE(names.insert(a.Name).second);
    EXPECT_NE(a.Pages, 0);
    EXPECT_GT(a.Rect.Width(), 0);
    EXPECT_GT(a.Rect.Height(), 0);
    EXPECT_GE(a.Rect.Left, 0);
    EXPECT_GE(a.Rect.Top, 0);
    EXPECT_LE(a.Rect.Right, kClassicViewWidth);
    EXPECT_LE(a.Rect.Bottom, kClassicViewHeight);
    for (size_t j = i + 1; j < table.size(); ++j) {
      const TClassicControlPlace& b = table[j];
      // Controls on disjoint page masks never show together, so they may overlap freely.
      if ((a.Pages & b.Pages) == 0 || !ClassicRectsOverlap(a.Rect, b.Rect)) continue;
      EXPECT_TRUE(IsSharedPair(a.Id, b.Id)) << a.Name << " overlaps " << b.Name;
    }
  }
  // The shared pairs do overlap (else the exception is stale), and the wide
  // radius edit is made after its unit label, so it lies above it.
  for (const auto& [x, y] : ClassicSharedRects()) {
    EXPECT_TRUE(ClassicRectsOverlap(ClassicControlPlace(x).Rect, ClassicControlPlace(y).Rect));
  }
  EXPECT_LT(int(K::LblNibRadiusUnit), int(K::EdtNibRadius));
}

// The brush page's eight value rows: each control of a row is 16 px high
// and starts on its row (unit labels one pixel lower, level with the text);
// the label, edit and unit columns are the same in every row.
TEST(ClassicOptionLayout, ValueRowsFollowTheSixteenPixelGrid) {
  struct TRow {
    int Row;
    K Label, Edit, Unit;  // Unit == Label: the row has no unit
  };
  const TRow rows[] = {
      {0, K::FLblOptDens, K::EdtOptDens, K::LblOptDensUnit},
      {1, K::FLblNibRadius, K::EdtNibShpScl, K::LblNibRadiusUnit},
      {1, K::FLblNibRadius, K::EdtNibRadius, K::LblNibRadiusUnit},
      {1, K::FLblGradRep, K::EdtGradRep, K::FLblGradRep},
      {1, K::FLblNibRadius, K::EdtSeedRange, K::FLblNibRadius},
      {2, K::FLblNibMinRad, K::EdtNibMinRad, K::LblNibMinRadUnit},
      {3, K::FLblBrushSpace, K::EdtBrushSpace, K::LblBrushSpaceUnit},
      {4, K::FLblSmoothLevel, K::EdtSmoothLevel, K::FLblSmoothLevel},
      {5, K::FLblBrushEfct1, K::EdtBrushEfct1, K::FLblBrushEfct1},
      {6, K::FLblBrushEfct2, K::EdtBrushEfct2, K::FLblBrushEfct2},
      {7, K::FLblBrushEfct3, K::EdtBrushEfct3, K::FLblBrushEfct3},
  };
  for (const TRow& r : rows) {
    // Rows are 18 px apart starting at kClassicRowTops[0]; row 0 tops at 1 and row 1 at 19,
    // matching the radius edit's 19..35.
    const int top = kClassicRowTops[r.Row];
    const TClassicRect label = ClassicControlPlace(r.Label).Rect;
    const TClassicRect edit = ClassicControlPlace(r.Edit).Rect;
    SCOPED_TRACE(ClassicControlPlace(r.Edit).Name);
    EXPECT_EQ(label, (TClassicRect{123, top, 139, top + 16}));
    EXPECT_EQ(edit.Left, 141);
    // The radius edit runs to 188, over the unit column 179..191, which is the overlap the
    // shared-pair exception in the test above covers.
    EXPECT_EQ(edit.Right, r.Edit == K::EdtNibRadius ? 188 : 178);
    EXPECT_EQ(edit.Top, top);
    EXPECT_EQ(edit.Height(), kClassicRowHeight);
    if (r.Unit != r.Label) {
      EXPECT_EQ(ClassicControlPlace(r.Unit).Rect, (TClassicRect{179, top + 1, 191, top + 17}));
    }
  }
  // Seven gaps of 18: 16 px of control plus 2 px of spacing.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(kClassicRowTops[i] - kClassicRowTops[i - 1], 18);
}

// The rectangles given for the layout, exactly.
TEST(ClassicOptionLayout, GivenRectanglesAreExact) {
  struct TCase {
    K Id;
    TClassicRect Rect;
  };
  // Anchored entries are written as 210 - 69 and 210 - 18 to show their distance from the right
  // edge at the design width of 210; EdtOptDens is 141..178, 37 wide.
  const TCase cases[] = {
      {K::FDrpPenMtd, {0, 2, 120, 34}},
      {K::FAspRot, {0, 36, 86, 142}},
      {K::FDrpSubMode, {88, 36, 120, 62}},
      {K::FDrpAirMap, {88, 64, 120, 90}},
      {K::FPrsGam, {88, 92, 120, 124}},
      {K::EdtOptDens, {210 - 69, 1, 210 - 69 + 37, 17}},
      {K::LblOptDensUnit, {179, 2, 191, 18}},
      {K::FLblOptDens, {123, 1, 139, 17}},
      {K::FBtnPresDens, {192, 0, 210, 16}},
      {K::FBtnPresSize, {192, 36, 210, 52}},
      {K::FBtnToolAA, {210 - 18, 54, 210, 70}},
      {K::FBtnUseGrad, {184, 91, 210, 107}},
      {K::FBtnUseTone, {184, 109, 210, 125}},
      {K::FBtnToolSave, {0, 146, 18, 162}},
      {K::EdtToolName, {20, 145, 170, 162}},
      {K::FBtnToolNew, {172, 146, 190, 162}},
      {K::FBtnToolDel, {192, 146, 210, 162}},
      {K::FPlayCell, {2, 2, 34, 34}},
      {K::FPlayProgress, {20, 146, 150, 162}},
      {K::FBtnPlay, {152, 146, 170, 162}},
      {K::FBtnStep, {172, 146, 190, 162}},
      {K::FBtnStop, {192, 146, 210, 162}},
      {K::BtnTransformApply, {2, 124, 82, 144}},
      {K::BtnTransformCancel, {87, 124, 167, 144}},
      {K::BtnMove, {0, 2, 210, 26}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ClassicControlPlace(c.Id).Name);
    EXPECT_EQ(ClassicControlPlace(c.Id).Rect, c.Rect);
  }
  // The transform rows: datum y 19..39, scale 59..79, rotation 99..119.
  for (K id : {K::EdtOptDatXRange, K::EdtOptDatYRange}) {
    EXPECT_EQ(ClassicControlPlace(id).Rect.Top, 19);
    EXPECT_EQ(ClassicControlPlace(id).Rect.Bottom, 39);
  }
  for (K id : {K::EdtOptScaleWRange, K::EdtOptScaleHRange}) {
    EXPECT_EQ(ClassicControlPlace(id).Rect.Top, 59);
    EXPECT_EQ(ClassicControlPlace(id).Rect.Bottom, 79);
  }
  EXPECT_EQ(ClassicControlPlace(K::EdtOptRotRange).Rect.Top, 99);
  EXPECT_EQ(ClassicControlPlace(K::EdtOptRotRange).Rect.Bottom, 119);
  // The scale-fix button only has to fit inside the scale row, 59..79.
  const TClassicRect fix = ClassicControlPlace(K::FBtnScaleFix).Rect;
  EXPECT_TRUE(fix.Top >= 59 && fix.Bottom <= 79);
}

// Anchoring: the opacity row and the anti-alias button keep their distance
// to the right edge (left = width - 69 and width - 18), the move button
// keeps the full width; everything else stays.
TEST(ClassicOptionLayout, AnchoredRectanglesFollowTheViewWidth) {
  struct TCase {
    K Id;
    int Width;
    TClassicRect Rect;
  };
  // Right-anchored entries shift by width - 210: at 260 they move 50, so the density label goes
  // from 123 to 173 and the unit from 179 to 229, keeping their size. BtnMove spans 0..width and
  // at a negative width collapses to 0..0; top-left entries such as FBtnPresDens keep their design
  // rectangle.
  const TCase cases[] = {
      {K::EdtOptDens, 260, {191, 1, 228, 17}},
      {K::LblOptDensUnit, 260, {229, 2, 241, 18}},
      {K::FLblOptDens, 260, {173, 1, 189, 17}},
      {K::FBtnToolAA, 260, {242, 54, 260, 70}},
      {K::FBtnToolAA, 300, {282, 54, 300, 70}},
      {K::BtnMove, 260, {0, 2, 260, 26}},
      {K::BtnMove, 100, {0, 2, 100, 26}},
      {K::BtnMove, -5, {0, 2, 0, 26}},
      {K::FBtnPresDens, 260, {192, 0, 210, 16}},
      {K::EdtNibRadius, 260, {141, 19, 188, 35}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ClassicControlPlace(c.Id).Name);
    EXPECT_EQ(ClassicRectAt(ClassicControlPlace(c.Id), c.Width), c.Rect);
  }
  // Exactly these five entries carry an anchor other than TopLeft, so a new anchored control has
  // to be added to this set.
  std::set<K> anchored;
  for (const TClassicControlPlace& p : ClassicControlTable()) {
    if (p.Anchor != TClassicAnchor::TopLeft) anchored.insert(p.Id);
  }
  EXPECT_EQ(anchored, (std::set<K>{K::FLblOptDens, K::LblOptDensUnit, K::EdtOptDens, K::FBtnToolAA,
                                   K::BtnMove}));
}

// The identities controls report, and what a page set holds.
TEST(ClassicOptionLayout, ReportIdentitiesAndPages) {
  EXPECT_EQ(ClassicControlPlace(K::EdtNibRadius).Brush, TBrushControl::NumNibRadius);
  EXPECT_EQ(ClassicControlPlace(K::EdtOptDens).Brush, TBrushControl::NumToolDens);
  EXPECT_EQ(ClassicControlPlace(K::FBtnToolAA).Brush, TBrushControl::FBtnToolAA);
  EXPECT_EQ(ClassicControlPlace(K::EdtOptDatXRange).Sender, TOptionSender::OptDatX);
  EXPECT_EQ(ClassicControlPlace(K::EdtOptRotRange).Sender, TOptionSender::OptRot);
  // Brush and sender identities must be unique across the table, leaving out the Other and None
  // placeholders.
  std::set<TBrushControl> brush;
  std::set<TOptionSender> senders;
  for (const TClassicControlPlace& p : ClassicControlTable()) {
    SCOPED_TRACE(p.Name);
    if (p.Brush != TBrushControl::Other) {
      EXPECT_TRUE(brush.insert(p.Brush).second);
    }
    if (p.Sender != TOptionSender::None) {
      EXPECT_TRUE(senders.insert(p.Sender).second);
    }
    if (p.Kind == TClassicKind::NumEdit) {
      EXPECT_FALSE(p.Format.empty());
    }
    // A nonzero Group is allowed only on glyph buttons.
    if (p.Group != 0) {
      EXPECT_EQ(p.Kind, TClassicKind::GlyphButton);
    }
  }
  EXPECT_EQ(senders.size(), 5u);

  // The transform page holds 11 controls, its buttons among them but not the density edit; the
  // play page shares density and aspect/rotation with the brush page but not the method drop-down
  // or smoothing.
  const TClassicControlSet transform = ClassicControlsOfPages(cpTransform);
  EXPECT_EQ(transform.count(), 11u);
  EXPECT_TRUE(transform.test(size_t(K::BtnTransformApply)));
  EXPECT_FALSE(transform.test(size_t(K::EdtOptDens)));
  const TClassicControlSet play = ClassicControlsOfPages(cpPlay);
  EXPECT_TRUE(play.test(size_t(K::EdtOptDens)));
  EXPECT_TRUE(play.test(size_t(K::FAspRot)));
  EXPECT_FALSE(play.test(size_t(K::FDrpPenMtd)));
  EXPECT_FALSE(play.test(size_t(K::EdtSmoothLevel)));
  // With every page bit set, the count is the whole table, so no entry's pages lie outside these
  // 16 bits.
  EXPECT_EQ(ClassicControlsOfPages(0xFFFF).count(), size_t(kClassicControlCount));
}

}  // namespace classicOptionLayout_test
