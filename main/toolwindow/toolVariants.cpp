/*
 * Holds the tool window's two constant tables, both built at compile time. The variant rows come
 * from two helpers: Brush for variants that paint through the stroke method, and Fixed for
 * variants with their own pointer mode. A static_assert makes each row's position equal its
 * TToolDetail value, so FindToolVariant indexes the array directly. Menu names and tools are found
 * by a linear search. Each button's place on the strip is worked out from its index alone, and the
 * returned spans and pointers refer to static storage that lasts as long as the program.
 */
#include "main/toolwindow/toolVariants.h"

#include <array>

namespace {

// Every Brush row records this as its pointer mode, which is what strokeMethod true promises to
// readers of the table.
constexpr TToolSubKind kStroke = tskDrawLocus;

struct SRow {
  TToolDetail detail;
  TToolKind tool;
  std::string_view menuItem;
  std::string_view menuCaption;
  bool strokeMethod;
  TToolSubKind pointerMode;
  bool opacity;
  bool hasPaintMode;
  TPaintMode paintMode;
  TToolGlyph glyph;
  uint16_t command;
};

// The paint level follows the paint mode: a 5-series mode needs the
// version-5 engine, a 4-series one the version-4 engine, every other mode
// the oldest.
constexpr ePaintLevel LevelOf(TPaintMode pm) {
  // These comparisons rest on TPaintMode's declaration order. The higher threshold is tested
  // first, so a mode at or above pmPencil5 never reaches the version-4 test, and a new mode
  // declared outside its series' range gets the wrong level.
  if (pm >= pmPencil5) return PAINT_LEVEL_Qr5;
  if (pm >= pmPencil4) return PAINT_LEVEL_Qr4;
  return PAINT_LEVEL_Qr2;
}

constexpr SToolVariant Brush(TToolDetail td, TToolKind tk, std::string_view item,
                             std::string_view caption, TPaintMode pm, TToolGlyph glyph,
                             uint16_t command) {
  // Brush variants always have opacity enabled and hasPaintMode true, and their paint level is
  // derived from the paint mode rather than written per row.
  return {td, tk, item, caption, true, kStroke, true, true, pm, LevelOf(pm), glyph, command};
}

constexpr SToolVariant Fixed(TToolDetail td, TToolKind tk, std::string_view item,
                             std::string_view caption, TToolSubKind sk, bool opacity,
                             TToolGlyph glyph, uint16_t command) {
  // Fixed rows set hasPaintMode false, so paintMode must not be read for them. Their level is
  // always PAINT_LEVEL_Qr2, and only the opacity flag varies (true for fills, text fill and the
  // seed eraser).
  return {td, tk, item, caption, false, sk, opacity, false, pmBlur1, PAINT_LEVEL_Qr2, glyph,
          command};
}

// Row i must describe variant i. Rows with an empty menu item (magic wand, ruler, trim, spuit,
// both grabbers, zoom) have no drop-down entry, and the two grabber variants share command 784.
constexpr std::array<SToolVariant, kToolDetailCount> kVariants = {{
    Brush(tdPencil5, tkPencil, "MenuPencil5", "鉛筆", pmPencil5, ogPencil5, 512),
    Brush(tdPencil4, tkPencil, "MenuPencil4", "鉛筆 - 4互換", pmPencil4, ogPencil4, 513),
    Brush(tdPencil3, tkPencil, "MenuPencil1", "鉛筆 - 3互換", pmPencil3, ogPencil1, 514),
    Brush(tdEraser5, tkEraser, "MenuEraser5", "消しゴム", pmEraser5, ogEraser5, 528),
    Fixed(tdSeedEraser, tkEraser, "MenuSeedEraser", "マジック消しゴム", tskSeedErase, true,
          ogSeedEraser, 531),
    Brush(tdEraser4, tkEraser, "MenuEraser4", "消しゴム - 4互換", pmEraser4, ogEraser4, 529),
    Brush(tdEraser3, tkEraser, "MenuEraser1", "消しゴム - 3互換", pmEraser3, ogEraser1, 530),
    Brush(tdWaterColor5, tkWaterColor, "MenuWaterColor5", "透明水彩", pmWaterColor5,
          ogWaterColor5, 544),
    Brush(tdWaterColor4, tkWaterColor, "MenuWaterColor4", "透明水彩 - 4互換", pmWaterColor4,
          ogWaterColor4, 545),
    Brush(tdWaterColor3, tkWaterColor, "MenuWaterColor1", "透明水彩 - 3互換", pmWaterColor3,
          ogWaterColor1, 547),
    Brush(tdAirBrush5, tkAirBrush, "MenuAirBrush5", "エアーブラシ", pmAirBrush5, ogAirBrush5,
          560),
    Brush(tdAirBrush4, tkAirBrush, "MenuAirBrush4", "エアーブラシ - 4互換", pmAirBrush4,
          ogAirBrush4, 561),
    Brush(tdAirBrush3, tkAirBrush, "MenuAirBrush1", "エアーブラシ - 3互換", pmAirBrush3,
          ogAirBrush1, 562),
    Brush(tdBlur4, tkBlurFinger, "MenuBlur4", "ぼかし", pmBlur4, ogBlur4, 576),
    Brush(tdFingerTip4, tkBlurFinger, "MenuFingerTip4", "指先", pmFingerTip4, ogFingertip4, 592),
    Brush(tdSpread4, tkBlurFinger, "MenuSpread4", "のばし", pmSpread4, ogSpread4, 608),
    Brush(tdBlur3, tkBlurFinger, "MenuBlur1", "ぼかし - 3互換", pmBlur3, ogBlur1, 577),
    Brush(tdFingerTip3, tkBlurFinger, "MenuFingerTip1", "指先 - 3互換", pmFingerTip3,
          ogFingertip1, 593),
    Brush(tdBurn4, tkBurnDodge, "MenuBurn4", "焼き込み", pmBurn4, ogBurn4, 624),
    Brush(tdDodge4, tkBurnDodge, "MenuDodge4", "覆い焼き", pmDodge4, ogDodge4, 640),
    Brush(tdBurn3, tkBurnDodge, "MenuBurn1", "焼き込み - 3互換", pmBurn3, ogBurn1, 625),
    Brush(tdDodge3, tkBurnDodge, "MenuDodge1", "覆い焼き - 3互換", pmDodge3, ogDodge1, 641),
    Fixed(tdFillRectangle, tkFillFigure, "MenuFillRectangle", "矩形塗りつぶし", tskFillRectangle,
          true, ogFillRectangle, 656),
    Fixed(tdFillEllipse, tkFillFigure, "MenuFillEllipse", "楕円塗りつぶし", tskFillEllipse, true,
          ogFillEllipse, 657),
    Fixed(tdFillPolygon, tkFillFigure, "MenuFillPolygon", "多角形塗りつぶし", tskFillPolygon, true,
          ogFillPolygon, 658),
    Fixed(tdFillLasso, tkFillFigure, "MenuFillLasso", "自由塗りつぶし", tskFillLasso, true,
          ogFillLasso, 659),
    Fixed(tdSeedFill, tkFillGradient, "MenuSeedFill", "塗りつぶし", tskSeedFill, true, ogSeedFill,
          672),
    Fixed(tdGradient, tkFillGradient, "MenuGradient", "グラデーション", tskGradient, true,
          ogGradient, 673),
    Fixed(tdSelectRectangle, tkSelect, "MenuSelectRectangle", "矩形選択", tskSelectRectangle,
          false, ogSelectRectangle, 688),
    Fixed(tdSelectEllipse, tkSelect, "MenuSelectEllipse", "楕円選択", tskSelectEllipse, false,
          ogSelectEllipse, 689),
    Fixed(tdSelectPolygon, tkSelect, "MenuSelectPolygon", "多角形選択", tskSelectPolygon, false,
          ogSelectPolygon, 690),
    Fixed(tdSelectLasso, tkSelect, "MenuSelectLasso", "自由選択", tskSelectLasso, false,
          ogSelectLasso, 691),
    Fixed(tdMagicWand, tkMagicWand, "", "", tskMagicWand, false, ogMagicWand, 704),
    Fixed(tdLayerMove, tkLayerMove, "MenuLayerMove", "レイヤ移動", tskLayerDragMove, false,
          ogMoveLayer, 720),
    Fixed(tdLayerMoveWithSelection, tkLayerMove, "MenuLayerMoveWithSelection",
          "レイヤ移動(選択範囲追随)", tskLayerDragMoveWithSelection, false,
          ogMoveLayerWithSelection, 721),
    Fixed(tdFillText, tkText, "MenuFillText", "文字描画", tskFillText, true, ogFillText, 736),
    Fixed(tdSelectText, tkText, "MenuSelectText", "文字選択", tskSelectText, false, ogSelectText,
          737),
    Fixed(tdRuler, tkRuler, "", "", tskRuler, false, ogRuler, 832),
    Fixed(tdTrim, tkTrim, "", "", tskTrim, false, ogCrop, 752),
    Fixed(tdSpuit, tkSpuit, "", "", tskSpuitForeground, false, ogSpuit, 768),
    Fixed(tdGrabberPosition, tkGrabber, "", "", tskGrabberPosition, false, ogGrabber, 784),
    Fixed(tdGrabberRotation, tkGrabber, "", "", tskGrabberRotation, false, ogDegree, 784),
    Fixed(tdZoom, tkZoom, "", "", tskZoomIn, false, ogZoom, 800),
}};

// This check is evaluated entirely at compile time. A row moved out of place, or an enum
// reordered, stops compilation instead of making FindToolVariant return another variant's row.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kVariants.size(); ++i)
    if (kVariants[i].detail != TToolDetail(i)) return false;
  return true;
}
static_assert(RowsInOrder());

// Two columns of 27 x 21 buttons, left at x 1, right at x 28, row r at
// y 2 + 21 r, in table order from the top left.
constexpr SToolButtonDef Button(int32_t index, std::string_view field, TToolKind tool,
                                TToolGlyph glyph, std::string_view hint, std::string_view menu,
                                bool dbl, TToolDetail first) {
  // Buttons alternate columns and fill two per row. For example, index 5 lands at left 1 + 27·1 =
  // 28 and top 2 + 21·2 = 44, with every button 27 by 21.
  return {field, tool, glyph, hint, menu, dbl, first, 1 + 27 * (index % 2), 2 + 21 * (index / 2),
          27,    21};
}

// The array order fixes each button's place on the strip. No row is given tkRuler, and doubleClick
// is true only for trim, grabber and zoom.
constexpr std::array<SToolButtonDef, kToolButtonCount> kButtons = {{
    Button(0, "FBtnPencil", tkPencil, ogPencil5, "鉛筆", "PopPencil", false, tdPencil5),
    Button(1, "FBtnEraser", tkEraser, ogEraser5, "消しゴム", "PopEraser", false, tdEraser5),
    Button(2, "FBtnWaterColor", tkWaterColor, ogWaterColor5, "透明水彩", "PopWaterColor", false,
           tdWaterColor5),
    Button(3, "FBtnAirBrush", tkAirBrush, ogAirBrush5, "エアーブラシ", "PopAirBrush", false,
           tdAirBrush5),
    Button(4, "FBtnBlurFinger", tkBlurFinger, ogBlur4, "ぼかし / 指先 / のばし", "PopBlurFinger",
           false, tdBlur4),
    Button(5, "FBtnBurnDodge", tkBurnDodge, ogBurn4, "焼き込み / 覆い焼き", "PopBurnDodge", false,
           tdBurn4),
    Button(6, "FBtnFillFigure", tkFillFigure, ogFillRectangle, "図形塗りつぶし", "PopFillFigure",
           false, tdFillRectangle),
    Button(7, "FBtnFillGradient", tkFillGradient, ogSeedFill, "塗りつぶし / グラデーション",
           "PopFillGradient", false, tdSeedFill),
    Button(8, "FBtnSelect", tkSelect, ogSelectRectangle, "選択", "PopSelect", false,
           tdSelectRectangle),
    Button(9, "FBtnMagicWand", tkMagicWand, ogMagicWand, "自動選択", "", false, tdMagicWand),
    Button(10, "FBtnLayerMove", tkLayerMove, ogMoveLayer, "レイヤー移動", "PopLayerMove", false,
           tdLayerMove),
    Button(11, "FBtnText", tkText, ogFillText, "文字", "PopText", false, tdFillText),
    Button(12, "FBtnTrim", tkTrim, ogCrop, "切り抜き", "", true, tdTrim),
    Button(13, "FBtnSpuit", tkSpuit, ogSpuit, "スポイト", "", false, tdSpuit),
    Button(14, "FBtnGrabber", tkGrabber, ogGrabber, "手のひら", "", true, tdGrabberPosition),
    Button(15, "FBtnZoom", tkZoom, ogZoom, "ズーム", "", true, tdZoom),
}};

}  // namespace

// The span views the static array, so it stays valid for the program's lifetime.
std::span<const SToolVariant> ToolVariantTable() {
  return kVariants;
}

const SToolVariant* FindToolVariant(TToolDetail ADetail) {
  // The index is the detail value itself, which the static_assert guarantees. Any value at or past
  // the table size gets nullptr.
  return ADetail < kVariants.size() ? &kVariants[ADetail] : nullptr;
}

bool ToolDetailOfMenuItem(std::string_view AMenuItem, TToolDetail& ADetail) {
  // Without this guard, an empty name would match the first row with no drop-down item
  // (tdMagicWand) and report a variant that has no menu.
  if (!AMenuItem.empty()) {
    for (const SToolVariant& v : kVariants) {
      // The first row whose name matches wins, and on a miss ADetail is left as the caller passed
      // it.
      if (v.menuItem == AMenuItem) {
        ADetail = v.detail;
        return true;
      }
    }
  }
  return false;
}

std::span<const SToolButtonDef> ToolButtonTable() {
  return kButtons;
}

const SToolButtonDef* FindToolButton(TToolKind ATool) {
  // Only the first button for the tool is returned, and a tool with no row, such as tkRuler, falls
  // through to nullptr.
  for (const SToolButtonDef& b : kButtons)
    if (b.tool == ATool) return &b;
  return nullptr;
}
