// Fills, alpha edits, split and cut of a layer by the selection: the packet
// and undo record of each, replay without recording, the edge cases and
// the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/stroke.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/warning.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_fill_events_test {
namespace {

using testsupport::SEventPaper;

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kBlack = 0xFF000000u;

struct SMaskPicture {
  int32_t uniqueID;
  TPoint viewPos;
  std::string title;
  Grid values;
  bool operator==(const SMaskPicture& o) const {
    return uniqueID == o.uniqueID && viewPos.x == o.viewPos.x && viewPos.y == o.viewPos.y &&
           title == o.title && values == o.values;
  }
};

// The masks and the layers (pixels and reduced levels, objects and IDs).
struct SDocPicture {
  std::vector<SMaskPicture> masks;
  int32_t currentMask;
  testsupport::SStackPicture stack;
  bool operator==(const SDocPicture&) const = default;
};

SDocPicture Doc(TPaper& APaper) {
  SDocPicture d{{}, APaper.getActiveMaskIndex(), testsupport::ShownPicture(APaper)};
  for (int32_t i = 0; i < APaper.getMaskCount(); ++i) {
    const CMaskData& m = *APaper.getMaskData(i);
    d.masks.push_back(SMaskPicture{m.getUniqueID(), m.viewPos, m.Caption(),
                                   m.Image() != nullptr ? ValuesOnPaper(m) : Grid{}});
  }
  return d;
}

// Only what two documents can share: pixels of every layer, mask values.
struct SPixels {
  std::vector<std::vector<Cardinal>> layers;
  std::vector<Grid> masks;
  bool operator==(const SPixels&) const = default;
};

SPixels PixelsOf(TPaper& APaper) {
  SPixels s;
  for (const auto& l : testsupport::Picture(APaper).layers)
    s.layers.push_back(l.pixels);
  for (int32_t i = 0; i < APaper.getMaskCount(); ++i) {
    const CMaskData& m = *APaper.getMaskData(i);
    s.masks.push_back(m.Image() != nullptr ? ValuesOnPaper(m) : Grid{});
  }
  return s;
}

// The packets of the document's events since AFrom (state and gradation
// packets of group 0 left out).
std::vector<std::string> EventKinds(SEventPaper& f, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const std::string& k : f.KindsSince(AFrom))
    if (k.rfind("0,", 0) != 0) out.push_back(k);
  return out;
}

Cardinal Pixel(SEventPaper& f, int32_t ALayer, int32_t x, int32_t y) {
  const CLayerData& L = f.Layer(ALayer);
  return L.Image()->getColor(x + L.viewPos.x, y + L.viewPos.y);
}

// 64 x 48, a white layer with a black square; mask 1 (current, enabled)
// covers paper (10..29, 8..23): fully selected but for a column of 128 at
// x = 10.
struct SFillPaper : SEventPaper {
  explicit SFillPaper(int32_t AWidth = 64, int32_t AHeight = 48) : SEventPaper(AWidth, AHeight) {
    Paint(0, sBox{0, 0, AWidth, AHeight}, kWhite);
    Paint(0, sBox{2, 2, 4, 4}, kBlack);
    Grid rows(16, std::vector<int32_t>(20, 255));
    for (auto& row : rows)
      row[0] = 128;
    EXPECT_EQ(paper.__getMaskMngr()->insertMask(1, MaskOf(rows, TPoint{-10, -8})), 1);
    paper.__getMaskMngr()->setCurIndex(1);
    TPaperTestHooks::EnbMask(paper) = true;
    // The application's stroke is shared with later tests: its colour is
    // put back on destruction.
    if (TStroke* s = paper.getActiveStroke()) {
      savedColor = s->m_drawColor;
      s->SetDrawColor(0xFF2040C0u);
    }
    // As a document's own recorder does: the gradation fill records the
    // application's gradation colours.
    paper.__getEventMngr()->ownerGradMngr = GetAppShell().GetGradMngr();
  }
  ~SFillPaper() {
    if (TStroke* s = paper.getActiveStroke()) s->SetDrawColor(savedColor);
  }
  Cardinal savedColor = kBlack;
};

// Every operation recorded: one packet and one undo record each, in order;
// undoing all gives the masks and layers back, redoing re-applies; the
// same calls unrecorded give the same pixels and no packet.
TEST(PaperFillEvents, RecordedUndoneRedoneAndReplayed) {
  const std::vector<sFPos> star{{30, 2}, {36, 20}, {20, 8}, {40, 8}, {24, 20}};
  const auto run = [&](SFillPaper& f, bool ARecord, std::vector<SDocPicture>* ASteps) {
    TPaper& p = f.paper;
    TFlowImage& flow = *f.Flow();
    const auto step = [&](bool AOk, const char* AWhat) {
      EXPECT_TRUE(AOk) << AWhat;
      if (ASteps != nullptr) ASteps->push_back(Doc(p));
    };
    step(true, "start");
    step(p.eventFillRect(flow, 0, sFPos{12.5f, 9.5f}, sFPos{20.5f, 14.5f}, ARecord, ARecord),
         "rect");
    step(p.eventFillEllipse(flow, 0, 1, sFPos{11, 10}, sFPos{28, 22}, true, ARecord), "ellipse");
    TPaperTestHooks::EnbMask(p) = false;
    step(p.eventFillPolygon(flow, 0, star.data(), int32_t(star.size()), true, ARecord), "star");
    TPaperTestHooks::EnbMask(p) = true;
    step(p.eventFillAll(flow, 0, 0xFF00FF00u, ARecord, ARecord), "fill all");
    step(p.eventLayerGradation(flow, 0, sFPos{10, 10}, sFPos{30, 20}, false, ARecord),
         "gradation");
    step(p.eventLayerDeleteWithMaskEx(0, ARecord), "delete");
    step(p.eventLayerMaskNega(flow, 0, ARecord), "alpha invert");
    step(p.eventLayerMaskFill(flow, 0, 200, ARecord), "alpha fill");
    step(p.eventSelectCopyLayerMask(flow, 0, -1, ARecord), "selection to alpha");
    step(p.eventSelectSplitLayer(flow, 0, -1, 1, false, ARecord), "split");
  };
  SFillPaper f;
  const uint32_t from = f.Mark();
  std::vector<SDocPicture> steps;
  run(f, true, &steps);
  ASSERT_EQ(steps.size(), 11u);
  for (size_t k = 1; k < steps.size(); ++k)
    EXPECT_FALSE(steps[k] == steps[k - 1]) << "step " << k << " changed nothing";
  EXPECT_EQ(EventKinds(f, from),
            (std::vector<std::string>{"6,1", "6,10", "6,11", "6,0", "6,2", "4,143", "4,25",
                                      "4,24", "10,21", "10,24"}));
  EXPECT_EQ(f.Undo().getUndoCnt(), 10);
  EXPECT_EQ(f.paper.getLayerCount(), 2);
  EXPECT_EQ(f.paper.ActiveLayer(), 1);
  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.Undo1()) << k;
    EXPECT_TRUE(Doc(f.paper) == steps[k - 1]) << "after undo to step " << k - 1;
  }
  for (size_t k = 1; k < steps.size(); ++k) {
    ASSERT_TRUE(f.Redo1()) << k;
    EXPECT_TRUE(Doc(f.paper) == steps[k]) << "after redo to step " << k;
  }

  SFillPaper g;
  const uint32_t gFrom = g.Mark();
  run(g, false, nullptr);
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);
  EXPECT_TRUE(PixelsOf(g.paper) == PixelsOf(f.paper));
}

// The fills within and without the selection, and the refusals.
TEST(PaperFillEvents, FillAllFollowsTheSelection) {
  struct Case {
    bool enabled;
    Cardinal inside, soft, outside;
  };
  for (const Case c : {Case{true, 0xFF00FF00u, 0, kWhite}, Case{false, 0xFF00FF00u, 0xFF00FF00u,
                                                                0xFF00FF00u}}) {
    SFillPaper f;
    TPaperTestHooks::EnbMask(f.paper) = c.enabled;
    ASSERT_TRUE(f.paper.eventFillAll(*f.Flow(), 0, 0xFF00FF00u, false, false));
    EXPECT_EQ(Pixel(f, 0, 20, 12), c.inside) << c.enabled;
    EXPECT_EQ(Pixel(f, 0, 40, 40), c.outside) << c.enabled;
    // The column of 128 mixes about half of the colour in.
    const Cardinal soft = Pixel(f, 0, 10, 12);
    if (c.soft == 0) {
      EXPECT_EQ((soft >> 8) & 255, 255u);
      EXPECT_NEAR(int(soft & 255), 0x7F, 2);
      EXPECT_NEAR(int((soft >> 16) & 255), 0x7F, 2);
    } else {
      EXPECT_EQ(soft, c.soft);
    }
  }
}

TEST(PaperFillEvents, RefusalsChangeAndRecordNothing) {
  SFillPaper f;
  TPaper& p = f.paper;
  const SDocPicture before = Doc(p);
  const uint32_t from = f.Mark();
  const sFPos two[2] = {{1, 1}, {5, 5}};
  const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
      {"rect on layer -1",
       [&] { return p.eventFillRect(*f.Flow(), -1, sFPos{1, 1}, sFPos{5, 5}, true, true); }},
      {"rect outside the selection",
       [&] { return p.eventFillRect(*f.Flow(), 0, sFPos{40, 30}, sFPos{50, 40}, true, true); }},
      {"polygon of two points", [&] { return p.eventFillPolygon(*f.Flow(), 0, two, 2, true, true); }},
      {"ellipse on layer 3",
       [&] { return p.eventFillEllipse(*f.Flow(), 3, 1, sFPos{1, 1}, sFPos{9, 9}, true, true); }},
      {"fill all on layer 2", [&] { return p.eventFillAll(*f.Flow(), 2, 0, true, true); }},
      {"delete on layer 2", [&] { return p.eventLayerDeleteWithMaskEx(2, true); }},
      {"split in mode 2", [&] { return p.eventSelectSplitLayer(*f.Flow(), 0, -1, 2, false, true); }},
      {"selection to alpha of mask 7",
       [&] { return p.eventSelectCopyLayerMask(*f.Flow(), 0, 7, true); }},
  };
  for (const auto& [what, op] : cases)
    EXPECT_FALSE(op()) << what;
  // Placing the gradation alone is not an edit.
  EXPECT_TRUE(p.eventLayerGradation(*f.Flow(), 0, sFPos{0, 0}, sFPos{9, 9}, true, true));
  EXPECT_TRUE(Doc(p) == before);
  EXPECT_TRUE(EventKinds(f, from).empty());
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);

  // An empty selection leaves nothing to delete or split.
  Grid none(4, std::vector<int32_t>(4, 0));
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(p.__getMaskMngr()->replaceMask(1, MaskOf(none, TPoint{0, 0}), old));
  EXPECT_FALSE(p.eventLayerDeleteWithMaskEx(0, true));
  EXPECT_FALSE(p.eventEditCutLayer(*f.Flow(), 0, -1, false));
  EXPECT_TRUE(EventKinds(f, from).empty());
}

// The alpha edits by value: a half-selected opaque pixel keeps about half
// of its alpha; an empty mask made the alpha clears the layer.
TEST(PaperFillEvents, AlphaEditsByTheSelection) {
  SFillPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerDeleteWithMaskEx(0, false));
  EXPECT_EQ(Pixel(f, 0, 20, 12) >> 24, 0u);
  EXPECT_EQ(Pixel(f, 0, 20, 12) & 0xFFFFFFu, 0xFFFFFFu);  // colour kept
  EXPECT_NEAR(int(Pixel(f, 0, 10, 12) >> 24), 127, 1);
  EXPECT_EQ(Pixel(f, 0, 40, 40), kWhite);
  EXPECT_EQ(p.LastUpdateRect().x0, 10);
  EXPECT_EQ(p.LastUpdateRect().y1, 24);

  ASSERT_TRUE(p.eventLayerMaskNega(*f.Flow(), 0, false));
  EXPECT_EQ(Pixel(f, 0, 20, 12) >> 24, 255u);
  EXPECT_EQ(Pixel(f, 0, 40, 40) >> 24, 0u);
  ASSERT_TRUE(p.eventLayerMaskFill(*f.Flow(), 0, 0x40, false));
  EXPECT_EQ(Pixel(f, 0, 40, 40) >> 24, 0x40u);

  SFillPaper g;
  g.paper.__getMaskMngr()->setCurIndex(0);  // the document's first, empty mask
  ASSERT_TRUE(g.paper.eventSelectCopyLayerMask(*g.Flow(), 0, -1, false));
  for (const TPoint at : {TPoint{0, 0}, TPoint{20, 12}, TPoint{63, 47}})
    EXPECT_EQ(Pixel(g, 0, at.x, at.y) >> 24, 0u) << at.x << "," << at.y;
}

// The forms older records replay: the delete within the selection by the
// erase writer (code 5), and the version 1.1 fill of the whole layer.
TEST(PaperFillEvents, OlderDeleteAndFill) {
  SFillPaper f;
  TPaper& p = f.paper;
  const uint32_t from = f.Mark();
  ASSERT_TRUE(p.eventLayerDeleteWithMask(0, 0xFF123456u, true, true));
  EXPECT_EQ(Pixel(f, 0, 20, 12) >> 24, 0u);
  EXPECT_NEAR(int(Pixel(f, 0, 10, 12) >> 24), 127, 2);
  EXPECT_EQ(Pixel(f, 0, 40, 40), kWhite);
  EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{"6,5"}));
  EXPECT_EQ(f.Undo().getUndoCnt(), 1);
  // The stroke's own writers come back.
  ASSERT_TRUE(p.eventFillRect(*f.Flow(), 0, sFPos{12, 9}, sFPos{20, 14}, false, false));
  EXPECT_EQ(Pixel(f, 0, 15, 11), 0xFF2040C0u);

  ASSERT_TRUE(p.orgEventLayerFill(*f.Flow(), 0, 0x00ABCDEFu));
  EXPECT_EQ(Pixel(f, 0, 40, 40), 0xFFABCDEFu);
  EXPECT_EQ(Pixel(f, 0, 20, 12), 0xFFABCDEFu);
  EXPECT_FALSE(p.orgEventLayerFill(*f.Flow(), 4, 0));
}

TEST(PaperSplitCut, CanSplitNeedsAShownRasterLayerAndASelection) {
  struct Case {
    const char* what;
    std::function<void(SFillPaper&)> change;
    bool can;
  };
  const std::vector<Case> cases = {
      {"as made", [](SFillPaper&) {}, true},
      {"masking disabled", [](SFillPaper& f) { TPaperTestHooks::EnbMask(f.paper) = false; }, false},
      {"hidden layer", [](SFillPaper& f) { (void)f.paper.EventLayerVisible(0, false, false); },
       false},
      {"mask without image", [](SFillPaper& f) { f.paper.__getMaskMngr()->setCurIndex(0); }, false},
      {"active set marker",
       [](SFillPaper& f) {
         (void)f.paper.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", false);
         (void)f.paper.EventLayerActive(f.Flow(), 2);
       },
       false},
  };
  for (const Case& c : cases) {
    SFillPaper f;
    c.change(f);
    EXPECT_EQ(f.paper.canSplitLayerWithMask(), c.can) << c.what;
  }
}

TEST(PaperSplitCut, SplitCopiesOrMovesTheSelectedPart) {
  for (const bool copy : {true, false}) {
    SFillPaper f;
    TPaper& p = f.paper;
    const std::vector<Cardinal> source = testsupport::Picture(p).layers[0].pixels;
    ASSERT_TRUE(p.eventSelectSplitLayer(*f.Flow(), 0, -1, 1, copy, false)) << copy;
    ASSERT_EQ(p.getLayerCount(), 2);
    EXPECT_EQ(p.ActiveLayer(), 1);
    EXPECT_EQ(Pixel(f, 1, 20, 12), kWhite);
    EXPECT_EQ(Pixel(f, 1, 40, 40) >> 24, 0u);
    EXPECT_NEAR(int(Pixel(f, 1, 10, 12) >> 24), 128, 1);
    if (copy) {
      EXPECT_EQ(testsupport::Picture(p).layers[0].pixels, source);
    } else {
      EXPECT_EQ(Pixel(f, 0, 20, 12) >> 24, 0u);
      EXPECT_EQ(Pixel(f, 0, 40, 40), kWhite);
    }
  }
}

// The split checks the stack only after it took the selected part out of
// the source: a full stack must leave the source as it was.
TEST(PaperSplitCut, SplitOnAFullStackLeavesTheSourceAndRecordsNothing) {
  SFillPaper f(8, 8);
  TPaper& p = f.paper;
  Grid rows(8, std::vector<int32_t>(8, 0));
  rows[2][2] = 255;
  rows[3][3] = 100;
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(p.__getMaskMngr()->replaceMask(1, MaskOf(rows, TPoint{0, 0}), old));
  CLayerMngr& layers = *p.__getLayerMngr();
  while (layers.getLayerCount() < CLayerMngr::kLayerLimit)
    ASSERT_GE(layers.addLayer(8, 8, LM_STD, false, 255, true), 0);
  const testsupport::SLayerPicture before = testsupport::Picture(p).layers[0];
  const uint32_t from = f.Mark();
  {
    WarningCollector warnings;
    EXPECT_FALSE(p.eventSelectSplitLayer(*f.Flow(), 0, -1, 1, false, true));
  }
  EXPECT_TRUE(testsupport::Picture(p).layers[0] == before);
  EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit);
  EXPECT_EQ(f.Mark(), from);
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
}

// A recorded cut needs the window's clipboard copy; a window that cannot
// copy (this one has no clipboard) leaves it changing and recording nothing.
// The replayed cut clears the part without the clipboard.
TEST(PaperSplitCut, RecordedCutWhoseCopyFailsChangesNothing) {
  SFillPaper f;
  TPaper& p = f.paper;
  const SDocPicture before = Doc(p);
  const uint32_t from = f.Mark();
  EXPECT_FALSE(p.eventEditCutLayer(*f.Flow(), 0, -1, true));
  EXPECT_TRUE(Doc(p) == before);
  EXPECT_EQ(f.Mark(), from);
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);

  ASSERT_TRUE(p.eventEditCutLayer(*f.Flow(), 0, 1, false));
  EXPECT_EQ(Pixel(f, 0, 20, 12) >> 24, 0u);
  EXPECT_EQ(Pixel(f, 0, 40, 40), kWhite);
  EXPECT_EQ(p.getLayerCount(), 1);
  EXPECT_TRUE(f.KindsSince(from).empty());
}

// Memory running out anywhere in an operation: false with the masks and
// layers as they were and nothing recorded, or the whole operation done.
TEST(PaperFillEvents, AllocationFailuresLeaveMasksAndLayersUnchanged) {
  WarningCollector warnings;
  const std::vector<std::pair<const char*, bool (*)(SFillPaper&)>> ops = {
      {"rect", [](SFillPaper& f) {
         return f.paper.eventFillRect(*f.Flow(), 0, sFPos{12, 9}, sFPos{20, 14}, true, true);
       }},
      {"ellipse", [](SFillPaper& f) {
         return f.paper.eventFillEllipse(*f.Flow(), 0, 1, sFPos{11, 10}, sFPos{28, 22}, true,
                                         true);
       }},
      {"delete", [](SFillPaper& f) { return f.paper.eventLayerDeleteWithMaskEx(0, true); }},
      {"split", [](SFillPaper& f) {
         return f.paper.eventSelectSplitLayer(*f.Flow(), 0, -1, 1, false, true);
       }},
  };
  for (const auto& [name, op] : ops) {
    for (int64_t failAt = 1;; ++failAt) {
      SFillPaper f;
      const SDocPicture before = Doc(f.paper);
      const uint32_t from = f.Mark();
      bool ok = false;
      bool failed = false;
      {
        FailingNewScope scope(failAt);
        ok = op(f);
        failed = scope.failed();
      }
      if (!ok) {
        EXPECT_TRUE(Doc(f.paper) == before) << name << " " << failAt;
        EXPECT_TRUE(EventKinds(f, from).empty()) << name << " " << failAt;
        // The flow image shows the layer again.
        const CLayerData& L = f.Layer(0);
        EXPECT_EQ(f.Flow()->Image().getColor(20 + L.viewPos.x, 12 + L.viewPos.y),
                  L.Image()->getColor(20 + L.viewPos.x, 12 + L.viewPos.y))
            << name << " " << failAt;
      } else {
        // Done: one packet and one record, or the history cleared.
        const size_t kinds = EventKinds(f, from).size();
        EXPECT_LE(kinds, 1u) << name << " " << failAt;
        EXPECT_LE(size_t(f.Undo().getUndoCnt()), kinds) << name << " " << failAt;
      }
      if (!failed) {
        EXPECT_TRUE(ok) << name;
        break;
      }
    }
  }
}

// The older layer-set form: a plain layer goes to the older layer form with
// the next mask index; a set records kind 0.
TEST(PaperSelectFromLayer, LayerSetBefore5504) {
  SFillPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventSelectFromLayersetBefore5504(*f.Flow(), 0, 0, false));
  EXPECT_EQ(p.getActiveMaskIndex(), 2);
  EXPECT_EQ(p.getActiveMaskData()->Caption(), "明度(" + p.getLayerData(0)->Caption() + ")");

  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(1, sBox{40, 30, 6, 6}, kBlack);
  p.selectLayer(1);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "Set",
                                                      p.selectedLayerIndexList(), false));
  int32_t end = -1;
  for (int32_t i = 0; i < p.getLayerCount(); ++i)
    if (p.getLayerData(i)->LayerType() == ltSetEnd) end = i;
  ASSERT_GE(end, 0);
  const uint32_t from = f.Mark();
  ASSERT_TRUE(p.eventSelectFromLayersetBefore5504(*f.Flow(), end, 0, true));
  EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{"10,34"}));
  const auto packets = testsupport::Packets(f.Recorder(), from, f.Recorder().getCurLength());
  const std::string tail = testsupport::Norm("00000000 00000000");
  EXPECT_EQ(packets.back().hex.substr(packets.back().hex.size() - tail.size()), tail);
  const CMaskData& m = *p.getActiveMaskData();
  EXPECT_EQ(m.getMaskValue(42, 32), 255);
  EXPECT_EQ(m.getMaskValue(20, 20), 0);
}

}  // namespace
}  // namespace paper_fill_events_test
