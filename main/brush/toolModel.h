// The vocabulary in which the tool window, the document window and the brush
// engine speak about tools: tools and their variants, pointer modes and the
// system modes that own them, stroke methods, paint modes of the four engine
// generations, brush-entry kinds and blend modes, with the constant tables
// between them and the captions the tool window shows.
//
// The order of every enumeration is stored in files and recorded events; never
// reorder or insert.
//
// Every conversion takes its enumeration argument modulo 128 before indexing
// (the high bit of a stored byte is not part of the value). A value that still
// names nothing (damaged data) never reads past a table: conversions that can
// fail report failure with kNoValue as the result; the others give the
// fallback documented at each function.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/raster/layerMode.h"

enum TToolKind : uint8_t {
  tkPencil,
  tkEraser,
  tkWaterColor,
  tkAirBrush,
  tkBlurFinger,
  tkBurnDodge,
  tkFillFigure,
  tkFillGradient,
  tkSelect,
  tkMagicWand,
  tkLayerMove,
  tkText,
  tkRuler,
  tkTrim,
  tkSpuit,
  tkGrabber,
  tkZoom,
};
inline constexpr int32_t kToolKindCount = 17;

// The variants of the tools, in the order the tool window lists them.
enum TToolDetail : uint8_t {
  tdPencil5,
  tdPencil4,
  tdPencil3,
  tdEraser5,
  tdSeedEraser,
  tdEraser4,
  tdEraser3,
  tdWaterColor5,
  tdWaterColor4,
  tdWaterColor3,
  tdAirBrush5,
  tdAirBrush4,
  tdAirBrush3,
  tdBlur4,
  tdFingerTip4,
  tdSpread4,
  tdBlur3,
  tdFingerTip3,
  tdBurn4,
  tdDodge4,
  tdBurn3,
  tdDodge3,
  tdFillRectangle,
  tdFillEllipse,
  tdFillPolygon,
  tdFillLasso,
  tdSeedFill,
  tdGradient,
  tdSelectRectangle,
  tdSelectEllipse,
  tdSelectPolygon,
  tdSelectLasso,
  tdMagicWand,
  tdLayerMove,
  tdLayerMoveWithSelection,
  tdFillText,
  tdSelectText,
  tdRuler,
  tdTrim,
  tdSpuit,
  tdGrabberPosition,
  tdGrabberRotation,
  tdZoom,
};
inline constexpr int32_t kToolDetailCount = 43;

// Pointer modes: what the document window acts on.
enum TToolSubKind : uint8_t {
  tskDrawLocus,
  tskDrawLine,
  tskDrawCurve,
  tskDrawMultiLine,
  tskDrawRectangle,
  tskDrawEllipse,
  tskDrawPolygon,
  tskChangePenSize,
  tskGradient,
  tskFillRectangle,
  tskFillEllipse,
  tskFillPolygon,
  tskFillLasso,
  tskSeedFill,
  tskSeedErase,
  tskSelectRectangle,
  tskSelectEllipse,
  tskSelectPolygon,
  tskSelectLasso,
  tskSelectDragMove,
  tskTransformSelection,
  tskTransformLayer,
  tskTransformSelectionWithLayer,
  tskMagicWand,
  tskLayerDragMove,
  tskLayerDragMoveWithSelection,
  tskFillText,
  tskSelectText,
  tskRuler,
  tskTrim,
  tskSpuitForeground,
  tskGrabberPosition,
  tskGrabberRotation,
  tskZoomIn,
  tskZoomOut,
};
inline constexpr int32_t kToolSubKindCount = 35;

// Stroke methods of the painting variants: freehand or one of six figures.
enum TSubPaintMode : uint8_t {
  spmDrawLocus,
  spmDrawLine,
  spmDrawCurve,
  spmDrawMultiLine,
  spmDrawRectangle,
  spmDrawEllipse,
  spmDrawPolygon,
};
inline constexpr int32_t kSubPaintModeCount = 7;

// The two ends of the pen; each remembers its own tool in the tool window.
enum TStylusSwitch : uint8_t { ssNib, ssTail };

// Selects the set of mouse handlers of the document window.
enum eSYSMODE : uint8_t {
  SYSMODE_PAINT,
  SYSMODE_ZOOM,
  SYSMODE_SPUIT,
  SYSMODE_GRABBER,
  SYSMODE_SINGLE,
  SYSMODE_DRAG,
  SYSMODE_DRAW,
  SYSMODE_FILL,
  SYSMODE_SELECT,
  SYSMODE_TEXT,
  SYSMODE_RULER,
  SYSMODE_MAX_NUM  // the count; not a mode
};

// The sub-mode number of SYSMODE_DRAW.
enum eDRAWMODE : uint8_t {
  DRAWMODE_BOX,
  DRAWMODE_POLYGON,
  DRAWMODE_ELLIPSE,
  DRAWMODE_LINE,
  DRAWMODE_POLYLINE,
  DRAWMODE_CURVE,
};

// The sub-mode number of SYSMODE_DRAG.
enum eDRAGMODE : uint8_t {
  DRAGMODE_MOVE_LAYER,
  DRAGMODE_MOVE_LAYER_SELECTAREA,
  DRAGMODE_MOVE_SELECT,
  DRAGMODE_MOVE_LAYERSELECT,
  DRAGMODE_GRADATION,
  DRAGMODE_CROP,
  DRAGMODE_TRANSFORM_SELECT,
  DRAGMODE_TRANSFORM_LAYER,
  DRAGMODE_TRANSFORM_SELECT_WITH_LAYER,
};

// Sub-mode numbers of the fill, select, single-click and grabber system modes.
inline constexpr int32_t kFigureRectangle = 0;
inline constexpr int32_t kFigurePolygon = 1;
inline constexpr int32_t kFigureEllipse = 2;
inline constexpr int32_t kFigureLasso = 3;
inline constexpr int32_t kSeedKindFill = 2;
inline constexpr int32_t kSeedKindMagicWand = 3;
inline constexpr int32_t kSeedKindErase = 4;
inline constexpr int32_t kGrabberKindPosition = 0;
inline constexpr int32_t kGrabberKindRotation = 1;
inline constexpr int32_t kGrabberKindPenSize = 2;

// Paint modes of the four engine generations.
enum TPaintMode : uint8_t {
  pmBlur1,
  pmPencil3,
  pmEraser3,
  pmWaterColor3,
  pmAirBrush3,
  pmBlur3,
  pmFingerTip3,
  pmBurn3,
  pmDodge3,
  pmPencil4,
  pmEraser4,
  pmWaterColor4,
  pmAirBrush4,
  pmBlur4,
  pmFingerTip4,
  pmSpread4,
  pmBurn4,
  pmDodge4,
  pmPencil5,
  pmEraser5,
  pmWaterColor5,
  pmAirBrush5,
};
inline constexpr int32_t kPaintModeCount = 22;

// The engine generation of a paint mode (same order as the document's ePaintLevel).
// What a stroke or a dragged figure snaps to (stored in preferences).
enum eSnapType : uint8_t { sntSnapGrid, sntSnapRuler };

enum TPaintLevel : uint8_t { pl1, pl2, pl4, pl5 };

// The kind of an entry of the brush collection.
enum TPenMethodType : uint8_t {
  pmtPencil,
  pmtEraser,
  pmtWaterColor,
  pmtAirBrush,
  pmtBlur,
  pmtFingerTip,
  pmtBurn,
  pmtDodge,
  pmtPencil4,
  pmtEraser4,
  pmtWaterColor4,
  pmtAirBrush4,
  pmtBlur4,
  pmtFingerTip4,
  pmtSpread4,
  pmtBurn4,
  pmtDodge4,
  pmtPencil5,
  pmtEraser5,
  pmtWaterColor5,
  pmtAirBrush5,
};
inline constexpr int32_t kPenMethodTypeCount = 21;

// Blend modes in the order they are listed to the user.
enum TBlendMode : uint8_t {
  bmPassThrough,
  bmStandard,
  bmLighten,
  bmScreen,
  bmDodge,
  bmDodgeLinear,
  bmDarken,
  bmMultiple,
  bmBurn,
  bmBurnLinear,
  bmBurnLinearNega,
  bmOverlay,
  bmSoftlight,
  bmHardlight,
  bmVividlight,
  bmLinearlight,
  bmPinlight,
  bmDifference,
  bmExclusion,
  bmHue,
  bmSaturation,
  bmColor,
  bmLuminosity,
};
inline constexpr int32_t kBlendModeCount = 23;

// The result of a failed conversion, and of a lookup that has no answer: no
// value of any of these enumerations.
inline constexpr uint8_t kNoValue = 255;

// ---- Variants

// The pointer mode that choosing the variant sets; tskDrawLocus for the
// painting variants, whose pointer mode comes from the stroke method.
// kNoValue for a value that names no variant.
[[nodiscard]] TToolSubKind ToolDetailToFixedSubKind(TToolDetail td);
// The tool a variant belongs to; kNoValue for a value that names no variant.
[[nodiscard]] TToolKind ToolDetailToToolKind(TToolDetail td);
// Whether the tool window's density (opacity) control applies to the variant;
// false for a value that names no variant.
[[nodiscard]] bool ToolDetailHasDensity(TToolDetail td);
// The variant the tool window starts a tool at; kNoValue for a value that
// names no tool.
[[nodiscard]] TToolDetail ToolKindToDefaultDetail(TToolKind tk);
// The tool window's caption of the variant; empty for a value that names no variant.
[[nodiscard]] std::string_view GetToolDisplayName(TToolDetail td);

// ---- Pointer modes and system modes

[[nodiscard]] TToolSubKind SubPaintModeToSubKind(TSubPaintMode spm);  // kNoValue when invalid
// SYSMODE_MAX_NUM for a value that names no pointer mode.
[[nodiscard]] eSYSMODE SubKindToOperationClass(TToolSubKind sk);
// kNoValue for a value that names no pointer mode.
[[nodiscard]] int32_t SubKindToSubIndex(TToolSubKind sk);
// The pointer mode of a system mode and sub-mode number. Fails for the three
// transform sub-modes 6, 7, 8 of SYSMODE_DRAG (they are entered by commands,
// not chosen as a pointer mode) and for every unused pair.
[[nodiscard]] bool OperationClassToSubKind(eSYSMODE mode, int32_t subIndex, TToolSubKind& sk);
// Pointer modes of SYSMODE_DRAW only.
[[nodiscard]] bool ToolSubKindToDrawMode(TToolSubKind sk, eDRAWMODE& drawMode);
// Pointer modes of SYSMODE_DRAG only.
[[nodiscard]] bool SubKindToMoveKind(TToolSubKind sk, eDRAGMODE& dragMode);
// Figure kFigureRectangle .. kFigureLasso of a SYSMODE_FILL / SYSMODE_SELECT pointer mode.
[[nodiscard]] bool SubKindToFillFigure(TToolSubKind sk, int32_t& figure);
[[nodiscard]] bool SubKindToSelectFigure(TToolSubKind sk, int32_t& figure);
// kSeedKindFill, kSeedKindMagicWand or kSeedKindErase.
[[nodiscard]] bool SubKindToSeedKind(TToolSubKind sk, int32_t& seedKind);
// kGrabberKindPosition, kGrabberKindRotation or kGrabberKindPenSize.
[[nodiscard]] bool SubKindToGrabberKind(TToolSubKind sk, int32_t& grabberKind);
// Whether the system mode edits the document; such pointer modes are refused
// while a document plays recorded events. True for a value that names no
// system mode, so that damaged input is refused rather than acted on.
[[nodiscard]] bool ModeFlagOf(eSYSMODE mode);

// ---- Paint modes

// Fails for non-painting variants and for tdSeedEraser.
[[nodiscard]] bool ToolDetailToPaintMode(TToolDetail td, TPaintMode& pm);
// pmBlur1 has no variant of its own and gives tdBlur3. kNoValue when invalid.
[[nodiscard]] TToolDetail PaintModeToToolDetail(TPaintMode pm);
// kNoValue when invalid.
[[nodiscard]] TPaintLevel PaintModeToPaintLevel(TPaintMode pm);
// True for pl1 and pl2, the levels of the oldest engine.
[[nodiscard]] bool IsLegacyPaintLevel(TPaintLevel level);
// The paint mode of a brush-entry kind (pmtBlur gives pmBlur3) when the level
// is pl2, pl4 or pl5; otherwise, and for a kind that names nothing, def.
[[nodiscard]] TPaintMode PenMethodTypeToPaintMode(TPaintLevel level, TPenMethodType pmt,
                                                  TPaintMode def);
// Fails for values above pmAirBrush5.
[[nodiscard]] bool PaintModeToPenMethodType(TPaintMode pm, TPenMethodType& pmt);

// ---- Stroke methods and blend modes

// Empty for a value that names no stroke method.
[[nodiscard]] std::string_view GetDrawModeDisplayName(TSubPaintMode spm);
// LM_STD for a value that names no blend mode.
[[nodiscard]] TLayerMode BlendModeToLayerMode(TBlendMode bm);
// LM_MAX_NUM and every value that names no layer mode give bmStandard.
[[nodiscard]] TBlendMode LayerModeToBlendMode(uint32_t layerMode);
// The display name of the blend mode's layer mode.
[[nodiscard]] std::string_view GetBlendModeName(TBlendMode bm);
