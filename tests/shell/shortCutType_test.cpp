/*
 * Checks the shortcut command tables and their helpers: the current table's size, its placeholder
 * first row and distinct nonzero ids, rows pinned by position, how a row index maps to a main and
 * a sub group, the group names, how the older table differs from the current one, and that every
 * tool-detail command sits in a tool row. The tests only read shared constant tables, so their
 * order does not matter.
 */
#include "main/shell/shortCutType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Row 0 is a placeholder with command 0 and an empty name; every later row must have a nonzero id
// seen nowhere else and a name, so an id picks out exactly one row.
TEST(ShortCutCommandTable, HoldsEveryCommandOnceWithPinnedRows) {
  ASSERT_EQ(ShortCutCommandTable.size(), 267u);
  EXPECT_EQ(ShortCutCommandTable[0].command, 0);
  EXPECT_EQ(ShortCutCommandTable[0].value, "");
  std::set<uint16_t> ids;
  for (size_t i = 1; i < ShortCutCommandTable.size(); ++i) {
    EXPECT_NE(ShortCutCommandTable[i].command, 0) << i;
    EXPECT_FALSE(ShortCutCommandTable[i].value.empty()) << i;
    EXPECT_TRUE(ids.insert(ShortCutCommandTable[i].command).second)
        << "twice: " << ShortCutCommandTable[i].command;
  }
  struct Row {
    int index;
    uint16_t command;
    const char* name;
  };
  // Each entry fixes index, id and name together; for example, index 16 must hold command 32, the
  // last File row. Moving or renumbering a row breaks these.
  const Row rows[] = {
      {1, 16, "新規作成"},
      {16, 32, "終了"},
      {24, 62, "背景色で塗りつぶし"},
      {71, 107, "表示状態を反転"},
      {133, 239, "時計回りに回転"},
      {161, 1541, "複製"},
      {181, 274, "ペン先リスト"},
      {184, 289, "Quillorama Online"},
      {186, 512, "鉛筆"},
      {190, 531, "マジック消しゴム"},
      {223, 832, "定規編集"},
      {228, 816, "前景色・背景色の切り替え"},
      {229, 817, "前景色・背景色の初期化"},
      {230, 1280, "フィルタの再実行(設定ダイアログ表示)"},
      {235, 1372, "表示をリセット"},
      {266, 1364, "新規レイヤを作成(ダイアログ非表示)"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ShortCutCommandTable[r.index].command, r.command) << r.index;
    EXPECT_EQ(ShortCutCommandTable[r.index].value, r.name) << r.index;
  }
}

// A name repeats only across groups, so inside a group it names one command.
TEST(ShortCutCommandTable, NamesAreUniqueInsideEachGroup) {
  std::vector<std::pair<int, int>> groups;
  // The menu groups come from GetCommandRange for each sub type from sbFile to sbHelp. The loop
  // relies on those enumerators being consecutive. The tool block 186..229 and the etc block
  // 230..266 are added by hand.
  for (int sub = sbFile; sub <= sbHelp; ++sub) {
    int first = 0;
    int last = 0;
    ASSERT_TRUE(GetCommandRange(smMenu, static_cast<TShortCutSubType>(sub), first, last));
    groups.emplace_back(first, last);
  }
  groups.emplace_back(186, 229);
  groups.emplace_back(230, 266);
  int covered = 0;
  for (const auto& [first, last] : groups) {
    std::set<std::string_view> names;
    for (int i = first; i <= last; ++i) {
      EXPECT_TRUE(names.insert(ShortCutCommandTable[i].value).second)
          << ShortCutCommandTable[i].value;
    }
    covered += last - first + 1;
  }
  // The group sizes must add up to the 266 rows after the placeholder.
  EXPECT_EQ(covered, 266);
  // The repeats the menu has, across its groups.
  EXPECT_EQ(ShortCutCommandTable[36].value, ShortCutCommandTable[59].value);  // 68 and 96
  EXPECT_EQ(ShortCutCommandTable[41].value, ShortCutCommandTable[97].value);  // 73 and 166
}

TEST(ShortCutCommandTable, GroupsFollowThePosition) {
  struct Case {
    int index;
    TShortCutMainType main;
    TShortCutSubType sub;
  };
  // Indices -1 and 267 lie outside the table and give smOther/sbOther. The placeholder at 0 is a
  // menu row with no sub group. 229 is a tool row with sub group sbOther.
  const Case cases[] = {
      {-1, smOther, sbOther},    {0, smMenu, sbOther},       {1, smMenu, sbFile},
      {16, smMenu, sbFile},      {17, smMenu, sbEdit},       {31, smMenu, sbEdit},
      {32, smMenu, sbImage},     {42, smMenu, sbLayer},      {74, smMenu, sbSelect},
      {91, smMenu, sbFilter},    {127, smMenu, sbFilter},    {128, smMenu, sbView},
      {156, smMenu, sbRuler},    {164, smMenu, sbWindow},    {183, smMenu, sbHelp},
      {185, smMenu, sbHelp},     {186, smTool, sbPencil},    {188, smTool, sbPencil},
      {189, smTool, sbEraser},   {218, smTool, sbMagicWand}, {226, smTool, sbHand},
      {228, smTool, sbExchange}, {229, smTool, sbOther},     {230, smEtc, sbOther},
      {266, smEtc, sbOther},     {267, smOther, sbOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutMainTypeOf(c.index), c.main) << c.index;
    EXPECT_EQ(ShortCutSubTypeOf(c.index), c.sub) << c.index;
  }
  int first = 0;
  int last = 0;
  // The range is refused when the sub group is not one of the main group's (sbPencil under smMenu)
  // or when the main group is smOther.
  EXPECT_FALSE(GetCommandRange(smMenu, sbPencil, first, last));
  EXPECT_FALSE(GetCommandRange(smOther, sbFile, first, last));
  // Under smTool the sub type given here does not narrow the range: sbFile still yields the whole
  // tool block 186..229.
  ASSERT_TRUE(GetCommandRange(smTool, sbFile, first, last));
  EXPECT_EQ(first, 186);
  EXPECT_EQ(last, 229);
  ASSERT_TRUE(GetCommandRange(smEtc, sbOther, first, last));
  EXPECT_EQ(first, 230);
  EXPECT_EQ(last, 266);
}

// Both name tables are indexed by enum value; smOther and sbOther have empty names.
TEST(ShortCutCommandTable, GroupNames) {
  EXPECT_EQ(ShortCutMainTypeNames[smMenu], "メニュー");
  EXPECT_EQ(ShortCutMainTypeNames[smEtc], "その他");
  EXPECT_EQ(ShortCutMainTypeNames[smOther], "");
  EXPECT_EQ(ShortCutSubTypeNames[sbFile], "ファイル");
  EXPECT_EQ(ShortCutSubTypeNames[sbHelp], "ヘルプ");
  EXPECT_EQ(ShortCutSubTypeNames[sbPencil], "鉛筆グループ");
  EXPECT_EQ(ShortCutSubTypeNames[sbExchange], "前景色・背景色の切り替え");
  EXPECT_EQ(ShortCutSubTypeNames[sbOther], "");
}

TEST(ShortCutCommandTable, VersionOneTableLacksTheNewerCommands) {
  ASSERT_EQ(ShortCutCommandTable100.size(), 255u);
  EXPECT_EQ(ShortCutCommandTable100[0].command, 0);
  std::set<uint16_t> old;
  for (size_t i = 1; i < ShortCutCommandTable100.size(); ++i) {
    EXPECT_TRUE(old.insert(ShortCutCommandTable100[i].command).second)
        << ShortCutCommandTable100[i].command;
  }
  // The old table's ids must equal the current ids without these 18, plus the 6 dropped ones: 266
  // - 18 + 6 = 254 ids, and with the placeholder that gives 255 rows.
  const std::set<uint16_t> added = {62,   111,  239,  240,  275,  817,  1358, 1359, 1365,
                                    1366, 1367, 1368, 1369, 1370, 1371, 1372, 1373, 1374};
  const std::set<uint16_t> dropped = {27, 189, 190, 191, 192, 193};
  std::set<uint16_t> expected = dropped;
  for (size_t i = 1; i < ShortCutCommandTable.size(); ++i) {
    if (added.count(ShortCutCommandTable[i].command) == 0)
      expected.insert(ShortCutCommandTable[i].command);
  }
  EXPECT_EQ(old, expected);
  // The dropped commands keep their places: 27 after 26, the filter's
  // transforms after 188.
  const auto at = [](uint16_t command) {
    // The row index of a command in the old table, or the table's size when it is absent, which
    // makes the neighbour checks below fail.
    return std::find_if(ShortCutCommandTable100.begin(), ShortCutCommandTable100.end(),
                        [&](const SShortCutSet& s) { return s.command == command; }) -
           ShortCutCommandTable100.begin();
  };
  EXPECT_EQ(at(27), at(26) + 1);
  EXPECT_EQ(at(189), at(188) + 1);
  EXPECT_EQ(at(193), at(194) - 1);
}

TEST(ShortCutCommandTable, ToolTablesPointIntoTheToolGroups) {
  for (int d = 0; d < kToolDetailCount; ++d) {
    const uint16_t command = ToolDetailCommand[d];
    const auto it = std::find_if(ShortCutCommandTable.begin(), ShortCutCommandTable.end(),
                                 [&](const SShortCutSet& s) { return s.command == command; });
    ASSERT_NE(it, ShortCutCommandTable.end()) << d;
    EXPECT_EQ(ShortCutMainTypeOf(static_cast<int>(it - ShortCutCommandTable.begin())), smTool) << d;
  }
  EXPECT_EQ(ToolDetailCommand[tdSeedEraser], 531);
  // Two tool details may share one command id.
  EXPECT_EQ(ToolDetailCommand[tdGrabberPosition], ToolDetailCommand[tdGrabberRotation]);
  EXPECT_EQ(ToolDetailCommand[tdZoom], 800);
  // ToolKindShortCutGroup maps a tool kind to its sub group; the grabber maps to sbHand.
  EXPECT_EQ(ToolKindShortCutGroup[tkPencil], sbPencil);
  EXPECT_EQ(ToolKindShortCutGroup[tkGrabber], sbHand);
  EXPECT_EQ(ToolKindShortCutGroup[tkZoom], sbZoom);
}

}  // namespace
