/*
 * Gives each event kind a display text and a glyph, and turns two older recorded encodings into
 * event kinds. Every table is built and checked at compile time. The text rows must sit in code
 * order, and the glyph list may not name a kind twice. Each packet-code map rejects reversed or
 * overlapping ranges, and the command ranges must strictly ascend. A legacy event picks a
 * 256-entry map by its group byte and indexes it by its code byte, while a 16-bit command is found
 * by scanning sorted ranges. Unknown input yields ecNop, an empty text or qgMenu.
 */
#include "main/events/eventCode.h"

#include <iterator>
#include <stdexcept>

namespace {

// One row of the text table; the view refers to a string literal, so it stays valid for the
// program's whole run.
struct SEventCodeText {
  // Must equal the row's position in kEventCodeTexts; TextsInCodeOrder enforces it.
  TEventCode code;
  std::string_view text;
};

// One row per kind, in code order (checked below). The texts are the program's own.
constexpr std::array<SEventCodeText, EventCodeNum> kEventCodeTexts = {{
    {ecNop, ""},
    {ecEvent_Begin, "イベント記録の開始"},
    {ecEvent_End, "イベント記録の終了"},
    {ecEvent_Undo, "アンドゥ"},
    {ecImage_Create_New, "新規作成"},
    {ecImage_Create_Open, "開く"},
    {ecImage_Property_Size, "画像サイズ"},
    {ecImage_Property_Size2, ""},
    {ecImage_Property_Size_Crop, "画像の切り抜き"},
    {ecImage_Property_Color, "画像背景色"},
    {ecImage_Transform_Scale, "画像解像度"},
    {ecImage_Transform_Scale2, "画像解像度"},
    {ecImage_Transform_Scale3, "画像解像度"},
    {ecImage_Transform_Rotate_90, "画像の 90°回転(時計回り)"},
    {ecImage_Transform_Rotate_180, "画像の 180° 回転"},
    {ecImage_Transform_Rotate_270, "画像の 90°回転(反時計回り)"},
    {ecImage_Transform_Flip_Horizontal, "画像の左右反転"},
    {ecImage_Transform_Flip_Vertical, "画像の上下反転"},
    {ecImage_Adjustment_Invert, "画像の色調反転"},
    {ecVisibleLayer_Adjustment_Invert, "表示レイヤーの色調反転"},
    {ecVisibleLayer_Transform_Rotate_180, "表示レイヤーの 180°回転"},
    {ecVisibleLayer_Transform_Flip_Horizontal, "表示レイヤーの左右反転"},
    {ecVisibleLayer_Transform_Flip_Vertical, "表示レイヤーの上下反転"},
    {ecLayer_Create_New, "新規レイヤー"},
    {ecLayer_Create_Paste, "貼り付け"},
    {ecLayer_Create_Duplicate, "レイヤーを複製"},
    {ecLayer_Create_Split, "レイヤーの分離"},
    {ecLayer_Delete, "レイヤーを削除"},
    {ecLayer_Delete_Link, "リンクグループの削除"},
    {ecLayer_Merge_Down, "下のレイヤーと結合"},
    {ecLayer_Merge_Link, "下のレイヤーと結合"},
    {ecLayer_Merge_Visible, "表示レイヤーの結合"},
    {ecLayer_Property, "レイヤーのプロパティ"},
    {ecLayer_Property_Activate, "選択"},
    {ecLayer_Property_Offset, "レイヤー移動"},
    {ecLayer_Property_Crop, "レイヤーの表示範囲外を削除"},
    {ecLayer_Property_Order, "レイヤーの順序"},
    {ecLayer_Property_Visibility, "レイヤーの表示"},
    {ecLayer_Property_Clipping_On, "下のレイヤーでクリッピング"},
    {ecLayer_Property_Clipping_Off, "クリッピング解除"},
    {ecLayer_Property_Clipping_GroupRelease, "クリッピンググループの解除"},
    {ecLayer_Property_Clipping_Groupbind, "クリッピンググループの結合"},
    {ecLayer_Property_Name, "レイヤーの名前"},
    {ecLayer_Property_Blend_Mode, "レイヤーの演算"},
    {ecLayer_Property_Blend_Opacity, "レイヤーの不透明度"},
    {ecLayer_Property_Protect_Alpha, "透明部分を保護"},
    {ecLayer_Property_LinkLevel_Down, "下のレイヤーとリンク"},
    {ecLayer_Property_LinkLevel_Up, "リンク解除"},
    {ecLayer_Property_Link, "レイヤーのリンク"},
    {ecLayer_Property_Unlink, "リンク解除"},
    {ecLayer_Property_Draw_Text, "テキスト編集"},
    {ecLayer_Property_Move_Text, "テキスト移動"},
    {ecLayer_Property_Rasterize_Text, "レイヤーのラスタライズ"},
    {ecLayer_Property_Select_Text, "文字選択"},
    {ecLayer_Property_Paste_TextLayer, "貼り付け"},
    {ecLayer_Transform_Scale_Layer, "レイヤーの拡大縮小"},
    {ecLayer_Transform_Scale_Filter, "拡大縮小"},
    {ecLayer_Transform_Rotate_Layer, "レイヤーの回転"},
    {ecLayer_Transform_Rotate_Filter, "回転"},
    {ecLayer_Transform_Scale_Layer2, ""},
    {ecLayer_Transform_Scale_Filter2, "拡大縮小"},
    {ecLayer_Transform_Rotate_Layer2, "レイヤーの回転"},
    {ecLayer_Transform_Rotate_Filter2, "回転"},
    {ecLayer_Transform_Rotate_90_Layer, "レイヤーの 90°回転(時計回り)"},
    {ecLayer_Transform_Rotate_180, "180°回転"},
    {ecLayer_Transform_Rotate_180_Layer, "レイヤーの 180°回転"},
    {ecLayer_Transform_Rotate_180_Filter, "180°回転"},
    {ecLayer_Transform_Rotate_270_Layer, "レイヤーの 90°回転(反時計回り)"},
    {ecLayer_Transform_Flip_Horizontal, "左右反転"},
    {ecLayer_Transform_Flip_Horizontal_Layer, "レイヤーの左右反転"},
    {ecLayer_Transform_Flip_Horizontal_Filter, "左右反転"},
    {ecLayer_Transform_Flip_Vertical, "上下反転"},
    {ecLayer_Transform_Flip_Vertical_Layer, "レイヤーの上下反転"},
    {ecLayer_Transform_Flip_Vertical_Filter, "上下反転"},
    {ecLayer_Transform_PolarCoordinates, "極座標"},
    {ecLayer_Transform_PolarCoordinates2, "極座標"},
    {ecLayer_Transform_Twist, "ねじる"},
    {ecLayer_Transform_Twirl, "渦巻き"},
    {ecLayer_Transform_Wave, "波"},
    {ecLayer_Transform_Floor, "床"},
    {ecLayer_Transform_Floor2, "床"},
    {ecLayer_Transform_Free, "画像の自由変形"},
    {ecLayer_Transform_BothFree, "画像と選択範囲の自由変形"},
    {ecLayer_Fill_Color, "塗りつぶし"},
    {ecLayer_Fill_Gradient, "グラデーション"},
    {ecLayer_Fill_Seed, "塗りつぶし"},
    {ecLayer_Fill_Flood, "塗りつぶし"},
    {ecLayer_Erase_Cut, "レイヤーの切り取り"},
    {ecLayer_Erase_Clear, "削除"},
    {ecLayer_Erase_Seed, "マジック消しゴム"},
    {ecLayer_Erase_Flood, "マジック消しゴム"},
    {ecLayer_Figure_Rectangle, "矩形塗りつぶし"},
    {ecLayer_Figure_Ellipse, "楕円塗りつぶし"},
    {ecLayer_Figure_Polygon, "多角形塗りつぶし"},
    {ecLayer_Figure_Text, "文字描画"},
    {ecLayer_Draw_Stroke, "ストローク"},
    {ecLayer_Draw_Tiles, "タイル"},
    {ecLayer_Draw_Clouds, "雲模様"},
    {ecLayer_Draw_CloudsRocks, "雲模様・岩模様"},
    {ecLayer_Draw_Plasma, "プラズマ"},
    {ecLayer_Adjustment_Invert_Layer, "色調反転"},
    {ecLayer_Adjustment_Invert_Filter, "色調反転"},
    {ecLayer_Adjustment_Levels, "レベル補正"},
    {ecLayer_Adjustment_ColorBalance_Gamma, "ガンマ補正"},
    {ecLayer_Adjustment_ColorBalance_Color, "カラーバランス"},
    {ecLayer_Adjustment_BrightnessContrast, "明るさ・コントラスト"},
    {ecLayer_Adjustment_Solarize, "ソラリゼーション"},
    {ecLayer_Adjustment_Posterize, "ポスタリゼーション"},
    {ecLayer_Adjustment_HueSaturation, "色相・彩度"},
    {ecLayer_Adjustment_GradientMap, "グラデーションマップ"},
    {ecLayer_Adjustment_Grayscale, "グレースケール"},
    {ecLayer_Adjustment_Binarize, "モノクロ2階調"},
    {ecLayer_Filter_Blur, "ぼかし"},
    {ecLayer_Filter_Blur_More, "ぼかし(強)"},
    {ecLayer_Filter_Blur_MotionBlur, "ぼかし(移動)"},
    {ecLayer_Filter_Blur_RadialBlur, "ぼかし(ズーム)"},
    {ecLayer_Filter_Blur_GaussianBlur, "ぼかし(ガウス)"},
    {ecLayer_Filter_Sharpen, "シャープ"},
    {ecLayer_Filter_Sharpen_More, "シャープ(強)"},
    {ecLayer_Filter_Sharpen_Custom, "シャープ(カスタム)"},
    {ecLayer_Filter_Custom, "カスタム"},
    {ecLayer_Filter_FindEdges, "輪郭検出"},
    {ecLayer_Filter_Noise, "ノイズ"},
    {ecLayer_Filter_Emboss, "エンボス"},
    {ecLayer_Filter_Diffuse, "拡散"},
    {ecLayer_Filter_Mosaic, "モザイク"},
    {ecLayer_Filter_Median, "明るさの中間値"},
    {ecLayer_Filter_Lighting, "照明"},
    {ecLayer_Filter_ColorHalftone, "カラーハーフトーン"},
    {ecLayer_Alpha_Fill, "透明部分の塗りつぶし"},
    {ecLayer_Alpha_Invert, "透明部分を反転"},
    {ecLayer_Alpha_ViaSelection, "透明部分を選択範囲で置き換え"},
    {ecLayer_Alpha_ViaDensity, "輝度 -> 透明度"},
    {ecLayerset_Create, "新規レイヤーセット"},
    {ecLayerset_Duplicate, "レイヤーセットを複製"},
    {ecLayerset_Delete, "レイヤーセットを削除"},
    {ecLayerset_Merge, "レイヤーセットを結合"},
    {ecLayerset_Order, "レイヤーの順序"},
    {ecMask_Create_New, "新規マスク"},
    {ecMask_Create_ViaLayer, "レイヤーからマスクを作成"},
    {ecMask_Create_Duplicate, "マスクの複製"},
    {ecMask_Delete, "マスクの削除"},
    {ecMask_Merge, "マスクの合成"},
    {ecMask_Property_Offset, "マスクの移動"},
    {ecMask_Property_Crop, "マスクの表示範囲外を削除"},
    {ecMask_Property_Order, "マスクの順序"},
    {ecMask_Property_Name, "マスクの名前"},
    {ecMask_Property_Activate, "選択"},
    {ecMask_Property_Enabled, "選択範囲を使用"},
    {ecMask_Fill_All, "すべて選択"},
    {ecMask_Fill_None, "選択解除"},
    {ecMask_Fill_Seed, "自動選択"},
    {ecMask_Fill_Flood, "自動選択"},
    {ecMask_Fill_ColorRange, "色域指定"},
    {ecMask_Figure_Rectangle, "矩形選択"},
    {ecMask_Figure_Ellipse, "楕円選択"},
    {ecMask_Figure_Polygon, "多角形選択"},
    {ecMask_Figure_Text, "文字選択"},
    {ecMask_Filter_Inflate, "選択範囲の拡張"},
    {ecMask_Filter_Deflate, "選択範囲の縮小"},
    {ecMask_Adjustment_Invert, "選択範囲の反転"},
    {ecMask_Transform_Free, "選択範囲の自由変形"},
    {ecMask_Paste_New, "貼り付け"},
    {ecRuler_Create_New, "定規の作成"},
    {ecRuler_Remove, "定規の削除"},
    {ecRuler_Move, "定規の移動"},
    {ecRuler_Activate, "定規の選択"},
    {ecRuler_Change_Title, "定規の名前"},
    {ecRuler_Dens, "定規の不透明度"},
    {ecRuler_Visible, "定規の表示"},
    {ecRuler_Paste, "貼り付け"},
    {ecRuler_Edit_Pers, "定規の編集"},
    {ecRuler_Edit_Pers_Floor, "定規の編集"},
    {ecRuler_Rot_Pers, "定規の編集"},
    {ecRuler_Option_Pers, "定規の編集"},
    {ecRuler_Edit_Parallel, "定規の編集"},
    {ecRuler_Opt_Parallel, "定規の編集"},
    {ecRuler_Move_Radiant, "定規の編集"},
    {ecRuler_Optiton_Radiant, "定規の編集"},
    {ecRuler_Move_Circle, "定規の編集"},
    {ecRuler_Opt_Circle, "定規の編集"},
    {ecRuler_Opt_Circle2, "定規の編集"},
    {ecVisibility_Layer_All, "すべてのレイヤーの表示"},
    {ecVisibility_Layer_Only, "指定したレイヤーのみ表示"},
    {ecVisibility_Layer_Flip, "レイヤーの表示状態の反転"},
    {ecVisibility_Selection_Walkants, "選択範囲の境界線"},
}};

// Checks that row i holds kind i, which is what lets EventCodeName index the table by the code
// itself. A swapped row fails, and so does a missing row: it leaves a value-initialized row at the
// end whose code 0 differs from its index. Too many rows is already an initializer error.
consteval bool TextsInCodeOrder() {
  for (size_t i = 0; i < kEventCodeTexts.size(); ++i)
    if (size_t(kEventCodeTexts[i].code) != i) return false;
  return true;
}
// Evaluated by the compiler, so an out-of-order text table never builds.
static_assert(TextsInCodeOrder());

// One exception to the default glyph: a kind and the glyph shown for it instead of qgMenu.
struct SEventCodeGlyph {
  TEventCode code;
  TQrGlyphType glyph;
};

// The kinds whose glyph is not qgMenu.
constexpr SEventCodeGlyph kEventCodeGlyphs[] = {
    {ecLayer_Erase_Seed, qgSeedEraser},
    {ecLayer_Erase_Flood, qgSeedEraser},
    {ecLayer_Draw_Stroke, qgDrawLocus},
    {ecLayer_Figure_Rectangle, qgFillRectangle},
    {ecLayer_Figure_Ellipse, qgFillEllipse},
    {ecLayer_Figure_Polygon, qgFillPolygon},
    {ecLayer_Fill_Seed, qgSeedFill},
    {ecLayer_Fill_Flood, qgSeedFill},
    {ecLayer_Fill_Gradient, qgGradient},
    {ecMask_Figure_Rectangle, qgSelectRectangle},
    {ecMask_Figure_Ellipse, qgSelectEllipse},
    {ecMask_Figure_Polygon, qgSelectPolygon},
    {ecMask_Fill_Seed, qgMagicWand},
    {ecMask_Fill_Flood, qgMagicWand},
    {ecLayer_Property_Offset, qgMoveLayer},
    {ecLayer_Figure_Text, qgFillText},
    {ecMask_Figure_Text, qgSelectText},
    {ecLayer_Property_LinkLevel_Down, qgDensity},
    {ecImage_Create_New, qgCreate},
    {ecImage_Create_Open, qgCreate},
    {ecLayer_Create_New, qgCreate},
    {ecLayer_Create_Paste, qgCreate},
    {ecLayer_Create_Duplicate, qgCreate},
    {ecLayer_Create_Split, qgCreate},
    {ecLayerset_Create, qgCreate},
    {ecMask_Create_New, qgCreate},
    {ecMask_Create_ViaLayer, qgCreate},
    {ecMask_Create_Duplicate, qgCreate},
    {ecRuler_Create_New, qgCreate},
    {ecLayer_Delete, qgDelete},
    {ecLayer_Delete_Link, qgDelete},
    {ecMask_Delete, qgDelete},
    {ecRuler_Remove, qgDelete},
    {ecLayer_Property_LinkLevel_Up, qgProtectAlpha},
    {ecRuler_Move, qgRuler},
    {ecRuler_Activate, qgRuler},
    {ecRuler_Change_Title, qgRuler},
    {ecRuler_Dens, qgRuler},
    {ecRuler_Visible, qgRuler},
    {ecRuler_Paste, qgRuler},
    {ecRuler_Edit_Pers, qgRuler},
    {ecRuler_Edit_Pers_Floor, qgRuler},
    {ecRuler_Rot_Pers, qgRuler},
    {ecRuler_Option_Pers, qgRuler},
    {ecRuler_Edit_Parallel, qgRuler},
    {ecRuler_Opt_Parallel, qgRuler},
    {ecRuler_Move_Radiant, qgRuler},
    {ecRuler_Optiton_Radiant, qgRuler},
    {ecRuler_Move_Circle, qgRuler},
    {ecRuler_Opt_Circle, qgRuler},
    {ecRuler_Opt_Circle2, qgRuler},
};
// Pins the list length at 51 rows, so adding or dropping a glyph row also requires updating this
// count.
static_assert(std::size(kEventCodeGlyphs) == 51);

// A kind listed twice stops the compilation (a throw is not a constant expression).
consteval std::array<TQrGlyphType, EventCodeNum> MakeIconTable() {
  // Value-initialized first, as a consteval function needs every element set, then filled so each
  // unlisted kind shows qgMenu.
  std::array<TQrGlyphType, EventCodeNum> table{};
  table.fill(qgMenu);
  // Rows are applied in list order; each one writes exactly one slot of the table.
  for (const SEventCodeGlyph& g : kEventCodeGlyphs) {
    // A slot that no longer holds qgMenu was written by an earlier row. Reaching a throw during
    // constant evaluation makes the call a non-constant expression, so the build fails instead of
    // the later row silently winning.
    if (table[g.code] != qgMenu) throw std::logic_error("kind listed twice");
    table[g.code] = g.glyph;
  }
  return table;
}
// The constexpr initializer forces MakeIconTable to run at compile time, so lookups only read a
// finished array.
constexpr std::array<TQrGlyphType, EventCodeNum> kEventCodeIcons = MakeIconTable();

// Packet codes first..last (inclusive) of one group.
struct SPacketCodeRange {
  // uint8_t bounds keep every range inside 0..255, the index range of a 256-entry TPacketCodeMap.
  uint8_t first;
  uint8_t last;
  // The event kind that every code from first through last maps to.
  TEventCode code;
};

using TPacketCodeMap = std::array<TEventCode, 256>;

// Codes that no range covers give ecNop; a code covered twice stops the compilation.
template <size_t N>
consteval TPacketCodeMap MakePacketCodeMap(const SPacketCodeRange (&ranges)[N]) {
  // Value-initialized, then filled with ecNop, so any code that no range covers reads back as
  // ecNop.
  TPacketCodeMap map{};
  map.fill(ecNop);
  for (const SPacketCodeRange& r : ranges) {
    // A reversed range such as {5, 3} would cover nothing and most likely hides a typo, so it
    // stops the build.
    if (r.first > r.last) throw std::logic_error("empty range");
    // The counter is an int rather than uint8_t: with a range ending at 255, a uint8_t counter
    // would wrap from 255 to 0 and the loop would never end. For example, {254, 254} and {255,
    // 255} in kDocumentRanges each run exactly once.
    for (int c = r.first; c <= r.last; ++c) {
      // A code already holding a kind other than ecNop was claimed by an earlier range; for
      // example, adding {5, 6, x} to kLayerRanges would collide with {6, 7,
      // ecLayer_Property_Offset} at code 6.
      if (map[c] != ecNop) throw std::logic_error("code mapped twice");
      map[c] = r.code;
    }
  }
  // For kDocumentRanges, the result holds ecImage_Transform_Scale2 at 38 and 39 via {38, 39},
  // while code 11 stays ecNop.
  return map;
}

// Group 2: document.
constexpr SPacketCodeRange kDocumentRanges[] = {
    {0, 0, ecImage_Create_New},
    {8, 8, ecImage_Create_New},
    {1, 1, ecImage_Property_Color},
    {2, 2, ecImage_Property_Size},
    {37, 37, ecImage_Property_Size},
    {3, 3, ecImage_Transform_Scale},
    {9, 9, ecImage_Transform_Scale},
    {4, 4, ecImage_Transform_Rotate_90},
    {5, 5, ecImage_Transform_Rotate_270},
    {6, 6, ecImage_Property_Size_Crop},
    {7, 7, ecLayer_Merge_Visible},
    {10, 10, ecLayer_Merge_Visible},
    {12, 12, ecImage_Transform_Scale2},
    {38, 39, ecImage_Transform_Scale2},
    {16, 16, ecVisibleLayer_Transform_Flip_Horizontal},
    {17, 17, ecVisibleLayer_Transform_Flip_Vertical},
    {18, 18, ecVisibleLayer_Transform_Rotate_180},
    {19, 19, ecVisibleLayer_Adjustment_Invert},
    {24, 24, ecVisibility_Layer_All},
    {25, 25, ecVisibility_Layer_Only},
    {27, 27, ecVisibility_Layer_Only},
    {26, 26, ecVisibility_Layer_Flip},
    {32, 32, ecImage_Transform_Flip_Horizontal},
    {33, 33, ecImage_Transform_Flip_Vertical},
    {34, 34, ecImage_Transform_Rotate_180},
    {35, 35, ecImage_Adjustment_Invert},
    {254, 254, ecEvent_Begin},
    {255, 255, ecEvent_End},
};

// Group 4: layer.
constexpr SPacketCodeRange kLayerRanges[] = {
    {0, 0, ecLayer_Create_New},
    {11, 11, ecLayer_Create_New},
    {14, 14, ecLayer_Create_New},
    {1, 1, ecLayer_Delete},
    {114, 114, ecLayer_Delete},
    {2, 2, ecLayer_Erase_Clear},
    {143, 143, ecLayer_Erase_Clear},
    {3, 3, ecLayer_Create_Duplicate},
    {115, 115, ecLayer_Create_Duplicate},
    {4, 4, ecLayer_Property_Order},
    {112, 113, ecLayer_Property_Order},
    {5, 5, ecLayer_Merge_Down},
    {10, 10, ecLayer_Merge_Down},
    {85, 85, ecLayer_Merge_Down},
    {6, 7, ecLayer_Property_Offset},
    {12, 13, ecLayer_Property_Offset},
    {66, 67, ecLayer_Property_Offset},
    {96, 96, ecLayer_Property_Offset},
    {128, 130, ecLayer_Property_Offset},
    {8, 8, ecLayer_Property_Crop},
    {142, 142, ecLayer_Property_Crop},
    {9, 9, ecLayer_Erase_Cut},
    {16, 16, ecLayer_Property_Blend_Mode},
    {21, 21, ecLayer_Property_Blend_Mode},
    {17, 17, ecLayer_Property_Blend_Opacity},
    {116, 116, ecLayer_Property_Blend_Opacity},
    {18, 18, ecLayer_Property_Visibility},
    {81, 81, ecLayer_Property_Visibility},
    {19, 19, ecLayer_Property_Name},
    {26, 26, ecLayer_Property_Name},
    {20, 20, ecLayer_Property_Protect_Alpha},
    {117, 117, ecLayer_Property_Protect_Alpha},
    {24, 24, ecLayer_Alpha_Fill},
    {25, 25, ecLayer_Alpha_Invert},
    {32, 32, ecLayer_Transform_Flip_Horizontal_Layer},
    {132, 133, ecLayer_Transform_Flip_Horizontal_Layer},
    {144, 145, ecLayer_Transform_Flip_Horizontal_Layer},
    {33, 33, ecLayer_Transform_Flip_Vertical_Layer},
    {134, 135, ecLayer_Transform_Flip_Vertical_Layer},
    {146, 147, ecLayer_Transform_Flip_Vertical_Layer},
    {34, 34, ecLayer_Transform_Rotate_180_Layer},
    {138, 138, ecLayer_Transform_Rotate_180_Layer},
    {149, 149, ecLayer_Transform_Rotate_180_Layer},
    {35, 35, ecLayer_Adjustment_Invert_Layer},
    {36, 36, ecLayer_Transform_Rotate_90_Layer},
    {136, 136, ecLayer_Transform_Rotate_90_Layer},
    {148, 148, ecLayer_Transform_Rotate_90_Layer},
    {37, 37, ecLayer_Transform_Rotate_270_Layer},
    {140, 140, ecLayer_Transform_Rotate_270_Layer},
    {150, 150, ecLayer_Transform_Rotate_270_Layer},
    {38, 38, ecLayer_Transform_Rotate_Layer},
    {39, 39, ecLayer_Transform_Scale_Layer},
    {40, 40, ecLayer_Transform_Rotate_Layer2},
    {41, 41, ecLayer_Transform_Scale_Layer2},
    {48, 48, ecLayer_Transform_Flip_Horizontal},
    {49, 49, ecLayer_Transform_Flip_Vertical},
    {50, 50, ecLayer_Transform_Rotate_180},
    {51, 51, ecLayer_Adjustment_Invert_Filter},
    {52, 52, ecLayer_Property_Clipping_On},
    {53, 53, ecLayer_Property_Clipping_Off},
    {54, 54, ecLayer_Property_Clipping_GroupRelease},
    {55, 55, ecLayer_Property_Clipping_Groupbind},
    {56, 56, ecLayer_Transform_Free},
    {80, 80, ecLayer_Transform_Free},
    {131, 131, ecLayer_Transform_Free},
    {57, 57, ecLayer_Transform_BothFree},
    {64, 64, ecLayer_Property_Link},
    {65, 65, ecLayer_Property_Unlink},
    {68, 68, ecLayer_Property_Draw_Text},
    {69, 69, ecLayer_Property_Move_Text},
    {70, 70, ecLayer_Property_Rasterize_Text},
    {71, 71, ecLayer_Property_Select_Text},
    {72, 72, ecLayer_Property_Paste_TextLayer},
    {119, 119, ecLayer_Create_Paste},
    {160, 160, ecLayer_Property},
};

// Group 5: layer group.
constexpr SPacketCodeRange kLayerGroupRanges[] = {
    {0, 0, ecLayer_Property_LinkLevel_Down},
    {1, 1, ecLayer_Property_LinkLevel_Up},
    {8, 8, ecLayer_Delete},
    {9, 10, ecLayer_Property_Offset},
    {11, 11, ecLayer_Property_Order},
    {12, 12, ecLayer_Merge_Link},
    {13, 13, ecLayer_Delete_Link},
    {16, 16, ecLayer_Property_Visibility},
};

// Group 6: fill.
constexpr SPacketCodeRange kFillRanges[] = {
    {0, 0, ecLayer_Fill_Color},       {5, 5, ecLayer_Fill_Color},
    {1, 1, ecLayer_Figure_Rectangle}, {2, 2, ecLayer_Fill_Gradient},
    {3, 3, ecLayer_Figure_Ellipse},   {6, 6, ecLayer_Figure_Ellipse},
    {10, 10, ecLayer_Figure_Ellipse}, {4, 4, ecLayer_Figure_Polygon},
    {11, 11, ecLayer_Figure_Polygon}, {7, 7, ecLayer_Fill_Flood},
    {8, 8, ecLayer_Erase_Flood},      {9, 9, ecMask_Fill_Flood},
};

// Group 7: layer set.
constexpr SPacketCodeRange kLayerSetRanges[] = {
    {1, 1, ecLayerset_Create}, {16, 16, ecLayerset_Create}, {2, 2, ecLayerset_Order},
    {3, 3, ecLayerset_Delete}, {4, 4, ecLayerset_Merge},    {5, 5, ecLayerset_Duplicate},
};

// Group 10: selection.
constexpr SPacketCodeRange kSelectionRanges[] = {
    {0, 0, ecMask_Create_New},
    {1, 1, ecMask_Fill_None},
    {2, 2, ecMask_Delete},
    {3, 3, ecMask_Adjustment_Invert},
    {4, 4, ecMask_Create_Duplicate},
    {5, 5, ecMask_Property_Activate},
    {6, 6, ecMask_Property_Crop},
    {7, 7, ecMask_Property_Order},
    {8, 8, ecMask_Property_Offset},
    {9, 9, ecMask_Merge},
    {10, 10, ecMask_Filter_Inflate},
    {25, 25, ecMask_Filter_Inflate},
    {11, 11, ecLayer_Create_Split},
    {24, 24, ecLayer_Create_Split},
    {12, 12, ecMask_Property_Name},
    {15, 15, ecMask_Property_Name},
    {13, 13, ecVisibility_Selection_Walkants},
    {14, 14, ecMask_Property_Enabled},
    {16, 16, ecMask_Figure_Rectangle},
    {17, 17, ecMask_Figure_Ellipse},
    {19, 19, ecMask_Figure_Ellipse},
    {27, 27, ecMask_Figure_Ellipse},
    {18, 18, ecMask_Figure_Polygon},
    {28, 28, ecMask_Figure_Polygon},
    {20, 20, ecMask_Fill_All},
    {21, 21, ecLayer_Alpha_ViaSelection},
    {23, 23, ecMask_Create_ViaLayer},
    {26, 26, ecMask_Filter_Deflate},
    {32, 33, ecMask_Transform_Free},
};

// Group 12: image.
constexpr SPacketCodeRange kImageRanges[] = {
    {0, 1, ecLayer_Create_Paste},
    {3, 4, ecLayer_Create_Paste},
    {2, 2, ecImage_Create_Open},
    {5, 5, ecImage_Create_Open},
};

// Group 13: alpha image.
constexpr SPacketCodeRange kAlphaImageRanges[] = {
    {0, 0, ecLayer_Fill_Seed},    {2, 2, ecLayer_Fill_Seed},        {1, 1, ecMask_Fill_Seed},
    {3, 3, ecMask_Fill_Seed},     {4, 5, ecLayer_Erase_Seed},       {16, 16, ecLayer_Figure_Text},
    {17, 17, ecMask_Figure_Text}, {32, 32, ecMask_Fill_ColorRange}, {33, 33, ecMask_Paste_New},
};

// Group 14: ruler.
constexpr SPacketCodeRange kRulerRanges[] = {
    {0, 0, ecRuler_Create_New},
    {2, 2, ecRuler_Remove},
    {3, 3, ecRuler_Move},
    {4, 4, ecRuler_Activate},
    {5, 5, ecRuler_Change_Title},
    {6, 6, ecRuler_Dens},
    {7, 7, ecRuler_Visible},
    {8, 8, ecRuler_Paste},
    {16, 16, ecRuler_Edit_Pers},
    {17, 17, ecRuler_Edit_Pers_Floor},
    {18, 18, ecRuler_Rot_Pers},
    {19, 19, ecRuler_Option_Pers},
    {33, 33, ecRuler_Edit_Parallel},
    {37, 37, ecRuler_Edit_Parallel},
    {34, 34, ecRuler_Opt_Parallel},
    {35, 35, ecRuler_Move_Radiant},
    {36, 36, ecRuler_Optiton_Radiant},
    {38, 38, ecRuler_Move_Circle},
    {39, 39, ecRuler_Opt_Circle},
    {40, 40, ecRuler_Opt_Circle2},
};

// Groups 32 to 35 and 38: filter. The groups share one map keyed by the code.
constexpr SPacketCodeRange kFilterRanges[] = {
    {0, 0, ecLayer_Filter_Blur},
    {64, 64, ecLayer_Filter_Blur},
    {1, 1, ecLayer_Filter_Blur_More},
    {65, 65, ecLayer_Filter_Blur_More},
    {2, 2, ecLayer_Filter_Blur_MotionBlur},
    {4, 4, ecLayer_Filter_Blur_MotionBlur},
    {3, 3, ecLayer_Filter_Blur_RadialBlur},
    {66, 66, ecLayer_Filter_Blur_RadialBlur},
    {8, 8, ecLayer_Filter_Sharpen},
    {12, 12, ecLayer_Filter_Sharpen},
    {9, 9, ecLayer_Filter_Sharpen_More},
    {13, 13, ecLayer_Filter_Sharpen_More},
    {10, 10, ecLayer_Filter_Sharpen_Custom},
    {14, 14, ecLayer_Filter_Sharpen_Custom},
    {16, 16, ecLayer_Adjustment_Levels},
    {60, 60, ecLayer_Adjustment_Levels},
    {17, 17, ecLayer_Adjustment_ColorBalance_Gamma},
    {18, 18, ecLayer_Adjustment_BrightnessContrast},
    {62, 62, ecLayer_Adjustment_BrightnessContrast},
    {19, 19, ecLayer_Adjustment_HueSaturation},
    {61, 61, ecLayer_Adjustment_HueSaturation},
    {113, 113, ecLayer_Adjustment_HueSaturation},
    {20, 20, ecLayer_Adjustment_Grayscale},
    {87, 87, ecLayer_Adjustment_Grayscale},
    {21, 21, ecLayer_Adjustment_Posterize},
    {27, 27, ecLayer_Adjustment_Posterize},
    {22, 22, ecLayer_Filter_Noise},
    {25, 25, ecLayer_Filter_Noise},
    {23, 23, ecLayer_Filter_Mosaic},
    {26, 26, ecLayer_Filter_Mosaic},
    {24, 24, ecLayer_Adjustment_ColorBalance_Color},
    {32, 32, ecLayer_Filter_Blur_GaussianBlur},
    {67, 67, ecLayer_Filter_Blur_GaussianBlur},
    {112, 112, ecLayer_Filter_Blur_GaussianBlur},
    {33, 33, ecLayer_Transform_Twist},
    {34, 34, ecLayer_Filter_Emboss},
    {50, 50, ecLayer_Filter_Emboss},
    {35, 35, ecLayer_Transform_Wave},
    {69, 69, ecLayer_Transform_Wave},
    {80, 80, ecLayer_Transform_Wave},
    {85, 85, ecLayer_Transform_Wave},
    {36, 36, ecLayer_Draw_Tiles},
    {73, 73, ecLayer_Draw_Tiles},
    {37, 38, ecLayer_Draw_CloudsRocks},
    {72, 72, ecLayer_Draw_CloudsRocks},
    {39, 39, ecLayer_Filter_Lighting},
    {74, 74, ecLayer_Filter_Lighting},
    {40, 40, ecLayer_Transform_Floor},
    {48, 48, ecLayer_Filter_ColorHalftone},
    {49, 49, ecLayer_Adjustment_Binarize},
    {51, 51, ecLayer_Filter_Custom},
    {52, 52, ecLayer_Alpha_ViaDensity},
    {63, 63, ecLayer_Alpha_ViaDensity},
    {53, 53, ecLayer_Filter_FindEdges},
    {54, 54, ecLayer_Adjustment_GradientMap},
    {55, 55, ecLayer_Transform_PolarCoordinates},
    {56, 56, ecLayer_Adjustment_Solarize},
    {57, 57, ecLayer_Transform_Scale_Filter},
    {58, 58, ecLayer_Transform_Rotate_Filter},
    {59, 59, ecLayer_Filter_Diffuse},
    {68, 68, ecLayer_Transform_Twirl},
    {70, 70, ecLayer_Draw_Clouds},
    {71, 71, ecLayer_Draw_Plasma},
    {81, 81, ecLayer_Adjustment_Invert_Filter},
    {82, 82, ecLayer_Transform_Flip_Horizontal_Filter},
    {83, 83, ecLayer_Transform_Flip_Vertical_Filter},
    {84, 84, ecLayer_Transform_Rotate_180_Filter},
    {86, 86, ecLayer_Filter_Median},
    {96, 96, ecLayer_Transform_Scale_Filter2},
    {97, 97, ecLayer_Transform_Rotate_Filter2},
    {98, 98, ecLayer_Transform_PolarCoordinates2},
    {99, 99, ecLayer_Transform_Floor2},
};

// Each group's map is built once at compile time from its range list. Since each map has 256
// entries, any uint8_t code indexes it in bounds.
constexpr TPacketCodeMap kDocumentMap = MakePacketCodeMap(kDocumentRanges);
constexpr TPacketCodeMap kLayerMap = MakePacketCodeMap(kLayerRanges);
constexpr TPacketCodeMap kLayerGroupMap = MakePacketCodeMap(kLayerGroupRanges);
constexpr TPacketCodeMap kFillMap = MakePacketCodeMap(kFillRanges);
constexpr TPacketCodeMap kLayerSetMap = MakePacketCodeMap(kLayerSetRanges);
constexpr TPacketCodeMap kSelectionMap = MakePacketCodeMap(kSelectionRanges);
constexpr TPacketCodeMap kImageMap = MakePacketCodeMap(kImageRanges);
constexpr TPacketCodeMap kAlphaImageMap = MakePacketCodeMap(kAlphaImageRanges);
constexpr TPacketCodeMap kRulerMap = MakePacketCodeMap(kRulerRanges);
// One map serves all five filter groups (32 to 35 and 38), as LegacyEventToEventCode shows.
constexpr TPacketCodeMap kFilterMap = MakePacketCodeMap(kFilterRanges);

// Version 1.1 commands first..last (inclusive), in ascending order (checked below).
struct SCommandRange {
  // Signed 16-bit, so the end marker 0xFFFF reads as -1 and sorts before every command from 0 up.
  int16_t first;
  int16_t last;
  // The kind for every command from first through last, both included.
  TEventCode code;
};

// Must stay sorted by first with no overlaps, because OldEventToEventCode stops scanning at the
// first range that starts above the command.
constexpr SCommandRange kCommandRanges[] = {
    {-1, -1, ecEvent_End},  // the end marker 0xFFFF
    {0, 4, ecLayer_Draw_Stroke},
    {256, 256, ecLayer_Create_New},
    {257, 257, ecLayer_Delete},
    {258, 258, ecLayer_Merge_Visible},
    {259, 259, ecLayer_Create_Duplicate},
    {260, 260, ecLayer_Property_Order},
    {261, 261, ecLayer_Merge_Down},
    {272, 272, ecEvent_Undo},
    {273, 273, ecLayer_Property_Activate},
    {274, 274, ecLayer_Property_Visibility},
    {275, 275, ecLayer_Property_Blend_Opacity},
    {276, 276, ecLayer_Property_Blend_Mode},
    {277, 277, ecLayer_Property_Visibility},
    {288, 288, ecLayer_Transform_Flip_Vertical_Layer},
    {289, 289, ecLayer_Transform_Flip_Horizontal_Layer},
    {290, 290, ecLayer_Transform_Rotate_180_Layer},
    {291, 291, ecLayer_Adjustment_Invert_Layer},
    {292, 292, ecLayer_Erase_Clear},
    {293, 293, ecLayer_Fill_Color},
    {294, 294, ecLayer_Property_Offset},
    {295, 296, ecLayer_Figure_Rectangle},
    {297, 297, ecLayer_Figure_Polygon},
    {304, 304, ecLayer_Figure_Polygon},
    {305, 305, ecLayer_Draw_Stroke},
    {512, 512, ecImage_Create_New},
    {513, 513, ecImage_Property_Color},
    {514, 514, ecImage_Property_Size},
    {515, 515, ecImage_Transform_Scale},
    {516, 516, ecImage_Transform_Rotate_90},
    {517, 517, ecImage_Transform_Rotate_270},
    {520, 520, ecImage_Create_New},
    {528, 528, ecVisibleLayer_Transform_Flip_Vertical},
    {529, 529, ecVisibleLayer_Transform_Flip_Horizontal},
    {530, 530, ecVisibleLayer_Transform_Rotate_180},
    {531, 531, ecVisibleLayer_Adjustment_Invert},
};

// Checks two things for each range: it is not reversed, and it starts strictly after the previous
// range ends. Gaps are allowed, for example 261 then 272; touching or overlapping ranges are not.
consteval bool CommandRangesAscending() {
  for (size_t i = 0; i < std::size(kCommandRanges); ++i) {
    if (kCommandRanges[i].first > kCommandRanges[i].last) return false;
    // Using >= rejects both overlaps and a range that starts where the previous one ends, such as
    // {0, 4} followed by {4, 5}.
    if (i > 0 && kCommandRanges[i - 1].last >= kCommandRanges[i].first) return false;
  }
  return true;
}
// A misordered or overlapping command table never builds.
static_assert(CommandRangesAscending());

}  // namespace

// Looks up the display text of a kind, for example the row at index 1 for ecEvent_Begin, since
// TextsInCodeOrder guarantees that the code equals the row index.
std::string_view EventCodeName(TEventCode code) {
  // Codes at or beyond EventCodeNum, such as a bad cast or corrupt data, give an empty view
  // instead of reading past the table.
  if (size_t(code) >= EventCodeNum) return {};
  return kEventCodeTexts[code].text;
}

// Returns the glyph of a kind: the one listed in kEventCodeGlyphs, or qgMenu for every other kind.
TQrGlyphType EventCodeIcon(TEventCode code) {
  // Out-of-range codes fall back to the same default glyph as unlisted kinds.
  if (size_t(code) >= EventCodeNum) return qgMenu;
  return kEventCodeIcons[code];
}

// Picks the map by group; code is a uint8_t, so indexing any 256-entry map is always in bounds.
// For example, group 4 with code 113 reads kLayerMap[113], which is ecLayer_Property_Order via the
// range {112, 113}, while group 4 with code 15 gives ecNop because no layer range covers it.
TEventCode LegacyEventToEventCode(uint8_t group, uint8_t code) {
  switch (group) {
    case 2:
      return kDocumentMap[code];
    case 4:
      return kLayerMap[code];
    case 5:
      return kLayerGroupMap[code];
    case 6:
      return kFillMap[code];
    case 7:
      return kLayerSetMap[code];
    case 10:
      return kSelectionMap[code];
    case 12:
      return kImageMap[code];
    case 13:
      return kAlphaImageMap[code];
    case 14:
      return kRulerMap[code];
    // Both stroke-point groups become a stroke regardless of their code byte.
    case 17:  // stroke points
    case 18:  // last stroke points
      return ecLayer_Draw_Stroke;
    // The five filter groups share one map, so, for example, group 33 with code 64 and group 38
    // with code 64 both give ecLayer_Filter_Blur.
    case 32:
    case 33:
    case 34:
    case 35:
    case 38:
      return kFilterMap[code];
    default:
      // 0 state, 1 information, the stroke starts (counted by their points) and
      // invalid groups.
      return ecNop;
  }
}

// Scans the ascending ranges and returns the first one that holds the command. For example, 296
// passes the earlier ranges and lands in {295, 296}, giving ecLayer_Figure_Rectangle, and -1
// (0xFFFF) matches the first row, giving ecEvent_End.
TEventCode OldEventToEventCode(int16_t command) {
  for (const SCommandRange& r : kCommandRanges) {
    // Since the ranges ascend, once a range starts above the command, no later range can hold it.
    // For example, 262 stops at {272, 272} and -2 stops at the first row, so both give ecNop.
    if (command < r.first) break;
    // The command is at or above r.first here, so this test alone decides membership.
    if (command <= r.last) return r.code;
  }
  // Reached by commands in a gap between ranges or above the last range, such as 532 and up.
  return ecNop;
}
