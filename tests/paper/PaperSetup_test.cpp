/*
 * Exercises how a TPaper document is set up. Creation is tested both through the recorded edit
 * path and through LayerCreate, along with paper-size changes across the view levels and the
 * selection store, canvas colour and background display, the caption, memory accounting, and layer
 * creation, copying and grouping. Most tests build either an SPaperFixture, whose installed
 * managers and fixed record clock make recorded packets reproducible, or a bare TPaper sized with
 * changePaperSize. TPaperTestHooks reaches private state to force paint levels, sizes and modes,
 * or to inspect the view image lists. Recorded output is checked through the paper's event manager
 * as packet kind lists, hex dumps or raw stream bytes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/selectMng.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/vtc.h"
#include "main/system/winRecords.h"
#include "support/eventPackets.h"

namespace {

using testsupport::Kinds;
using testsupport::Norm;
using testsupport::Packets;
using testsupport::SPacketDump;
using testsupport::StreamBytes;

// Timestamp the fixture's clock always hands back. The first creation test passes the same value
// to its hand-built pushEventBegin, so the two recorded streams can match byte for byte.
constexpr SYSTEMTIME kStartTime = {2024, 3, 5, 15, 9, 30, 45, 123};

// Record clock installed by the fixture: it ignores the real time, so every begin recorded through
// the fixture carries kStartTime.
void FixedClock(SYSTEMTIME& t) {
  t = kStartTime;
}

// A document with the undo manager its construction gives it, recording.
struct SPaperFixture {
  // The install is EXPECTed rather than ASSERTed. If it fails, construction still finishes and the
  // test then fails on its own checks. The clock is set here so it is already in place before any
  // test calls Create.
  SPaperFixture() {
    EXPECT_TRUE(papersupport::InstallManagers(paper, {.undoMax = -1, .history = 8}));
    paper.SetRecordClock(&FixedClock);
  }
  // pw/ph is the paper size and lw/lh the first layer's image size. With ctp true the canvas
  // colour is hidden. With ltp true the first layer starts transparent (alpha 0); with ltp false
  // it is opaque. The file name and the DPI of 350 are fixed.
  bool Create(int32_t pw, int32_t ph, int32_t lw, int32_t lh, bool ctp, bool ltp) {
    return paper.eventEditCreate("/pictures/cat.qvs", paper.FlowImage(), pw, ph, lw, lh, 350, ctp,
                                 ltp);
  }
  // Owned by value, so the paper and its managers are destroyed with the fixture.
  TPaper paper;
};

// An application shell whose preferences a test sets.
class CTestShell final : public IAppShell {
 public:
  // Installs itself as the application shell and keeps whatever shell SetAppShell returned, so the
  // destructor can put it back. Shells must therefore be destroyed in reverse order of creation.
  CTestShell() : previous_(SetAppShell(this)) {}
  ~CTestShell() override { SetAppShell(previous_); }
  // Copying is deleted so that only one object restores the previous shell.
  CTestShell(const CTestShell&) = delete;
  CTestShell& operator=(const CTestShell&) = delete;

  // Every tool accessor returns null. Tests that read the shell's stroke (the first creation test)
  // must run without this shell installed.
  TStroke* GetStroke() const override { return nullptr; }
  CPenRender* GetPenRender() const override { return nullptr; }
  CPenRender5* GetPenRender5() const override { return nullptr; }
  CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  CToneMngr* GetMainToneMngr() const override { return nullptr; }
  ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  int32_t undoMax() const override { return 100; }
  // Reads the public fullPath flag, which the caption test changes case by case.
  bool titleFullpath() const override { return fullPath; }
  int32_t documentWindowCounter() const override { return 0; }

  bool fullPath = false;

 private:
  IAppShell* previous_;
};

// A null image reports -1 x -1, so size expectations fail with a value instead of dereferencing.
sSize ImageSize(const TMTC* image) {
  return image == nullptr ? sSize{-1, -1} : sSize{image->Width(), image->Height()};
}

// ---------------------------------------------------------------------------
// Creation

TEST(PaperSetup, CreatingAPaperRecordsTheCreationThenTheBasicStatesAndTheBegin) {
  SPaperFixture f;
  ASSERT_TRUE(f.Create(640, 480, 640, 480, /*ctp=*/true, /*ltp=*/false));
  // The fixture's recorder. Every kind and packet check below reads from stream position 0 up to
  // its current length.
  const CEventMngr& m = *f.paper.__getEventMngr();

  // Expected order: the recorder's start packet, the creation, the run of basic-state packets,
  // then the begin packets.
  EXPECT_EQ(Kinds(m, 0, m.getCurLength()),
            (std::vector<std::string>{"0,0", "2,8", "0,1", "0,2", "0,3", "0,4", "0,5", "0,8",
                                      "0,12", "1,17", "2,254"}));
  const std::vector<SPacketDump> pkts = Packets(m, 0, m.getCurLength());
  EXPECT_EQ(pkts[0].hex, Norm("00 00 | 05 00 09 02 00 00 00 00 00 00 00 00"));
  // The hidden canvas and the opaque layer put 0 and 255 at offsets 20, 21.
  EXPECT_EQ(pkts[1].hex, Norm("02 08 | 80 02 00 00 E0 01 00 00 80 02 00 00 E0 01 00 00 "
                              "5E 01 00 00 | 00 FF | 01 00 | 00 00 00 00"));
  EXPECT_EQ(pkts[9].hex,
            Norm("01 11 | 10 00 00 00 | E8 07 03 00 05 00 0F 00 09 00 1E 00 2D 00 7B 00"));
  EXPECT_EQ(pkts[10].hex, Norm("02 FE"));
  // The creation and the begin are two committed events.
  EXPECT_EQ(m.getEventCnt(), 2u);
  // The top committed position equals the current length, so nothing recorded lies past the last
  // committed event.
  EXPECT_EQ(m.getTopEventPos(), m.getCurLength());

  // The basic states are the document's: the writers given them by hand
  // write the same stream.
  SEvBasicState st;
  // Fields are filled by hand to match a 640 x 480 paper created with ctp true: white paper
  // colour, hidden, with layer and mask 0 active.
  st.layerBindVersion = f.paper.LayerBindVersion();
  st.paperColor.all = 0x00FFFFFF;
  st.paperColorHidden = true;
  // This depends on the default shell having a stroke. CTestShell returns null here, so this test
  // must not run while one is installed.
  st.bgColor.all = GetAppShell().GetStroke()->m_bgCol;  // the headless shell's stroke
  // The gradient's second point is the paper width shifted left 16, the same form getGradationFX
  // reports in the next test (300 << 16 for a 300-wide paper).
  st.gradPos1 = sFXPos{640 << 16, 0};
  st.gradRepCnt = 1;
  st.activeLayer = 0;
  st.activeMask = 0;
  // A standalone recorder with no owning document. The paper's stream is compared against what
  // this one writes.
  CEventMngr ref(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(ref.startRecording(nullptr, nullptr, 8, 8));
  // The same paper and layer sizes, DPI and flags that f.Create passed to eventEditCreate.
  ASSERT_TRUE(ref.pushEventCreatePaperEx(640, 480, 640, 480, 350, true, false, 1));
  ASSERT_TRUE(ref.pushEventBegin(st, kStartTime));
  // Byte-for-byte equality ties eventEditCreate to the plain writer calls. It holds only because
  // both streams used kStartTime.
  EXPECT_EQ(StreamBytes(m, 0, m.getCurLength()), StreamBytes(ref, 0, ref.getCurLength()));
}

TEST(PaperSetup, CreatingAPaperSetsItUpReadyWithTheFirstLayerActive) {
  SPaperFixture f;
  struct SSeen {
    int calls = 0;
    bool value = false;
  } seen;
  // The context pointer comes back unchanged. Exactly one call carrying true shows that creation
  // switches the paper to ready once.
  f.paper.SetOnChangeReadyState(
      [](TPaper&, bool AReady, void* AContext) {
        auto* s = static_cast<SSeen*>(AContext);
        ++s->calls;
        s->value = AReady;
      },
      &seen);
  // A 300 x 200 paper with a smaller 120 x 80 layer image. ctp false keeps the canvas colour
  // shown, and ltp true makes the layer transparent.
  ASSERT_TRUE(f.Create(300, 200, 120, 80, /*ctp=*/false, /*ltp=*/true));
  TPaper& p = f.paper;

  EXPECT_TRUE(p.Ready());
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.value);
  EXPECT_EQ(p.Filename(), "/pictures/cat.qvs");
  EXPECT_EQ(p.PaperDPI(), 350);
  EXPECT_TRUE(p.isVisCanvasColor());
  EXPECT_EQ(p.PaperSize().x, 300);
  EXPECT_EQ(p.PaperSize().y, 200);
  ASSERT_EQ(p.getLayerCount(), 1);
  EXPECT_EQ(p.ActiveLayer(), 0);
  const CLayerData& layer = *p.getLayerData(0);
  EXPECT_EQ(layer.Image()->Width(), 120);
  // The layer's image keeps the requested 120 width, while its view size follows the paper's 300.
  EXPECT_EQ(layer.viewSize.x, 300);
  EXPECT_EQ(layer.Mode(), LM_STD);
  EXPECT_EQ(layer.Opacity(), 255);
  EXPECT_TRUE(layer.Visible());
  EXPECT_EQ(layer.Caption(), p.__getLayerMngr()->makeDefaultCaption(0));
  // The top byte of getColor is the alpha; elsewhere a mask fill of 0x7F turns 0xFF405060 into
  // 0x7F405060.
  EXPECT_EQ(layer.Image()->getColor(5, 5) >> 24, 0u);  // transparent layer
  // The flow image is bound to the first layer.
  EXPECT_EQ(p.FlowImage().ImageType(), fitActiveLayer);
  TPoint g0, g1;
  p.getGradationFX(g0, g1);
  EXPECT_EQ(g1.x, 300 << 16);
  EXPECT_EQ(g1.y, 0);
  // Creation asks for the whole paper to be redrawn: the update rectangle reaches 300 x 200.
  EXPECT_EQ(p.LastUpdateRect().x1, 300);
  EXPECT_EQ(p.LastUpdateRect().y1, 200);
}

TEST(PaperSetup, AtTheOldestLevelTheFirstLayerIsAnOpaqueMultiplyLayerOfThePaperSize) {
  SPaperFixture f;
  // The paint level is forced before Create. At this level the requested 20 x 10 transparent layer
  // comes out paper-sized, multiply and opaque anyway.
  TPaperTestHooks::ActPaintLevel(f.paper) = PAINT_LEVEL_Qr1;
  ASSERT_TRUE(f.Create(100, 70, 20, 10, /*ctp=*/true, /*ltp=*/true));
  const CLayerData& layer = *f.paper.getLayerData(0);
  EXPECT_EQ(layer.Mode(), LM_MUL);
  EXPECT_EQ(layer.Image()->Width(), 100);
  EXPECT_EQ(layer.Image()->Height(), 70);
  EXPECT_EQ(layer.Image()->getColor(0, 0) >> 24, 255u);
  EXPECT_EQ(layer.Image()->getColor(99, 69) >> 24, 255u);
  EXPECT_TRUE(layer.hasUndo());
}

TEST(PaperSetup, AFailedCreationStillLeavesTheWholePaperToRedraw) {
  SPaperFixture f;
  // The old size is set first, so the check below shows a failed creation marks the previous 50 x
  // 40 paper, not the requested one.
  TPaperTestHooks::PaperSize(f.paper) = sSize{50, 40};
  // No view image of 40000 x 40000 pixels can be had.
  EXPECT_FALSE(f.Create(40000, 40000, 40000, 40000, false, false));
  EXPECT_FALSE(f.paper.Ready());
  EXPECT_EQ(f.paper.getLayerCount(), 0);
  EXPECT_EQ(f.paper.LastUpdateRect().x1, 50);
  EXPECT_EQ(f.paper.LastUpdateRect().y1, 40);
  // Nothing beyond the recorder's start was recorded.
  EXPECT_EQ(Kinds(*f.paper.__getEventMngr(), 0, f.paper.__getEventMngr()->getCurLength()),
            (std::vector<std::string>{"0,0"}));
}

TEST(PaperSetup, LayerCreateMakesTheSelectionStoreOfThePaperSize) {
  SPaperFixture f;
  // This is the unrecorded path. The file name is set but the DPI stays 0, unlike Create's 350.
  ASSERT_TRUE(f.paper.LayerCreate("old.tbv", f.paper.FlowImage(), 320, 240));
  const TSelectMng* store = f.paper.Select();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Width(), 320);
  EXPECT_EQ(store->Height(), 240);
  EXPECT_EQ(store->SelectImage()->Width(), 320);
  EXPECT_EQ(store->SelectImage()->Height(), 240);
  EXPECT_EQ(store->ActiveSelect(), 0u);
  // A new store holds no selection: active index 0, disabled.
  EXPECT_TRUE(store->Select().disabled);
  EXPECT_EQ(f.paper.getLayerCount(), 1);
  EXPECT_EQ(f.paper.PaperSize().x, 320);
  EXPECT_TRUE(f.paper.Ready());
  EXPECT_EQ(f.paper.Filename(), "old.tbv");
  EXPECT_EQ(f.paper.PaperDPI(), 0);
  EXPECT_TRUE(f.paper.isVisCanvasColor());
  EXPECT_EQ(f.paper.getLayerData(0)->Image()->getColor(5, 5) >> 24, 0u);
  EXPECT_EQ(f.paper.LastUpdateRect().x1, 320);
  EXPECT_EQ(f.paper.LastUpdateRect().y1, 240);
}

TEST(PaperSetup, LayerCreateWithoutAStoreChangesNothing) {
  // Rejected sizes: zero width, negative height, and one too large to allocate. The traced x value
  // (0, 320, 50000) tells the cases apart.
  for (const sSize bad : {sSize{0, 240}, sSize{320, -1}, sSize{50000, 50000}}) {
    SCOPED_TRACE(bad.x);
    SPaperFixture f;
    // The length is taken first so the check below proves a failed LayerCreate recorded nothing.
    const uint32_t before = f.paper.__getEventMngr()->getCurLength();
    EXPECT_FALSE(f.paper.LayerCreate("old.tbv", f.paper.FlowImage(), bad.x, bad.y));
    EXPECT_EQ(f.paper.Select(), nullptr);
    EXPECT_EQ(f.paper.getLayerCount(), 0);
    EXPECT_EQ(f.paper.PaperSize().x, 0);
    EXPECT_FALSE(f.paper.Ready());
    EXPECT_TRUE(f.paper.Filename().empty());
    EXPECT_EQ(f.paper.__getEventMngr()->getCurLength(), before);
  }
}

// ---------------------------------------------------------------------------
// Paper size

TEST(PaperSetup, ThePaperSizeGivesEveryViewLevelItsHalvedSize) {
  // A bare paper with no recorder or undo manager; changePaperSize works on its own.
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 1001, 1));
  // Each level is the one above halved, rounding up: 1001, (1001+1)/2 = 501, 251, 126, then
  // (126+1)/2 = 63. A height of 1 stays 1 at every level.
  const int32_t widths[] = {1001, 501, 251, 126, 63};
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    SCOPED_TRACE(k);
    // The scratch images as the level's first composite with a set makes them.
    ASSERT_TRUE(TPaperTestHooks::Views(paper).MakeScratch(k));
    for (const TMTC* image : {static_cast<const TMTC*>(paper.GetMergedImage(k)),
                              static_cast<const TMTC*>(TPaperTestHooks::Views(paper).FTmpClippingImageList[k].get()),
                              static_cast<const TMTC*>(TPaperTestHooks::Views(paper).FTmpMergeImageList[k].get())}) {
      EXPECT_EQ(ImageSize(image).x, widths[k]);
      EXPECT_EQ(ImageSize(image).y, 1);
      // New images are white with a zero top byte. Reading the last column proves each image
      // covers the full width.
      EXPECT_EQ(image->getColor(widths[k] - 1, 0), 0x00FFFFFFu);
    }
  }
  // The level-0 scratch clipping image is also reachable through the single pointer, and it is the
  // same object.
  EXPECT_EQ(TPaperTestHooks::Views(paper).FTmpClippingImage, TPaperTestHooks::Views(paper).FTmpClippingImageList[0].get());
  EXPECT_EQ(paper.__getLayerMngr()->PaperSize().x, 1001);
}

// The mask list shows each mask's thumbnail in the shape of the paper.
TEST(PaperSetup, ChangingThePaperSizeReshapesEveryMaskThumbnail) {
  // This document starts with one mask; after inserting a second, both thumbnails are checked.
  const auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  ASSERT_GE(paper->__getMaskMngr()->insertMask(1), 0);
  ASSERT_EQ(paper->__getMaskMngr()->getMaskCount(), 2);
  for (const sSize size : {sSize{100, 50}, sSize{50, 100}}) {
    SCOPED_TRACE(size.x);
    ASSERT_TRUE(paper->changePaperSize(paper->FlowImage(), size.x, size.y));
    for (int32_t i = 0; i < 2; ++i) {
      const TTC& preview = paper->__getMaskMngr()->getMask(i)->Preview();
      // Because the larger side is always 100, max * side / 100 gives the fitted shape. At 100 x
      // 50 the width gets the full maximum and the height half; at 50 x 100 it is the reverse.
      EXPECT_EQ(preview.Width(), kMaskListPreviewMax * size.x / 100);
      EXPECT_EQ(preview.Height(), kMaskListPreviewMax * size.y / 100);
    }
  }
}

// The resize goes ahead only once the merge thread says it is idle.
TEST(PaperSetup, ChangingThePaperSizeWaitsForTheMergeThreadToBeIdle) {
  SPaperFixture f;
  ASSERT_EQ(f.paper.__getEventMngr()->getStatus(), esRecording);
  // Resetting the event makes the merge thread look busy. The helper sets released before Set, so
  // the resize could only see released false if it returned before the event was signalled.
  TPaperTestHooks::Views(f.paper).FThreadUpdateEvent->Reset();
  std::atomic<bool> released{false};
  std::thread mergeThread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    released = true;
    TPaperTestHooks::Views(f.paper).FThreadUpdateEvent->Set();
  });
  EXPECT_TRUE(f.paper.changePaperSize(f.paper.FlowImage(), 16, 8));
  EXPECT_TRUE(released.load());
  EXPECT_EQ(f.paper.PaperSize().x, 16);
  // Joined before the fixture goes out of scope, because the thread refers to f.
  mergeThread.join();
}

// A paper whose view image cannot be had keeps every image, and its size,
// as they were: no mixture of old and new sizes.
TEST(PaperSetup, APaperSizeThatCannotBeHadChangesNothing) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 64, 48));
  // The level-0 view image's address is kept: a failed resize must leave the same object, not just
  // an image of the same size.
  const TTC* view0 = TPaperTestHooks::Views(paper).FMergedImageList[0].get();
  // Too large to allocate, zero width, and negative height, tried one after another on the same
  // paper.
  for (const sSize bad : {sSize{30000, 30000}, sSize{0, 10}, sSize{10, -1}}) {
    SCOPED_TRACE(bad.x);
    EXPECT_FALSE(paper.changePaperSize(paper.FlowImage(), bad.x, bad.y));
    EXPECT_EQ(paper.PaperSize().x, 64);
    EXPECT_EQ(paper.__getLayerMngr()->PaperSize().x, 64);
    EXPECT_EQ(TPaperTestHooks::Views(paper).FMergedImageList[0].get(), view0);
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
      // 64 and 48 halve exactly at every level (64, 32, 16, 8, 4 and 48, 24, 12, 6, 3), so no
      // rounding enters these checks.
      EXPECT_EQ(ImageSize(TPaperTestHooks::Views(paper).FMergedImageList[k].get()).x, 64 >> k);
      ASSERT_TRUE(TPaperTestHooks::Views(paper).MakeScratch(k));
      EXPECT_EQ(ImageSize(TPaperTestHooks::Views(paper).FTmpClippingImageList[k].get()).x, 64 >> k);
      EXPECT_EQ(ImageSize(TPaperTestHooks::Views(paper).FTmpMergeImageList[k].get()).y, 48 >> k);
    }
  }
}

TEST(PaperSetup, ThePaperSizeResizesTheSelectionStoreOrNothing) {
  SPaperFixture f;
  ASSERT_TRUE(f.paper.LayerCreate("old.tbv", f.paper.FlowImage(), 64, 48));
  TSelectMng* store = f.paper.Select();
  // Selecting everything first shows what the resize does to it: a successful resize leaves the
  // selection disabled in the same store object.
  ASSERT_TRUE(store->EventSelectAll(0));
  ASSERT_TRUE(f.paper.changePaperSize(f.paper.FlowImage(), 100, 30));
  EXPECT_EQ(f.paper.Select(), store);
  EXPECT_EQ(store->Width(), 100);
  EXPECT_EQ(store->SelectImage()->Width(), 100);
  EXPECT_EQ(store->SelectImage()->Height(), 30);
  EXPECT_TRUE(store->Select().disabled);

  // Selecting again, so the failing resizes must keep this selection, the same channel object and
  // its bottom-right pixel selected.
  ASSERT_TRUE(store->EventSelectAll(0));
  const TChannel* image = store->SelectImage();
  // 50000 x 50000: the store's channel cannot be had; 23200 x 23200: the
  // store's can (one byte a pixel), the view images cannot (four).
  for (const sSize bad : {sSize{50000, 50000}, sSize{23200, 23200}}) {
    SCOPED_TRACE(bad.x);
    EXPECT_FALSE(f.paper.changePaperSize(f.paper.FlowImage(), bad.x, bad.y));
    EXPECT_EQ(f.paper.PaperSize().x, 100);
    EXPECT_EQ(store->Width(), 100);
    EXPECT_EQ(store->SelectImage(), image);
    EXPECT_FALSE(store->Select().disabled);
    EXPECT_TRUE(store->SelectOn(99, 29));
  }
}

// ---------------------------------------------------------------------------
// Paper colour

TEST(PaperSetup, OnlyAWhiteCanvasCanBeHidden) {
  TPaper paper;
  // 0xF0F0F0 is not white, so hiding the canvas is refused in both overloads. The pattern cannot
  // be switched on while the canvas is shown.
  paper.changePaperColor(0xF0F0F0);
  EXPECT_EQ(paper.CanvasColor(), 0xF0F0F0u);
  EXPECT_FALSE(paper.switchVisCanvasColor(false, true, true));
  EXPECT_FALSE(paper.switchVisCanvasColor(false));
  EXPECT_FALSE(paper.switchVisBGPattern(true));
  EXPECT_TRUE(paper.isVisCanvasColor());
  EXPECT_FALSE(paper.isVisBGPattern());
}

TEST(PaperSetup, SwitchingTheCanvasDisplaySaysWhetherSomethingChanged) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 30, 20));
  // The top byte of the colour is not part of it.
  paper.changePaperColor(0xAAFFFFFF);
  // The canvas is already shown, so this changes nothing and reports false; the update rectangle
  // keeps its zero width.
  EXPECT_FALSE(paper.switchVisCanvasColor(true, false, true));
  EXPECT_EQ(paper.LastUpdateRect().x1, 0);

  // 0xAAFFFFFF counts as white here, so hiding is allowed and marks the whole 30 x 20 paper for
  // redraw.
  EXPECT_TRUE(paper.switchVisCanvasColor(false));
  EXPECT_FALSE(paper.isVisCanvasColor());
  EXPECT_FALSE(paper.isVisBGPattern());
  EXPECT_EQ(paper.LastUpdateRect().x1, 30);
  EXPECT_EQ(paper.LastUpdateRect().y1, 20);

  EXPECT_TRUE(paper.switchVisBGPattern(true));
  EXPECT_FALSE(paper.isVisCanvasColor());
  EXPECT_TRUE(paper.isVisBGPattern());
  // Asking for a pattern that is already shown reports false.
  EXPECT_FALSE(paper.switchVisBGPattern(true));
}

TEST(PaperSetup, SwitchingTheCanvasDisplayRecompositesOnlyWhenAsked) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 8, 8));
  // A marker colour in the level-0 view. With AUpdate false it survives; with AUpdate true the
  // view is recomposed to white, because the canvas is shown and there are no layers.
  TPaperTestHooks::Views(paper).FMergedImageList[0]->PixelFill(0xFF123456);
  ASSERT_TRUE(paper.switchVisCanvasColor(false, true, /*AUpdate=*/false));
  EXPECT_EQ(TPaperTestHooks::Views(paper).FMergedImageList[0]->getColor(3, 3), 0xFF123456u);
  ASSERT_TRUE(paper.switchVisCanvasColor(true, false, /*AUpdate=*/true));
  EXPECT_EQ(TPaperTestHooks::Views(paper).FMergedImageList[0]->getColor(3, 3), 0xFFFFFFFFu);
}

TEST(PaperSetup, ARecordedPaperColourWritesItsPacketAndTheColourChanges) {
  SPaperFixture f;
  TPaperTestHooks::PaperSize(f.paper) = sSize{10, 12};
  const uint32_t before = f.paper.__getEventMngr()->getCurLength();
  // With the record flag set, the colour changes, the update rectangle takes the hook-set 10 x 12
  // size, and a packet is appended.
  EXPECT_TRUE(f.paper.EventEditPC(0x00FFEEDD, true));
  EXPECT_EQ(f.paper.CanvasColor(), 0x00FFEEDDu);
  EXPECT_EQ(f.paper.LastUpdateRect().x1, 10);
  EXPECT_EQ(f.paper.LastUpdateRect().y1, 12);
  const std::vector<SPacketDump> pkts =
      Packets(*f.paper.__getEventMngr(), before, f.paper.__getEventMngr()->getCurLength());
  ASSERT_FALSE(pkts.empty());
  EXPECT_EQ(pkts.back().hex, Norm("02 01 | DD EE FF 00"));

  // The document undo refuses a value record until its builders are
  // installed; the colour changes all the same.
  papersupport::InstallUndoMngr(f.paper, 10, /*AHandler=*/false);
  EXPECT_TRUE(f.paper.EventEditPC(0x00FFFFFF, true));
  EXPECT_EQ(f.paper.CanvasColor(), 0x00FFFFFFu);
  EXPECT_EQ(f.paper.__getUndoMngr()->getUndoCnt(), 0);

  // Without the record flag: the same change, nothing recorded.
  const uint32_t after = f.paper.__getEventMngr()->getCurLength();
  EXPECT_TRUE(f.paper.EventEditPC(0x00102030, false));
  EXPECT_EQ(f.paper.CanvasColor(), 0x00102030u);
  EXPECT_EQ(f.paper.__getEventMngr()->getCurLength(), after);
}

// ---------------------------------------------------------------------------
// The transparent background and the preview

TEST(PaperSetup, TheTransparentBackgroundIsACheckerboardOfEightPixelCells) {
  TPaper paper;
  // A 24 x 16 image of white with zero alpha. The first call leaves it untouched because the
  // canvas is still shown.
  TMTC image(24, 16);
  image.PixelFill(0x00FFFFFF);
  sRect r{{{0, 0, 24, 16}}};
  // Shown canvas: nothing happens.
  EXPECT_FALSE(paper.fillTransparentBackground(image, r, TPoint{0, 0}));
  EXPECT_EQ(image.getColor(0, 0), 0x00FFFFFFu);

  // The hooks hide the canvas and turn on the pattern without going through the switch methods.
  TPaperTestHooks::VisCanvasCol(paper) = false;
  TPaperTestHooks::VisBGPat(paper) = true;
  EXPECT_TRUE(paper.fillTransparentBackground(image, r, TPoint{0, 0}));
  const struct {
    int32_t x, y;
    Cardinal rgb;
  } cells[] = {{0, 0, 0xE0E0E0}, {7, 7, 0xE0E0E0}, {8, 0, 0xC8C8C8},  {15, 7, 0xC8C8C8},
               {0, 8, 0xC8C8C8}, {8, 8, 0xE0E0E0}, {16, 0, 0xE0E0E0}, {23, 15, 0xC8C8C8}};
  // Cells alternate from the origin: the cell at (x/8, y/8) is E0E0E0 when x/8 + y/8 is even, and
  // C8C8C8 when odd. For example, (23,15) gives 2 + 1 = 3, odd, so C8C8C8.
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(image.getColor(c.x, c.y) & 0xFFFFFF, c.rgb);
  }

  // Without the pattern, plain white under a half-transparent black pixel.
  TPaperTestHooks::VisBGPat(paper) = false;
  // Half-transparent black over the plain white background. Only the 1 x 1 rectangle is filled, so
  // the blend lands between 0x70 and 0x80 at (0,0) while (1,0) keeps its raw value.
  image.PixelFill(0x80000000);
  sRect one{{{0, 0, 1, 1}}};
  EXPECT_TRUE(paper.fillTransparentBackground(image, one, TPoint{0, 0}));
  const Cardinal mixed = image.getColor(0, 0) & 0xFF;
  EXPECT_GT(mixed, 0x70u);
  EXPECT_LT(mixed, 0x80u);
  EXPECT_EQ(image.getColor(1, 0), 0x80000000u);
}

TEST(PaperSetup, ThePreviewIsReducedFromTheSmallestViewLevelWideEnough) {
  TPaper paper;
  // A 64-wide paper gives levels of 64, 32, 16, 8 and 4. Level 3, at 8 wide, is narrower than the
  // 10-wide preview, so level 2 is the source. Level 0 is painted black so a preview taken from it
  // would fail.
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 64, 64));
  // Level 2 (16 x 16) is the smallest at least as wide as a 10 x 10 preview.
  // Written as its readers see it: a reduced level is made when read.
  paper.GetMergedImage(2)->PixelFill(0xFF336699);
  paper.GetMergedImage(0)->PixelFill(0xFF000000);
  // The preview target is replaced and cleared so its colour can only come from makePreviewImage.
  TPaperTestHooks::Views(paper).m_preview = std::make_unique<TMTC>(10, 10);
  TPaperTestHooks::Views(paper).m_preview->PixelFill(0);
  paper.makePreviewImage(sBox{{{0, 0, 10, 10}}});
  EXPECT_EQ(TPaperTestHooks::Views(paper).m_preview->getColor(5, 5), 0xFF336699u);
}

// ---------------------------------------------------------------------------
// Caption

TEST(PaperSetup, TheCaptionNamesTheFileAndItsMode) {
  // Declared before the paper so the paper is destroyed first and the shell restores the previous
  // one afterwards.
  CTestShell shell;
  TPaper paper;
  TPaperTestHooks::FileName(paper) = "/home/me/cat.qvs";
  // Locking adds the lock word in parentheses, and the network mode adds its word before that.
  // With network mode and no lock, the empty slot leaves two spaces. The shutdown mode adds
  // nothing.
  const struct {
    TPaperMode mode;
    bool locked;
    bool fullPath;
    const char* caption;
  } cases[] = {
      {.mode = PM_NORMAL, .locked = false, .fullPath = false, .caption = "cat.qvs"},
      {.mode = PM_NORMAL, .locked = false, .fullPath = true, .caption = "/home/me/cat.qvs"},
      {.mode = PM_NORMAL, .locked = true, .fullPath = false, .caption = "cat.qvs( 保護 )"},
      {.mode = PM_NETWORK,
       .locked = true,
       .fullPath = false,
       .caption = "cat.qvs( ネットワーク 保護 )"},
      {.mode = PM_NETWORK,
       .locked = false,
       .fullPath = true,
       .caption = "/home/me/cat.qvs( ネットワーク  )"},
      {.mode = PM_SHUTDOWN, .locked = false, .fullPath = false, .caption = "cat.qvs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TPaperTestHooks::PaperMode(paper) = c.mode;
    paper.SetLockedMode(c.locked);
    shell.fullPath = c.fullPath;
    EXPECT_EQ(paper.GetCaption(), c.caption);
  }
}

// ---------------------------------------------------------------------------
// Memory

TEST(PaperSetup, UsedMemoryCountsSeventeenBytesAPixelAndAThirdForTheReducedLevels) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 1000, 1000));
  // Both start at 1, so reading 0 afterwards shows UsedMemory overwrites them rather than adding
  // to them.
  uint64_t layers = 1, undo = 1;
  // 1000 x 1000 at 17 bytes is 17,000,000, plus a third, 5,666,666 after integer division, for the
  // reduced levels.
  EXPECT_EQ(paper.UsedMemory(layers, undo), 17'000'000u + 5'666'666u);
  EXPECT_EQ(layers, 0u);
  EXPECT_EQ(undo, 0u);
}

// 4096 x 4096 pixels, 100 layers, one painted over 100 x 100: the layers
// count only what they hold, the painted tiles and the thumbnails.
TEST(PaperSetup, TheLayersCountOnlyTheirPaintedTiles) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 4096, 4096));
  for (int32_t i = 0; i < 100; ++i)
    ASSERT_EQ(paper.CreateLayer(i, LM_STD, 255, true), i);
  uint64_t layers = 0, undo = 0;
  (void)paper.UsedMemory(layers, undo);
  const uint64_t thumbnails = layers;
  // 100 empty layers hold only their 25 x 25 thumbnails at four bytes each: 250,000 bytes.
  EXPECT_EQ(thumbnails, 100u * 25 * 25 * 4);

  CLayerData& layer = *paper.getLayerData(42);
  sBox painted{{{0, 0, 100, 100}}};
  ASSERT_TRUE(layer.Image()->fillImage(painted, 0xFF102030));
  ASSERT_TRUE(layer.Image()->setAlpha(painted, 255));
  // The reduced levels are refreshed before counting, so the painted edge tiles are present at
  // every level.
  layer.updateMipmapCaches(sBox{{{0, 0, 100, 100}}});
  const uint64_t total = paper.UsedMemory(layers, undo);
  // The 3 x 3 tiles wholly painted are uniform and hold no memory; the 7
  // tiles the painted edge crosses are held at each of the five levels.
  EXPECT_EQ(layers - thumbnails, 7u * (4096 + 1024 + 256 + 64 + 16));
  // The multiplication runs before the division: 16,777,216 x 17 x 4 / 3 gives 380,283,562.
  EXPECT_EQ(total, uint64_t(4096) * 4096 * 17 * 4 / 3 + layers);
  // Informational output only; it does not affect the result.
  std::printf(
      "4096 x 4096, 100 layers, one painted over 100 x 100: layers %llu bytes, "
      "total %llu bytes\n",
      static_cast<unsigned long long>(layers), static_cast<unsigned long long>(total));
}

// ---------------------------------------------------------------------------
// Layers below the event level

TEST(PaperSetup, ANewLayerTakesTheGroupLevelOfTheLayerBelow) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 64, 64));
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 255, true), 0);
  ASSERT_EQ(paper.CreateLayer(1, LM_STD, 255, true), 1);
  paper.getLayerData(0)->setGroupLevel(2);
  paper.getLayerData(1)->setGroupLevel(3);

  // At the bottom: level 0 even though the layer it pushes up is grouped.
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 255, true), 0);
  EXPECT_EQ(paper.getLayerData(0)->getGroupLevel(), 0);
  // Above layer 1 (level 2 now): its level.
  ASSERT_EQ(paper.CreateLayer(2, 40, 30, LM_MUL, 128, false), 2);
  EXPECT_EQ(paper.getLayerData(2)->getGroupLevel(), 2);
  EXPECT_EQ(paper.getLayerData(2)->Opacity(), 128);
  EXPECT_FALSE(paper.getLayerData(2)->Visible());
  // Past the top: the top layer's level, and the layer is appended.
  ASSERT_EQ(paper.CreateLayer(99, 16, 16, LM_STD, ltText, 255, true), 4);
  EXPECT_EQ(paper.getLayerData(4)->getGroupLevel(), 3);
  EXPECT_EQ(paper.getLayerData(4)->LayerType(), ltText);
  EXPECT_FALSE(paper.getLayerData(4)->hasUndo());
}

TEST(PaperSetup, AFailedLayerCreationChangesNothing) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 64, 64));
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 255, true), 0);
  const CLayerData* bottom = paper.getLayerData(0);
  // A negative index, zero width and negative height each return -1 and leave the stack, the
  // bottom layer's address and the active layer untouched.
  EXPECT_EQ(paper.CreateLayer(-1, LM_STD, 255, true), -1);
  EXPECT_EQ(paper.CreateLayer(1, 0, 64, LM_STD, 255, true), -1);
  EXPECT_EQ(paper.CreateLayer(1, 16, -5, LM_STD, ltRaster, 255, true), -1);
  EXPECT_EQ(paper.getLayerCount(), 1);
  EXPECT_EQ(paper.getLayerData(0), bottom);
  EXPECT_EQ(paper.ActiveLayer(), 0);
}

TEST(PaperSetup, AtTheOldestLevelMultiplyAddAndSubtractLayersAreMadeOpaque) {
  const struct {
    ePaintLevel level;
    TLayerMode mode;
    bool checked;
    Cardinal alpha;
  } cases[] = {
      {.level = PAINT_LEVEL_Qr1, .mode = LM_MUL, .checked = true, .alpha = 255},
      {.level = PAINT_LEVEL_Qr1, .mode = LM_ADD, .checked = true, .alpha = 255},
      {.level = PAINT_LEVEL_Qr1, .mode = LM_SUB, .checked = true, .alpha = 255},
      {.level = PAINT_LEVEL_Qr1, .mode = LM_STD, .checked = true, .alpha = 0},
      {.level = PAINT_LEVEL_Qr2, .mode = LM_MUL, .checked = false, .alpha = 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    TPaper paper;
    ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 40, 40));
    TPaperTestHooks::ActPaintLevel(paper) = c.level;
    ASSERT_EQ(paper.CreateLayer(0, c.mode, 255, true), 0);
    EXPECT_EQ(paper.getLayerData(0)->Image()->getColor(39, 39) >> 24, c.alpha);
    // chkOldMaskMode is true exactly in the Qr1 multiply, add and subtract cases. At Qr2 a
    // multiply layer is neither opaque nor flagged.
    EXPECT_EQ(paper.chkOldMaskMode(0, c.mode), c.checked);
  }
}

TEST(PaperSetup, FillingTheLayerMaskSetsEveryAlphaOfLevelZero) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 40, 40));
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 255, true), 0);
  CBlockVMTC& image = *paper.getLayerData(0)->Image();
  sBox box{{{3, 3, 4, 4}}};
  ASSERT_TRUE(image.fillImage(box, 0xFF405060));
  ASSERT_TRUE(image.setAlpha(box, 255));
  // The fill replaces the alpha of every pixel, painted or not, and keeps the RGB: (4,4) becomes
  // 0x7F405060 and the unpainted (30,30) also gets 0x7F.
  EXPECT_TRUE(paper.fillLayerMask(0, 0x7F));
  EXPECT_EQ(image.getColor(4, 4), 0x7F405060u);
  EXPECT_EQ(image.getColor(30, 30) >> 24, 0x7Fu);
  // With a single layer, indices 1 and -1 are both out of range.
  EXPECT_FALSE(paper.fillLayerMask(1, 0x7F));
  EXPECT_FALSE(paper.fillLayerMask(-1, 0x7F));
}

TEST(PaperSetup, DeleteCopyAndClearWorkOnTheStack) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 64, 64));
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 255, true), 0);
  ASSERT_EQ(paper.CreateLayer(1, LM_STD, 255, true), 1);
  CLayerData& src = *paper.getLayerData(0);
  src.SetCaption("source");
  sBox box{{{0, 0, 64, 64}}};
  ASSERT_TRUE(src.Image()->fillImage(box, 0xFF0000FF));
  ASSERT_TRUE(src.Image()->setAlpha(box, 255));

  // Copies both the caption and the pixels from layer 0 to layer 1. Destination 5 does not exist,
  // so that copy fails.
  EXPECT_TRUE(paper.CopyLayer(0, 1));
  EXPECT_EQ(paper.getLayerData(1)->Caption(), "source");
  EXPECT_EQ(paper.getLayerData(1)->Image()->getColor(10, 10), 0xFF0000FFu);
  EXPECT_FALSE(paper.CopyLayer(0, 5));

  sBox part{{{0, 0, 8, 8}}};
  EXPECT_TRUE(paper.ClearLayer(1, part));
  // The colour only: the alpha is the caller's to set.
  EXPECT_EQ(paper.getLayerData(1)->Image()->getColor(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(paper.getLayerData(1)->Image()->getColor(9, 9), 0xFF0000FFu);
  EXPECT_FALSE(paper.ClearLayer(7, part));

  // Preview calls succeed for layer 1, which exists, and fail for index 2, which does not.
  EXPECT_TRUE(paper.ResizePreview(1));
  EXPECT_TRUE(paper.updatePreview(1));
  EXPECT_FALSE(paper.updatePreview(2));
  paper.updatePreviewAll();

  // Deleting leaves one layer; index 3 is out of range.
  EXPECT_TRUE(paper.DeleteLayer(0));
  EXPECT_EQ(paper.getLayerCount(), 1);
  EXPECT_FALSE(paper.DeleteLayer(3));
}

// ---------------------------------------------------------------------------
// Old groups

TEST(PaperSetup, TheGroupTableGivesEachLayerItsOpacityTimesItsGroups) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 32, 32));
  const struct {
    int32_t level;
    uint8_t opacity;
    bool visible;
    int32_t effective;
  } layers[] = {
      {.level = 0, .opacity = 128, .visible = true, .effective = 128},
      {.level = 1, .opacity = 255, .visible = true, .effective = 128},
      {.level = 2, .opacity = 128, .visible = true, .effective = 64},
      {.level = 2, .opacity = 200, .visible = false, .effective = 0},
      {.level = 1, .opacity = 100, .visible = true, .effective = 50},
  };
  // The table is indexed by group level and keeps, for each level, the last layer seen there and
  // its opacity. Layers must be passed in bottom-up order with the same table. Each result is the
  // layer's opacity scaled by every enclosing level's: 128 at level 2 under 128 gives 64, and 100
  // at level 1 under 128 gives 50.
  TLyrGrpTbl table{};
  for (int32_t i = 0; i < int32_t(std::size(layers)); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(paper.CreateLayer(i, LM_STD, layers[i].opacity, layers[i].visible), i);
    paper.getLayerData(i)->setGroupLevel(layers[i].level);
    EXPECT_EQ(paper.updtGrpLyrTbl(i, table), layers[i].effective);
    EXPECT_EQ(table[size_t(layers[i].level)].index, i);
    EXPECT_EQ(table[size_t(layers[i].level)].trans, layers[i].opacity);
  }
  // Index 9 is beyond the five layers, so the result is 0.
  EXPECT_EQ(paper.updtGrpLyrTbl(9, table), 0);
}

TEST(PaperSetup, UngroupingTakesTheGroupOpacitiesThenMovesEveryLayerOut) {
  TPaper paper;
  ASSERT_TRUE(paper.changePaperSize(paper.FlowImage(), 32, 32));
  ASSERT_EQ(paper.CreateLayer(0, LM_STD, 128, true), 0);
  ASSERT_EQ(paper.CreateLayer(1, LM_STD, 255, true), 1);
  // A flat stack has nothing to flatten.
  EXPECT_TRUE(paper.ungroupAllLayers());

  paper.getLayerData(1)->setGroupLevel(1);
  // Layer 1 sits in the group opened by layer 0 at opacity 128. Ungrouping folds that in, taking
  // 255 down to 128, and moves the layer to level 0.
  EXPECT_TRUE(paper.ungroupAllLayers());
  // The member's opacity carries its group's.
  EXPECT_EQ(paper.getLayerData(1)->Opacity(), 128);
  EXPECT_EQ(paper.getLayerData(1)->getGroupLevel(), 0);
}

}  // namespace
