/*
 * Checks the event-kind vocabulary and the two maps that turn older records into kinds. The
 * vocabulary tests pin down several things: how many kinds there are, their one-byte storage, and
 * the text and glyph of each kind as EventCodeName and EventCodeIcon return them, including for
 * byte values past the last kind. LegacyEventToEventCode takes a packet's group byte and code
 * byte, and OldEventToEventCode takes a signed 16-bit command; both answer ecNop when nothing
 * matches. Table rows spot-check single values. Loops over all kinds, all 65536 headers and all
 * 65536 commands count the results, so a change anywhere in a table shows up as a count mismatch.
 */
#include "main/events/eventCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The last kind has value 185 and the count is 186, so the loops below over 0 to EventCodeNum - 1
// reach the last kind. One-byte storage means a stored kind can also hold 186 to 255, which
// ByteValuesBeyondTheLastKind covers.
TEST(EventCodeVocabulary, CountsAndStorage) {
  EXPECT_EQ(EventCodeNum, 186u);
  EXPECT_EQ(int(ecVisibility_Selection_Walkants), 185);
  EXPECT_EQ(sizeof(TEventCode), 1u);
  EXPECT_EQ(sizeof(TQrGlyphType), 1u);
  EXPECT_EQ(TEventCodeCount{}.size(), 186u);
}

// One expected row: the enumerator, its integer value, its text as EventCodeName returns it, and
// its glyph.
struct SCodeCase {
  TEventCode code;
  int value;
  std::string_view text;
  int glyph;  // strip number of the glyph
};

// Value, text and glyph number of a spread of kinds, written out from the vocabulary:
// the first and last kinds, the kinds without text, texts with odd spacing and every
// glyph that is not the menu glyph (92).
const SCodeCase kCodeCases[] = {
    {ecNop, 0, "", 92},
    {ecEvent_Begin, 1, "イベント記録の開始", 92},
    {ecEvent_End, 2, "イベント記録の終了", 92},
    {ecEvent_Undo, 3, "アンドゥ", 92},
    {ecImage_Create_New, 4, "新規作成", 50},
    {ecImage_Create_Open, 5, "開く", 50},
    {ecImage_Property_Size2, 7, "", 92},
    {ecImage_Transform_Rotate_90, 13, "画像の 90°回転(時計回り)", 92},
    {ecImage_Transform_Rotate_180, 14, "画像の 180° 回転", 92},
    {ecImage_Transform_Rotate_270, 15, "画像の 90°回転(反時計回り)", 92},
    {ecVisibleLayer_Transform_Flip_Vertical, 22, "表示レイヤーの上下反転", 92},
    {ecLayer_Create_New, 23, "新規レイヤー", 50},
    {ecLayer_Create_Split, 26, "レイヤーの分離", 50},
    {ecLayer_Delete, 27, "レイヤーを削除", 51},
    {ecLayer_Delete_Link, 28, "リンクグループの削除", 51},
    {ecLayer_Property_Activate, 33, "選択", 92},
    {ecLayer_Property_Offset, 34, "レイヤー移動", 40},
    {ecLayer_Property_LinkLevel_Down, 46, "下のレイヤーとリンク", 49},
    {ecLayer_Property_LinkLevel_Up, 47, "リンク解除", 84},
    {ecLayer_Transform_Scale_Layer2, 59, "", 92},
    {ecLayer_Transform_Scale_Filter2, 60, "拡大縮小", 92},
    {ecLayer_Transform_Rotate_180, 64, "180°回転", 92},
    {ecLayer_Fill_Color, 83, "塗りつぶし", 92},
    {ecLayer_Fill_Gradient, 84, "グラデーション", 34},
    {ecLayer_Fill_Seed, 85, "塗りつぶし", 33},
    {ecLayer_Fill_Flood, 86, "塗りつぶし", 33},
    {ecLayer_Erase_Seed, 89, "マジック消しゴム", 4},
    {ecLayer_Erase_Flood, 90, "マジック消しゴム", 4},
    {ecLayer_Figure_Rectangle, 91, "矩形塗りつぶし", 29},
    {ecLayer_Figure_Ellipse, 92, "楕円塗りつぶし", 30},
    {ecLayer_Figure_Polygon, 93, "多角形塗りつぶし", 31},
    {ecLayer_Figure_Text, 94, "文字描画", 42},
    {ecLayer_Draw_Stroke, 95, "ストローク", 22},
    {ecLayer_Draw_CloudsRocks, 98, "雲模様・岩模様", 92},
    {ecLayer_Adjustment_Binarize, 111, "モノクロ2階調", 92},
    {ecLayer_Filter_Blur_More, 113, "ぼかし(強)", 92},
    {ecLayer_Filter_ColorHalftone, 128, "カラーハーフトーン", 92},
    {ecLayer_Alpha_ViaDensity, 132, "輝度 -> 透明度", 92},
    {ecLayerset_Create, 133, "新規レイヤーセット", 50},
    {ecLayerset_Order, 137, "レイヤーの順序", 92},
    {ecMask_Create_New, 138, "新規マスク", 50},
    {ecMask_Create_ViaLayer, 139, "レイヤーからマスクを作成", 50},
    {ecMask_Create_Duplicate, 140, "マスクの複製", 50},
    {ecMask_Delete, 141, "マスクの削除", 51},
    {ecMask_Fill_Seed, 151, "自動選択", 39},
    {ecMask_Fill_Flood, 152, "自動選択", 39},
    {ecMask_Figure_Rectangle, 154, "矩形選択", 35},
    {ecMask_Figure_Ellipse, 155, "楕円選択", 36},
    {ecMask_Figure_Polygon, 156, "多角形選択", 37},
    {ecMask_Figure_Text, 157, "文字選択", 43},
    {ecMask_Paste_New, 162, "貼り付け", 92},
    {ecRuler_Create_New, 163, "定規の作成", 50},
    {ecRuler_Remove, 164, "定規の削除", 51},
    {ecRuler_Move, 165, "定規の移動", 97},
    {ecRuler_Paste, 170, "貼り付け", 97},
    {ecRuler_Optiton_Radiant, 178, "定規の編集", 97},
    {ecRuler_Opt_Circle2, 181, "定規の編集", 97},
    {ecVisibility_Layer_All, 182, "すべてのレイヤーの表示", 92},
    {ecVisibility_Selection_Walkants, 185, "選択範囲の境界線", 92},
};

// The trace carries the numeric value, so a failing row can be found in kCodeCases. Value, text
// and glyph are checked separately, so one wrong column does not hide the others.
TEST(EventCodeVocabulary, SpotChecksOfValueTextAndGlyph) {
  for (const SCodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(int(c.code), c.value);
    EXPECT_EQ(EventCodeName(c.code), c.text);
    EXPECT_EQ(int(EventCodeIcon(c.code)), c.glyph);
  }
}

// How many kinds show each glyph: 51 kinds have a glyph of their own, the other 135
// the menu glyph.
TEST(EventCodeVocabulary, GlyphCountsOverAllKinds) {
  // Maps a glyph number to the count of kinds showing it. The own-glyph counts add up to 51 (for
  // example 17 kinds use 97 and 11 use 50). With 135 kinds on glyph 92 the total is 186, one per
  // kind.
  const std::map<int, int> expected = {
      {4, 2},  {22, 1}, {29, 1}, {30, 1}, {31, 1}, {33, 2},  {34, 1}, {35, 1}, {36, 1},  {37, 1},
      {39, 2}, {40, 1}, {42, 1}, {43, 1}, {49, 1}, {50, 11}, {51, 4}, {84, 1}, {97, 17}, {92, 135},
  };
  // operator[] starts a missing glyph at zero, so each kind adds one to its glyph. Comparing whole
  // maps also fails on a glyph that the expected table lacks.
  std::map<int, int> counted;
  for (size_t i = 0; i < EventCodeNum; ++i)
    ++counted[EventCodeIcon(TEventCode(i))];
  EXPECT_EQ(counted, expected);
}

TEST(EventCodeVocabulary, SharedAndEmptyTexts) {
  // Two different kinds carry the same text, so a text alone does not identify a kind.
  EXPECT_EQ(EventCodeName(ecLayer_Merge_Down), "下のレイヤーと結合");
  EXPECT_EQ(EventCodeName(ecLayer_Merge_Link), "下のレイヤーと結合");

  // Kind values grouped by text. They are pushed in rising order, so each expected list is sorted.
  // Looking up a text that no kind has inserts an empty list, and the comparison then fails.
  std::map<std::string_view, std::vector<int>> byText;
  for (size_t i = 0; i < EventCodeNum; ++i)
    byText[EventCodeName(TEventCode(i))].push_back(int(i));
  // The kinds without text are 0, 7 and 59, the same three that kCodeCases lists with an empty
  // text.
  EXPECT_EQ(byText[""], (std::vector<int>{0, 7, 59}));
  EXPECT_EQ(byText["貼り付け"], (std::vector<int>{24, 54, 162, 170}));
  EXPECT_EQ(byText["定規の編集"],
            (std::vector<int>{171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181}));
  EXPECT_EQ(byText["画像解像度"], (std::vector<int>{10, 11, 12}));
}

// A damaged record can hold any byte where a kind is stored. Beyond the last kind the
// text is empty and the glyph is the menu glyph (the glyph table has only 186 entries
// and must not be read past its end).
TEST(EventCodeVocabulary, ByteValuesBeyondTheLastKind) {
  // 186 is the first value past the last kind and 255 is the largest value one byte holds.
  for (int v : {186, 187, 200, 255}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(EventCodeName(TEventCode(v)), "");
    EXPECT_EQ(EventCodeIcon(TEventCode(v)), qgMenu);
  }
}

// A legacy packet header, group then code, and the kind value it should map to; 0 is ecNop,
// meaning unmapped. For example, group 2 code 254 maps to 1, the begin kind, and code 255 maps to
// 2, the end kind. Groups 17 and 18 give 95, the stroke kind, for any code.
struct SPacketCase {
  uint8_t group;
  uint8_t code;
  int expected;
};

// Both ends of every listed range, a neighbour outside it, and the unlisted groups.
const SPacketCase kPacketCases[] = {
    // state, information, an invalid group between the document and layer groups
    {0, 0, 0},
    {0, 255, 0},
    {1, 0, 0},
    {3, 0, 0},
    {255, 255, 0},
    // document
    {2, 0, 4},
    {2, 8, 4},
    {2, 1, 9},
    {2, 2, 6},
    {2, 37, 6},
    {2, 3, 10},
    {2, 9, 10},
    {2, 7, 31},
    {2, 10, 31},
    {2, 11, 0},
    {2, 12, 11},
    {2, 38, 11},
    {2, 39, 11},
    {2, 40, 0},
    {2, 36, 0},
    {2, 25, 183},
    {2, 27, 183},
    {2, 26, 184},
    {2, 35, 18},
    {2, 253, 0},
    {2, 254, 1},
    {2, 255, 2},
    // layer
    {4, 0, 23},
    {4, 14, 23},
    {4, 15, 0},
    {4, 6, 34},
    {4, 7, 34},
    {4, 66, 34},
    {4, 67, 34},
    {4, 96, 34},
    {4, 128, 34},
    {4, 130, 34},
    {4, 131, 81},
    {4, 112, 36},
    {4, 113, 36},
    {4, 111, 0},
    {4, 119, 24},
    {4, 143, 88},
    {4, 144, 69},
    {4, 145, 69},
    {4, 146, 72},
    {4, 147, 72},
    {4, 148, 63},
    {4, 149, 65},
    {4, 150, 67},
    {4, 151, 0},
    {4, 160, 32},
    {4, 161, 0},
    {4, 255, 0},
    // layer group
    {5, 0, 46},
    {5, 1, 47},
    {5, 2, 0},
    {5, 9, 34},
    {5, 10, 34},
    {5, 12, 30},
    {5, 13, 28},
    {5, 16, 37},
    {5, 17, 0},
    // fill
    {6, 0, 83},
    {6, 5, 83},
    {6, 9, 152},
    {6, 10, 92},
    {6, 11, 93},
    {6, 12, 0},
    // layer set
    {7, 0, 0},
    {7, 1, 133},
    {7, 5, 134},
    {7, 6, 0},
    {7, 16, 133},
    // selection
    {10, 0, 138},
    {10, 11, 26},
    {10, 24, 26},
    {10, 22, 0},
    {10, 25, 158},
    {10, 28, 156},
    {10, 29, 0},
    {10, 31, 0},
    {10, 32, 161},
    {10, 33, 161},
    {10, 34, 0},
    // image
    {12, 0, 24},
    {12, 1, 24},
    {12, 2, 5},
    {12, 3, 24},
    {12, 4, 24},
    {12, 5, 5},
    {12, 6, 0},
    // alpha image
    {13, 0, 85},
    {13, 3, 151},
    {13, 4, 89},
    {13, 5, 89},
    {13, 6, 0},
    {13, 16, 94},
    {13, 17, 157},
    {13, 32, 153},
    {13, 33, 162},
    {13, 34, 0},
    // ruler
    {14, 0, 163},
    {14, 1, 0},
    {14, 8, 170},
    {14, 32, 0},
    {14, 33, 175},
    {14, 37, 175},
    {14, 40, 181},
    {14, 41, 0},
    // filter
    {32, 0, 112},
    {32, 64, 112},
    {32, 5, 0},
    {32, 37, 98},
    {32, 38, 98},
    {32, 72, 98},
    {32, 99, 80},
    {32, 100, 0},
    {32, 112, 116},
    {32, 113, 108},
    {32, 114, 0},
    // stroke points, any code
    {17, 0, 95},
    {17, 200, 95},
    {17, 255, 95},
    {18, 0, 95},
    {18, 255, 95},
    // stroke starts
    {16, 0, 0},
    {20, 0, 0},
    {22, 5, 0},
    {24, 0, 0},
    {48, 0, 0},
    {49, 1, 0},
    {80, 0, 0},
    {81, 2, 0},
    {19, 0, 0},
    {25, 0, 0},
};

// Each failure is traced by its group and code, cast to int so they print as numbers rather than
// as characters.
TEST(EventCodeMaps, PacketHeaderCases) {
  for (const SPacketCase& c : kPacketCases) {
    SCOPED_TRACE(testing::Message() << "group " << int(c.group) << " code " << int(c.code));
    EXPECT_EQ(int(LegacyEventToEventCode(c.group, c.code)), c.expected);
  }
}

// Groups 32 to 35 and 38 read codes through one filter map, so the same code gives the same kind
// in each; code 100 is unmapped there.
TEST(EventCodeMaps, FilterGroupsShareOneMap) {
  for (uint8_t group : {32, 33, 34, 35, 38}) {
    SCOPED_TRACE(int(group));
    EXPECT_EQ(LegacyEventToEventCode(group, 32), ecLayer_Filter_Blur_GaussianBlur);
    EXPECT_EQ(LegacyEventToEventCode(group, 3), ecLayer_Filter_Blur_RadialBlur);
    EXPECT_EQ(LegacyEventToEventCode(group, 98), ecLayer_Transform_PolarCoordinates2);
    EXPECT_EQ(LegacyEventToEventCode(group, 100), ecNop);
  }
  // Groups 36, 37 and 39 lie among them but map nothing, not even code 32.
  for (uint8_t group : {36, 37, 39})
    EXPECT_EQ(LegacyEventToEventCode(group, 32), ecNop) << int(group);
}

// Every one of the 65536 headers: how many codes of each group name a kind.
TEST(EventCodeMaps, MappedCodesPerGroup) {
  // Maps a group to its number of mapped codes out of 256. Groups 17 and 18 map all 256, and the
  // five filter groups share the figure 73.
  const std::map<int, int> expected = {
      {2, 29},  {4, 85},   {5, 9},    {6, 12},  {7, 6},   {10, 30}, {12, 6},  {13, 10},
      {14, 20}, {17, 256}, {18, 256}, {32, 73}, {33, 73}, {34, 73}, {35, 73}, {38, 73},
  };
  // A group gets an entry only when one of its codes maps. Equality with expected therefore also
  // proves that every unlisted group maps none of its 256 codes.
  std::map<int, int> counted;
  for (int g = 0; g < 256; ++g)
    for (int c = 0; c < 256; ++c)
      if (LegacyEventToEventCode(uint8_t(g), uint8_t(c)) != ecNop) ++counted[g];
  EXPECT_EQ(counted, expected);
}

// A version 1 command as a signed 16-bit value, and the kind value expected for it.
struct SCommandCase {
  int16_t command;
  int expected;
};

// Rows cover both ends of the int16 range and the values just outside each mapped run, such as 5
// after 0-4 and 262 after 256-261.
const SCommandCase kCommandCases[] = {
    {-32768, 0}, {-2, 0},   {-1, 2},    {0, 95},   {4, 95},   {5, 0},    {255, 0},  {256, 23},
    {257, 27},   {258, 31}, {259, 25},  {260, 36}, {261, 29}, {262, 0},  {271, 0},  {272, 3},
    {273, 33},   {274, 37}, {275, 44},  {276, 43}, {277, 37}, {278, 0},  {287, 0},  {288, 72},
    {289, 69},   {290, 65}, {291, 100}, {292, 88}, {293, 83}, {294, 34}, {295, 91}, {296, 91},
    {297, 93},   {298, 0},  {303, 0},   {304, 93}, {305, 95}, {306, 0},  {511, 0},  {512, 4},
    {513, 9},    {514, 6},  {515, 10},  {516, 13}, {517, 15}, {518, 0},  {519, 0},  {520, 4},
    {521, 0},    {527, 0},  {528, 22},  {529, 21}, {530, 20}, {531, 19}, {532, 0},  {32767, 0},
};

TEST(EventCodeMaps, VersionOneCommandCases) {
  for (const SCommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(int(OldEventToEventCode(c.command)), c.expected);
  }
}

TEST(EventCodeMaps, VersionOneEndMarkerAndCoverage) {
  const uint16_t endMarker = 0xFFFF;
  // 0xFFFF read as int16_t is -1, so the end marker is the same command as the -1 row of
  // kCommandCases and maps to ecEvent_End (2).
  EXPECT_EQ(OldEventToEventCode(int16_t(endMarker)), ecEvent_End);

  // 0-4, 256-261, 272-277, 288-297, 304, 305, 512-517, 520, 528-531 and -1.
  int mapped = 0;
  // The counter is an int, so the loop can reach 32767 and stop. Summing the runs listed above, 5
  // + 6 + 6 + 10 + 2 + 6 + 1 + 4 + 1, gives 41.
  for (int v = -32768; v <= 32767; ++v)
    if (OldEventToEventCode(int16_t(v)) != ecNop) ++mapped;
  EXPECT_EQ(mapped, 41);
}

}  // namespace
