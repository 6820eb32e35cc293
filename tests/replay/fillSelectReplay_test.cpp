// A session of selections, fills, pastes and stored coverage images recorded
// on a 640 x 480 document replays through the playback control on a fresh
// one: the same layers, the same composite and the same masks, whole events
// and step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventRecords.h"
#include "main/layers/mask2.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperColorRange.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace fill_select_replay_test {
namespace {

using testsupport::CControlReplay;

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

// The coverage of an older record's seed fill or wand: a soft-edged box in
// the flow channel of the layer.
void PutCoverage(TPaper& p, int32_t layer, const sBox& box) {
  TFlowImage& flow = p.FlowImage();
  (void)p.SetFlow(flow, layer, false);
  flow.clearAlpha();
  TChannel& ch = flow.Alpha();
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    for (int32_t x = box.x; x < box.x + box.w; ++x)
      *ch.seek(x, y) = uint8_t(x == box.x || y == box.y ? 128 : 255);
}

class CFillSelectSession {
 public:
  bool Record() {
    paper_ = TPaper::Create(nullptr);
    if (paper_ == nullptr) return false;
    TPaper& p = *paper_;
    if (!p.eventEditCreate("/pictures/fills.qvs", p.FlowImage(), kW, kH, 72, false, false))
      return false;
    TFlowImage& flow = p.FlowImage();
    TStroke& s = stroke();
    s.SetDrawLayer(0);
    s.setOpaque(1.0f);
    s.SetDrawColor(0x00FFFFFFu);
    if (!p.eventFillAll(flow, 0, 0x00FFFFFFu, true, true)) return Fail("fill all");
    if (!Colour(0x00000000u)) return Fail("colour");
    if (!p.eventFillRect(flow, 0, sFPos{400, 300}, sFPos{520, 390}, true, true))
      return Fail("fill rect");
    if (!Colour(0x00C04020u)) return Fail("colour");
    if (!p.eventFillEllipse(flow, 0, 1, sFPos{20, 380}, sFPos{140, 460}, true, true))
      return Fail("fill ellipse");
    const std::vector<sFPos> star = {{560, 20}, {620, 120}, {500, 60}, {620, 60}, {500, 120}};
    if (!p.eventFillPolygon(flow, 0, star.data(), int32_t(star.size()), true, true))
      return Fail("fill polygon");

    // Selections with each add type.
    if (!p.eventSelectRect(flow, 0, sFPos{40, 30}, sFPos{300, 200}, matNew, true))
      return Fail("rect");
    if (!p.eventSelectEllipse(flow, 0, true, sFPos{250, 150}, sFPos{420, 330}, matAdd, true,
                              true))
      return Fail("ellipse");
    const std::vector<sFPos> wedge = {{60, 40}, {200, 60}, {90, 180}};
    if (!p.eventSelectPolygon(flow, 0, wedge, matSub, true, true)) return Fail("polygon");
    if (!p.eventSelectRect(flow, 0, sFPos{20, 20}, sFPos{600, 300}, matAnd, true))
      return Fail("rect and");
    if (!p.eventSelectInvert(flow, 0, true)) return Fail("invert");
    if (!p.eventSelectExpand(p.getActiveMaskIndex(), 3, 0, true)) return Fail("grow");
    if (!p.eventSelectInflate2(flow, 0, p.getActiveMaskIndex(), true, true))
      return Fail("inflate");
    if (!p.eventMoveActiveMask(TPoint{-7, 5}, true)) return Fail("move mask");
    if (!p.eventMagicWand2(flow, 0, TPoint{450, 350}, matAdd, false, true, 0, 60))
      return Fail("wand");
    if (!Colour(0x0030A050u)) return Fail("colour");
    if (!p.eventFloodFill(flow, 0, TPoint{600, 20}, false, false, true, 0, 60))
      return Fail("bucket");
    if (!p.eventLayerGradation(flow, 0, sFPos{0, 0}, sFPos{640, 480}, false, true))
      return Fail("gradation");

    // A colour range: its coverage rendered into the flow channel.
    PutCoverage(p, 0, sBox{100, 220, 90, 60});
    SPicCol picked[2] = {{sBGRA{10, 20, 30, 255}, true, 40, 0},
                         {sBGRA{200, 100, 50, 255}, false, 12, 0}};
    SColorMask range{2, false, 0, 0, 0, 0, 0};
    if (!playSelectColorRange(p, flow.Alpha(), 0, true, picked, range, -1))
      return Fail("colour range");
    flow.clearAlpha();

    // A new mask from the layer, and the fill code 5 delete within it.
    if (!p.eventSelectInsert(flow, 0, 1, true)) return Fail("insert mask");
    if (!p.eventSelectFromLayer(flow, 0, 1, mlcValue, false, true)) return Fail("from layer");
    if (!p.eventSelectName(flow, 0, 2, "明るさ", true)) return Fail("mask name");
    if (!p.eventSelectActivate(flow, 0, 0, true)) return Fail("activate");
    if (!p.eventLayerDeleteWithMask(0, 0x00FFFFFFu, true, true)) return Fail("delete with mask");

    // Images pasted as a new layer and into a layer.
    TMTC image(200, 120);
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x)
        image.pixelAt(0, y)[x] = sBGRA{uint8_t(x), uint8_t(y * 2), uint8_t(x ^ y), uint8_t(128 + y)};
    if (!p.eventPasteNewLayer(flow, image, nullptr, u"", true)) return Fail("paste new");
    if (!p.eventLayerPaste(flow, 0, image, nullptr, u"", true)) return Fail("paste into");

    // A mask paste whose channel has an empty margin left and top.
    TChannel ch(120, 90);
    ch.PixelFill(0);
    for (int32_t y = 30; y < 90; ++y)
      for (int32_t x = 40; x < 120; ++x) *ch.seek(x, y) = uint8_t(x + y);
    if (!p.eventPasteMask(1, &ch, TPoint{-50, -60}, u"貼り付け", true)) return Fail("mask paste");

    // The split of the selected part into a new layer.
    if (!p.eventSelectActivate(flow, 0, 0, true)) return Fail("activate 0");
    if (!p.eventSelectSplitLayer(flow, 0, -1, 1, false, true)) return Fail("split");

    // Older records stored the coverage of their seed fills and wands.
    s.SetDrawLayer(0);
    if (!Colour(0x002060E0u)) return Fail("colour");
    if (!OldCoverage(0, sBox{300, 20, 60, 40}, kEvAlphaSeedFill)) return Fail("seed fill");
    if (!OldCoverage(0, sBox{330, 50, 60, 40}, kEvAlphaSeedErase)) return Fail("seed erase");
    if (!OldCoverage(0, sBox{10, 10, 30, 30}, kEvAlphaMagicWand)) return Fail("old wand");
    if (!OldCoverage(0, sBox{200, 400, 50, 30}, kEvAlphaSeedFillEx)) return Fail("seed fill ex");
    if (!OldCoverage(0, sBox{220, 410, 50, 30}, kEvAlphaSeedEraseEx)) return Fail("erase ex");
    if (!OldCoverage(0, sBox{500, 400, 40, 40}, kEvAlphaMagicWandEx)) return Fail("wand ex");

    // Text filled and selected by the text tool: its coverage follows the
    // font and the text it was drawn with.
    if (!Colour(0x00A020C0u)) return Fail("colour");
    if (!TextCoverage(sBox{120, 40, 70, 24}, kEvAlphaTextFill)) return Fail("text fill");
    if (!TextCoverage(sBox{130, 240, 90, 30}, kEvAlphaTextSelect)) return Fail("text select");
    return p.__getEventMngr()->pushEventFin();
  }

  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  static TStroke& stroke() { return *GetAppShell().GetStroke(); }
  std::string failure;

 private:
  bool Fail(const char* what) {
    failure = what;
    return false;
  }

  // The shape fills record the document's states only: the colour they
  // paint with is the pen's as last recorded, which a stroke or an image
  // event writes. The session writes it ahead of the next event instead.
  bool Colour(Cardinal c) {
    stroke().SetDrawColor(c);
    SEvAllState st{};
    return paper_->EventStateSource().gatherAllState(st) && writePenStatus(recorder(), st.pen);
  }

  // Records an alpha block of the code with the coverage, then applies the
  // same coverage as the replay will: any coverage, not only a region a
  // fill found, replays.
  bool OldCoverage(int32_t layer, const sBox& box, uint8_t code) {
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    PutCoverage(p, layer, box);
    SEvAllState st{};
    if (!p.EventStateSource().gatherAllState(st)) return false;
    const TPoint seed{box.x + 5, box.y + 5};
    const CLayerData& L = *p.getLayerData(layer);
    const TPoint origin = L.viewPos;
    const sSize size{L.Image()->Width(), L.Image()->Height()};
    const bool ex = code == kEvAlphaSeedFillEx || code == kEvAlphaSeedEraseEx ||
                    code == kEvAlphaMagicWandEx;
    const uint8_t mat = code == kEvAlphaMagicWand ? uint8_t(matAdd) : uint8_t(matNew);
    const bool written =
        ex ? recorder().pushEventAlphaEx(st, layer, p.getActiveMaskIndex(), flow.Alpha(), &seed,
                                         &origin, &size, mat, 0, 0, 1, code)
           : recorder().pushEventAlpha(st, layer, p.getActiveMaskIndex(), flow.Alpha(), &seed,
                                       mat, 0, 0, 1, code);
    if (!written) return false;
    switch (code) {
      case kEvAlphaSeedFill:
      case kEvAlphaSeedErase:
        return p.__eventSeedFill_Old(flow, layer, seed, true, code == kEvAlphaSeedErase, false);
      case kEvAlphaMagicWand:
        return p.__eventMagicWand_Old(flow, layer, seed, eMaskAddType(mat), true, false);
      case kEvAlphaMagicWandEx:
        return p.__eventMagicWandEx(flow, layer, seed, origin, size, eMaskAddType(mat), true,
                                    false);
      default:
        return p.__eventSeedFillEx(flow, layer, seed, origin, size, true,
                                   code == kEvAlphaSeedEraseEx, false);
    }
  }

  // The text tool's coverage recorded with its font and text, then applied
  // to the active layer as the replay will (the tool's rasteriser is not
  // part of this program yet).
  bool TextCoverage(const sBox& box, uint8_t code) {
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    const int32_t layer = p.ActiveLayer();
    PutCoverage(p, layer, box);
    SEvAllState st{};
    if (!p.EventStateSource().gatherAllState(st)) return false;
    LOGFONTW lf{};
    lf.lfHeight = -24;
    lf.lfWeight = 700;
    if (!recorder().pushEventAlphaFont(st, layer, p.getActiveMaskIndex(), flow.Alpha(), nullptr,
                                       uint8_t(matNew), u"文字列", lf, 2, 4, code))
      return false;
    if (code == kEvAlphaTextSelect) return p.eventSelectText(flow, layer, box, matNew, false);
    TStroke& s = stroke();
    s.SetDrawLayer(layer);
    const TPaperPixelWriterDocument document(p);
    SetupStrokePixelWriters(s, &document);
    return p.eventDrawTextOld(layer, s, box, false);
  }

  std::unique_ptr<TPaper> paper_;
};

class FillSelectReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new CFillSelectSession;
    const bool recorded = session_->Record();
    ASSERT_TRUE(recorded) << session_->failure;
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  static CFillSelectSession* session_;
};

CFillSelectSession* FillSelectReplay::session_ = nullptr;

TEST_F(FillSelectReplay, TheSessionRecordsEveryKind) {
  CEventMngr& m = session_->recorder();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  for (const char* kind :
       {"6,0", "6,1", "6,10", "6,11", "10,16", "10,27", "10,28", "10,3", "10,25", "10,10", "10,8",
        "6,9", "6,7", "6,2", "0,136", "13,32", "10,0", "10,23", "10,15", "10,5", "6,5", "12,4",
        "12,3", "13,33", "10,24", "13,0", "13,1", "13,2", "13,3", "13,4", "13,5", "0,34", "0,33",
        "13,16", "13,17"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
  // The session changed masks and layers.
  TPaper& p = session_->paper();
  EXPECT_EQ(p.getLayerCount(), 3);
  EXPECT_EQ(p.getMaskCount(), 4);
}

TEST_F(FillSelectReplay, WholeEventsReplayTheSameDocument) {
  CControlReplay play;
  testsupport::ReplayRecorded(play, session_->recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), session_->paper());
}

TEST_F(FillSelectReplay, StepModeReplaysTheSameDocument) {
  CControlReplay play;
  testsupport::ReplayRecorded(play, session_->recorder(), true);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), session_->paper());
}

}  // namespace
}  // namespace fill_select_replay_test
