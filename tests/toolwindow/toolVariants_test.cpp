/*
 * Checks the tool-variant table and the tool-button table against the tool model's own conversions
 * and the shortcut commands. The variant table has one row per TToolDetail, in order, and each
 * column must match the matching conversion function. Glyphs and menu item names are unique, and
 * each item name looks up its own variant. The button table places sixteen buttons in two columns,
 * skipping the ruler tool, and each button's first variant, glyph and drop-down must agree with
 * the variant table.
 */
#include "main/toolwindow/toolVariants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "main/shell/shortCutType.h"

namespace toolVariants_test {

// The table against the tool model's own conversions and the shortcut
// commands: one row per variant, in order, every column consistent.
TEST(ToolVariants, TheTableAgreesWithTheToolModelAndTheCommands) {
  const auto table = ToolVariantTable();
  ASSERT_EQ(table.size(), size_t(kToolDetailCount));
  std::set<int> glyphs;
  std::set<std::string_view> items;
  for (size_t i = 0; i < table.size(); ++i) {
    const SToolVariant& v = table[i];
    SCOPED_TRACE(i);
    // Row i must hold variant i, which is what lets FindToolVariant return a pointer into the
    // table.
    EXPECT_EQ(v.detail, TToolDetail(i));
    EXPECT_EQ(FindToolVariant(v.detail), &v);
    EXPECT_EQ(v.tool, ToolDetailToToolKind(v.detail));
    EXPECT_EQ(v.opacity, ToolDetailHasDensity(v.detail));
    EXPECT_EQ(v.pointerMode, ToolDetailToFixedSubKind(v.detail));
    TPaintMode pm{};
    EXPECT_EQ(v.hasPaintMode, ToolDetailToPaintMode(v.detail, pm));
    EXPECT_EQ(v.strokeMethod, v.hasPaintMode);
    if (v.hasPaintMode) {
      EXPECT_EQ(v.paintMode, pm);
      const TPaintLevel level = PaintModeToPaintLevel(pm);
      // pl5 maps to Qr5 and pl4 to Qr4. Every other level maps to Qr2.
      const ePaintLevel want = level == pl5   ? PAINT_LEVEL_Qr5
                               : level == pl4 ? PAINT_LEVEL_Qr4
                                              : PAINT_LEVEL_Qr2;
      EXPECT_EQ(v.paintLevel, want);
    }
    EXPECT_EQ(v.command, ToolDetailCommand[i]);
    // A repeated glyph makes insert return false.
    EXPECT_TRUE(glyphs.insert(v.glyph).second);
    // A row has either both a menu item and a caption or neither.
    EXPECT_EQ(v.menuItem.empty(), v.menuCaption.empty());
    if (!v.menuItem.empty()) {
      EXPECT_TRUE(items.insert(v.menuItem).second);
      TToolDetail td{};
      ASSERT_TRUE(ToolDetailOfMenuItem(v.menuItem, td));
      EXPECT_EQ(td, v.detail);
    }
  }
  // One past the last variant finds nothing.
  EXPECT_EQ(FindToolVariant(TToolDetail(kToolDetailCount)), nullptr);
  TToolDetail td{};
  EXPECT_FALSE(ToolDetailOfMenuItem("", td));
  EXPECT_FALSE(ToolDetailOfMenuItem("PopPencil", td));
}

// Rows read back as the tool window lists them.
TEST(ToolVariants, SampleRowsAsListed) {
  struct Row {
    TToolDetail detail;
    std::string_view item, caption;
    TToolGlyph glyph;
    uint16_t command;
    ePaintLevel level;
  } rows[] = {
      {tdPencil3, "MenuPencil1", "鉛筆 - 3互換", ogPencil1, 514, PAINT_LEVEL_Qr2},
      {tdWaterColor3, "MenuWaterColor1", "透明水彩 - 3互換", ogWaterColor1, 547, PAINT_LEVEL_Qr2},
      {tdSpread4, "MenuSpread4", "のばし", ogSpread4, 608, PAINT_LEVEL_Qr4},
      {tdEraser5, "MenuEraser5", "消しゴム", ogEraser5, 528, PAINT_LEVEL_Qr5},
      {tdLayerMoveWithSelection, "MenuLayerMoveWithSelection", "レイヤ移動(選択範囲追随)",
       ogMoveLayerWithSelection, 721, PAINT_LEVEL_Qr2},
      {tdGrabberRotation, "", "", ogDegree, 784, PAINT_LEVEL_Qr2},
      {tdRuler, "", "", ogRuler, 832, PAINT_LEVEL_Qr2},
  };
  for (const Row& r : rows) {
    const SToolVariant& v = *FindToolVariant(r.detail);
    EXPECT_EQ(v.menuItem, r.item);
    EXPECT_EQ(v.menuCaption, r.caption);
    EXPECT_EQ(v.glyph, r.glyph);
    EXPECT_EQ(v.command, r.command);
    EXPECT_EQ(v.paintLevel, r.level);
  }
}

TEST(ToolVariants, OpacityIsOffExactlyForTheListedVariants) {
  // Fourteen variants have no opacity, and every other variant must have it.
  const std::set<TToolDetail> off = {
      tdSelectRectangle, tdSelectEllipse, tdSelectPolygon, tdSelectLasso,
      tdMagicWand,       tdLayerMove,     tdLayerMoveWithSelection,
      tdSelectText,      tdRuler,         tdTrim,
      tdSpuit,           tdGrabberPosition, tdGrabberRotation,
      tdZoom,
  };
  for (const SToolVariant& v : ToolVariantTable())
    EXPECT_EQ(v.opacity, off.count(v.detail) == 0) << v.detail;
}

// The loop walks the tool kinds in order and moves through the buttons only for kinds that have
// one.
TEST(ToolVariants, SixteenButtonsInTwoColumns) {
  const auto buttons = ToolButtonTable();
  ASSERT_EQ(buttons.size(), size_t(kToolButtonCount));
  int32_t index = 0;
  for (int32_t tk = 0; tk < kToolKindCount; ++tk) {
    // The ruler tool has no button, so the button index does not advance here.
    if (tk == tkRuler) {
      EXPECT_EQ(FindToolButton(tkRuler), nullptr);
      continue;
    }
    const SToolButtonDef& b = buttons[size_t(index)];
    SCOPED_TRACE(std::string(b.field));
    EXPECT_EQ(b.tool, TToolKind(tk));
    EXPECT_EQ(FindToolButton(b.tool), &b);
    // Example: index 5 is in the right column at left 28, with top 2 + 21 * 2 = 44.
    EXPECT_EQ(b.left, index % 2 == 0 ? 1 : 28);
    EXPECT_EQ(b.top, 2 + 21 * (index / 2));
    EXPECT_EQ(b.width, 27);
    EXPECT_EQ(b.height, 21);
    EXPECT_EQ(b.firstVariant, ToolKindToDefaultDetail(b.tool));
    EXPECT_EQ(FindToolVariant(b.firstVariant)->tool, b.tool);
    EXPECT_EQ(b.glyph, FindToolVariant(b.firstVariant)->glyph);
    // A drop-down exactly when the tool has variant items.
    bool items = false;
    // The drop-down is checked against whether any variant of the button's tool has a menu item.
    for (const SToolVariant& v : ToolVariantTable()) items |= v.tool == b.tool && !v.menuItem.empty();
    EXPECT_EQ(!b.dropDownMenu.empty(), items);
    EXPECT_EQ(b.doubleClick, b.tool == tkTrim || b.tool == tkGrabber || b.tool == tkZoom);
    ++index;
  }
  // Index 4 is the fifth button, which is the one combining the blur, finger and spread tools.
  EXPECT_EQ(buttons[4].hint, "ぼかし / 指先 / のばし");
  EXPECT_EQ(buttons[15].field, "FBtnZoom");
}

}  // namespace toolVariants_test
