// The classic option layout as data: every control the option view shows
// when the classic layout is in use, with its rectangle on the view, its
// anchoring, the pages it belongs to, its look (glyph, caption, hint, button
// group) and the identity it reports under. The window code makes the
// controls from this table alone, so the table is the layout.
//
// Rectangles are left, top, right, bottom in view pixels at the view's
// design width (210). A page is a set of controls that can be on the view
// together (the brush page, the playback panel over it, the gradation,
// seed-fill, figure, grabber, cursor-move and transform pages); controls of
// pages that are never shown together may share a rectangle. Within a page
// rectangles are disjoint, except for the pairs of ClassicSharedRects.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "main/toolwindow/optionSenders.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/ui/QrGlyphType.h"

// One identity per classic control, in the order they are made (later ones
// lie above earlier ones where rectangles meet).
enum class TClassicControl : uint8_t {
  // The brush page: drop-downs and gauges.
  FDrpPenMtd,
  FAspRot,
  FDrpSubMode,
  FDrpAirMap,
  FPrsGam,
  // The value rows: glyph label, unit label, edit.
  FLblOptDens,
  LblOptDensUnit,
  EdtOptDens,
  FLblNibRadius,
  LblNibRadiusUnit,
  EdtNibShpScl,
  EdtNibRadius,
  FLblNibMinRad,
  LblNibMinRadUnit,
  EdtNibMinRad,
  FLblBrushSpace,
  LblBrushSpaceUnit,
  EdtBrushSpace,
  FLblSmoothLevel,
  EdtSmoothLevel,
  FLblBrushEfct1,
  EdtBrushEfct1,
  FLblBrushEfct2,
  EdtBrushEfct2,
  FLblBrushEfct3,
  EdtBrushEfct3,
  // The button column.
  FBtnPresDens,
  FBtnPresSize,
  FBtnToolAA,
  // The bottom row.
  FBtnToolSave,
  EdtToolName,
  FBtnToolNew,
  FBtnToolDel,
  // The playback panel over the brush page.
  FPlayCell,
  FBtnPlayBrush,
  FBtnUseGrad,
  FBtnUseTone,
  FLblLock,
  FPlayProgress,
  FBtnPlay,
  FBtnStep,
  FBtnStop,
  // The gradation page.
  FDrpGrad,
  FPrevGrad,
  FBtnGradLine,
  FBtnGradRad,
  FBtnGradCir,
  FBtnGradRet,
  FBtnGradInf,
  FBtnGradRemind,
  FLblGradRep,
  EdtGradRep,
  // Seed fill, figures, grabber, cursor-key move, curve interpolation.
  EdtSeedRange,
  ChkSeedUseAll,
  CheckAspectRock,
  CheckCenter,
  ComboOptGrabberSize,
  BtnMove,
  CheckBSplineEnable,
  // The transform page.
  FLblOptDat,
  EdtOptDatXRange,
  EdtOptDatYRange,
  FLblOptScale,
  EdtOptScaleWRange,
  FBtnScaleFix,
  EdtOptScaleHRange,
  FLblOptRot,
  EdtOptRotRange,
  BtnTransformApply,
  BtnTransformCancel,
};
inline constexpr int32_t kClassicControlCount = int32_t(TClassicControl::BtnTransformCancel) + 1;

// A set of classic controls, one bit per identity.
using TClassicControlSet = std::bitset<size_t(kClassicControlCount)>;

// What kind of widget a control is.
enum class TClassicKind : uint8_t {
  PenMethodDrop,   // brush drop-down list
  AspectRotation,  // nib gauge
  SubPaintDrop,    // stroke-method drop-down
  AirMapDrop,      // density-map drop-down
  PressureGamma,   // pressure curve
  GlyphLabel,      // glyph label, a drag handle of its value
  GraphicLabel,    // picture label, a drag handle of its value
  UnitLabel,       // plain text
  NumEdit,         // numeric edit bound to a value model
  TextEdit,        // name edit
  GlyphButton,
  TwinColorCell,
  Progress,
  GradientPreview,
  GradientDrop,    // gradation drop-down list
  CheckBox,
  ComboBox,
  PushButton,
};

// How a control follows a change of the view's width: not at all, keeping
// its distance to the right edge, or stretching with it.
enum class TClassicAnchor : uint8_t { TopLeft, TopRight, LeftRight };

// The pages, as bits of TClassicControlPlace::Pages.
enum TClassicPage : uint16_t {
  cpBrush = 1 << 0,
  cpPlay = 1 << 1,
  cpGrad = 1 << 2,
  cpSeed = 1 << 3,
  cpFigure = 1 << 4,
  cpGrabber = 1 << 5,
  cpMove = 1 << 6,
  cpCurve = 1 << 7,
  cpTransform = 1 << 8,
};

struct TClassicRect {
  int32_t Left, Top, Right, Bottom;
  [[nodiscard]] int32_t Width() const { return Right - Left; }
  [[nodiscard]] int32_t Height() const { return Bottom - Top; }
  friend bool operator==(const TClassicRect&, const TClassicRect&) = default;
};

struct TClassicControlPlace {
  TClassicControl Id;
  std::string_view Name;
  TClassicKind Kind;
  TClassicRect Rect;
  TClassicAnchor Anchor = TClassicAnchor::TopLeft;
  uint16_t Pages = 0;
  // Glyph labels and glyph buttons; QrGlyphTypeNum for none.
  TQrGlyphType Glyph = TQrGlyphType(QrGlyphTypeNum);
  // Caption of a label, check box or button (UTF-8).
  std::string_view Text = {};
  // Hint, "short|long" where it has both parts (UTF-8).
  std::string_view Hint = {};
  // Glyph buttons: the button group (0 none) and whether all of the group
  // may be up.
  int32_t Group = 0;
  bool AllowAllUp = false;
  // The identity a brush control reports (TBrushControl::Other for none).
  TBrushControl Brush = TBrushControl::Other;
  // The identity a transform value reports (TOptionSender::None for none).
  TOptionSender Sender = TOptionSender::None;
  // Numeric edits: the shown format.
  std::string_view Format = {};
};

// The design size of the option view the rectangles are given for.
inline constexpr int32_t kClassicViewWidth = 210;
inline constexpr int32_t kClassicViewHeight = 162;
// The tops of the brush page's eight value rows, 16 px high each.
inline constexpr int32_t kClassicRowTops[8] = {1, 19, 37, 55, 73, 91, 109, 127};
inline constexpr int32_t kClassicRowHeight = 16;
// The bottom row's buttons (the name edit starts one pixel higher).
inline constexpr int32_t kClassicBottomTop = 146;
inline constexpr int32_t kClassicBottomEnd = 162;

// Every control, in TClassicControl order.
[[nodiscard]] std::span<const TClassicControlPlace> ClassicControlTable();
[[nodiscard]] const TClassicControlPlace& ClassicControlPlace(TClassicControl AId);

// Pairs of one page whose rectangles overlap on purpose: the two nib-size
// edits take turns (one for a bitmap nib, one otherwise), and the wider
// radius edit lies over its unit label.
[[nodiscard]] std::span<const std::pair<TClassicControl, TClassicControl>> ClassicSharedRects();

// The rectangle at view width AViewWidth: a top-right control keeps its
// distance to the right edge, a left-right one its distances to both edges.
[[nodiscard]] TClassicRect ClassicRectAt(const TClassicControlPlace& APlace, int32_t AViewWidth);

// The controls of any of the pages in APages.
[[nodiscard]] TClassicControlSet ClassicControlsOfPages(uint16_t APages);

[[nodiscard]] inline bool ClassicRectsOverlap(const TClassicRect& A, const TClassicRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
