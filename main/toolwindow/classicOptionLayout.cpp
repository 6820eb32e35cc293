/*
 * Holds one constant placement row per classic option control and answers queries over it. A row
 * gives the control's kind, its rectangle at the base view width, its anchor, the pages that carry
 * it, and its glyph, text, hint, button group, bound brush control or sender, and number format. A
 * compile-time check keeps the rows in identity order, so a control's row is found by indexing
 * with its identity. ClassicRectAt fits a rectangle to another view width by its anchor,
 * ClassicControlsOfPages collects the controls of a page mask, and ClassicSharedRects lists
 * controls laid over one another.
 */
#include "main/toolwindow/classicOptionLayout.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {

using K = TClassicControl;
using Kind = TClassicKind;
using B = TBrushControl;
using S = TOptionSender;
// Right-anchored controls keep their distance from the view's right edge; ClassicRectAt shifts
// them by the change in width.
constexpr TClassicAnchor kRight = TClassicAnchor::TopRight;

// The opacity row serves every page with an opacity; the gauges, the
// brush's value rows and its buttons serve the brush page and the playback
// panel, which shows the replayed brush in the same places.
constexpr uint16_t kOpacityPages = cpBrush | cpPlay | cpGrad | cpSeed | cpFigure;
// A row's Pages may name several pages. ClassicControlsOfPages picks a row when it shares any bit
// with the request, so these rows come up for both the brush page and the playback panel.
constexpr uint16_t kBrushShown = cpBrush | cpPlay;

// The value rows' columns: glyph label, edit (the radius edit is wider),
// unit label. Unit labels sit one pixel below their row, level with the
// edit's text.
constexpr int32_t kLabelLeft = 123, kLabelRight = 139;
// The label runs 123..139 (16 px) and the edit starts two pixels later, at 141. The plain edit
// ends at 178, one pixel before the unit column, but the radius edit's 188 reaches into the unit
// column 179..191, which is why the px label and the radius edit are paired in kShared.
constexpr int32_t kEditLeft = 141, kEditRight = 178, kRadiusEditRight = 188;
// The unit column ends at 191, one pixel left of the button column, which starts at 192.
constexpr int32_t kUnitLeft = 179, kUnitRight = 191;

// ARow indexes kClassicRowTops, so it must lie inside that array. Each row rectangle is
// kClassicRowHeight tall from that top.
constexpr TClassicRect RowLabel(int32_t ARow) {
  return {kLabelLeft, kClassicRowTops[ARow], kLabelRight, kClassicRowTops[ARow] + kClassicRowHeight};
}
// ARight defaults to the common edit edge; only the radius edit passes kRadiusEditRight.
constexpr TClassicRect RowEdit(int32_t ARow, int32_t ARight = kEditRight) {
  return {kEditLeft, kClassicRowTops[ARow], ARight, kClassicRowTops[ARow] + kClassicRowHeight};
}
// Same height as the row, moved down one pixel: a row with top T yields T+1 to
// T+1+kClassicRowHeight.
constexpr TClassicRect RowUnit(int32_t ARow) {
  return {kUnitLeft, kClassicRowTops[ARow] + 1, kUnitRight, kClassicRowTops[ARow] + 1 + kClassicRowHeight};
}
// A cell of the bottom strip between ALeft and ARight. The brush page's three buttons use 18-pixel
// cells two pixels apart (0..18, 172..190, 192..210), and the name edit spans 20..170 but starts
// one pixel above the strip.
constexpr TClassicRect Bottom(int32_t ALeft, int32_t ARight) {
  return {ALeft, kClassicBottomTop, ARight, kClassicBottomEnd};
}

// Rows must follow the order of TClassicControl, one per identity, checked by the static_assert
// below. Designated initializers must name members in TClassicControlPlace's declaration order,
// and members a row leaves out keep their defaults. Controls of different pages may reuse one
// rectangle: FDrpPenMtd (cpBrush) and FDrpGrad (cpGrad) both sit at {0, 2, 120, 34}, and
// EdtGradRep and EdtSeedRange reuse RowEdit(1) on their own pages.
constexpr std::array<TClassicControlPlace, size_t(kClassicControlCount)> kTable = {{
    // ---- The brush page
    {.Id = K::FDrpPenMtd, .Name = "FDrpPenMtd", .Kind = Kind::PenMethodDrop, .Rect = {0, 2, 120, 34},
     .Pages = cpBrush, .Brush = B::FDrpPenMtd},
    {.Id = K::FAspRot, .Name = "FAspRot", .Kind = Kind::AspectRotation, .Rect = {0, 36, 86, 142},
     .Pages = kBrushShown, .Brush = B::FAspRot},
    {.Id = K::FDrpSubMode, .Name = "FDrpSubMode", .Kind = Kind::SubPaintDrop, .Rect = {88, 36, 120, 62},
     .Pages = cpBrush, .Hint = "描画方法|クリック: 描画方法の設定メニューを開く"},
    {.Id = K::FDrpAirMap, .Name = "FDrpAirMap", .Kind = Kind::AirMapDrop, .Rect = {88, 64, 120, 90},
     .Pages = kBrushShown, .Hint = "濃度分布範囲|クリック: 濃度分布範囲の設定ウィンドウを開く",
     .Brush = B::FDrpAirMap},
    {.Id = K::FPrsGam, .Name = "FPrsGam", .Kind = Kind::PressureGamma, .Rect = {88, 92, 120, 124},
     .Pages = kBrushShown, .Brush = B::FPrsGam},

    // Row 0: opacity, at the right edge.
    {.Id = K::FLblOptDens, .Name = "FLblOptDens", .Kind = Kind::GlyphLabel, .Rect = RowLabel(0),
     .Anchor = kRight, .Pages = kOpacityPages, .Glyph = qgDensity},
    {.Id = K::LblOptDensUnit, .Name = "LblOptDensUnit", .Kind = Kind::UnitLabel, .Rect = RowUnit(0),
     .Anchor = kRight, .Pages = kOpacityPages, .Text = "%"},
    {.Id = K::EdtOptDens, .Name = "EdtOptDens", .Kind = Kind::NumEdit, .Rect = RowEdit(0),
     .Anchor = kRight, .Pages = kOpacityPages, .Hint = "不透明度", .Brush = B::NumToolDens,
     .Format = "%1.0f"},
    // Row 1: radius, or the scale of a bitmap nib.
    {.Id = K::FLblNibRadius, .Name = "FLblNibRadius", .Kind = Kind::GlyphLabel, .Rect = RowLabel(1),
     .Pages = kBrushShown, .Glyph = qgNibRadius},
    {.Id = K::LblNibRadiusUnit, .Name = "LblNibRadiusUnit", .Kind = Kind::UnitLabel, .Rect = RowUnit(1),
     .Pages = kBrushShown, .Text = "px"},
    {.Id = K::EdtNibShpScl, .Name = "EdtNibShpScl", .Kind = Kind::NumEdit, .Rect = RowEdit(1),
     .Pages = kBrushShown, .Hint = "ブラシサイズ", .Brush = B::NumNibShpScl, .Format = "%1.1f"},
    {.Id = K::EdtNibRadius, .Name = "EdtNibRadius", .Kind = Kind::NumEdit,
     .Rect = RowEdit(1, kRadiusEditRight), .Pages = kBrushShown, .Hint = "ブラシ半径",
     .Brush = B::NumNibRadius, .Format = "%1.1f"},
    // Row 2: minimum radius.
    {.Id = K::FLblNibMinRad, .Name = "FLblNibMinRad", .Kind = Kind::GlyphLabel, .Rect = RowLabel(2),
     .Pages = kBrushShown, .Glyph = qgNibMinRadius},
    {.Id = K::LblNibMinRadUnit, .Name = "LblNibMinRadUnit", .Kind = Kind::UnitLabel, .Rect = RowUnit(2),
     .Pages = kBrushShown, .Text = "%"},
    {.Id = K::EdtNibMinRad, .Name = "EdtNibMinRad", .Kind = Kind::NumEdit, .Rect = RowEdit(2),
     .Pages = kBrushShown, .Hint = "最小半径", .Brush = B::NumNibMinRad, .Format = "%1.0f"},
    // Row 3: spacing.
    {.Id = K::FLblBrushSpace, .Name = "FLblBrushSpace", .Kind = Kind::GlyphLabel, .Rect = RowLabel(3),
     .Pages = kBrushShown, .Glyph = qgBrushSpace},
    {.Id = K::LblBrushSpaceUnit, .Name = "LblBrushSpaceUnit", .Kind = Kind::UnitLabel,
     .Rect = RowUnit(3), .Pages = kBrushShown, .Text = "%"},
    {.Id = K::EdtBrushSpace, .Name = "EdtBrushSpace", .Kind = Kind::NumEdit, .Rect = RowEdit(3),
     .Pages = kBrushShown, .Hint = "ブラシ間隔", .Brush = B::NumBrushSpace, .Format = "%1.0f"},
    // Row 4: smoothing (not replayed).
    {.Id = K::FLblSmoothLevel, .Name = "FLblSmoothLevel", .Kind = Kind::GraphicLabel,
     .Rect = RowLabel(4), .Pages = cpBrush},
    {.Id = K::EdtSmoothLevel, .Name = "EdtSmoothLevel", .Kind = Kind::NumEdit, .Rect = RowEdit(4),
     .Pages = cpBrush, .Hint = "手ぶれ補正強度", .Brush = B::NumSmoothLevel, .Format = "%1.0f"},
    // Rows 5 to 7: the three effects; their labels take the variant's glyph.
    {.Id = K::FLblBrushEfct1, .Name = "FLblBrushEfct1", .Kind = Kind::GlyphLabel, .Rect = RowLabel(5),
     .Pages = kBrushShown, .Glyph = qgPencil5},
    {.Id = K::EdtBrushEfct1, .Name = "EdtBrushEfct1", .Kind = Kind::NumEdit, .Rect = RowEdit(5),
     .Pages = kBrushShown, .Brush = B::NumBrushEfct1, .Format = "%1.0f"},
    {.Id = K::FLblBrushEfct2, .Name = "FLblBrushEfct2", .Kind = Kind::GlyphLabel, .Rect = RowLabel(6),
     .Pages = kBrushShown, .Glyph = qgPencil5},
    {.Id = K::EdtBrushEfct2, .Name = "EdtBrushEfct2", .Kind = Kind::NumEdit, .Rect = RowEdit(6),
     .Pages = kBrushShown, .Brush = B::NumBrushEfct2, .Format = "%1.0f"},
    {.Id = K::FLblBrushEfct3, .Name = "FLblBrushEfct3", .Kind = Kind::GlyphLabel, .Rect = RowLabel(7),
     .Pages = kBrushShown, .Glyph = qgPencil5},
    {.Id = K::EdtBrushEfct3, .Name = "EdtBrushEfct3", .Kind = Kind::NumEdit, .Rect = RowEdit(7),
     .Pages = kBrushShown, .Brush = B::NumBrushEfct3, .Format = "%1.0f"},

    // The button column.
    {.Id = K::FBtnPresDens, .Name = "FBtnPresDens", .Kind = Kind::GlyphButton, .Rect = {192, 0, 210, 16},
     .Pages = kBrushShown, .Glyph = qgPrsDensity, .Hint = "筆圧でブラシ濃度をコントロールする",
     .Group = 300, .AllowAllUp = true, .Brush = B::FBtnPresDens},
    {.Id = K::FBtnPresSize, .Name = "FBtnPresSize", .Kind = Kind::GlyphButton,
     .Rect = {192, 36, 210, 52}, .Pages = kBrushShown, .Glyph = qgPrsRadius,
     .Hint = "筆圧でブラシサイズをコントロールする", .Group = 310, .AllowAllUp = true,
     .Brush = B::FBtnPresSize},
    {.Id = K::FBtnToolAA, .Name = "FBtnToolAA", .Kind = Kind::GlyphButton, .Rect = {192, 54, 210, 70},
     .Anchor = kRight, .Pages = kBrushShown | cpSeed, .Glyph = qgAntiAlias,
     .Hint = "アンチエイリアスを有効にする", .Group = 312, .AllowAllUp = true, .Brush = B::FBtnToolAA},

    // The bottom row.
    {.Id = K::FBtnToolSave, .Name = "FBtnToolSave", .Kind = Kind::GlyphButton, .Rect = Bottom(0, 18),
     .Pages = cpBrush, .Glyph = qgSave, .Hint = "設定を保存"},
    {.Id = K::EdtToolName, .Name = "EdtToolName", .Kind = Kind::TextEdit,
     .Rect = {20, kClassicBottomTop - 1, 170, kClassicBottomEnd}, .Pages = cpBrush | cpGrad,
     .Brush = B::EdtToolName},
    {.Id = K::FBtnToolNew, .Name = "FBtnToolNew", .Kind = Kind::GlyphButton, .Rect = Bottom(172, 190),
     .Pages = cpBrush | cpGrad, .Glyph = qgCreate,
     .Hint = "新規ツール|クリック: 新しいツールアイテムを作成"},
    {.Id = K::FBtnToolDel, .Name = "FBtnToolDel", .Kind = Kind::GlyphButton, .Rect = Bottom(192, 210),
     .Pages = cpBrush | cpGrad, .Glyph = qgDelete,
     .Hint = "ツール削除|クリック: 現在のツールアイテムを削除"},

    // ---- The playback panel
    {.Id = K::FPlayCell, .Name = "FPlayCell", .Kind = Kind::TwinColorCell, .Rect = {2, 2, 34, 34},
     .Pages = cpPlay},
    {.Id = K::FBtnPlayBrush, .Name = "FBtnPlayBrush", .Kind = Kind::GlyphButton, .Rect = {36, 2, 68, 34},
     .Pages = cpPlay, .Glyph = qgPencil5, .Group = 324},
    {.Id = K::FBtnUseGrad, .Name = "FBtnUseGrad", .Kind = Kind::GlyphButton, .Rect = {184, 91, 210, 107},
     .Pages = cpPlay, .Glyph = qgGradNone},
    {.Id = K::FBtnUseTone, .Name = "FBtnUseTone", .Kind = Kind::GlyphButton,
     .Rect = {184, 109, 210, 125}, .Pages = cpPlay, .Glyph = qgToneNone},
    {.Id = K::FLblLock, .Name = "FLblLock", .Kind = Kind::GlyphLabel, .Rect = Bottom(0, 18),
     .Pages = cpPlay, .Glyph = qgEventLock},
    {.Id = K::FPlayProgress, .Name = "FPlayProgress", .Kind = Kind::Progress, .Rect = Bottom(20, 150),
     .Pages = cpPlay},
    {.Id = K::FBtnPlay, .Name = "FBtnPlay", .Kind = Kind::GlyphButton, .Rect = Bottom(152, 170),
     .Pages = cpPlay, .Glyph = qgPlay},
    {.Id = K::FBtnStep, .Name = "FBtnStep", .Kind = Kind::GlyphButton, .Rect = Bottom(172, 190),
     .Pages = cpPlay, .Glyph = qgStep},
    {.Id = K::FBtnStop, .Name = "FBtnStop", .Kind = Kind::GlyphButton, .Rect = Bottom(192, 210),
     .Pages = cpPlay, .Glyph = qgStop},

    // ---- The gradation page
    {.Id = K::FDrpGrad, .Name = "FDrpGrad", .Kind = Kind::GradientDrop, .Rect = {0, 2, 120, 34},
     .Pages = cpGrad, .Brush = B::FDrpGrad},
    {.Id = K::FPrevGrad, .Name = "FPrevGrad", .Kind = Kind::GradientPreview, .Rect = {0, 36, 120, 62},
     .Pages = cpGrad},
    {.Id = K::FBtnGradLine, .Name = "FBtnGradLine", .Kind = Kind::GlyphButton, .Rect = {0, 64, 18, 80},
     .Pages = cpGrad, .Glyph = qgGradLinear, .Hint = "線形グラデーション", .Group = 320},
    {.Id = K::FBtnGradRad, .Name = "FBtnGradRad", .Kind = Kind::GlyphButton, .Rect = {18, 64, 36, 80},
     .Pages = cpGrad, .Glyph = qgGradRadial, .Hint = "放射系グラデーション", .Group = 320},
    {.Id = K::FBtnGradCir, .Name = "FBtnGradCir", .Kind = Kind::GlyphButton, .Rect = {36, 64, 54, 80},
     .Pages = cpGrad, .Glyph = qgGradCircular, .Hint = "円形グラデーション", .Group = 320},
    // A group of one button toggles only when the group may be all up.
    {.Id = K::FBtnGradRet, .Name = "FBtnGradRet", .Kind = Kind::GlyphButton, .Rect = {60, 64, 78, 80},
     .Pages = cpGrad, .Glyph = qgGradReturn, .Hint = "折り返して描画する", .Group = 321,
     .AllowAllUp = true},
    {.Id = K::FBtnGradInf, .Name = "FBtnGradInf", .Kind = Kind::GlyphButton, .Rect = {78, 64, 96, 80},
     .Pages = cpGrad, .Glyph = qgGradInfinity, .Hint = "無限に繰り返す", .Group = 322,
     .AllowAllUp = true},
    {.Id = K::FBtnGradRemind, .Name = "FBtnGradRemind", .Kind = Kind::GlyphButton,
     .Rect = {102, 64, 120, 80}, .Pages = cpGrad, .Glyph = qgGradRemind,
     .Hint = "個別に設定を適用する", .Group = 323, .AllowAllUp = true},
    {.Id = K::FLblGradRep, .Name = "FLblGradRep", .Kind = Kind::GlyphLabel, .Rect = RowLabel(1),
     .Pages = cpGrad, .Glyph = qgGradRepeat},
    {.Id = K::EdtGradRep, .Name = "EdtGradRep", .Kind = Kind::NumEdit, .Rect = RowEdit(1),
     .Pages = cpGrad, .Hint = "繰り返し回数", .Format = "%1.0f"},

    // ---- Seed fill, figures, grabber, cursor-key move, curve interpolation
    {.Id = K::EdtSeedRange, .Name = "EdtSeedRange", .Kind = Kind::NumEdit, .Rect = RowEdit(1),
     .Pages = cpSeed, .Hint = "選択する色の範囲", .Format = "%1.0f"},
    {.Id = K::ChkSeedUseAll, .Name = "ChkSeedUseAll", .Kind = Kind::CheckBox, .Rect = {0, 2, 120, 18},
     .Pages = cpSeed, .Text = "表示画像"},
    {.Id = K::CheckAspectRock, .Name = "CheckAspectRock", .Kind = Kind::CheckBox,
     .Rect = {0, 2, 120, 18}, .Pages = cpFigure, .Text = "縦横比固定"},
    {.Id = K::CheckCenter, .Name = "CheckCenter", .Kind = Kind::CheckBox, .Rect = {0, 20, 120, 36},
     .Pages = cpFigure, .Text = "中央から作成"},
    {.Id = K::ComboOptGrabberSize, .Name = "ComboOptGrabberSize", .Kind = Kind::ComboBox,
     .Rect = {0, 2, 60, 22}, .Pages = cpGrabber},
    {.Id = K::BtnMove, .Name = "BtnMove", .Kind = Kind::PushButton, .Rect = {0, 2, 210, 26},
     .Anchor = TClassicAnchor::LeftRight, .Pages = cpMove, .Text = "カーソルキー移動モードを終了"},
    {.Id = K::CheckBSplineEnable, .Name = "CheckBSplineEnable", .Kind = Kind::CheckBox,
     .Rect = {0, 2, 120, 18}, .Pages = cpCurve, .Text = "曲線補間", .Brush = B::CheckBSplineEnable},

    // ---- The transform page: datum, scale with its link, rotation, the
    // two buttons.
    {.Id = K::FLblOptDat, .Name = "FLblOptDat", .Kind = Kind::GlyphLabel, .Rect = {2, 21, 18, 37},
     .Pages = cpTransform, .Glyph = qgOptDat},
    {.Id = K::EdtOptDatXRange, .Name = "EdtOptDatXRange", .Kind = Kind::NumEdit,
     .Rect = {22, 19, 82, 39}, .Pages = cpTransform, .Hint = "基準点のX座標", .Sender = S::OptDatX,
     .Format = "%1.1f"},
    {.Id = K::EdtOptDatYRange, .Name = "EdtOptDatYRange", .Kind = Kind::NumEdit,
     .Rect = {107, 19, 167, 39}, .Pages = cpTransform, .Hint = "基準点のY座標", .Sender = S::OptDatY,
     .Format = "%1.1f"},
    {.Id = K::FLblOptScale, .Name = "FLblOptScale", .Kind = Kind::GlyphLabel, .Rect = {2, 61, 18, 77},
     .Pages = cpTransform, .Glyph = qgOptScale},
    {.Id = K::EdtOptScaleWRange, .Name = "EdtOptScaleWRange", .Kind = Kind::NumEdit,
     .Rect = {22, 59, 82, 79}, .Pages = cpTransform, .Hint = "幅の拡大率", .Sender = S::OptScaleW,
     .Format = "%1.1f"},
    {.Id = K::FBtnScaleFix, .Name = "FBtnScaleFix", .Kind = Kind::GlyphButton, .Rect = {85, 61, 103, 77},
     .Pages = cpTransform, .Glyph = qgOptScaleFix, .Hint = "縦横比を固定する", .Group = 330,
     .AllowAllUp = true},
    {.Id = K::EdtOptScaleHRange, .Name = "EdtOptScaleHRange", .Kind = Kind::NumEdit,
     .Rect = {107, 59, 167, 79}, .Pages = cpTransform, .Hint = "高さの拡大率", .Sender = S::OptScaleH,
     .Format = "%1.1f"},
    {.Id = K::FLblOptRot, .Name = "FLblOptRot", .Kind = Kind::GlyphLabel, .Rect = {2, 101, 18, 117},
     .Pages = cpTransform, .Glyph = qgDegree},
    {.Id = K::EdtOptRotRange, .Name = "EdtOptRotRange", .Kind = Kind::NumEdit, .Rect = {22, 99, 82, 119},
     .Pages = cpTransform, .Hint = "回転角度", .Sender = S::OptRot, .Format = "%1.1f"},
    {.Id = K::BtnTransformApply, .Name = "BtnTransformApply", .Kind = Kind::PushButton,
     .Rect = {2, 124, 82, 144}, .Pages = cpTransform, .Text = "適用"},
    {.Id = K::BtnTransformCancel, .Name = "BtnTransformCancel", .Kind = Kind::PushButton,
     .Rect = {87, 124, 167, 144}, .Pages = cpTransform, .Text = "キャンセル"},
}};

// Checks at compile time that row i carries identity i for every i. This is what lets
// ClassicControlPlace index the table by identity instead of searching it.
constexpr bool TableInIdentityOrder() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (size_t(kTable[i].Id) != i) return false;
  }
  return true;
}
// A row moved out of order, or a row dropped from the middle, makes some Id differ from its index
// and stops the build.
static_assert(TableInIdentityOrder(), "one row per identity, in identity order");

// Pairs of controls placed over each other on row 1, the second member of each pair being the
// radius edit. The scale edit's 141..178 lies inside the radius edit's 141..188, and the px unit
// label's 179..191 overlaps its widened 179..188.
constexpr std::array<std::pair<TClassicControl, TClassicControl>, 2> kShared = {{
    {K::EdtNibShpScl, K::EdtNibRadius},
    {K::LblNibRadiusUnit, K::EdtNibRadius},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole run and lists rows in identity
// order.
std::span<const TClassicControlPlace> ClassicControlTable() { return kTable; }

// Precondition: AId is below kClassicControlCount. The assert checks this only in builds with
// asserts enabled; the row is then a direct index.
const TClassicControlPlace& ClassicControlPlace(TClassicControl AId) {
  assert(int32_t(AId) < kClassicControlCount);
  return kTable[size_t(AId)];
}

// Like the table's span, this view of kShared's two pairs stays valid for the whole run.
std::span<const std::pair<TClassicControl, TClassicControl>> ClassicSharedRects() { return kShared; }

// Only the horizontal edges can move; the top and bottom are always the table's.
TClassicRect ClassicRectAt(const TClassicControlPlace& APlace, int32_t AViewWidth) {
  TClassicRect r = APlace.Rect;
  // dx is negative for a view narrower than the base width, which moves right-anchored controls
  // left.
  const int32_t dx = AViewWidth - kClassicViewWidth;
  // TopLeft keeps the table rectangle. TopRight shifts both edges: the opacity edit's 141..178
  // becomes 161..198 in a view 20 pixels wider. LeftRight moves only the right edge.
  switch (APlace.Anchor) {
    case TClassicAnchor::TopLeft:
      break;
    case TClassicAnchor::TopRight:
      r.Left += dx;
      r.Right += dx;
      break;
    case TClassicAnchor::LeftRight:
      // The right edge is clamped to the left so a much narrower view cannot invert the rectangle:
      // BtnMove's 0..210 with dx = -250 gives 0..0 rather than 0..-40.
      r.Right = std::max(r.Left, r.Right + dx);
      break;
  }
  // An Anchor value outside the three cases falls through the switch and returns the table
  // rectangle unchanged.
  return r;
}

// A control is included when its Pages shares at least one bit with APages. For example, cpSeed
// yields the three opacity-row controls, FBtnToolAA, EdtSeedRange and ChkSeedUseAll, and 0 yields
// an empty set.
TClassicControlSet ClassicControlsOfPages(uint16_t APages) {
  TClassicControlSet set;
  for (const TClassicControlPlace& place : kTable) {
    // The control's identity is its bit index, the same numbering the table's order is checked
    // against.
    if ((place.Pages & APages) != 0) set.set(size_t(place.Id));
  }
  return set;
}
