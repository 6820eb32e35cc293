// A drag that comes back to its press point leaves the document and the
// view as they were and records nothing; a drag away, back and away again
// records the final offset. The selection tools' arrow keys switch the tool
// window's drag-object mode on and, at the commit, off.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewGeometry.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/ttc.h"
#include "main/raster/vclUtil.h"
#include "support/fileTestDir.h"
#include "tests/support/windowDoubles.h"
#include "tests/support/windowFixture.h"
#include "tests/support/windowReplay.h"

namespace dragReturn_test {

constexpr Cardinal kRed = 0x00C02020u;
constexpr Cardinal kBlue = 0x002040C0u;
constexpr uint16_t kVkRight = 39;

using testsupport::PictureOf;
using testsupport::Replayed;
using testsupport::SPicture;

// What the window shows: the paper resampled into the view, and the ants.
struct SView {
  SPicture paper;
  std::vector<uint8_t> ants;
  bool operator==(const SView&) const = default;
};

// A window with a recorded 100 x 80 document: the white bottom layer, and
// above it the active layer with a red box (20, 20)-(40, 36) and a blue box
// (60, 50)-(70, 60) on transparency; no selection.
class DragReturn : public testsupport::CWindowFileTest {
 protected:
  // The pencil's tool window with the layer move chosen: a nib of radius 1
  // (0 at the least).
  DragReturn() {
    tools_.mode = tskLayerDragMove;
    tools_.detail = tdPencil5;
    tools_.selectNibRadius = 1;
    tools_.radiusMax = 1;
    tools_.radiusMin = 0;
  }
  void SetUp() override {
    CFileTestDir::SetUp();
    NewWiredWindow();
    TPaper& p = *window_->paper();
    ASSERT_TRUE(
        p.eventEditCreate((dir_ / "doc.qvs").string(), p.FlowImage(), 100, 80, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    window_->View().FormResize();
    window_->View().ZoomReset(false);
    TFlowImage& f = p.FlowImage();
    ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 100, 80, LM_STD, 255, 0x00000000u, "", true, true));
    ASSERT_TRUE(Select(20, 20, 40, 36));
    ASSERT_TRUE(p.eventFillAll(f, 1, kRed, true, true));
    ASSERT_TRUE(Select(60, 50, 70, 60));
    ASSERT_TRUE(p.eventFillAll(f, 1, kBlue, true, true));
    ASSERT_TRUE(window_->doDeselectAll());
    ASSERT_EQ(p.ActiveLayer(), 1);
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
  // The view at AScale (36000 is 100 %) centred on paper point ACentre.
  void Zoom(int32_t AScale, TPoint ACentre) {
    window_->View().ChangeZoom(AScale, false, &ACentre);
    window_->UpdateViewBox(nullptr, true);
  }
  uint32_t RecordLength() { return paper().__getEventMngr()->getCurLength(); }
  bool Pending() { return input().state().has(stMoveObject); }
  // The view point over a paper point.
  TPoint V(float x, float y) {
    const sFPos v = window_->paperToView(sFPos{x, y});
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  void Press(TPoint v) {
    input().FormMouseMove(0, v.x, v.y);
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft, v.x, v.y);
  }
  void DragTo(TPoint v) { input().FormMouseMove(ssLeft, v.x, v.y); }
  void Release(TPoint v) { input().FormMouseUp(TMouseButton::mbLeft, ssLeft, v.x, v.y); }
  // Every layer's pixels with its position.
  std::vector<SPicture> Layers() {
    std::vector<SPicture> layers;
    for (int32_t i = 0; i < paper().getLayerCount(); ++i) {
      const CLayerData* layer = paper().getLayerData(i);
      SPicture p = PictureOf(*layer->GetImage(0));
      p.pixels.push_back(Cardinal(layer->viewPos.x));
      p.pixels.push_back(Cardinal(layer->viewPos.y));
      layers.push_back(std::move(p));
    }
    return layers;
  }
  // The composite as the document is now.
  SPicture Composite() {
    paper().UpdateMergedImage(0, nullptr);
    return PictureOf(paper().GetVRAM());
  }
  // The view as the window last made it (nothing made again here).
  SView View() {
    SView v;
    v.paper = PictureOf(window_->View().PaperViewImage());
    const TViewAnts& ants = window_->View().Ants();
    for (int32_t y = 0; y < ants.Size().y; ++y)
      for (int32_t x = 0; x < ants.Size().x; ++x)
        v.ants.push_back(ants.At(x, y));
    return v;
  }
  // The record saved and played in a fresh window shows what this one does.
  void ExpectReplaysToSamePixels() {
    const std::string path = (dir_ / "rec.qvs").string();
    ASSERT_TRUE(SaveEventFile(path, paper(), false, false, -1, -1));
    EXPECT_TRUE(Replayed(path) == Composite());
  }
};

// The kinds of move, each on the fixture with its selection.
struct SMoveCase {
  const char* name;
  TToolSubKind tool;
  bool select;  // a selection over the red box's top half
  eDRAGMODE pending;
};
const SMoveCase kMoves[] = {
    {"layers", tskLayerDragMove, false, DRAGMODE_MOVE_LAYER},
    {"lifted selection area", tskLayerDragMove, true, DRAGMODE_MOVE_LAYER_SELECTAREA},
    {"layers with the selection", tskLayerDragMoveWithSelection, true, DRAGMODE_MOVE_LAYERSELECT},
    {"selection", tskSelectDragMove, true, DRAGMODE_MOVE_SELECT},
};

// Pressed, dragged away, brought back and released at the press point: the
// layers, the selection and the view are as before the press, at every
// step after the return and after the commit, and nothing is recorded.
// Above 100 % a return to within a paper pixel of the press is a return.
TEST_F(DragReturn, ADragBroughtBackToThePressLeavesEverythingAsItWas) {
  struct SZoom {
    const char* name;
    int32_t scale;
    int32_t back;  // view pixels from the press where the drag comes back
  };
  const SZoom zooms[] = {{"100 %", kViewScale100, 0}, {"400 %", 4 * kViewScale100, 2}};
  for (const SZoom& z : zooms) {
    for (const SMoveCase& c : kMoves) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << z.name);
      TearDown();
      SetUp();
      if (c.select) {
        ASSERT_TRUE(Select(15, 15, 45, 28));
      }
      UseTool(c.tool);
      Zoom(z.scale, TPoint{30, 25});
      const std::vector<SPicture> layers = Layers();
      const TPoint mask = c.select ? paper().getActiveMaskData()->viewPos : TPoint{0, 0};
      const SPicture composite = Composite();
      const SView view = View();
      const uint32_t before = RecordLength();

      const TPoint a = V(25, 22);
      const TPoint away{a.x + 3 * z.scale / kViewScale100, a.y + 2 * z.scale / kViewScale100};
      Press(a);
      DragTo(away);
      ASSERT_TRUE(Pending());
      ASSERT_EQ(input().FDragObjectType, c.pending);
      ASSERT_FALSE(View() == view);  // the drag shows its move
      DragTo(TPoint{a.x + z.back, a.y + z.back});
      {
        SCOPED_TRACE("back at the press");
        EXPECT_TRUE(Layers() == layers);
        EXPECT_TRUE(View() == view);
        if (c.pending != DRAGMODE_MOVE_SELECT) {
          EXPECT_TRUE(Composite() == composite);
        }
      }
      Release(a);
      {
        SCOPED_TRACE("released at the press");
        EXPECT_TRUE(Pending());
        EXPECT_TRUE(tools_.dragObjectMode);
        EXPECT_EQ(input().FDragMoveObjectOffsetX, 0);
        EXPECT_EQ(input().FDragMoveObjectOffsetY, 0);
        EXPECT_TRUE(Layers() == layers);
        EXPECT_TRUE(Composite() == composite);
        EXPECT_TRUE(View() == view);
        if (c.select) {
          EXPECT_EQ(paper().getActiveMaskData()->viewPos.x, mask.x);
          EXPECT_EQ(paper().getActiveMaskData()->viewPos.y, mask.y);
        }
      }
      window_->dragMoveObjectExecute();
      {
        SCOPED_TRACE("committed");
        EXPECT_FALSE(Pending());
        EXPECT_FALSE(tools_.dragObjectMode);
        EXPECT_EQ(RecordLength(), before);
        EXPECT_TRUE(main_.warnings.empty());
        EXPECT_TRUE(Layers() == layers);
        EXPECT_TRUE(Composite() == composite);
        EXPECT_TRUE(View() == view);
      }
    }
  }
}

// A move committed while the pointer is still back at the press (another
// command ends the move before the release) records nothing and the view
// shows the layers where they are.
TEST_F(DragReturn, ACommitWhileBackAtThePressShowsTheLayersWhereTheyAre) {
  for (const SMoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    UseTool(c.tool);
    window_->UpdateViewBox(nullptr, true);
    const std::vector<SPicture> layers = Layers();
    const SView view = View();
    const uint32_t before = RecordLength();
    const TPoint a = V(25, 22);
    Press(a);
    DragTo(V(31, 27));
    DragTo(a);
    window_->dragMoveObjectExecute();
    EXPECT_EQ(RecordLength(), before);
    EXPECT_TRUE(Layers() == layers);
    EXPECT_TRUE(View() == view);
    Release(a);
    EXPECT_EQ(RecordLength(), before);
  }
}

// Away, back to the press and away again: the final offset is what the
// window shows and what it records, and the record replays to it.
TEST_F(DragReturn, AwayBackAndAwayRecordsTheFinalOffset) {
  for (const SMoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.select) {
      ASSERT_TRUE(Select(15, 15, 45, 28));
    }
    UseTool(c.tool);
    window_->UpdateViewBox(nullptr, true);
    const uint32_t before = RecordLength();
    const TPoint a = V(25, 22);
    Press(a);
    DragTo(V(33, 26));
    DragTo(a);
    DragTo(V(22, 27));
    Release(V(22, 27));
    EXPECT_EQ(input().FDragMoveObjectOffsetX, -3);
    EXPECT_EQ(input().FDragMoveObjectOffsetY, 5);
    const SView shown = View();
    window_->dragMoveObjectExecute();
    EXPECT_GT(RecordLength(), before);
    EXPECT_TRUE(main_.warnings.empty());
    if (c.pending != DRAGMODE_MOVE_SELECT) {
      // (25, 22) is red and moved by (-3, 5).
      TPoint p{22, 27};
      ASSERT_TRUE(paper().PaperPosToLayerPos(1, p));
      EXPECT_EQ(paper().getLayerData(1)->GetImage(0)->PixelGet(p.x, p.y) & 0xFFFFFFu, kRed);
    }
    if (c.select) {
      sRect r{};
      ASSERT_TRUE(paper().getActiveMaskData()->getMaskEnbRect(r));
      EXPECT_EQ(r.x0, 12);
      EXPECT_EQ(r.y0, 20);
    }
    window_->UpdateViewBox(nullptr, true);
    EXPECT_TRUE(View() == shown);
    ExpectReplaysToSamePixels();
  }
}

// ---------------------------------------------------------------------------
// The selection tools' arrow keys

// The key begins a pending move of the selection and switches the tool
// window's drag-object mode on; the commit records it and switches it off.
TEST_F(DragReturn, ASelectionToolsArrowKeySwitchesTheDragObjectMode) {
  ASSERT_TRUE(Select(15, 15, 45, 28));
  UseTool(tskSelectRectangle);
  const uint32_t before = RecordLength();
  input().WMKeyDown(kVkRight, 0);
  EXPECT_TRUE(Pending());
  EXPECT_EQ(input().FDragObjectType, DRAGMODE_MOVE_SELECT);
  EXPECT_TRUE(tools_.dragObjectMode);
  EXPECT_EQ(RecordLength(), before);
  window_->dragMoveObjectExecute();
  EXPECT_FALSE(Pending());
  EXPECT_FALSE(tools_.dragObjectMode);
  EXPECT_GT(RecordLength(), before);
}

// With no selection the key does nothing: no pending move, no mode, no
// event, nothing told to the information view, the document unmodified.
TEST_F(DragReturn, ASelectionToolsArrowKeyWithoutASelectionDoesNothing) {
  for (TToolSubKind tool : {tskSelectRectangle, tskSelectLasso}) {
    SCOPED_TRACE(int(tool));
    UseTool(tool);
    (void)window_->setModified(false);
    const uint32_t before = RecordLength();
    const std::vector<SPicture> layers = Layers();
    tools_.info.clear();
    input().WMKeyDown(kVkRight, 0);
    surface_.held = ssShift;
    input().WMKeyDown(kVkRight, 0);
    surface_.held = 0;
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(tools_.dragObjectMode);
    EXPECT_EQ(RecordLength(), before);
    EXPECT_TRUE(tools_.info.empty());
    EXPECT_FALSE(paper().Modified());
    EXPECT_TRUE(Layers() == layers);
  }
}

}  // namespace dragReturn_test
