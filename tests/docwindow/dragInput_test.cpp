#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/ttc.h"
#include "main/raster/vclUtil.h"
#include "main/transform/selectTransform.h"
#include "support/fileTestDir.h"
#include "tests/replay/sameDocumentReplay.h"
#include "tests/support/windowDoubles.h"
#include "tests/support/windowFixture.h"
#include "tests/support/windowReplay.h"

namespace dragInput_test {

constexpr Cardinal kRed = 0x00C02020u;
constexpr Cardinal kBlue = 0x002040C0u;

using testsupport::PictureOf;
using testsupport::Replayed;
using testsupport::SPicture;

// The fixture's document recorded into APaper at APath: the white bottom
// layer, the active layer with the red and the blue box, no selection.
bool BuildTheDocument(TPaper& p, const std::string& APath) {
  if (!p.eventEditCreate(APath, p.FlowImage(), 100, 80, 72, false, false)) return false;
  if (!p.startPaintModeQR5()) return false;
  TFlowImage& f = p.FlowImage();
  if (!p.eventLayerAddEx(&f, 1, 100, 80, LM_STD, 255, 0x00000000u, "", true, true)) return false;
  const auto box = [&](float x0, float y0, float x1, float y1, Cardinal AColor) {
    return p.eventSelectRect(f, 1, sFPos{x0, y0}, sFPos{x1, y1}, matNew, true) &&
           p.eventFillAll(f, 1, AColor, true, true);
  };
  if (!box(20, 20, 40, 36, kRed) || !box(60, 50, 70, 60, kBlue)) return false;
  return p.eventSelectDelete(f, 1, true);
}

// A window with a recorded 100 x 80 document: the white bottom layer, and
// above it the active layer with a red box (20, 20)-(40, 36) and a blue box
// (60, 50)-(70, 60) on transparency; no selection.
class DragInput : public testsupport::CWindowFileTest {
 protected:
  // The pencil's tool window with the layer move chosen: a nib of radius 1
  // (0 at the least).
  DragInput() {
    tools_.mode = tskLayerDragMove;
    tools_.detail = tdPencil5;
    tools_.selectNibRadius = 1;
    tools_.radiusMax = 1;
    tools_.radiusMin = 0;
  }
  void SetUp() override {
    CFileTestDir::SetUp();
    NewWiredWindow();
    ASSERT_NE(testsupport::NewWindowDocument(*window_, (dir_ / "doc.qvs").string(), 100, 80, 72),
              nullptr);
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.startPaintModeQR5());
    window_->View().FormResize();
    window_->View().ZoomReset(false);
    ASSERT_EQ(window_->zoom(), 1.0);
    TFlowImage& f = p.FlowImage();
    ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 100, 80, LM_STD, 255, 0x00000000u, "", true, true));
    ASSERT_TRUE(Select(20, 20, 40, 36));
    ASSERT_TRUE(p.eventFillAll(f, 1, kRed, true, true));
    ASSERT_TRUE(Select(60, 50, 70, 60));
    ASSERT_TRUE(p.eventFillAll(f, 1, kBlue, true, true));
    ASSERT_TRUE(window_->doDeselectAll());
    ASSERT_EQ(p.ActiveLayer(), 1);
    (void)window_->setModified(false);
    UseTool(tskLayerDragMove);
  }

  TPaper& paper() { return *window_->paper(); }
  TWindowInput& input() { return window_->Input(); }
  bool Select(float x0, float y0, float x1, float y1) {
    return paper().eventSelectRect(paper().FlowImage(), paper().ActiveLayer(), sFPos{x0, y0},
                                   sFPos{x1, y1}, matNew, true);
  }
  void UseTool(TToolSubKind ASub) {
    tools_.mode = ASub;
    input().updateEventProcs(false);
  }
  uint32_t RecordLength() { return paper().__getEventMngr()->getCurLength(); }
  bool Pending() { return input().state().has(stMoveObject); }
  // The view point over a paper point.
  TPoint V(float x, float y) {
    const sFPos v = window_->paperToView(sFPos{x, y});
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  // A press at paper point a, moves through the steps, the release at b.
  void Drag(sFPos a, sFPos b, uint32_t AShift = 0, int32_t ASteps = 3) {
    const TPoint va = V(a.x, a.y);
    const TPoint vb = V(b.x, b.y);
    input().FormMouseMove(AShift, va.x, va.y);
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft | AShift, va.x, va.y);
    for (int32_t i = 1; i <= ASteps; ++i)
      input().FormMouseMove(ssLeft | AShift, va.x + (vb.x - va.x) * i / ASteps,
                            va.y + (vb.y - va.y) * i / ASteps);
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft | AShift, vb.x, vb.y);
  }
  void Key(uint16_t AKey, bool AShift) {
    surface_.held = AShift ? uint32_t(ssShift) : 0u;
    input().WMKeyDown(AKey, 0);
    surface_.held = 0;
  }
  // Layer 1's pixel, 0 where transparent.
  Cardinal Pixel(int32_t x, int32_t y) {
    TPoint p{x, y};
    (void)paper().PaperPosToLayerPos(1, p);
    CBlockVMTC* image = paper().getLayerData(1)->GetImage(0);
    if (p.x < 0 || p.y < 0 || p.x >= image->Width() || p.y >= image->Height()) return 0;
    const Cardinal c = image->PixelGet(p.x, p.y);
    return (c >> 24) == 0 ? 0 : c & 0x00FFFFFFu;
  }
  SPicture Shown() {
    paper().UpdateMergedImage(0, nullptr);
    return PictureOf(paper().GetVRAM());
  }
  // The record saved and played in a fresh window shows what this one does.
  void ExpectReplaysToSamePixels() {
    const std::string path = (dir_ / "rec.qvs").string();
    ASSERT_TRUE(SaveEventFile(path, paper(), false, false, -1, -1));
    const SPicture shown = Shown();
    const SPicture played = Replayed(path);
    EXPECT_EQ(played.w, shown.w);
    EXPECT_EQ(played.h, shown.h);
    EXPECT_TRUE(played == shown);
  }
};

// ---------------------------------------------------------------------------
// One recorded move per user move

// Every kind of move, dragged twice and then committed, records what the
// document's own operation records for the summed offset, shows the same
// pixels and replays to them.
TEST_F(DragInput, TwoDragsRecordOneMoveOfTheSummedOffset) {
  struct Case {
    const char* name;
    TToolSubKind tool;
    bool select;                             // a selection over the red box's top half
    sFPos press;                             // where both drags begin
    std::function<bool(TPaper&)> reference;  // the same move by the document
  };
  const Case cases[] = {
      {"layers",
       tskLayerDragMove,
       false,
       {25, 25},
       [](TPaper& p) { return p.MoveLayers(7, -5, false, true); }},
      {"layers, press outside the selection",
       tskLayerDragMove,
       true,
       {65, 55},
       [](TPaper& p) { return p.MoveLayers(7, -5, false, true); }},
      {"lifted selection area",
       tskLayerDragMove,
       true,
       {25, 25},
       [](TPaper& p) {
         return p.MoveLayersSelectedArea(p.getActiveMaskIndex(), 7, -5, false, true);
       }},
      {"selection",
       tskSelectDragMove,
       true,
       {25, 25},
       [](TPaper& p) {
         return p.eventMoveActiveMask(TPoint{7, -5}, true);
       }},
      {"layers with the selection",
       tskLayerDragMoveWithSelection,
       true,
       {25, 25},
       [](TPaper& p) { return p.MoveLayers(7, -5, true, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference: the document's operation on a fresh fixture.
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    uint32_t before = RecordLength();
    ASSERT_TRUE(c.reference(paper()));
    const uint32_t referenceGrowth = RecordLength() - before;
    const SPicture referencePicture = Shown();

    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    UseTool(c.tool);
    before = RecordLength();
    Drag(c.press, sFPos{c.press.x + 4, c.press.y - 2});
    ASSERT_TRUE(Pending());
    EXPECT_TRUE(tools_.dragObjectMode);
    Drag(c.press, sFPos{c.press.x + 3, c.press.y - 3});
    EXPECT_EQ(input().FDragMoveObjectOffsetX, 7);
    EXPECT_EQ(input().FDragMoveObjectOffsetY, -5);
    EXPECT_EQ(RecordLength(), before);  // nothing recorded while pending
    EXPECT_TRUE(paper().Modified());
    // Another command records the move first.
    ASSERT_TRUE(window_->doSelectAll());
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(tools_.dragObjectMode);
    ASSERT_TRUE(window_->doDeselectAll());
    // Both commands' own records came after the move's.
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    UseTool(c.tool);
    before = RecordLength();
    Drag(c.press, sFPos{c.press.x + 4, c.press.y - 2});
    Drag(c.press, sFPos{c.press.x + 3, c.press.y - 3});
    window_->dragMoveObjectExecute();
    EXPECT_FALSE(Pending());
    EXPECT_EQ(RecordLength() - before, referenceGrowth);
    EXPECT_TRUE(Shown() == referencePicture);
    ExpectReplaysToSamePixels();
  }
}

TEST_F(DragInput, LiveLayerDragMovesThePixelsBeforeTheRecord) {
  Drag(sFPos{25, 25}, sFPos{35, 29});
  EXPECT_EQ(Pixel(22, 22), 0u);    // left behind
  EXPECT_EQ(Pixel(45, 40), kRed);  // (35, 36) moved by (10, 4)
  EXPECT_EQ(Pixel(70, 54), kBlue);
  EXPECT_GT(screen_.repaints, 0);
}

// While the button is held the lifted pixels follow the pointer in the
// composite; the layer itself changes only when the move is recorded.
TEST_F(DragInput, LiftedPixelsFollowThePointerBeforeTheRelease) {
  ASSERT_TRUE(Select(15, 15, 45, 28));
  const TPoint a = V(25, 22);
  const TPoint b = V(25, 52);
  input().FormMouseMove(0, a.x, a.y);
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
  input().FormMouseMove(ssLeft, b.x, b.y);
  ASSERT_TRUE(Pending());
  EXPECT_EQ(input().FDragObjectType, DRAGMODE_MOVE_LAYER_SELECTAREA);
  const SPicture shown = Shown();
  const auto at = [&](int32_t x, int32_t y) {
    return shown.pixels[size_t(y * shown.w + x)] & 0xFFFFFFu;
  };
  EXPECT_EQ(at(25, 52), kRed);       // (25, 22) lifted by 30
  EXPECT_EQ(at(25, 22), 0xFFFFFFu);  // the white background where it was
  EXPECT_EQ(at(25, 32), kRed);       // below the selection, not lifted
  EXPECT_EQ(Pixel(25, 22), kRed);    // the layer is as it was
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
  window_->dragMoveObjectExecute();
  EXPECT_EQ(Pixel(25, 52), kRed);
  EXPECT_EQ(Pixel(25, 22), 0u);
  ExpectReplaysToSamePixels();
}

// With layerMoveClickSelect the press makes the topmost layer with content
// under it the active one (recording a pending move of the old one first).
TEST_F(DragInput, ClickSelectMakesTheLayerUnderThePressActive) {
  main_.prefs.layerMoveClickSelect = true;
  Drag(sFPos{25, 25}, sFPos{30, 25});
  EXPECT_EQ(paper().ActiveLayer(), 1);
  ASSERT_TRUE(Pending());
  Drag(sFPos{90, 10}, sFPos{92, 10});  // only the white background here
  EXPECT_EQ(paper().ActiveLayer(), 0);
  EXPECT_EQ(Pixel(43, 25), kRed);  // the first move was recorded
  EXPECT_EQ(Pixel(22, 25), 0u);
  window_->dragMoveObjectExecute();
  ExpectReplaysToSamePixels();
}

// A press and a release in one place begin a move and mark the document
// modified; committing it records nothing.
TEST_F(DragInput, AReleaseWithoutMovingMarksModifiedAndRecordsNothing) {
  const uint32_t before = RecordLength();
  Drag(sFPos{25, 25}, sFPos{25, 25}, 0, 0);
  EXPECT_TRUE(paper().Modified());
  window_->dragMoveObjectExecute();
  EXPECT_EQ(RecordLength(), before);
  EXPECT_TRUE(main_.warnings.empty());
  EXPECT_EQ(Pixel(25, 25), kRed);
}

TEST_F(DragInput, UndoCommitsAPendingLayerDragFirstRedoDoesNot) {
  udUpdateType ut = 0;
  Drag(sFPos{25, 25}, sFPos{35, 25});
  ASSERT_TRUE(Pending());
  // A redo leaves the pending move alone (a move drops the redo history).
  EXPECT_FALSE(window_->Redo(ut));
  EXPECT_TRUE(Pending());
  EXPECT_EQ(Pixel(42, 25), kRed);
  // The undo records the move, then steps back over it (the redo below
  // brings the recorded move back).
  ASSERT_TRUE(window_->Undo(ut));
  EXPECT_FALSE(Pending());
  EXPECT_EQ(Pixel(42, 25), 0u);
  EXPECT_EQ(Pixel(25, 25), kRed);
  ASSERT_TRUE(window_->Redo(ut));
  EXPECT_EQ(Pixel(42, 25), kRed);
  EXPECT_EQ(Pixel(25, 25), 0u);
}

// ---------------------------------------------------------------------------
// Offsets, keys

TEST_F(DragInput, ShiftKeepsTheAxisOfTheLargerOffset) {
  struct Case {
    TPoint delta;
    TPoint plain;
    TPoint constrained;
  };
  const Case cases[] = {
      {{10, 4}, {10, 4}, {10, 0}},
      {{3, -7}, {3, -7}, {0, -7}},
      {{-5, 5}, {-5, 5}, {0, 5}},  // a tie keeps the vertical
      {{0, 0}, {0, 0}, {0, 0}},
  };
  TWindowInput& in = input();
  in.FFirstPos = TPoint{50, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y);
    const TPoint v{50 + c.delta.x, 40 + c.delta.y};
    TPoint off{99, 99};
    EXPECT_EQ(in.viewDeltaToPaperOffset(v, false, off), c.plain.x != 0 || c.plain.y != 0);
    EXPECT_EQ(off.x, c.plain.x);
    EXPECT_EQ(off.y, c.plain.y);
    (void)in.viewDeltaToPaperOffset(v, true, off);
    EXPECT_EQ(off.x, c.constrained.x);
    EXPECT_EQ(off.y, c.constrained.y);
  }
  // Through the mouse: a Shift drag of (10, 4) moves along x only.
  Drag(sFPos{25, 25}, sFPos{35, 29}, ssShift);
  EXPECT_EQ(input().FDragMoveObjectOffsetX, 10);
  EXPECT_EQ(input().FDragMoveObjectOffsetY, 0);
}

TEST_F(DragInput, ArrowKeysMoveByOneAndTenWithShift) {
  Key(kVkRight, false);
  ASSERT_TRUE(Pending());
  EXPECT_EQ(input().FDragMoveObjectOffsetX, 1);
  Key(kVkDown, true);
  Key(kVkLeft, false);
  EXPECT_EQ(input().FDragMoveObjectOffsetX, 0);
  EXPECT_EQ(input().FDragMoveObjectOffsetY, 10);
  Key(kVkRight, true);
  EXPECT_EQ(input().FDragMoveObjectOffsetX, 10);
  EXPECT_TRUE(tools_.dragObjectMode);
  EXPECT_TRUE(paper().Modified());
  window_->dragMoveObjectExecute();
  EXPECT_EQ(Pixel(22, 22), 0u);
  EXPECT_EQ(Pixel(45, 45), kRed);  // (35, 35) moved by (10, 10)
  ExpectReplaysToSamePixels();
  // The keys move nothing while a button is down, nor with other tools.
  UseTool(tskGradient);
  Key(kVkRight, false);
  EXPECT_FALSE(Pending());
}

// A selection holding opaque pixels lifts them with the arrow keys; one
// that holds none moves nothing.
TEST_F(DragInput, ArrowKeysLiftTheSelectedPixelsOnlyWhenThereAreAny) {
  ASSERT_TRUE(Select(0, 0, 10, 10));
  Key(kVkRight, false);
  EXPECT_FALSE(Pending());
  ASSERT_TRUE(Select(15, 15, 45, 28));
  Key(kVkRight, true);
  ASSERT_TRUE(Pending());
  EXPECT_EQ(input().FDragObjectType, DRAGMODE_MOVE_LAYER_SELECTAREA);
  window_->dragMoveObjectExecute();
  EXPECT_EQ(Pixel(22, 22), 0u);    // lifted away
  EXPECT_EQ(Pixel(35, 22), kRed);  // (25, 22) moved by 10
  EXPECT_EQ(Pixel(22, 32), kRed);  // below the selection, left in place
  ExpectReplaysToSamePixels();
}

// A lifted area whose drop fails records nothing and leaves nothing behind:
// the selection back where it was, the lifted pixels back in the layer, and
// a warning.
TEST_F(DragInput, AFailedDropOfALiftedAreaPutsTheSelectionBackAndWarns) {
  ASSERT_TRUE(Select(20, 20, 40, 36));
  const TPoint before = paper().getActiveMaskData()->viewPos;
  const uint32_t length = RecordLength();
  Drag(sFPos{25, 25}, sFPos{35, 25});
  ASSERT_TRUE(Pending());
  ASSERT_NE(paper().SelectSplitter(), nullptr);
  ASSERT_NE(paper().getActiveMaskData()->viewPos.x, before.x);
  // The drop cannot be made: the lifted pixels' engine is gone.
  paper().cancelMoveLayerSelectArea();
  window_->dragMoveObjectExecute();
  EXPECT_FALSE(Pending());
  EXPECT_EQ(RecordLength(), length);
  EXPECT_EQ(paper().getActiveMaskData()->viewPos.x, before.x);
  EXPECT_EQ(paper().getActiveMaskData()->viewPos.y, before.y);
  EXPECT_EQ(paper().SelectSplitter(), nullptr);
  ASSERT_EQ(main_.warnings.size(), 1u);
  EXPECT_EQ(main_.warnings[0], "レイヤー移動に失敗しました");
  EXPECT_EQ(Pixel(25, 25), kRed);
  EXPECT_EQ(Pixel(45, 25), 0);
}

// ---------------------------------------------------------------------------
// Cursor and hint

TEST_F(DragInput, ACursorAndHintPerPlaceOfThePointer) {
  struct Case {
    const char* name;
    bool select;       // a selection over (0, 0)-(50, 50)
    bool emptySelect;  // a selection over an empty corner instead
    sFPos at;
    int32_t cursor;
  };
  const Case cases[] = {
      {"no selection", false, false, {25, 25}, CR_MOVE},
      {"outside the selection", true, false, {80, 70}, CR_MOVE},
      {"inside, opaque pixels selected", true, false, {25, 25}, CR_MOVESELECTAREA},
      {"inside an empty selection", false, true, {5, 5}, CR_NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(0, 0, 50, 50));
    }
    if (c.emptySelect) {
      ASSERT_TRUE(Select(0, 0, 10, 10));
    }
    const TPoint v = V(c.at.x, c.at.y);
    input().FormMouseMove(0, v.x, v.y);
    EXPECT_EQ(surface_.cursor.Kind, EDrawWindowCursor::Numbered);
    EXPECT_EQ(surface_.cursor.Number, c.cursor);
    EXPECT_EQ(input().dragCursor(), c.cursor);
    if (c.cursor == CR_NO)
      EXPECT_EQ(main_.hint, "移動するには選択範囲内に画像が必要です");
    else
      EXPECT_EQ(main_.hint, "(none)");
  }
}

// A tool selected by a held key keeps its own cursor; the layer move
// selected by a key shows the layer move's.
TEST_F(DragInput, AKeySelectedToolKeepsItsCursor) {
  struct Case {
    const char* name;
    eSYSMODE mode;
    int32_t sub;
    int32_t cursor;  // -1: left alone
  };
  const Case cases[] = {
      {"the hand", SYSMODE_GRABBER, 0, -1},
      {"the layer move", SYSMODE_DRAG, DRAGMODE_MOVE_LAYER, CR_MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface_.cursor = SDrawWindowCursor{};
    tools_.keyMode = true;
    tools_.keySys = c.mode;
    tools_.keySub = c.sub;
    const TPoint v = V(25, 25);
    input().dragMouseMove(0, v);
    tools_.keyMode = false;
    if (c.cursor < 0)
      EXPECT_NE(surface_.cursor.Kind, EDrawWindowCursor::Numbered);
    else
      EXPECT_EQ(surface_.cursor.Number, c.cursor);
  }
}

TEST_F(DragInput, APressInsideAnEmptySelectionShowsNoAndMovesNothing) {
  ASSERT_TRUE(Select(0, 0, 10, 10));
  (void)window_->setModified(false);
  const uint32_t before = RecordLength();
  Drag(sFPos{5, 5}, sFPos{15, 15});
  EXPECT_EQ(surface_.cursor.Number, CR_NO);
  EXPECT_EQ(main_.hint, "移動するには選択範囲内に画像が必要です");
  EXPECT_FALSE(Pending());
  EXPECT_FALSE(paper().Modified());
  EXPECT_EQ(RecordLength(), before);
  EXPECT_EQ(Pixel(25, 25), kRed);
  // Leaving the empty selection clears the hint.
  const TPoint out = V(80, 70);
  input().FormMouseMove(0, out.x, out.y);
  EXPECT_EQ(surface_.cursor.Number, CR_MOVE);
  EXPECT_EQ(main_.hint, "");
}

// A refusal shown over an empty selection holds only while it is true: a
// press after the tool or the document changed, without the pointer
// moving, is judged as things are now, and the tool change clears the hint.
TEST_F(DragInput, AStaleRefusalBlocksNoLaterPress) {
  ASSERT_TRUE(Select(0, 0, 10, 10));
  const TPoint in = V(5, 5);
  input().FormMouseMove(0, in.x, in.y);
  ASSERT_EQ(input().dragCursor(), CR_NO);
  UseTool(tskGradient);
  EXPECT_EQ(input().dragCursor(), 0);
  EXPECT_EQ(main_.hint, "");
  const TPoint a = V(10, 10);
  const TPoint b = V(50, 22);
  uint32_t before = RecordLength();
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
  input().FormMouseMove(ssLeft, b.x, b.y);
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
  EXPECT_GT(RecordLength(), before);

  // The layer move: the selection taken away after the refusal was shown.
  TearDown();
  SetUp();
  ASSERT_TRUE(Select(0, 0, 10, 10));
  input().FormMouseMove(0, in.x, in.y);
  ASSERT_EQ(input().dragCursor(), CR_NO);
  ASSERT_TRUE(window_->doDeselectAll());
  const TPoint to = V(15, 5);
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft, in.x, in.y);
  input().FormMouseMove(ssLeft, to.x, to.y);
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft, to.x, to.y);
  EXPECT_TRUE(Pending());
  EXPECT_EQ(input().dragCursor(), CR_MOVE);
  EXPECT_EQ(main_.hint, "");
  window_->dragMoveObjectExecute();
  EXPECT_EQ(Pixel(45, 25), kRed);
  EXPECT_EQ(Pixel(25, 25), 0);
}

// ---------------------------------------------------------------------------
// Crop and gradation

TEST_F(DragInput, CropIsClippedToThePaperUnlessAltAndAZeroWidthDoesNothing) {
  struct Case {
    const char* name;
    sFPos a, b;
    uint32_t shift;
    bool old;  // the old shortcut scheme: Shift instead of Alt
    sSize size;
  };
  const Case cases[] = {
      {"inside", {10, 12}, {60, 52}, 0, false, {50, 40}},
      {"partly outside, clipped", {-10, -8}, {50, 40}, 0, false, {50, 40}},
      {"partly outside with Alt", {-10, -8}, {50, 40}, ssAlt, false, {60, 48}},
      {"old scheme: Shift", {-10, -8}, {50, 40}, ssShift, true, {60, 48}},
      {"old scheme: Alt clips", {-10, -8}, {50, 40}, ssAlt, true, {50, 40}},
      {"zero width", {30, 10}, {30, 50}, 0, false, {100, 80}},
      {"wholly outside", {-30, -30}, {-5, -5}, 0, false, {100, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    main_.prefs.UseOldShortCut = c.old;
    UseTool(tskTrim);
    const uint32_t before = RecordLength();
    Drag(c.a, c.b, c.shift);
    EXPECT_EQ(paper().PaperSize().x, c.size.x);
    EXPECT_EQ(paper().PaperSize().y, c.size.y);
    const bool cropped = c.size.x != 100;
    EXPECT_EQ(RecordLength() > before, cropped);
    if (cropped) ExpectReplaysToSamePixels();
  }
}

TEST_F(DragInput, CropOutlineFollowsThePointerAndSquaresWithShift) {
  UseTool(tskTrim);
  const TPoint a = V(10, 10);
  const TPoint b = V(40, 20);
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft | ssShift, a.x, a.y);
  input().FormMouseMove(ssLeft | ssShift, b.x, b.y);
  ASSERT_EQ(input().fposNum, 4);
  EXPECT_TRUE(input().FIsClosedLine);
  EXPECT_EQ(input().fposList[2].x, 40.0f);
  EXPECT_EQ(input().fposList[2].y, 40.0f);
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft | ssShift, b.x, b.y);
  EXPECT_EQ(paper().PaperSize().x, 30);
  EXPECT_EQ(paper().PaperSize().y, 30);
}

TEST_F(DragInput, GradationSnapsTo15DegreeStepsWithShift) {
  struct Case {
    sFPos end;
    float degrees;  // the corrected direction
  };
  const Case cases[] = {
      {{50, 22}, 15}, {{40, 50}, 60}, {{10, 60}, 90}, {{-20, 12}, 180}, {{40, -2}, 345},
  };
  const sFPos start{10, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    TearDown();
    SetUp();
    UseTool(tskGradient);
    const TPoint a = V(start.x, start.y);
    const TPoint b = V(c.end.x, c.end.y);
    surface_.held = ssShift;
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft | ssShift, a.x, a.y);
    input().FormMouseMove(ssLeft | ssShift, b.x, b.y);
    ASSERT_EQ(input().fposNum, 2);
    const sFPos e = input().fposList[1];
    const float dx = e.x - start.x;
    const float dy = e.y - start.y;
    const float length = std::hypot(c.end.x - start.x, c.end.y - start.y);
    EXPECT_NEAR(std::hypot(dx, dy), length, 1e-3f);
    float angle = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    if (angle < 0) angle += 360;
    EXPECT_NEAR(angle, c.degrees, 1e-2f);
    const uint32_t before = RecordLength();
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft | ssShift, b.x, b.y);
    surface_.held = 0;
    EXPECT_GT(RecordLength(), before);
    ExpectReplaysToSamePixels();
  }
  // Without Shift the line ends at the pointer.
  UseTool(tskGradient);
  const TPoint a = V(10, 10);
  const TPoint b = V(50, 22);
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
  input().FormMouseMove(ssLeft, b.x, b.y);
  EXPECT_EQ(input().fposList[1].x, 50.0f);
  EXPECT_EQ(input().fposList[1].y, 22.0f);
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
}

// The transform pointer modes hand their drags to the window: without a
// running transform nothing changes and nothing is recorded.
TEST_F(DragInput, TransformDragsWithoutARunningTransformDoNothing) {
  for (TToolSubKind sk :
       {tskTransformSelection, tskTransformLayer, tskTransformSelectionWithLayer}) {
    SCOPED_TRACE(int(sk));
    UseTool(sk);
    const uint32_t before = RecordLength();
    const SPicture shown = Shown();
    Drag(sFPos{25, 25}, sFPos{45, 35});
    Key(kVkRight, false);
    EXPECT_EQ(RecordLength(), before);
    EXPECT_FALSE(Pending());
    EXPECT_TRUE(Shown() == shown);
  }
}

// The pointer's drags reach the running transform as the same drags given
// to the document's run directly: a drag outside the frame turns it, a
// corner drag scales it, a press near the anchor moves the anchor, and each
// applies and records the same document.
TEST_F(DragInput, TransformDragsThroughThePointerReachTheTransform) {
  struct SCase {
    const char* name;
    sFPos press, release;
    eTransformCommand command;
  };
  // The selection's pixels 20..40 x 20..36 give the frame (20, 20)-(41, 37)
  // with the anchor at (30.5, 28.5). A press grabs a marker within ten
  // screen pixels (a half-open square), the anchor first: at zoom 1 the
  // anchor's square reaches x < 40.5, so (40, 36) takes the anchor, and the
  // corner's reaches x < 51, so (50, 44) takes the corner.
  const SCase cases[] = {
      {"outside the frame", sFPos{56, 50}, sFPos{36, 56}, tcRotate},
      {"the corner", sFPos{41, 37}, sFPos{50, 44}, tcScale},
      {"the anchor's square", sFPos{40, 36}, sFPos{50, 44}, tcAnchor},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on a fresh copy of the fixture's document.
    NewWiredWindow();
    ASSERT_TRUE(
        BuildTheDocument(*window_->paper(), (dir_ / (std::string(c.name) + ".qvs")).string()));
    window_->View().FormResize();
    window_->View().ZoomReset(false);
    UseTool(tskLayerDragMove);
    ASSERT_TRUE(Select(20, 20, 40, 36));
    ASSERT_TRUE(window_->transformSelect());
    UseTool(tskTransformSelection);
    const TPoint va = V(c.press.x, c.press.y);
    const TPoint vb = V(c.release.x, c.release.y);
    const sFPos a = window_->viewToPaper(sFPos{Single(va.x), Single(va.y)});
    const sFPos b = window_->viewToPaper(sFPos{Single(vb.x), Single(vb.y)});
    Drag(c.press, c.release);
    TSelectTransform* engine = paper().FreeTransformer();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->transformCommand(), c.command);
    if (c.command == tcRotate) {
      EXPECT_NE(engine->FLastOptAngle, 0.0f);
    }
    if (c.command == tcScale) {
      EXPECT_GT(engine->FScaleW, 100.0f);
      EXPECT_GT(engine->FScaleH, 100.0f);
    }
    if (c.command == tcAnchor) {
      EXPECT_EQ(engine->FScaleW, 100.0f);
    }
    window_->transformEnd(true);
    EXPECT_EQ(paper().FreeTransformer(), nullptr);
    EXPECT_TRUE(paper().Modified());

    // The same drag given to a second document's run directly.
    TDrawWindow direct(settings_);
    TPaper& dp = *direct.paper();
    ASSERT_TRUE(BuildTheDocument(dp, (dir_ / "direct.qvs").string()));
    ASSERT_TRUE(dp.eventSelectRect(dp.FlowImage(), dp.ActiveLayer(), sFPos{20, 20}, sFPos{40, 36},
                                   matNew, true));
    ASSERT_TRUE(dp.doSelectTransform(mmAnisotropic));
    ASSERT_TRUE(dp.doTransformDragStart(a, csNone, Single(10.0 / window_->zoom())));
    ASSERT_TRUE(dp.doTransformDrag(b));
    ASSERT_TRUE(dp.doTransformDragEnd());
    ASSERT_TRUE(dp.doTransformEnd(true));
    testsupport::ExpectTheRecordedDocument(dp, paper());
    ExpectReplaysToSamePixels();
  }
}

// A press on the frame released without moving closes the drag it opened.
TEST_F(DragInput, ATransformPressReleasedInPlaceClosesItsDrag) {
  ASSERT_TRUE(window_->transformLayer(false));
  UseTool(tskTransformSelectionWithLayer);
  const TPoint at = V(90, 75);  // outside the frame: a turn
  input().FormMouseMove(0, at.x, at.y);
  input().FormMouseDown(TMouseButton::mbLeft, ssLeft, at.x, at.y);
  EXPECT_TRUE(window_->transformDragging());
  input().FormMouseUp(TMouseButton::mbLeft, ssLeft, at.x, at.y);
  EXPECT_FALSE(window_->transformDragging());
  ASSERT_NE(paper().FreeTransformer(), nullptr);
  EXPECT_EQ(paper().FreeTransformer()->FLastOptAngle, 0.0f);
  window_->transformEnd(false);
  EXPECT_EQ(paper().FreeTransformer(), nullptr);
}

// A transform of the selected layers keeps where they stood, as a layer
// move does.
TEST_F(DragInput, ALayerTransformKeepsTheLayersPositions) {
  input().FLayerPosList.clear();
  ASSERT_TRUE(window_->transformLayer(false));
  ASSERT_EQ(input().FLayerPosList.size(), 1u);
  EXPECT_EQ(input().FLayerPosList[0].idx, 1);
  EXPECT_EQ(input().FLayerPosList[0].viewPos.x, paper().getLayerData(1)->viewPos.x);
  EXPECT_EQ(input().FLayerPosList[0].viewPos.y, paper().getLayerData(1)->viewPos.y);
  window_->transformEnd(false);
}

// ---------------------------------------------------------------------------
// The information view

// What the tool window's information view is told at the press, the
// pointer's move and the release of each kind of drag. A move's drag is
// watched after a first drag of (+4, -2) that left the move pending.
TEST_F(DragInput, TheInformationViewFollowsEveryDrag) {
  using SInfo = testsupport::CToolWindow::SInfo;
  struct Case {
    const char* name;
    TToolSubKind tool;
    bool select;     // a selection over the red box's top half
    bool transform;  // a transform of the selection runs
    bool firstDrag;
    SInfo pressed, moved, released;
  };
  // clang-format off
  const Case cases[] = {
      {"layers", tskLayerDragMove, false, false, true,
       {0, 0, iuoOffsetUV}, {7, -5, iuoOffsetUV}, {7, -5, iuoOffsetUV}},
      // The lifted area's drag shows its own offset until it is dropped.
      {"lifted selection area", tskLayerDragMove, true, false, true,
       {0, 0, iuoOffsetUV}, {3, -3, iuoOffsetUV}, {7, -5, iuoOffsetUV}},
      {"selection", tskSelectDragMove, true, false, true,
       {4, -2, iuoOffsetUV}, {7, -5, iuoOffsetUV}, {7, -5, iuoOffsetUV}},
      {"layers with the selection", tskLayerDragMoveWithSelection, true, false, true,
       {4, -2, iuoOffsetUV}, {7, -5, iuoOffsetUV}, {7, -5, iuoOffsetUV}},
      // The figures and the transform tell nothing at the release.
      {"gradation", tskGradient, false, false, false,
       {25, 25, iuoSelectStart}, {3, -3, iuoSelectEnd}, {3, -3, iuoSelectEnd}},
      {"crop: the box's width and height", tskTrim, false, false, false,
       {25, 25, iuoSelectStart}, {3, 3, iuoSelectEnd}, {3, 3, iuoSelectEnd}},
      {"transform", tskTransformSelection, true, true, false,
       {25, 25, iuoSelectStart}, {3, -3, iuoSelectEnd}, {3, -3, iuoSelectEnd}},
  };
  // clang-format on
  const auto expectShown = [this](const SInfo& AExpected) {
    ASSERT_FALSE(tools_.info.empty());
    const SInfo& shown = tools_.info.back();
    EXPECT_EQ(shown.option, AExpected.option);
    EXPECT_EQ(shown.x, AExpected.x);
    EXPECT_EQ(shown.y, AExpected.y);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    if (c.transform) {
      ASSERT_TRUE(window_->transformSelect());
    }
    UseTool(c.tool);
    if (c.firstDrag) Drag(sFPos{25, 25}, sFPos{29, 23});
    const TPoint a = V(25, 25);
    const TPoint b = V(28, 22);
    // Whole view pixels are whole paper pixels here.
    ASSERT_EQ(window_->viewToPaper(sFPos{Single(a.x), Single(a.y)}).x, 25.0f);
    input().FormMouseMove(0, a.x, a.y);
    tools_.info.clear();
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
    {
      SCOPED_TRACE("pressed");
      expectShown(c.pressed);
    }
    input().FormMouseMove(ssLeft, b.x, b.y);
    {
      SCOPED_TRACE("moved");
      expectShown(c.moved);
    }
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
    {
      SCOPED_TRACE("released");
      expectShown(c.released);
    }
    if (c.transform) window_->transformEnd(false);
  }

  // The arrow keys of a layer move show the accumulated offset.
  TearDown();
  SetUp();
  tools_.info.clear();
  Key(kVkRight, false);
  expectShown(SInfo{1, 0, iuoOffsetUV});
  Key(kVkRight, true);
  expectShown(SInfo{11, 0, iuoOffsetUV});
}

// ---------------------------------------------------------------------------
// The record of the drag mode

TEST(DragInputTables, TheDragModeHasItsProcedures) {
  using W = TWindowInput;
  const SEventProcs& drag = EventProcsOf(SYSMODE_DRAG);
  EXPECT_EQ(drag.onLDown, &W::dragLDown);
  EXPECT_EQ(drag.onLHold, &W::dragLHold);
  EXPECT_EQ(drag.onLUp, &W::dragLUp);
  EXPECT_EQ(drag.onLDblClk, &W::dragDblClk);
  EXPECT_EQ(drag.onRDown, &W::dragRDown);
  EXPECT_EQ(drag.onRHold, &W::dragRHold);
  EXPECT_EQ(drag.onRUp, &W::dragRUp);
  EXPECT_EQ(drag.onRDblClk, nullptr);
  EXPECT_EQ(drag.onMouseMove, &W::dragMouseMove);
  EXPECT_EQ(drag.onKeyDown, &W::dragKeyDown);
  EXPECT_EQ(drag.showProc, &W::dragShow);
  EXPECT_EQ(drag.exeProc, nullptr);
  EXPECT_EQ(drag.forceEnd, &W::dragForceEnd);
}

}  // namespace dragInput_test
