#include "main/document/layer2.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "main/document/undoUty.h"
#include "main/raster/cellBits.h"
#include "main/raster/warning.h"

namespace {

constexpr int32_t kPaper = 8;

// A stack built from a line of tokens, bottom first:
//   "A"   a raster layer titled A          "{S"  the begin of a set titled S
//   "}"   the end of the innermost set
// with suffixes on a layer or on "{S" (for the whole set):
//   "^" clipped   "-" hidden   "!" pass-through   "+" collapsed (sets)
//   "#n" link number n   "@n" old-style group level n
class LayerStack : public ::testing::Test {
 protected:
  LayerStack() : m(24) { m.setPaperSize(kPaper, kPaper); }

  struct Flags {
    std::string title;
    bool clipped = false, hidden = false, passThrough = false, collapsed = false;
    int32_t link = 0, group = 0;
  };

  static Flags parse(std::string_view tok) {
    Flags f;
    size_t i = 0;
    while (i < tok.size() && std::string_view("^-!+#@").find(tok[i]) == std::string_view::npos)
      f.title.push_back(tok[i++]);
    while (i < tok.size()) {
      const char c = tok[i++];
      auto number = [&] {
        int32_t n = 0;
        while (i < tok.size() && tok[i] >= '0' && tok[i] <= '9')
          n = n * 10 + (tok[i++] - '0');
        return n;
      };
      if (c == '^') f.clipped = true;
      if (c == '-') f.hidden = true;
      if (c == '!') f.passThrough = true;
      if (c == '+') f.collapsed = true;
      if (c == '#') f.link = number();
      if (c == '@') f.group = number();
    }
    return f;
  }

  static void apply(CLayerData& L, const Flags& f) {
    if (f.passThrough) L.SetMode(LM_PASSTHROUGH);
    if (f.clipped) L.ChangeUnderLyrClip(true);
    if (f.hidden) L.SetVisible(false);
    if (f.collapsed) {
      L.ChangeExpand();
      L.LayerSetPair()->ChangeExpand();
    }
    L.setLinkIndex(f.link);
    L.setGroupLevel(f.group);
  }

  void build(std::string_view tokens) {
    std::istringstream in{std::string(tokens)};
    std::string tok;
    std::vector<int32_t> ends;  // end markers of the open sets
    auto where = [&] { return ends.empty() ? m.getLayerCount() : ends.back(); };
    while (in >> tok) {
      if (tok == "}") {
        ASSERT_FALSE(ends.empty());
        ends.pop_back();
      } else if (tok[0] == '{') {
        const Flags f = parse(std::string_view(tok).substr(1));
        const int32_t e = m.InsertLayerSet(where(), LM_STD, f.title, true);
        ASSERT_GE(e, 1);
        for (int32_t& k : ends)
          k += 2;
        apply(*m.getLayer(e), f);
        ends.push_back(e);
      } else {
        const Flags f = parse(tok);
        // The typed form does not join clipping groups by itself.
        const int32_t p =
            m.insertLayer(where(), kPaper, kPaper, LM_STD, ltRaster, false, 255, true);
        ASSERT_GE(p, 0);
        for (int32_t& k : ends)
          k += 1;
        m.getLayer(p)->title = f.title;
        apply(*m.getLayer(p), f);
      }
    }
    ASSERT_TRUE(ends.empty());
  }

  // The stack from the top down, one layer a line, indented by nest level;
  // begin markers show as "<S" with their set's title.
  std::string dump() const {
    std::string out;
    for (int32_t i = m.getMaxIndex(); i >= 0; --i) {
      const CLayerData& L = *m.getLayer(i);
      out += std::string(size_t(2 * m.getNestLevel(i)), ' ');
      if (L.LayerType() == ltSetBegin) {
        EXPECT_EQ(L.title, "</Layer Set>");
        out += "<" + L.LayerSetPair()->title;
      } else {
        out += (L.LayerType() == ltSetEnd ? ">" : "") + L.title;
      }
      if (L.isClipped()) out += "^";
      if (!L.Visible()) out += "-";
      if (L.Mode() == LM_PASSTHROUGH) out += "!";
      if (L.LayerType() == ltSetEnd && !L.IsExpand()) out += "+";
      if (L.getLinkIndex() != 0) out += "#" + std::to_string(L.getLinkIndex());
      if (L.getGroupLevel() != 0) out += "@" + std::to_string(L.getGroupLevel());
      out += "\n";
      EXPECT_EQ(L.getIndex(), i);
    }
    return out;
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& L : m)
      t.push_back(L->title);
    return t;
  }

  CLayerMngr m;
};

// ---------------------------------------------------------------------------
// Insertion

TEST_F(LayerStack, InsertingIntoAnEmptyListActivatesTheFirstLayer) {
  EXPECT_EQ(m.getCurIndex(), -1);
  EXPECT_EQ(m.addLayer(16, 12, LM_STD, false, 200, false), 0);
  EXPECT_EQ(m.getCurIndex(), 0);
  const CLayerData& L = *m.getLayer(0);
  EXPECT_EQ(L.Opacity(), 200);
  EXPECT_FALSE(L.Visible());
  // The layer is made for the paper, whatever its own size.
  EXPECT_EQ(L.viewSize.x, kPaper);
  EXPECT_EQ(L.viewSize.y, kPaper);
  EXPECT_TRUE(m.hasExtendSize(0));

  // Later insertions leave the active index where it is.
  EXPECT_EQ(m.addLayerAt(0, kPaper, kPaper, LM_STD, false, 255, true), 0);
  EXPECT_EQ(m.getCurIndex(), 0);
  // An index beyond the list appends.
  EXPECT_EQ(m.insertLayer(99, kPaper, kPaper, LM_STD, false, 255, true), 2);
  EXPECT_EQ(m.getLayerCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(m.getLayer(i)->getIndex(), i);
}

TEST_F(LayerStack, ANegativeIndexIsRefusedWithAWarningAndTheLayerStaysWithTheCaller) {
  WarningCollector w;
  EXPECT_EQ(m.insertLayer(-1, kPaper, kPaper, LM_STD, false, 255, true), -1);
  EXPECT_EQ(m.insertLayer(-1, kPaper, kPaper, LM_STD, ltText, false, 255, true), -1);
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_EQ(m.insertLayer(-1, std::move(layer)), -1);
  EXPECT_NE(layer, nullptr);
  EXPECT_EQ(m.getLayerCount(), 0);
  EXPECT_EQ(m.InsertLayerSet(-1, LM_STD, "S", true), -1);
  ASSERT_EQ(w.count(), 3);
  for (const auto& msg : w.messages())
    EXPECT_EQ(msg, "不正なレイヤーインデックスです");

  // A layer handed over at a valid index belongs to the list.
  EXPECT_EQ(m.insertLayer(0, std::move(layer)), 0);
  EXPECT_EQ(layer, nullptr);
  EXPECT_EQ(m.getCurIndex(), 0);
}

TEST(LayerList, ALayerThatCannotBeMadeLeavesTheListUnchanged) {
  CLayerMngr m(4);  // no paper size: markers cannot be made
  WarningCollector w;
  EXPECT_EQ(m.InsertLayerSet(0, LM_STD, "S", true), -1);
  EXPECT_EQ(m.insertLayer(0, 0, 0, LM_STD, false, 255, true), -1);
  EXPECT_EQ(m.insertLayer(0, -4, 8, LM_STD, ltText, false, 255, true), -1);
  EXPECT_EQ(m.getLayerCount(), 0);
  EXPECT_EQ(m.getCurIndex(), -1);
  EXPECT_EQ(m.TotalLayerSet(), 0);
  ASSERT_EQ(w.count(), 3);
  for (const auto& msg : w.messages())
    EXPECT_EQ(msg, "レイヤーの初期化に失敗しました");
}

TEST_F(LayerStack, BlendModesAreClampedToTheTwentyThreeModes) {
  struct Case {
    uint8_t mode;
    TLayerMode stored;
  } cases[] = {{LM_MUL, LM_MUL},           {LM_STD, LM_STD},
               {LM_PINLIGHT, LM_PINLIGHT}, {LM_PASSTHROUGH, LM_PASSTHROUGH},
               {23, LM_PASSTHROUGH},       {255, LM_PASSTHROUGH}};
  for (const Case& c : cases) {
    const int32_t p = m.addLayer(kPaper, kPaper, TLayerMode(c.mode), false, 255, true);
    ASSERT_GE(p, 0);
    EXPECT_EQ(m.getLayer(p)->Mode(), c.stored) << int(c.mode);
    const int32_t e = m.InsertLayerSet(m.getLayerCount(), TLayerMode(c.mode), "S", true);
    ASSERT_GE(e, 1);
    EXPECT_EQ(m.getLayer(e)->Mode(), c.stored) << int(c.mode);
    EXPECT_EQ(m.getLayer(e - 1)->Mode(), c.stored) << int(c.mode);
  }
}

TEST_F(LayerStack, ALayerInsertedBelowAClippedMemberJoinsItsClippingGroup) {
  build("A B^ C^");
  // First form: the layer above decides.
  const int32_t p = m.insertLayer(2, kPaper, kPaper, LM_STD, false, 255, true);
  EXPECT_TRUE(m.getLayer(p)->isClipped());
  EXPECT_TRUE(m.getLayer(m.insertLayer(1, kPaper, kPaper, LM_STD, false, 255, true))->isClipped());
  EXPECT_FALSE(m.getLayer(m.insertLayer(0, kPaper, kPaper, LM_STD, false, 255, true))->isClipped());
  EXPECT_FALSE(m.getLayer(m.addLayer(kPaper, kPaper, LM_STD, false, 255, true))->isClipped());
  // The typed form never joins.
  EXPECT_FALSE(m.getLayer(m.insertLayer(2, kPaper, kPaper, LM_STD, ltRaster, false, 255, true))
                   ->isClipped());

  // Neither a clipped pass-through layer nor a clipped set's end marker
  // above makes the new layer a member.
  LayerStack::m.deleteAll();
  build("A B^! {S^ C }");
  EXPECT_FALSE(m.isClippingOfUpperLayer(0));
  EXPECT_FALSE(m.isClippingOfUpperLayer(3));
  EXPECT_FALSE(m.getLayer(m.insertLayer(1, kPaper, kPaper, LM_STD, false, 255, true))->isClipped());
  EXPECT_FALSE(m.getLayer(m.insertLayer(5, kPaper, kPaper, LM_STD, false, 255, true))->isClipped());
}

// ---------------------------------------------------------------------------
// Removal and the active index

TEST_F(LayerStack, DeletingTheActiveTopLayerActivatesTheNewTop) {
  build("A B C");
  m.setCurIndex(2);
  EXPECT_TRUE(m.deleteLayer(2));
  EXPECT_EQ(m.getCurIndex(), 1);
  EXPECT_FALSE(m.deleteLayer(2));
  EXPECT_FALSE(m.deleteLayer(-1));
  EXPECT_EQ(m.deleteAll(), 2);
  EXPECT_EQ(m.getCurIndex(), -1);
}

TEST_F(LayerStack, AnActiveIndexLandingOnABeginMarkerMovesToItsEndMarker) {
  build("X Y {S A }");
  m.setCurIndex(1);
  EXPECT_TRUE(m.deleteLayer(0));  // the begin marker slides down to index 1
  EXPECT_EQ(m.getCurIndex(), 3);
  EXPECT_EQ(m.getLayer(3)->LayerType(), ltSetEnd);

  // removeAt hands the layer over, with its identity, and renumbers.
  const int32_t id = m.index2id(0);
  std::unique_ptr<CLayerData> y = m.removeAt(0);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->getUniqueID(), id);
  EXPECT_EQ(m.findLayer(id), -1);
  EXPECT_EQ(m.getCurIndex(), 2);
  EXPECT_EQ(m.removeAt(7), nullptr);
  EXPECT_EQ(dump(), ">S\n  A\n<S\n");
}

TEST_F(LayerStack, MoveLayerRotatesTheLayersBetweenAndClampsTheTarget) {
  build("A B C D");
  EXPECT_EQ(m.moveLayer(3, 0), 3);
  EXPECT_EQ(titles(), (std::vector<std::string>{"B", "C", "D", "A"}));
  EXPECT_EQ(m.moveLayer(-5, 2), 0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"D", "B", "C", "A"}));
  EXPECT_EQ(m.moveLayer(99, 1), 3);
  EXPECT_EQ(titles(), (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_EQ(m.moveLayer(1, 1), -1);
  EXPECT_EQ(m.moveLayer(0, 4), -1);
  dump();  // checks the renumbering
}

// ---------------------------------------------------------------------------
// Layer sets

TEST_F(LayerStack, InsertLayerSetPutsPairedMarkersAtIndexAndAbove) {
  build("A B");
  EXPECT_EQ(m.InsertLayerSet(1, LM_STD, "セット", false), 2);
  EXPECT_EQ(m.TotalLayerSet(), 1);
  const CLayerData& b = *m.getLayer(1);
  const CLayerData& e = *m.getLayer(2);
  EXPECT_EQ(b.LayerType(), ltSetBegin);
  EXPECT_EQ(e.LayerType(), ltSetEnd);
  EXPECT_EQ(b.LayerSetPair(), &e);
  EXPECT_EQ(e.LayerSetPair(), &b);
  EXPECT_EQ(b.title, "</Layer Set>");
  EXPECT_EQ(e.title, "セット");
  EXPECT_EQ(e.Opacity(), 255);
  EXPECT_EQ(dump(), "B\n>セット-\n<セット-\nA\n");
  // Beyond the list both markers are appended.
  EXPECT_EQ(m.InsertLayerSet(50, LM_STD, "T", true), 5);
  EXPECT_EQ(m.TotalLayerSet(), 2);
}

TEST_F(LayerStack, ExtractDeleteAndMoveWholeSets) {
  build("A {S B {T C } } D E");
  // 0 A, 1 <S, 2 B, 3 <T, 4 C, 5 >T, 6 >S, 7 D, 8 E
  EXPECT_EQ(m.ExtractLayerSet(4), nullptr);
  std::unique_ptr<CLayerList> t = m.ExtractLayerSet(5);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->size(), 3u);
  EXPECT_EQ((*t)[0]->LayerType(), ltSetBegin);
  EXPECT_EQ((*t)[1]->title, "C");
  EXPECT_EQ((*t)[2]->title, "T");
  EXPECT_EQ(dump(), "E\nD\n>S\n  B\n<S\nA\n");

  // Below the target the set ends with its end marker at the target.
  EXPECT_TRUE(m.MoveLayerSet(3, 5));
  EXPECT_EQ(dump(), ">S\n  B\n<S\nE\nD\nA\n");
  // Above it the set ends with its begin marker at the target.
  EXPECT_TRUE(m.MoveLayerSet(5, 0));
  EXPECT_EQ(dump(), "E\nD\nA\n>S\n  B\n<S\n");
  EXPECT_FALSE(m.MoveLayerSet(2, 1));  // inside the set
  EXPECT_FALSE(m.MoveLayerSet(1, 4));  // not an end marker
  EXPECT_TRUE(m.MoveLayerSet(2, 99));  // clamped to the top
  EXPECT_EQ(dump(), ">S\n  B\n<S\nE\nD\nA\n");

  EXPECT_FALSE(m.DeleteLayerSet(0));
  m.setCurIndex(5);
  EXPECT_TRUE(m.DeleteLayerSet(5));
  EXPECT_EQ(dump(), "E\nD\nA\n");
  EXPECT_EQ(m.getCurIndex(), 2);
}

TEST_F(LayerStack, WhereASetMayMoveOrBeDroppedInto) {
  build("A {S B } C D");
  // 0 A, 1 <S, 2 B, 3 >S, 4 C, 5 D
  struct Case {
    int32_t dst, src;
    bool can;
  } moves[] = {{0, 3, true},  {1, 3, false}, {2, 3, false}, {4, 3, true},  {6, 3, true},
               {7, 3, false}, {3, 3, false}, {0, 2, false}, {-1, 3, false}};
  for (const Case& c : moves)
    EXPECT_EQ(m.CanMoveLayerset(c.dst, c.src), c.can) << c.dst << " " << c.src;

  m.deleteAll();
  build("X {S A {T B } }");
  // 0 X, 1 <S, 2 A, 3 <T, 4 B, 5 >T, 6 >S
  Case drops[] = {{6, 0, true},  {5, 0, true}, {6, 6, false}, {0, 6, false},
                  {5, 6, false}, {6, 5, true}, {5, 7, false}};
  for (const Case& c : drops)
    EXPECT_EQ(m.CanDropIntoLayerset(c.dst, c.src), c.can) << c.dst << " " << c.src;
}

// ---------------------------------------------------------------------------
// Clipping groups

TEST_F(LayerStack, ClippingMembersCountSetsWholeAndStopAtPassThroughAndSetEnds) {
  build("A B^ {S^ C D^ } E^ F^! G^");
  // 0 A, 1 B^, 2 <S^, 3 C, 4 D^, 5 >S^, 6 E^, 7 F^!, 8 G^
  EXPECT_EQ(dump(), "G^\nF^!\nE^\n>S^\n  D^\n  C\n<S^\nB^\nA\n");
  struct Case {
    int32_t index, members, parent;
  } cases[] = {
      {0, 6, 0},             // B, the member set (4 layers) and E; F ends the group
      {1, 0, 0}, {3, 1, 3},  // inside the set D clips to C; the end marker ends it
      {4, 0, 3}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.countClipMember(c.index), c.members) << c.index;
    EXPECT_EQ(m.getClipParent(c.index), c.parent) << c.index;
  }
  EXPECT_TRUE(m.isClippingGroup(6));
  EXPECT_TRUE(m.isClippingGroup(4));
  EXPECT_EQ(m.getClipParent(-1), -1);

  // Releasing clears the members (the set on both markers) and nothing
  // inside the member set or past the group.
  EXPECT_TRUE(m.releaseClipGroup(6));
  EXPECT_EQ(dump(), "G^\nF^!\nE\n>S\n  D^\n  C\n<S\nB\nA\n");
  EXPECT_FALSE(m.isClippingGroup(0));
}

TEST_F(LayerStack, ASetAsBaseAndAPassThroughSet) {
  build("{S A } B^ {P! C } D^");
  // 0 <S, 1 A, 2 >S, 3 B^, 4 <P!, 5 C, 6 >P!, 7 D^
  EXPECT_EQ(m.countClipMember(0), 1);
  EXPECT_EQ(m.countClipMember(2), 1);
  EXPECT_EQ(m.getClipParent(3), 2);
  EXPECT_TRUE(m.isClippingGroup(3));
  EXPECT_EQ(m.countClipMember(4), 0);
  EXPECT_EQ(m.countClipMember(6), 0);
  EXPECT_FALSE(m.isClippingGroup(7));
}

// ---------------------------------------------------------------------------
// Nesting and the list view

class NestedStack : public LayerStack {
 protected:
  NestedStack() {
    build("A {S1 B {S2+ C D } E } {S3 F } G");
    // 0 A, 1 <S1, 2 B, 3 <S2, 4 C, 5 D, 6 >S2+, 7 E, 8 >S1, 9 <S3, 10 F,
    // 11 >S3, 12 G
  }
};

TEST_F(NestedStack, NestLevelsAndParentSets) {
  EXPECT_EQ(dump(), "G\n>S3\n  F\n<S3\n>S1\n  E\n  >S2+\n    D\n    C\n  <S2\n  B\n<S1\nA\n");
  const int32_t levels[] = {0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 1, 0, 0};
  for (int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(m.getNestLevel(i), levels[i]) << i;
  EXPECT_EQ(m.getNestLevel(13), -1);
  EXPECT_EQ(m.getMaxNestLevel(), 2);

  // Markers have the level of the set's surroundings and their parent is
  // the enclosing set, from either half of the stack.
  const int32_t parents[] = {0, 1, 8, 8, 6, 6, 8, 8, 8, 9, 11, 11, 12};
  for (int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(m.getParentSet(i), parents[i]) << i;
  EXPECT_EQ(m.getParentSet(-4), 0);
}

TEST_F(NestedStack, ListViewRowsAndLayerIndexesAreInverse) {
  EXPECT_EQ(m.getListviewableLayerCount(), 8);
  const int32_t layerOfRow[] = {0, 2, 6, 7, 8, 10, 11, 12};
  for (int32_t row = 0; row < 8; ++row) {
    EXPECT_EQ(m.ListviewIndex2LayerIndex(row), layerOfRow[row]) << row;
    EXPECT_EQ(m.LayerIndex2ListviewIndex(layerOfRow[row]), row) << row;
  }
  EXPECT_EQ(m.ListviewIndex2LayerIndex(8), 13);
  EXPECT_EQ(m.ListviewIndex2LayerIndex(-1), 0);
  // Begin markers and layers of a collapsed set are no rows.
  for (const int32_t hidden : {1, 3, 4, 5, 9})
    EXPECT_EQ(m.LayerIndex2ListviewIndex(hidden), 8);
  EXPECT_EQ(m.LayerIndex2ListviewIndex(-1), -1);
  EXPECT_EQ(m.LayerIndex2ListviewIndex(13), -1);

  m.ExpandLayerSet(6);
  EXPECT_TRUE(m.getLayer(3)->IsExpand());
  EXPECT_EQ(m.getListviewableLayerCount(), 10);
  for (int32_t row = 0; row < 10; ++row)
    EXPECT_EQ(m.LayerIndex2ListviewIndex(m.ListviewIndex2LayerIndex(row)), row) << row;
  EXPECT_EQ(m.ListviewIndex2LayerIndex(2), 4);

  // Collapsing the outer set hides everything in it, expanded or not.
  m.ExpandLayerSet(8);
  EXPECT_EQ(m.getListviewableLayerCount(), 5);
  const int32_t collapsed[] = {0, 8, 10, 11, 12};
  for (int32_t row = 0; row < 5; ++row) {
    EXPECT_EQ(m.ListviewIndex2LayerIndex(row), collapsed[row]) << row;
    EXPECT_EQ(m.LayerIndex2ListviewIndex(collapsed[row]), row) << row;
  }
}

TEST_F(NestedStack, ParentSetColourAndVisibility) {
  m.getLayer(8)->SetSheetColor(lscRed, 0);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).SheetColor, lscRed);
  m.getLayer(6)->SetSheetColor(lscCustomRGB, 0x123456);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).SheetColor, lscCustomRGB);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).CustomSheetColor, 0x123456u);
  // A set's own markers take their colour from the sets around it.
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(3).SheetColor, lscRed);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(6).SheetColor, lscRed);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(0).SheetColor, lscNone);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(99).SheetColor, lscNone);

  EXPECT_TRUE(m.isParentLayersetVisible(4));
  m.SetLayerVisible(8, false);
  EXPECT_FALSE(m.getLayer(1)->Visible());
  EXPECT_FALSE(m.isParentLayersetVisible(4));
  EXPECT_FALSE(m.isLayerVisible(4));
  EXPECT_TRUE(m.isParentLayersetVisible(8));
  EXPECT_TRUE(m.isLayerVisible(10));
  EXPECT_FALSE(m.isParentLayersetVisible(-1));
}

// ---------------------------------------------------------------------------
// Visibility

TEST_F(LayerStack, VisOnlyHidesTheEnclosingSetAndVisOnlyExKeepsIt) {
  build("A {S B C } {T D } E");
  // 0 A, 1 <S, 2 B, 3 C, 4 >S, 5 <T, 6 D, 7 >T, 8 E
  EXPECT_TRUE(m.visOnlyEx(2));
  EXPECT_EQ(dump(), "E-\n>T-\n  D\n<T-\n>S\n  C-\n  B\n<S\nA-\n");
  EXPECT_TRUE(m.visAll(true));
  EXPECT_TRUE(m.visOnly(2));
  EXPECT_EQ(dump(), "E-\n>T-\n  D\n<T-\n>S-\n  C-\n  B\n<S-\nA-\n");
  // Showing only a set shows the set as it is.
  EXPECT_TRUE(m.visOnly(7));
  EXPECT_EQ(dump(), "E-\n>T\n  D\n<T\n>S-\n  C-\n  B\n<S-\nA-\n");
  EXPECT_FALSE(m.visOnly(9));
  EXPECT_FALSE(m.visOnlyEx(-1));
}

TEST_F(LayerStack, VisFlipInvertsMembersOfVisibleSetsAndShowsHiddenSets) {
  build("A {S B- C {U G } } {T- D } E-");
  // 0 A, 1 <S, 2 B-, 3 C, 4 <U, 5 G, 6 >U, 7 >S, 8 <T-, 9 D, 10 >T-, 11 E-
  EXPECT_EQ(m.getVisibleCount(), 8);
  EXPECT_EQ(m.getVisibleCountEx(), 3);  // A, C, G
  std::vector<uint8_t> backup;
  ASSERT_TRUE(m.makeVisBackup(backup));
  EXPECT_EQ(backup, (std::vector<uint8_t>{1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0}));

  EXPECT_TRUE(m.visFlip());
  EXPECT_EQ(dump(), "E\n>T\n  D\n<T\n>S\n  >U\n    G-\n  <U\n  C-\n  B\n<S\nA-\n");
  EXPECT_EQ(m.getVisibleCountEx(), 3);  // B, D, E

  LayerStack::m.deleteAll();
  EXPECT_FALSE(m.visFlip());
  EXPECT_FALSE(m.visAll(true));
  EXPECT_FALSE(m.makeVisBackup(backup));
}

TEST_F(LayerStack, ALayerClippedToAHiddenBaseIsNotVisible) {
  build("A- B^ C");
  EXPECT_FALSE(m.isLayerVisible(1));
  EXPECT_TRUE(m.isLayerVisible(2));
  EXPECT_EQ(m.changeVis(1, 100, false), 2);
  EXPECT_EQ(m.getVisibleCount(), 0);
  EXPECT_EQ(m.changeVis(3, 1, true), 0);
}

// ---------------------------------------------------------------------------
// Old-style groups

TEST_F(LayerStack, MovingAGroupOfThreeUpwardReturnsItsNewPosition) {
  build("L0 L1 L2 L3@1 L4@1 L5 L6 L7 L8 L9");
  EXPECT_FALSE(m.canMoveLayers(8, 2, 2, true));  // the group has three layers
  EXPECT_FALSE(m.canMoveLayers(4, 2, 3, true));  // inside the group
  EXPECT_FALSE(m.canMoveLayers(5, 2, 3, true));  // right above it: no move
  EXPECT_EQ(m.moveLayers(8, 2, 3), 5);
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"L0", "L1", "L5", "L6", "L7", "L2", "L3", "L4", "L8", "L9"}));
  EXPECT_EQ(m.getLayer(6)->getGroupLevel(), 1);
  // And back down below L1.
  EXPECT_EQ(m.moveLayers(1, 5, 3), 1);
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"L0", "L2", "L3", "L4", "L1", "L5", "L6", "L7", "L8", "L9"}));
  dump();
}

TEST_F(LayerStack, AGroupDroppedAboveAGroupHeadJoinsIt) {
  build("L0 L1 L2@1 L3 L4");
  // L1 heads a group: a layer put right above it goes one level deeper.
  EXPECT_EQ(m.moveLayers(2, 3, 1), 2);
  EXPECT_EQ(dump(), "L4\nL2@1\nL3@1\nL1\nL0\n");
}

TEST_F(LayerStack, GroupMembersParentsAndLevels) {
  build("A B@1 C@2 D@1 E@3");
  EXPECT_EQ(m.countGroupMember(0, true), 4);
  EXPECT_EQ(m.countGroupMember(1, false), 1);
  EXPECT_EQ(m.countGroupMember(2, false), 0);
  EXPECT_EQ(m.countGroupMember(5, false), -1);
  int32_t maxLevel = 0;
  EXPECT_EQ(m.findGroupParent(3, maxLevel, false), 0);
  EXPECT_EQ(maxLevel, 2);
  EXPECT_EQ(m.findGroupParent(4, maxLevel, false), 3);
  EXPECT_EQ(maxLevel, 3);
  EXPECT_EQ(m.findGroupParent(0, maxLevel, false), -1);
  EXPECT_EQ(m.getMaxGroupLevel(false), 3);

  m.SetLayerVisible(3, false);
  EXPECT_EQ(m.findGroupVisibleParent(4, false), 0);
  EXPECT_FALSE(m.isTopParentVis(4, false));
  EXPECT_TRUE(m.isTopParentVis(2, false));

  EXPECT_FALSE(m.canGroupIn(0, false));
  EXPECT_TRUE(m.canGroupIn(3, false));  // C (2) lies not lower than D (1)
  EXPECT_FALSE(m.canGroupIn(2, false));
  EXPECT_FALSE(m.doGroup(1, true, false));
  EXPECT_TRUE(m.doGroup(3, true, false));  // D and its member E one deeper
  EXPECT_EQ(dump(), "E@4\nD-@2\nC@2\nB@1\nA\n");
  EXPECT_TRUE(m.canGroupOut(1, false));
  EXPECT_FALSE(m.canGroupOut(0, false));
  EXPECT_EQ(m.modifyGroup(3, 10, -1, false), 2);
  EXPECT_EQ(dump(), "E@3\nD-@1\nC@2\nB@1\nA\n");

  const std::vector<uint8_t> levels{0, 2, 2, 1, 0};
  EXPECT_TRUE(m.changeGroupLevel(levels, 0, 5));
  EXPECT_EQ(dump(), "E\nD-@1\nC@2\nB@2\nA\n");
  EXPECT_FALSE(m.changeGroupLevel(std::span(levels).first(3), 0, 5));
  EXPECT_FALSE(m.changeGroupLevel(levels, 3, 3));
}

TEST_F(LayerStack, GroupOperationsNeedTheirArray) {
  build("A B@1");
  // Without the flag the array must exist already.
  EXPECT_EQ(m.countGroupMember(0, false), -1);
  EXPECT_EQ(m.getMaxGroupLevel(false), -1);
  EXPECT_FALSE(m.canGroupIn(1, false));
  EXPECT_EQ(m.moveLayers(0, 1, 1), 0);  // moveLayers rebuilds it itself
  EXPECT_EQ(m.countGroupMember(0, false), 0);
  // The array follows the layers as they are now.
  EXPECT_EQ(m.moveLayer(0, 1), 0);
  m.getLayer(1)->setGroupLevel(1);
  EXPECT_EQ(m.countGroupMember(0, false), 1);
  const SDynArray& g = m.__getGroupAry();
  ASSERT_EQ(g.num, 2);
  EXPECT_EQ(static_cast<const uint8_t*>(g.ptr)[0], 0);

  // The highest level still allowed to deepen is 248.
  m.getLayer(1)->setGroupLevel(249);
  m.getLayer(0)->setGroupLevel(250);
  EXPECT_FALSE(m.canGroupIn(1, true));
  m.getLayer(1)->setGroupLevel(248);
  m.getLayer(0)->setGroupLevel(248);
  EXPECT_TRUE(m.canGroupIn(1, true));
}

TEST_F(LayerStack, BindingBelowNeedsTwoPlainLayersOfNeighbouringLevels) {
  build("A B@1 C@1 D@2 {S E } F");
  // 0 A, 1 B@1, 2 C@1, 3 D@2, 4 <S, 5 E, 6 >S, 7 F
  struct Case {
    int32_t index;
    bool can;
  } cases[] = {{0, false}, {1, true},  {2, false},  // C heads D
               {3, true},  {4, false}, {5, false}, {6, false}, {7, false}, {8, false}};
  for (const Case& c : cases)
    EXPECT_EQ(m.canBindBelow(c.index), c.can) << c.index;
}

// ---------------------------------------------------------------------------
// Links

TEST_F(LayerStack, LinkingTakesTheSmallestFreeNumberAndUnlinkingReleasesLoneLayers) {
  build("A B#1 C D#3 E");
  EXPECT_TRUE(m.linkLayer(0, 2));  // 1 and 3 are taken
  EXPECT_EQ(m.getLayer(0)->getLinkIndex(), 2);
  EXPECT_EQ(m.getLayer(2)->getLinkIndex(), 2);
  EXPECT_FALSE(m.isLinked(1));  // B#1 has no partner
  EXPECT_FALSE(m.linkLayer(0, 0));
  EXPECT_FALSE(m.linkLayer(0, 9));

  // Linking E to A: E takes A's number. The backup holds E's old pair and,
  // as E was not linked to anything, nothing else.
  int32_t changed = 0;
  std::vector<LDATA> backup;
  ASSERT_TRUE(m.makeLinkBackup(0, 4, changed, backup));
  ASSERT_EQ(backup.size(), 3u);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(backup[0].w0, 4);
  EXPECT_EQ(backup[0].w1, 0);
  EXPECT_TRUE(m.linkLayer(0, 4));
  EXPECT_EQ(m.countLinkLayers(0), 2);

  // Linking C to the unlinked D: C's pair, and D's as D gets a new number.
  // C leaves A and E, so no partner is left alone.
  ASSERT_TRUE(m.makeLinkBackup(3, 2, changed, backup));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(backup[0].w0, 2);
  EXPECT_EQ(backup[0].w1, 2);
  EXPECT_EQ(backup[1].w0, 3);
  EXPECT_EQ(backup[1].w1, 3);

  m.unlinkLayer(0, 4);
  ASSERT_TRUE(m.makeLinkBackup(3, 2, changed, backup));
  // C's only partner is A now: A's pair is saved too.
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(backup[1].w0, 0);
  EXPECT_EQ(backup[1].w1, 2);
  EXPECT_EQ(backup[2].w0, 3);

  ASSERT_TRUE(m.makeUnlinkBackup(0, 2, changed, backup));
  ASSERT_EQ(backup.size(), 2u);
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(m.unlinkLayer(0, 2));
  EXPECT_EQ(m.getLayer(0)->getLinkIndex(), 0);
  EXPECT_EQ(m.getLayer(2)->getLinkIndex(), 0);
  EXPECT_FALSE(m.unlinkLayer(0, 2));

  std::vector<int32_t> all;
  ASSERT_TRUE(m.makeAllLinkBackup(all));
  EXPECT_EQ(all, (std::vector<int32_t>{0, 1, 0, 3, 0}));
}

TEST_F(LayerStack, InsertedLinkGroupsGetNumbersNoLayerOfTheStackUses) {
  build("A#1 B#3");
  CLayerList pasted;
  for (const int32_t link : {5, 5, 7, 7, 9, 1}) {
    pasted.push_back(std::make_unique<CLayerData>(0, false));
    pasted.back()->setLinkIndex(link);
  }
  m.renumberLinkIndex(pasted);
  // From the end: the lone 1 and 9 are unlinked; 7 gets 2; 5 would get 3,
  // which B uses: it gets 4.
  std::vector<int32_t> got;
  for (const auto& L : pasted)
    got.push_back(L->getLinkIndex());
  EXPECT_EQ(got, (std::vector<int32_t>{4, 4, 2, 2, 0, 0}));
}

TEST_F(LayerStack, WhatMovesTogether) {
  build("A#1 {S#1 B C#2 } D#2 E");
  // 0 A#1, 1 <S, 2 B, 3 C#2, 4 >S#1, 5 D#2, 6 E
  struct Case {
    int32_t i1, i2;
    bool together;
  } cases[] = {
      {0, 0, true},  {6, 6, true},  {4, 4, false}, {1, 2, false},  {0, 4, false},
      {6, 0, false}, {0, 2, true},  // B is in S, which is linked to A
      {0, 3, true},  {4, 2, true},  {4, 3, true},  {4, 5, false},  {3, 5, true},
      {5, 3, true},  {0, 5, false}, {2, 0, false}, {-1, 0, false}, {0, 7, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.canMoveTogether(c.i1, c.i2), c.together) << c.i1 << " " << c.i2;
}

// ---------------------------------------------------------------------------
// Captions

TEST_F(LayerStack, DefaultCaptionsCountFromTheTotal) {
  build("A B");
  EXPECT_EQ(m.getNextCaption(), "レイヤー1");
  EXPECT_TRUE(m.setDefaultCaption(1, 1));
  EXPECT_EQ(m.getLayer(1)->title, "レイヤー1");
  EXPECT_EQ(m.TotalNumber(), 1);
  EXPECT_EQ(m.getNextCaption(), "レイヤー2");
  EXPECT_FALSE(m.setDefaultCaption(2, 1));
  EXPECT_EQ(m.TotalNumber(), 1);
  EXPECT_TRUE(m.copyCaption(0, 1));
  EXPECT_EQ(m.getLayer(0)->title, "レイヤー1");
}

TEST(LayerCopyCaption, NumbersCopiesAndTreatsTitlesAsText) {
  struct Case {
    std::vector<std::string> titles;
    int32_t index;
    std::string expected;
  } cases[] = {
      {{"Cat"}, 0, "Cat - コピー"},
      {{"Cat", "Cat - コピー"}, 0, "Cat - コピー(2)"},
      {{"Cat - コピー", "Cat - コピー(3)"}, 0, "Cat - コピー(2)"},
      {{"Cat", "Cat - コピー", "Cat - コピー(2)", "Cat - コピー(4)"}, 0, "Cat - コピー(3)"},
      // A copy of a copy is named after the original.
      {{"Cat", "Cat - コピー", "Cat - コピー(2)"}, 2, "Cat - コピー(3)"},
      {{"Cat - コピー(2)"}, 0, "Cat - コピー"},
      // Numbers start at 1 without leading zeros.
      {{"Cat", "Cat - コピー", "Cat - コピー(01)", "Cat - コピー(0)"}, 0, "Cat - コピー(2)"},
      {{"Cat", "Cat - コピー(99999999999999999999)"}, 0, "Cat - コピー"},
      // The index is clamped into the list.
      {{"Cat", "Dog"}, 7, "Dog - コピー"},
      {{"Cat", "Dog"}, -3, "Cat - コピー"},
      {{"背景", "背景 - コピー"}, 0, "背景 - コピー(2)"},
      {{" - コピー"}, 0, " - コピー(2)"},
      // Titles that would be patterns.
      {{"a(b"}, 0, "a(b - コピー"},
      {{"a(b", "a(b - コピー"}, 0, "a(b - コピー(2)"},
      {{"[x]", "[x] - コピー", "[x] - コピー(2)", "x - コピー(3)"}, 0, "[x] - コピー(3)"},
      {{"Cat.*", "CatXYZ - コピー", "Cat.* - コピー(5)"}, 0, "Cat.* - コピー"},
      {{"a\\E+(", "a\\E+( - コピー"}, 0, "a\\E+( - コピー(2)"},
      {{"x|y$1", "x - コピー", "x|y$1 - コピー"}, 0, "x|y$1 - コピー(2)"},
      {{"(?<value>9)", "(?<value>9) - コピー"}, 0, "(?<value>9) - コピー(2)"},
      {{"tab\there", "tab\there - コピー"}, 0, "tab\there - コピー(2)"},
      // A title that is no valid UTF-8 is still compared byte for byte.
      {{"Cat\xff", "Cat\xff - コピー"}, 0, "Cat\xff - コピー(2)"},
  };
  for (const Case& c : cases) {
    CLayerMngr m(4);
    for (const std::string& t : c.titles) {
      auto L = std::make_unique<CLayerData>(0, false);
      L->title = t;
      m.insertAt(m.getLayerCount(), std::move(L));
    }
    EXPECT_EQ(m.GetCopyCaption(c.index), c.expected) << c.titles[0];
  }
  CLayerMngr empty(4);
  EXPECT_EQ(empty.GetCopyCaption(0), " - コピー");
}

// ---------------------------------------------------------------------------
// Limits and identity

TEST(LayerList, TheStackAcceptsTenThousandLayers) {
  CLayerMngr m(24);
  for (int32_t i = 0; i < CLayerMngr::kLayerLimit - 1; ++i)
    m.insertAt(m.getLayerCount(), std::make_unique<CLayerData>(i, false));
  EXPECT_TRUE(m.canAddLayer());
  m.insertAt(m.getLayerCount(), std::make_unique<CLayerData>(0, false));
  EXPECT_EQ(m.getLayerCount(), 10000);
  EXPECT_FALSE(m.canAddLayer());
  EXPECT_TRUE(m.deleteLayer(0));
  EXPECT_TRUE(m.canAddLayer());
  EXPECT_EQ(m.getLayer(9998)->getIndex(), 9998);
}

TEST(LayerList, UniqueIDsAreProcessWideAndFollowTheirLayers) {
  CLayerMngr a(4), b(4);
  a.setPaperSize(4, 4);
  b.setPaperSize(4, 4);
  ASSERT_EQ(a.addLayer(4, 4, LM_STD, false, 255, true), 0);
  ASSERT_EQ(b.addLayer(4, 4, LM_STD, false, 255, true), 0);
  ASSERT_EQ(a.addLayer(4, 4, LM_STD, false, 255, true), 1);
  const int32_t a0 = a.index2id(0), b0 = b.index2id(0), a1 = a.index2id(1);
  EXPECT_LT(a0, b0);
  EXPECT_LT(b0, a1);
  EXPECT_EQ(a.findLayer(b0), -1);
  EXPECT_EQ(a.index2id(2), -1);

  EXPECT_EQ(a.moveLayer(0, 1), 0);
  EXPECT_EQ(a.findLayer(a1), 0);
  int32_t index = -1;
  CLayerData* L = nullptr;
  ASSERT_TRUE(a.findLayer(a0, index, L));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(L->getUniqueID(), a0);
  EXPECT_FALSE(a.findLayer(b0, index, L));
  EXPECT_EQ(L, nullptr);

  // Exchanged between lists, layers keep their identity.
  EXPECT_TRUE(a.swapLayer(1, b, 0, true));
  EXPECT_EQ(a.findLayer(b0), 1);
  EXPECT_EQ(b.findLayer(a0), 0);
  EXPECT_EQ(b.getLayer(0)->getIndex(), 0);
  EXPECT_FALSE(a.swapLayer(2, b, 0, true));

  CLayerList scratch;
  scratch.push_back(std::make_unique<CLayerData>(7, false));
  const int32_t s0 = scratch[0]->getUniqueID();
  EXPECT_GT(s0, a1);
  EXPECT_TRUE(a.swapLayer(0, scratch, 0, true));
  EXPECT_EQ(a.findLayer(s0), 0);
  EXPECT_EQ(scratch[0]->getUniqueID(), a1);
  EXPECT_EQ(scratch[0]->getIndex(), 0);

  std::unique_ptr<CLayerData> old = a.__replaceLayerData(0, std::make_unique<CLayerData>(0, false));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->getUniqueID(), s0);
  EXPECT_EQ(a.findLayer(s0), -1);
}

// ---------------------------------------------------------------------------
// Undo glue

// Structural records as a document would keep them: built with the layer
// identity passed as p1, restored with a chosen outcome.
class FakeUndoHandler final : public IUndoHandler {
 public:
  bool restoreOk = true;
  int32_t activate = -1;
  int32_t restores = 0;
  CLayerData* seenLayer = nullptr;

  bool makeValueData(CUndoData&, TUndoPushArgs&) override { return false; }
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override {
    d.__replaceLayerID(a.p1.value);
    return true;
  }
  bool makeMaskData(CUndoData&, TUndoPushArgs&) override { return false; }
  bool makeRulerData(CUndoData&, TUndoPushArgs&) override { return false; }
  bool undoValue(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) override {
    return false;
  }
  bool undoComplex(std::unique_ptr<CUndoData>& r, CLayerData* L, sBox& box,
                   int32_t& index) override {
    ++restores;
    seenLayer = L;
    if (!restoreOk) return false;
    box = sBox{{{1, 2, 3, 4}}};
    if (activate >= 0) index = activate;
    r->SetNowRedo(!r->NowRedo());
    return true;
  }
  bool undoMask(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) override {
    return false;
  }
  bool undoRuler(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) override {
    return false;
  }
};

class LayerListUndo : public LayerStack {
 protected:
  LayerListUndo() : undo(nullptr, &m, 10, 10, 32) {
    build("A B C");
    undo.setHandler(&handler);
  }
  bool pushComplex(int32_t layerID) {
    return undo.pushUndo(TUndoObject{}, udcnComplexAddLayer, 0, layerID, 0, 0, TUndoObject{});
  }

  FakeUndoHandler handler;
  CUndoMngrEx undo;
  int32_t index = 99;
  TRect rect{};
  udUpdateType updateType = 0;
};

TEST_F(LayerListUndo, AnImageRecordIsRestoredIntoItsLayerFoundByIdentity) {
  EXPECT_FALSE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(index, -1);

  sBox box{{{1, 1, 2, 2}}};
  ASSERT_TRUE(undo.pushUndo(*m.getLayer(1), box, udcnImageBox));
  // The layer moved since: it is found by its identity, not its old index.
  EXPECT_EQ(m.moveLayer(2, 1), 2);
  EXPECT_TRUE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(updateType, getUndoCmdUpdateType(udcnImageBox));
  // The box grew to the tile grid.
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Top, 0);
  EXPECT_EQ(rect.Right, 32);
  EXPECT_EQ(rect.Bottom, 32);
  EXPECT_EQ(undo.getRedoCnt(), 1);
  index = 99;
  EXPECT_TRUE(m.doRedo(undo, index, rect, updateType));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(undo.getUndoCnt(), 1);
}

TEST_F(LayerListUndo, ARecordWhoseLayerIsGoneIsDroppedWithoutAWarning) {
  sBox box{{{0, 0, 4, 4}}};
  ASSERT_TRUE(undo.pushUndo(*m.getLayer(0), box, udcnImageBox));
  ASSERT_TRUE(undo.pushUndo(*m.getLayer(1), box, udcnImageBox));
  ASSERT_TRUE(m.deleteLayer(1));
  WarningCollector w;
  EXPECT_FALSE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(undo.getUndoCnt(), 1);
  EXPECT_EQ(undo.getRedoCnt(), 0);
  EXPECT_EQ(w.count(), 0);
  // The record below is still there and restores.
  EXPECT_TRUE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(index, 0);
}

TEST_F(LayerListUndo, StructuralRecordsGoOnWithoutTheirLayer) {
  ASSERT_TRUE(pushComplex(m.index2id(2)));
  ASSERT_TRUE(pushComplex(-5));
  handler.activate = 1;
  EXPECT_TRUE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(handler.seenLayer, nullptr);
  EXPECT_EQ(index, 1);  // the handler chose the layer to activate
  EXPECT_EQ(rect.Left, 1);
  EXPECT_EQ(rect.Top, 2);
  EXPECT_EQ(rect.Right, 4);
  EXPECT_EQ(rect.Bottom, 6);
  EXPECT_EQ(updateType, getUndoCmdUpdateType(udcnComplexAddLayer));
  handler.activate = -1;
  EXPECT_TRUE(m.doUndo(undo, index, rect, updateType));
  EXPECT_EQ(handler.seenLayer, m.getLayer(2));
  EXPECT_EQ(index, 2);
}

TEST_F(LayerListUndo, AFailedUndoWarnsAndClearsTheHistoryAFailedRedoDoesNot) {
  ASSERT_TRUE(pushComplex(m.index2id(0)));
  ASSERT_TRUE(pushComplex(m.index2id(1)));
  ASSERT_TRUE(m.doUndo(undo, index, rect, updateType));
  ASSERT_EQ(undo.getRedoCnt(), 1);

  handler.restoreOk = false;
  {
    WarningCollector w;
    EXPECT_FALSE(m.doRedo(undo, index, rect, updateType));
    EXPECT_EQ(w.count(), 0);
    EXPECT_EQ(undo.getUndoCnt(), 1);
  }
  WarningCollector w;
  EXPECT_FALSE(m.doUndo(undo, index, rect, updateType));
  ASSERT_EQ(w.count(), 1);
  EXPECT_EQ(w.messages()[0], "アンドゥに失敗しました\rすべてのアンドゥはクリアされます");
  EXPECT_EQ(undo.getUndoCnt(), 0);
  EXPECT_EQ(undo.getRedoCnt(), 0);
}

}  // namespace
