/*
 * Tests of the document window's paper commands: whole-paper turns and flips, layer commands,
 * selection edits, canvas size, resolution, mask properties and the selection keys. The PaperCmds
 * fixture builds a recorded two-layer document with a selection and attaches doubles for the
 * screen, the main window and the dialogs. CDialogs answers each dialog from the test and keeps
 * what the window offered. Table-driven tests call TearDown and SetUp before each case, so every
 * case starts from the same document. Checks compare the event record's length, the modified flag,
 * the screen's merges and pixels, and that a saved event file replays to the shown picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/events/eventMngr.h"
#include "main/events/runMode.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/ttc.h"
#include "support/fileTestDir.h"
#include "tests/support/windowDoubles.h"
#include "tests/support/windowReplay.h"

namespace drawWindowPaperCmds_test {

// Dialogs that answer from the test and count what was shown.
class CDialogs final : public IPaperCommandHost {
 public:
  // Keeps the value the window offered in shownSize so tests can check the dialog's starting
  // values; an empty size answers cancelled and leaves AValue as offered, otherwise the test's
  // value replaces it.
  bool ExecuteImageSizeDialog(TImageSizeValue& AValue, int32_t /*ADpi*/) override {
    shownSize = AValue;
    if (!size) return false;
    AValue = *size;
    return true;
  }
  bool ExecuteResolutionDialog(TResolutionValue& AValue) override {
    shownReso = AValue;
    if (!reso) return false;
    AValue = *reso;
    return true;
  }
  // An amount of zero or less counts as cancel, so with the default of 0 every selection amount
  // dialog is cancelled after recording the amount it was offered.
  bool ExecuteSelectExpandDialog(int32_t& AAmount) override {
    shownAmount = AAmount;
    if (amount <= 0) return false;
    AAmount = amount;
    return true;
  }
  bool ExecuteSelectContractDialog(int32_t& AAmount) override {
    // Contract shares expand's answer and record, so one amount field drives both commands.
    return ExecuteSelectExpandDialog(AAmount);
  }
  // Records the offered options, whether a mask image came with them and the layer's size, then
  // answers like the other dialogs: empty mask means cancel.
  bool ExecuteMaskOptionDialog(TMaskOptionValue& AValue, const CBlockVCH* AMask,
                               const sSize& ALayerSize) override {
    shownMask = AValue;
    shownMaskImage = AMask != nullptr;
    shownLayerSize = ALayerSize;
    if (!mask) return false;
    AValue = *mask;
    return true;
  }
  // Counts refreshes of the mask view; the marker test expects one per selecting call that
  // refreshes.
  void UpdateMaskView() override { ++maskViews; }

  // Empty optionals mean the matching dialog is cancelled.
  std::optional<TImageSizeValue> size;
  std::optional<TResolutionValue> reso;
  std::optional<TMaskOptionValue> mask;
  int32_t amount = 0;
  TImageSizeValue shownSize;
  TResolutionValue shownReso;
  TMaskOptionValue shownMask;
  bool shownMaskImage = false;
  sSize shownLayerSize{0, 0};
  int32_t shownAmount = 0;
  int32_t maskViews = 0;
};

// Colours carry no alpha byte because LayerPixel strips alpha, so they compare directly with its
// result.
constexpr Cardinal kRed = 0x00C02020u;
constexpr Cardinal kBlue = 0x002040C0u;
constexpr Cardinal kGreen = 0x0030A030u;

// A window with a recorded 100 x 80 document: the white bottom layer with a
// red box off the centre, a second half-transparent green layer, and a
// rectangle selected on the bottom layer.
class PaperCmds : public testsupport::CFileTestDir {
 protected:
  PaperCmds() { main_.boundKey = 'Q'; }
  void SetUp() override {
    CFileTestDir::SetUp();
    // The view host, command host and input services are set before the document is created.
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
    window_->SetPaperCommandHost(dialogs_);
    window_->SetInputServices(NoToolWindowServices(), main_);
    // A 100 x 80 document at 72 dpi, its file in the test directory.
    ASSERT_NE(testsupport::NewWindowDocument(*window_, (dir_ / "doc.qvs").string(), 100, 80, 72),
              nullptr);
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.startPaintModeQR5());
    // Gives the view its geometry for the screen double, which the scroll and centre checks rely
    // on.
    window_->View().FormResize();
    TFlowImage& f = p.FlowImage();
    // The fill is limited to this selection, which puts the red box at (10, 8) to (40, 30) on
    // layer 0; the anchor test tracks that corner.
    ASSERT_TRUE(Select(10, 8, 40, 30));
    ASSERT_TRUE(p.eventFillAll(f, 0, kRed, true, true));
    // Layer 1, full size and transparent, which the next fill paints half-transparent green inside
    // 50,40 to 90,70.
    ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 100, 80, LM_STD, 255, 0x00000000u, "", true, true));
    ASSERT_TRUE(p.eventSelectRect(f, 1, sFPos{50, 40}, sFPos{90, 70}, matNew, true));
    ASSERT_TRUE(p.eventFillAll(f, 1, 0x8030A030u, true, true));
    ASSERT_TRUE(p.EventLayerActive(&f, 0));
    // The selection the commands act on: (50, 40) lies inside it and (12, 10) lies outside it but
    // inside the red box, the two points the delete and key tests read.
    ASSERT_TRUE(Select(20, 15, 70, 50));
    (void)window_->setModified(false);
    screen_.repaints = 0;
    screen_.merges.clear();
    screen_.listFlags.clear();
  }
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }

  TPaper& paper() { return *window_->paper(); }
  bool Select(float x0, float y0, float x1, float y1) {
    // matNew replaces any earlier selection on the active layer.
    return paper().eventSelectRect(paper().FlowImage(), paper().ActiveLayer(), sFPos{x0, y0},
                                   sFPos{x1, y1}, matNew, true);
  }
  // The event manager's current length; tests compare it before and after a command to see whether
  // the command was recorded.
  uint32_t RecordLength() { return paper().__getEventMngr()->getCurLength(); }
  // A layer's pixel (level 0): its colour, or 0 where it is transparent.
  Cardinal LayerPixel(int32_t ALayer, int32_t x, int32_t y) {
    // Reads level 0, the full-size image of the layer.
    CBlockVMTC* image = paper().getLayerData(ALayer)->GetImage(0);
    const Cardinal c = image->PixelGet(x, y);
    // Alpha 0 gives 0 whatever the colour bytes hold; otherwise only the RGB part is kept, so
    // 0xFFC02020 becomes 0x00C02020, which is kRed.
    return (c >> 24) == 0 ? 0 : c & 0x00FFFFFFu;
  }

  SRenderSettings settings_;
  testsupport::CViewHost screen_;  // 160 x 120 client pixels
  CDialogs dialogs_;
  testsupport::CMainWindow main_;  // the key Q bound to main_.command
  std::unique_ptr<TDrawWindow> window_;
};

using testsupport::PictureOf;
using testsupport::Replayed;
using testsupport::SPicture;

// ---------------------------------------------------------------------------
// Every recorded command replays to the picture the window shows.

TEST_F(PaperCmds, EveryRecordedCommandReplaysToTheSamePixels) {
  struct Case {
    const char* name;
    std::function<bool(TDrawWindow&, CDialogs&)> run;
  };
  const Case cases[] = {
      {"paper colour", [](TDrawWindow& w, CDialogs&) { return w.changePaperColor(0x00336699u); }},
      {"flip TB", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdFlipTB, true); }},
      {"flip LR", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdFlipLR, true); }},
      {"rot 90", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdRot90, true); }},
      {"rot 180", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdRot180, true); }},
      {"rot 270", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdRot270, true); }},
      {"negative", [](TDrawWindow& w, CDialogs&) { return w.doPaperCmd(cmdNeg, true); }},
      {"layer flip TB", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdFlipTB); }},
      {"layer flip LR", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdFlipLR); }},
      {"layer rot 180", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdRot180); }},
      {"layer negative", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdNeg); }},
      {"layer flip TB in mask", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdFlipTBEx); }},
      {"layer flip LR in mask", [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdFlipLREx); }},
      {"layer rot 180 in mask",
       [](TDrawWindow& w, CDialogs&) { return w.doLayerCmd(cmdRot180Ex); }},
      {"fill", [](TDrawWindow& w, CDialogs&) { return w.doSelectFill(0, kBlue, true, true); }},
      {"delete in selection", [](TDrawWindow& w, CDialogs&) { return w.doSelectDelete(0, true); }},
      {"clear layer", [](TDrawWindow& w, CDialogs&) { return w.doAllDelete(); }},
      {"select all", [](TDrawWindow& w, CDialogs&) { return w.doSelectAll(); }},
      {"deselect", [](TDrawWindow& w, CDialogs&) { return w.doDeselectAll(); }},
      {"invert", [](TDrawWindow& w, CDialogs&) { return w.doSelectInvert(); }},
      {"from layer alpha", [](TDrawWindow& w, CDialogs&) { return w.doSelectLayerOpacity(1, false); }},
      {"from layer brightness",
       [](TDrawWindow& w, CDialogs&) { return w.doSelectLayerOpacity(1, true); }},
      {"grow 1", [](TDrawWindow& w, CDialogs&) { return w.doSelectExpand1(); }},
      {"shrink 1", [](TDrawWindow& w, CDialogs&) { return w.doSelectContract1(); }},
      {"grow 3",
       [](TDrawWindow& w, CDialogs& d) {
         d.amount = 3;
         return w.doSelectExpand();
       }},
      {"shrink 2",
       [](TDrawWindow& w, CDialogs& d) {
         d.amount = 2;
         return w.doSelectContract();
       }},
      {"canvas 130 x 90 centre",
       [](TDrawWindow& w, CDialogs& d) {
         d.size = TImageSizeValue{130, 90, 4};
         return w.resizePaper();
       }},
      {"canvas 70 x 100 bottom right",
       [](TDrawWindow& w, CDialogs& d) {
         d.size = TImageSizeValue{70, 100, 8};
         return w.resizePaper();
       }},
      {"canvas 120 x 60 top",
       [](TDrawWindow& w, CDialogs& d) {
         d.size = TImageSizeValue{120, 60, 1};
         return w.resizePaper();
       }},
      {"resolution 60 x 48",
       [](TDrawWindow& w, CDialogs& d) {
         d.reso = TResolutionValue{60, 48, 144};
         return w.changeReso();
       }},
      {"mask moved, renamed, cropped",
       [](TDrawWindow& w, CDialogs& d) {
         TMaskOptionValue v;
         v.X = -45;
         v.Y = -3;
         v.Crop = true;
         v.Name = "枠";
         d.mask = v;
         return w.DoMaskInfoWin();
       }},
  };
  // Each case rebuilds the fixture so it runs on the untouched document, not on the previous
  // case's result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(c.run(*window_, dialogs_));
    // The selection the command left shows in the pixels of a last fill.
    ASSERT_TRUE(window_->doSelectFill(paper().ActiveLayer(), kGreen, true, true));
    const std::string path = (dir_ / "rec.qvs").string();
    // The whole record, including the fixture's setup and the command, is saved and then replayed
    // for comparison.
    ASSERT_TRUE(SaveEventFile(path, paper(), false, false, -1, -1));
    // Brings the merged image up to date before reading VRAM, so the shown picture holds the final
    // fill.
    paper().UpdateMergedImage(0, nullptr);
    const SPicture shown = PictureOf(paper().GetVRAM());
    const SPicture played = Replayed(path);
    // Sizes are compared apart from pixels, so a turned or resized paper that replays at the wrong
    // size is reported as such.
    EXPECT_EQ(played.w, shown.w);
    EXPECT_EQ(played.h, shown.h);
    EXPECT_TRUE(played == shown);
  }
}

// ---------------------------------------------------------------------------
// Whole-document and layer commands

TEST_F(PaperCmds, PaperAndLayerCommandResults) {
  struct Case {
    eEditCmd cmd;
    bool paper;     // doPaperCmd's result
    bool layer;     // doLayerCmd's result
    bool turns;     // the paper's sides swap
  };
  // Quarter turns swap the paper's sides, 100 x 80 becoming 80 x 100, and doLayerCmd refuses them;
  // the in-mask variants run only as layer commands.
  const Case cases[] = {
      {cmdFlipTB, true, true, false},    {cmdFlipLR, true, true, false},
      {cmdRot90, true, false, true},     {cmdRot180, true, true, false},
      {cmdRot270, true, false, true},    {cmdNeg, true, true, false},
      {cmdFlipTBEx, false, true, false}, {cmdFlipLREx, false, true, false},
      {cmdRot180Ex, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    TearDown();
    SetUp();
    uint32_t length = RecordLength();
    EXPECT_EQ(window_->doPaperCmd(c.cmd, false), c.paper);
    EXPECT_EQ(paper().PaperSize().x, c.turns ? 80 : 100);
    // A paper command is recorded, marks the paper modified and causes one screen merge exactly
    // when it succeeds.
    EXPECT_EQ(RecordLength() > length, c.paper);
    EXPECT_EQ(paper().Modified(), c.paper);
    EXPECT_EQ(screen_.merges.size(), c.paper ? 1u : 0u);

    // Measured afresh, so the layer command's record and modified flag are judged alone; it runs
    // on the document the paper command left.
    length = RecordLength();
    (void)window_->setModified(false);
    const Cardinal before = LayerPixel(0, 12, 10);
    EXPECT_EQ(window_->doLayerCmd(c.cmd), c.layer);
    EXPECT_EQ(RecordLength() > length, c.layer);
    EXPECT_EQ(paper().Modified(), c.layer);
    // A refused layer command leaves the red pixel at (12, 10) as it was.
    if (!c.layer) {
      EXPECT_EQ(LayerPixel(0, 12, 10), before);
    }
  }
}

TEST_F(PaperCmds, GuardRefusesThePaperAndLayerCommandsAndAnUnknownCommand) {
  const uint32_t length = RecordLength();
  // An in-mask command is refused as a paper command even outside any guard.
  EXPECT_FALSE(window_->doPaperCmd(cmdFlipTBEx, false));
  {
    // The render run mode lasts only for this scope; under it every command here is refused.
    const ScopedRunMode render(RunMode::kRender);
    EXPECT_FALSE(window_->doPaperCmd(cmdFlipTB, false));
    EXPECT_FALSE(window_->doLayerCmd(cmdFlipTB));
    EXPECT_FALSE(window_->doSelectFill(0, kBlue, true, true));
    EXPECT_FALSE(window_->doSelectExpand());
  }
  // In network mode the document commands wait; the layer's run.
  paper().SetPaperMode(PM_NETWORK);
  EXPECT_FALSE(window_->doPaperCmd(cmdFlipTB, false));
  // The refused network-mode paper command records nothing and leaves the paper unmodified.
  EXPECT_EQ(RecordLength(), length);
  EXPECT_FALSE(paper().Modified());
  EXPECT_TRUE(window_->doLayerCmd(cmdFlipTB));
}

TEST_F(PaperCmds, QuarterTurnKeepsTheNewModelsHistoryAndRunsUnderTheOldModel) {
  // The new model keeps the turn in its history.
  ASSERT_TRUE(paper().isUsingNewUndo());
  ASSERT_TRUE(window_->doPaperCmd(cmdRot90, false));
  EXPECT_TRUE(paper().CanLayerUndo(0));

  // The old model: the turn runs, and no layer is left with a record to
  // step back over it.
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr1));
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr2));
  ASSERT_FALSE(paper().isUsingNewUndo());
  EXPECT_TRUE(window_->doPaperCmd(cmdRot90, false));
  // Two quarter turns: 100 x 80 became 80 x 100 at the first, and back to 100 wide at this one.
  EXPECT_EQ(paper().PaperSize().x, 100);
  for (int32_t i = 0; i < paper().getLayerCount(); ++i) EXPECT_FALSE(paper().CanLayerUndo(i));
}

// ---------------------------------------------------------------------------
// Canvas size and resolution

TEST_F(PaperCmds, CanvasResizeKeepsTheViewsCentre) {
  // The view scrolled off the paper's centre.
  window_->View().HorzScrollBarScroll(window_->View().HorzScrollBar().Position + 17);
  // Scrolled 17 right and 9 up so the view's centre is off the paper's centre at x 50.
  window_->View().VertScrollBarScroll(window_->View().VertScrollBar().Position - 9);
  const TPoint before = window_->View().Geometry().GetViewCenterPaperPos();
  ASSERT_NE(before.x, 50);

  // The paper grows by 40 x 30 about its centre: the content moves by
  // half of it, and the view with it.
  dialogs_.size = TImageSizeValue{140, 110, 4};
  ASSERT_TRUE(window_->resizePaper());
  // The dialog is offered the current 100 x 80 and anchor 4, the centre of the 3 x 3 anchor grid.
  EXPECT_EQ(dialogs_.shownSize.Width, 100);
  EXPECT_EQ(dialogs_.shownSize.Height, 80);
  EXPECT_EQ(dialogs_.shownSize.Anchor, 4);
  const TPoint after = window_->View().Geometry().GetViewCenterPaperPos();
  // Growing 100 to 140 about the centre shifts content by 40 / 2 = 20, and 80 to 110 by 30 / 2 =
  // 15; a tolerance of 1 allows for rounding.
  EXPECT_NEAR(after.x, before.x + 20, 1);
  EXPECT_NEAR(after.y, before.y + 15, 1);
  EXPECT_EQ(paper().PaperSize().x, 140);
  EXPECT_TRUE(paper().Modified());
  ASSERT_FALSE(screen_.merges.empty());
  EXPECT_TRUE(screen_.listFlags.back());
}

TEST_F(PaperCmds, CanvasResizeAnchors) {
  // The red box's top-left corner (10, 8) after growing to 120 x 100 from
  // each anchor button, numbered row by row.
  const struct {
    int32_t anchor;
    int32_t x, y;
  } cases[] = {
      {0, 10, 8},  {1, 20, 8},  {2, 30, 8},  {3, 10, 18}, {4, 20, 18},
      {5, 30, 18}, {6, 10, 28}, {7, 20, 28}, {8, 30, 28},
  };
  // Growth is 20 x 20; the anchor's column shifts x by 0, 10 or 20 and its row shifts y by the
  // same, so anchor 5 (row 1, column 2) gives (10 + 20, 8 + 10) = (30, 18).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    TearDown();
    SetUp();
    dialogs_.size = TImageSizeValue{120, 100, c.anchor};
    ASSERT_TRUE(window_->resizePaper());
    EXPECT_EQ(LayerPixel(0, c.x, c.y), kRed);
    // The pixel diagonally before the corner is not red, so the box starts exactly at the expected
    // point.
    EXPECT_NE(LayerPixel(0, c.x - 1, c.y - 1), kRed);
  }
}

TEST_F(PaperCmds, CanvasResizeCancelledOrOutOfRangeChangesNothing) {
  const uint32_t length = RecordLength();
  // No size set, so the dialog answers cancelled.
  EXPECT_FALSE(window_->resizePaper());  // cancelled
  // Anchors 9 and -1 lie outside the 0 to 8 grid, and a width of 0 is refused too.
  for (const TImageSizeValue& v : {TImageSizeValue{120, 100, 9}, TImageSizeValue{120, 100, -1},
                                   TImageSizeValue{0, 100, 4}}) {
    dialogs_.size = v;
    EXPECT_FALSE(window_->resizePaper());
  }
  EXPECT_EQ(RecordLength(), length);
  EXPECT_EQ(paper().PaperSize().x, 100);
  EXPECT_FALSE(paper().Modified());
}

TEST_F(PaperCmds, ResolutionValueAloneRecordsNothing) {
  const uint32_t length = RecordLength();
  // Same 100 x 80 pixels at a new dpi: only the dpi changes, with nothing recorded, no modified
  // flag and no merge.
  dialogs_.reso = TResolutionValue{100, 80, 300};
  ASSERT_TRUE(window_->changeReso());
  EXPECT_EQ(dialogs_.shownReso.Dpi, 72);
  EXPECT_EQ(paper().PaperDPI(), 300);
  EXPECT_EQ(RecordLength(), length);
  EXPECT_FALSE(paper().Modified());
  EXPECT_TRUE(screen_.merges.empty());

  // A new pixel size resamples the paper, which is recorded and marks it modified.
  dialogs_.reso = TResolutionValue{50, 40, 300};
  ASSERT_TRUE(window_->changeReso());
  EXPECT_EQ(paper().PaperSize().x, 50);
  EXPECT_GT(RecordLength(), length);
  EXPECT_TRUE(paper().Modified());

  dialogs_.reso.reset();
  EXPECT_FALSE(window_->changeReso());
}

// ---------------------------------------------------------------------------
// The selection

TEST_F(PaperCmds, SelectingFromASetsBeginMarkerSelectsNothingButRefreshes) {
  TFlowImage& f = paper().FlowImage();
  // Grouping layer 1 into a set adds begin and end marker layers; the loop finds their indices.
  ASSERT_TRUE(paper().eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "set", {1}, true));
  int32_t begin = -1, end = -1;
  for (int32_t i = 0; i < paper().getLayerCount(); ++i) {
    if (paper().getLayerData(i)->LayerType() == ltSetBegin) begin = i;
    if (paper().getLayerData(i)->LayerType() == ltSetEnd) end = i;
  }
  ASSERT_GE(begin, 0);
  ASSERT_GE(end, 0);
  (void)f;
  const uint32_t length = RecordLength();
  const int32_t masks = paper().__getMaskMngr()->getMaskCount();
  screen_.repaints = 0;
  // The begin marker selects nothing and records nothing, yet the screen repaints once and the
  // mask view is refreshed once.
  EXPECT_FALSE(window_->doSelectLayerOpacity(begin, false));
  EXPECT_EQ(RecordLength(), length);
  EXPECT_EQ(paper().__getMaskMngr()->getMaskCount(), masks);
  EXPECT_EQ(screen_.repaints, 1);
  EXPECT_EQ(dialogs_.maskViews, 1);

  // The end marker selects the set's members; an index outside the stack
  // nothing, without a refresh.
  EXPECT_TRUE(window_->doSelectLayerOpacity(end, false));
  EXPECT_EQ(dialogs_.maskViews, 2);
  // Indices equal to the layer count or negative are refused without a mask view refresh.
  EXPECT_FALSE(window_->doSelectLayerOpacity(paper().getLayerCount(), false));
  EXPECT_FALSE(window_->doSelectLayerOpacity(-1, false));
  EXPECT_EQ(dialogs_.maskViews, 2);
}

TEST_F(PaperCmds, DeleteWithSelectionNeedsAnEnabledMaskImage) {
  // With the rectangle selected on an enabled mask, deleting inside the selection is allowed.
  EXPECT_TRUE(window_->canDeleteWithSelect());
  ASSERT_TRUE(window_->doSelectDelete(0, true));
  EXPECT_EQ(LayerPixel(0, 50, 40), 0u) << "cleared inside";
  EXPECT_EQ(LayerPixel(0, 12, 10), kRed) << "kept outside";
  EXPECT_TRUE(paper().Modified());

  ASSERT_TRUE(window_->doDeselectAll());
  // After deselecting, the delete is neither offered nor run.
  EXPECT_FALSE(window_->canDeleteWithSelect());
  EXPECT_FALSE(window_->doSelectDelete(0, true));
}

TEST_F(PaperCmds, SelectionAmountDialogsStartAtOneAndCancelChangesNothing) {
  const uint32_t length = RecordLength();
  EXPECT_FALSE(window_->doSelectExpand());
  // The amount dialog is offered 1, and the cancelled contract that follows records nothing
  // either.
  EXPECT_EQ(dialogs_.shownAmount, 1);
  EXPECT_FALSE(window_->doSelectContract());
  EXPECT_EQ(RecordLength(), length);
}

TEST_F(PaperCmds, MaskPropertiesRenameMoveAndCrop) {
  CMaskData* mask = paper().getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  const TPoint pos = mask->viewPos;

  // Cancelled: nothing.
  EXPECT_FALSE(window_->DoMaskInfoWin());
  // The dialog is offered the mask's current position, crop off, the mask image and the layer's
  // 100 x 80 size.
  EXPECT_EQ(dialogs_.shownMask.X, pos.x);
  EXPECT_EQ(dialogs_.shownMask.Y, pos.y);
  EXPECT_FALSE(dialogs_.shownMask.Crop);
  EXPECT_TRUE(dialogs_.shownMaskImage);
  EXPECT_EQ(dialogs_.shownLayerSize.x, 100);
  EXPECT_EQ(dialogs_.shownLayerSize.y, 80);

  // Unchanged values: nothing recorded, not modified.
  const uint32_t length = RecordLength();
  // Answering with the offered values changes nothing, and the command returns false.
  dialogs_.mask = dialogs_.shownMask;
  EXPECT_FALSE(window_->DoMaskInfoWin());
  EXPECT_EQ(RecordLength(), length);
  EXPECT_FALSE(paper().Modified());

  // A name longer than the document keeps is cut.
  TMaskOptionValue v = dialogs_.shownMask;
  // A 32770-character name is cut to 32766 characters, as checked below, while the move is
  // applied.
  v.Name = std::string(32770, 'a');
  v.X = pos.x - 6;
  v.Y = pos.y + 4;
  dialogs_.mask = v;
  EXPECT_TRUE(window_->DoMaskInfoWin());
  mask = paper().getActiveMaskData();
  EXPECT_EQ(mask->Caption().size(), 32766u);
  EXPECT_EQ(mask->viewPos.x, pos.x - 6);
  EXPECT_EQ(mask->viewPos.y, pos.y + 4);
  EXPECT_TRUE(paper().Modified());
}

// ---------------------------------------------------------------------------
// The keys

TEST_F(PaperCmds, SelectionKeys) {
  TStroke& stroke = *GetAppShell().GetStroke();
  // Draw colour blue and background green give the fills in the table their expected colours.
  stroke.SetDrawColor(kBlue);
  stroke.m_bgCol = kGreen;
  struct Case {
    uint16_t command;
    bool render;       // the guard refuses
    bool deselected;   // no selection
    bool handled;
    Cardinal inside;   // the bottom layer at (50, 40), in the selection
    Cardinal outside;  // at (12, 10), outside it
  };
  // Command 54 fills the selection with the draw colour, 62 and 1330 with the background colour,
  // and 55 clears it; with nothing selected 55 clears the whole layer, and refused keys leave the
  // bottom layer's white at (50, 40).
  const Case cases[] = {
      {54, false, false, true, kBlue, kRed},    {62, false, false, true, kGreen, kRed},
      {1330, false, false, true, kGreen, kRed}, {55, false, false, true, 0, kRed},
      {55, false, true, true, 0, 0},            {54, true, false, false, 0xFFFFFF, kRed},
      {1330, true, false, false, 0xFFFFFF, kRed}, {55, true, false, false, 0xFFFFFF, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << (c.render ? " refused" : ""));
    TearDown();
    SetUp();
    if (c.deselected) {
      ASSERT_TRUE(window_->doDeselectAll());
    }
    main_.command = c.command;
    const uint32_t length = RecordLength();
    {
      // The run mode applies only to the key press, so the fixture's setup ran in its normal mode.
      const ScopedRunMode mode(c.render ? RunMode::kRender : RunMode::kWindow);
      // The key Q with no modifiers runs whatever command main_ binds to it; handled keys are the
      // recorded ones.
      EXPECT_EQ(window_->Input().checkKeyboardAccelarator('Q', 0), c.handled);
    }
    EXPECT_EQ(LayerPixel(0, 50, 40), c.inside);
    EXPECT_EQ(LayerPixel(0, 12, 10), c.outside);
    EXPECT_EQ(RecordLength() > length, c.handled);
  }
}

// ---------------------------------------------------------------------------

// Without an installed dialog the canvas-size and resolution commands are
// cancelled; an installed one is asked with the document's values.
TEST(PaperCmdsSizeDialogs, UninstalledAnswerCancelledInstalledAsked) {
  // The host used when none is installed answers both size dialogs cancelled.
  IPaperCommandHost& host = NoPaperCommandHost();
  TImageSizeValue size;
  TResolutionValue reso;
  EXPECT_FALSE(host.ExecuteImageSizeDialog(size, 72));
  EXPECT_FALSE(host.ExecuteResolutionDialog(reso));
  SRenderSettings settings;
  TDrawWindow w(settings);
  TPaper& p = *w.paper();
  // A window with no command host installed, on a 20 x 10 document at 96 dpi; its size commands
  // are cancelled.
  ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 20, 10, 96, false, false));
  EXPECT_FALSE(w.resizePaper());
  EXPECT_FALSE(w.changeReso());

  // Static so the capture-free lambdas below can record what they were asked.
  static TImageSizeValue asked;
  static int32_t askedDpi = 0;
  TSizeDialogProcs procs;
  procs.ImageSize = [](TImageSizeValue& AValue, int32_t ADpi) {
    asked = AValue;
    askedDpi = ADpi;
    AValue.Width = 30;
    AValue.Anchor = 0;
    return true;
  };
  procs.Resolution = [](TResolutionValue& AValue) {
    AValue.Dpi = 300;
    return true;
  };
  // SetSizeDialogs returns the hooks it replaces, which are put back after the two commands so
  // later tests see the old hooks.
  const TSizeDialogProcs before = SetSizeDialogs(procs);
  EXPECT_TRUE(w.resizePaper());
  EXPECT_TRUE(w.changeReso());
  (void)SetSizeDialogs(before);
  // The hook was offered the document's 20 x 10, anchor 4 and its 96 dpi.
  EXPECT_EQ(asked.Width, 20);
  EXPECT_EQ(asked.Height, 10);
  EXPECT_EQ(asked.Anchor, 4);
  EXPECT_EQ(askedDpi, 96);
  // The hook changed only the width, so 20 x 10 became 30 x 10, anchored at the top-left.
  EXPECT_EQ(p.PaperSize().x, 30);
  EXPECT_EQ(p.PaperSize().y, 10);
  EXPECT_EQ(p.PaperDPI(), 300);
  // Once the hooks are restored, the uninstalled host still answers cancelled.
  EXPECT_FALSE(NoPaperCommandHost().ExecuteImageSizeDialog(size, 72));
}

// Without the application's dialogs (render runs, headless tests) the
// selection amount and mask properties dialogs answer cancelled.
TEST(PaperCmdsDialogs, UninstalledHooksAnswerCancelled) {
  IPaperCommandHost& host = NoPaperCommandHost();
  TMaskOptionValue mask;
  int32_t amount = 1;
  EXPECT_FALSE(host.ExecuteSelectExpandDialog(amount));
  EXPECT_FALSE(host.ExecuteSelectContractDialog(amount));
  EXPECT_FALSE(host.ExecuteMaskOptionDialog(mask, nullptr, sSize{1, 1}));
  // A cancelled dialog leaves the amount it was given unchanged.
  EXPECT_EQ(amount, 1);

  // A window without a host: the dialog commands change nothing.
  SRenderSettings settings;
  TDrawWindow w(settings);
  TPaper& p = *w.paper();
  ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 20, 10, 72, false, false));
  EXPECT_FALSE(w.doSelectExpand());
  EXPECT_FALSE(w.doSelectContract());
  EXPECT_FALSE(w.DoMaskInfoWin());
  // None of the cancelled commands changed the dpi, size or modified flag.
  EXPECT_EQ(p.PaperDPI(), 72);
  EXPECT_EQ(p.PaperSize().x, 20);
  EXPECT_EQ(p.PaperSize().y, 10);
  EXPECT_FALSE(p.Modified());
}

}  // namespace drawWindowPaperCmds_test
