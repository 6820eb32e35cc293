/*
 * Tests of the layer manager CLayerMngr: inserting, removing and moving layers, how the active
 * index follows those changes, visibility, the layer limit, process-wide unique IDs, and the undo
 * glue through CUndoMngrEx. Most tests use the LayerStack fixture, which builds a stack from a
 * line of tokens and checks it with dump() (top first) or titles() (bottom first). Warnings are
 * captured by a WarningCollector only while it is in scope. The undo tests pair the manager with
 * FakeUndoHandler, whose structural records carry a layer identity and restore with an outcome the
 * test chooses.
 */
#include "main/layers/layer2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/layers/undoUty.h"
#include "main/raster/warning.h"
#include "tests/layers/layer2TestStack.h"

namespace {

// ---------------------------------------------------------------------------
// Insertion

TEST_F(LayerStack, InsertingIntoAnEmptyListActivatesTheFirstLayer) {
  // With no layers there is no active layer, so the index starts at -1.
  EXPECT_EQ(m.getCurIndex(), -1);
  EXPECT_EQ(m.addLayer(16, 12, LM_STD, false, 200, false), 0);
  EXPECT_EQ(m.getCurIndex(), 0);
  const CLayerData& L = *m.getLayer(0);
  EXPECT_EQ(L.Opacity(), 200);
  EXPECT_FALSE(L.Visible());
  // The layer is made for the paper, whatever its own size.
  EXPECT_EQ(L.viewSize.x, kPaper);
  EXPECT_EQ(L.viewSize.y, kPaper);
  // The test expects the 16x12 request, reduced to the 8x8 paper, to report an extended size.
  EXPECT_TRUE(m.hasExtendSize(0));

  // Later insertions leave the active index where it is.
  EXPECT_EQ(m.addLayerAt(0, kPaper, kPaper, LM_STD, false, 255, true), 0);
  // The new layer takes index 0 and pushes the first one to 1, but the active index stays at 0, so
  // it now points at the new layer.
  EXPECT_EQ(m.getCurIndex(), 0);
  // An index beyond the list appends.
  EXPECT_EQ(m.insertLayer(99, kPaper, kPaper, LM_STD, false, 255, true), 2);
  EXPECT_EQ(m.getLayerCount(), 3);
  // Every layer's stored index must match its position after renumbering.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(m.getLayer(i)->getIndex(), i);
}

TEST_F(LayerStack, ANegativeIndexIsRefusedWithAWarningAndTheLayerStaysWithTheCaller) {
  WarningCollector w;
  // All three insertLayer forms refuse index -1.
  EXPECT_EQ(m.insertLayer(-1, kPaper, kPaper, LM_STD, false, 255, true), -1);
  EXPECT_EQ(m.insertLayer(-1, kPaper, kPaper, LM_STD, ltText, false, 255, true), -1);
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_EQ(m.insertLayer(-1, std::move(layer)), -1);
  // A refused insert must not consume the moved-in pointer.
  EXPECT_NE(layer, nullptr);
  EXPECT_EQ(m.getLayerCount(), 0);
  EXPECT_EQ(m.InsertLayerSet(-1, LM_STD, "S", true), -1);
  // Exactly three warnings are asserted for these refused calls, each with the same text.
  ASSERT_EQ(w.count(), 3);
  for (const auto& msg : w.messages())
    EXPECT_EQ(msg, "不正なレイヤーインデックスです");

  // A layer handed over at a valid index belongs to the list.
  EXPECT_EQ(m.insertLayer(0, std::move(layer)), 0);
  EXPECT_EQ(layer, nullptr);
  EXPECT_EQ(m.getCurIndex(), 0);
}

TEST(LayerList, ALayerThatCannotBeMadeLeavesTheListUnchanged) {
  // Without setPaperSize, set markers cannot be made, and neither can layers of size 0x0 or -4x8.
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

// Modes 23 and 255 lie past the valid range and are stored as LM_PASSTHROUGH. Valid modes are
// stored unchanged.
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
    // A set inserted at the top puts its end marker at e and its begin marker at e-1. Both must
    // hold the clamped mode.
    const int32_t e = m.InsertLayerSet(m.getLayerCount(), TLayerMode(c.mode), "S", true);
    ASSERT_GE(e, 1);
    EXPECT_EQ(m.getLayer(e)->Mode(), c.stored) << int(c.mode);
    EXPECT_EQ(m.getLayer(e - 1)->Mode(), c.stored) << int(c.mode);
  }
}

TEST_F(LayerStack, ALayerInsertedBelowAClippedMemberJoinsItsClippingGroup) {
  // Positions: 0 A, 1 B^, 2 C^. Inserting at 2 puts the new layer under C^, which is clipped, so
  // it joins. Inserting at 1 puts it under B^ and it also joins. At 0 it sits under unclipped A.
  // addLayer puts it on top, with nothing above it.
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
  // Positions: 0 A, 1 B^!, 2 <S, 3 C, 4 >S^. The set's flags go on its end marker. After the
  // insert at 1, the marker >S^ is at 5, so the last insert goes directly under it.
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
  // Deleting the active top layer leaves index 2 past the end, so the active index drops to the
  // new top, 1. deleteAll then reports the two layers that remain.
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
  // Positions: 0 X, 1 Y, 2 <S, 3 A, 4 >S. Y is active. Deleting X slides <S down to 1, so the
  // active index lands on a begin marker and is moved to its end marker at 3.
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
  // Arguments are the target first, then the source. A moves from 0 to the top, and the call
  // returns the target.
  EXPECT_EQ(m.moveLayer(3, 0), 3);
  EXPECT_EQ(titles(), (std::vector<std::string>{"B", "C", "D", "A"}));
  // The target -5 is clamped to 0 and 99 is clamped to 3. A source equal to the target, or one
  // outside the list, gives -1.
  EXPECT_EQ(m.moveLayer(-5, 2), 0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"D", "B", "C", "A"}));
  EXPECT_EQ(m.moveLayer(99, 1), 3);
  EXPECT_EQ(titles(), (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_EQ(m.moveLayer(1, 1), -1);
  EXPECT_EQ(m.moveLayer(0, 4), -1);
  dump();  // checks the renumbering
}

// ---------------------------------------------------------------------------
// Visibility

TEST_F(LayerStack, VisOnlyHidesTheEnclosingSetAndVisOnlyExKeepsIt) {
  // Positions: 0 A, 1 <S, 2 B, 3 C, 4 >S, 5 <T, 6 D, 7 >T, 8 E. visOnlyEx keeps both markers of
  // the enclosing set S shown. Members of other sets, such as D, keep their own flag while their
  // set is hidden.
  build("A {S B C } {T D } E");
  // 0 A, 1 <S, 2 B, 3 C, 4 >S, 5 <T, 6 D, 7 >T, 8 E
  EXPECT_TRUE(m.visOnlyEx(2));
  EXPECT_EQ(dump(), "E-\n>T-\n  D\n<T-\n>S\n  C-\n  B\n<S\nA-\n");
  EXPECT_TRUE(m.visAll(true));
  // visOnly also hides the markers of the enclosing set.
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
  // The backup holds one own-visibility byte per index, bottom first.
  EXPECT_EQ(backup, (std::vector<uint8_t>{1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0}));

  // Members of shown sets and top-level layers are inverted, the hidden set T is shown, and D
  // inside it keeps its flag.
  EXPECT_TRUE(m.visFlip());
  EXPECT_EQ(dump(), "E\n>T\n  D\n<T\n>S\n  >U\n    G-\n  <U\n  C-\n  B\n<S\nA-\n");
  EXPECT_EQ(m.getVisibleCountEx(), 3);  // B, D, E

  LayerStack::m.deleteAll();
  // On an empty list the three calls report failure.
  EXPECT_FALSE(m.visFlip());
  EXPECT_FALSE(m.visAll(true));
  EXPECT_FALSE(m.makeVisBackup(backup));
}

TEST_F(LayerStack, ALayerClippedToAHiddenBaseIsNotVisible) {
  // B is clipped to the hidden A, so B does not show even though its own flag is set. C is
  // unclipped and shows.
  build("A- B^ C");
  EXPECT_FALSE(m.isLayerVisible(1));
  EXPECT_TRUE(m.isLayerVisible(2));
  // The range starts at 1 and runs past the end of the three layers. The test expects 2, after
  // which no own flag is set. Start 3 is outside the list and gives 0.
  EXPECT_EQ(m.changeVis(1, 100, false), 2);
  EXPECT_EQ(m.getVisibleCount(), 0);
  EXPECT_EQ(m.changeVis(3, 1, true), 0);
}

// ---------------------------------------------------------------------------
// Limits and identity

TEST(LayerList, TheStackAcceptsTenThousandLayers) {
  CLayerMngr m(24);
  // Layers are put straight into the list. Filling it up to kLayerLimit, 10000 layers, is the
  // point at which canAddLayer turns false.
  for (int32_t i = 0; i < CLayerMngr::kLayerLimit - 1; ++i)
    m.insertAt(m.getLayerCount(), std::make_unique<CLayerData>(i, false));
  EXPECT_TRUE(m.canAddLayer());
  m.insertAt(m.getLayerCount(), std::make_unique<CLayerData>(0, false));
  EXPECT_EQ(m.getLayerCount(), 10000);
  EXPECT_FALSE(m.canAddLayer());
  EXPECT_TRUE(m.deleteLayer(0));
  EXPECT_TRUE(m.canAddLayer());
  // After a deletion at 0, all 9999 remaining layers are renumbered down.
  EXPECT_EQ(m.getLayer(9998)->getIndex(), 9998);
}

TEST(LayerList, UniqueIDsAreProcessWideAndFollowTheirLayers) {
  CLayerMngr a(4), b(4);
  a.setPaperSize(4, 4);
  b.setPaperSize(4, 4);
  // IDs are taken in creation order across managers, so a0 < b0 < a1.
  ASSERT_EQ(a.addLayer(4, 4, LM_STD, false, 255, true), 0);
  ASSERT_EQ(b.addLayer(4, 4, LM_STD, false, 255, true), 0);
  ASSERT_EQ(a.addLayer(4, 4, LM_STD, false, 255, true), 1);
  const int32_t a0 = a.index2id(0), b0 = b.index2id(0), a1 = a.index2id(1);
  EXPECT_LT(a0, b0);
  EXPECT_LT(b0, a1);
  EXPECT_EQ(a.findLayer(b0), -1);
  EXPECT_EQ(a.index2id(2), -1);

  // Moving a1 to the bottom changes its index but not its ID, and findLayer follows the ID.
  EXPECT_EQ(a.moveLayer(0, 1), 0);
  EXPECT_EQ(a.findLayer(a1), 0);
  int32_t index = -1;
  CLayerData* L = nullptr;
  ASSERT_TRUE(a.findLayer(a0, index, L));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(L->getUniqueID(), a0);
  // A failed lookup clears the pointer argument.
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
  // The scratch layer is made later than a1, so its ID is higher.
  EXPECT_GT(s0, a1);
  EXPECT_TRUE(a.swapLayer(0, scratch, 0, true));
  EXPECT_EQ(a.findLayer(s0), 0);
  EXPECT_EQ(scratch[0]->getUniqueID(), a1);
  EXPECT_EQ(scratch[0]->getIndex(), 0);

  // The replaced layer comes back to the caller, and its ID leaves the list.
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
  // When false, undoComplex fails, so the failure paths can be driven.
  bool restoreOk = true;
  // When 0 or more, written to the index argument, which becomes the layer the manager activates.
  int32_t activate = -1;
  int32_t restores = 0;
  // The layer passed to the latest undoComplex, or null when no layer had the record's identity.
  CLayerData* seenLayer = nullptr;

  // Only complex records can be built, and the other kinds return false.
  bool makeValueData(CUndoData&, TUndoPushArgs&) override { return false; }
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override {
    // p1 becomes the record's layer identity, which doUndo uses to find the layer.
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
    // Read back as left 1, top 2, right 4, bottom 6, so the last two values act as a width and a
    // height.
    box = sBox{{{1, 2, 3, 4}}};
    if (activate >= 0) index = activate;
    // Flipping the direction lets the record move to the redo side and back.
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
  // The layers are built before the handler is installed. The last constructor argument gives the
  // 32-pixel grid seen in the image test.
  LayerListUndo() : undo(nullptr, &m, 10, 10, 32) {
    build("A B C");
    undo.setHandler(&handler);
  }
  bool pushComplex(int32_t layerID) {
    // layerID goes in the argument that makeComplexData reads as p1.
    return undo.pushUndo(TUndoObject{}, udcnComplexAddLayer, 0, layerID, 0, 0, TUndoObject{});
  }

  FakeUndoHandler handler;
  CUndoMngrEx undo;
  // Starts at 99 so a test can tell whether doUndo wrote it.
  int32_t index = 99;
  TRect rect{};
  udUpdateType updateType = 0;
};

TEST_F(LayerListUndo, AnImageRecordIsRestoredIntoItsLayerFoundByIdentity) {
  // With an empty history, doUndo fails and sets the index to -1.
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
  // The top record's layer was deleted, so the record is discarded. It does not move to redo, and
  // no warning is raised.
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
  // -5 matches no layer, yet the record still restores, with a null layer.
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
  // The first record's layer C is still at 2, and without a choice from the handler, 2 becomes the
  // index.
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
    // A failed redo raises no warning and keeps the undo record.
    EXPECT_FALSE(m.doRedo(undo, index, rect, updateType));
    EXPECT_EQ(w.count(), 0);
    EXPECT_EQ(undo.getUndoCnt(), 1);
  }
  WarningCollector w;
  // A failed undo raises one warning and empties both undo and redo.
  EXPECT_FALSE(m.doUndo(undo, index, rect, updateType));
  ASSERT_EQ(w.count(), 1);
  EXPECT_EQ(w.messages()[0], "アンドゥに失敗しました\rすべてのアンドゥはクリアされます");
  EXPECT_EQ(undo.getUndoCnt(), 0);
  EXPECT_EQ(undo.getRedoCnt(), 0);
}

}  // namespace
