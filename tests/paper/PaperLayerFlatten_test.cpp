// Flattening the shown layers onto the bottom layer: the result, what stays,
// what undo gives back, the replay, and failures that change and record
// nothing.
#include <gtest/gtest.h>

#include <string>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_layer_flatten_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;

constexpr int32_t kSide = 16;
constexpr Cardinal kRed = 0xFFFF0000u;

// The opaque white bottom layer of the paper's creation, a red block at
// opacity 200 above it and a hidden layer on top.
struct SFlattenPaper : SEventPaper {
  SFlattenPaper() : SEventPaper(kSide, kSide) {
    CLayerMngr& m = *paper.__getLayerMngr();
    EXPECT_EQ(m.insertLayer(1, kSide, kSide, LM_STD, ltRaster, false, 200, true), 1);
    EXPECT_EQ(m.insertLayer(2, kSide, kSide, LM_STD, ltRaster, false, 255, false), 2);
    Paint(1, sBox{3, 3, 5, 5}, kRed);
    Paint(2, sBox{0, 0, 4, 4}, kRed);
  }
};

TEST(PaperLayerFlatten, ShownLayersGoOntoTheBottomLayerAndUndoPutsTheObjectsBack) {
  SFlattenPaper doc;
  const CLayerData* bottom = &doc.Layer(0);
  const CLayerData* red = &doc.Layer(1);
  const CLayerData* hidden = &doc.Layer(2);
  const std::string title = bottom->Caption();
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventBindLayerAll(doc.paper.FlowImage(), 0, 0, true));
  EXPECT_EQ(doc.KindsSince(mark).back(), "2,10");
  ASSERT_EQ(doc.paper.getLayerCount(), 2);
  EXPECT_EQ(&doc.Layer(1), hidden);
  EXPECT_EQ(doc.Layer(0).Caption(), title);
  EXPECT_EQ(doc.paper.ActiveLayer(), 0);
  // Red at 200 over white; white elsewhere.
  EXPECT_EQ(doc.Layer(0).Image()->getColor(4, 4), 0xFFFF3737u);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(0, 0), 0xFFFFFFFFu);
  const auto flat = Picture(doc.paper);

  ASSERT_TRUE(doc.Undo1());
  ASSERT_EQ(doc.paper.getLayerCount(), 3);
  EXPECT_EQ(&doc.Layer(0), bottom);
  EXPECT_EQ(&doc.Layer(1), red);
  EXPECT_EQ(&doc.Layer(2), hidden);
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  EXPECT_EQ(Picture(doc.paper).layers[0].pixels, flat.layers[0].pixels);

  // The replay of the packet records nothing and flattens alike.
  SFlattenPaper quiet;
  const uint32_t quietMark = quiet.Mark();
  ASSERT_TRUE(quiet.paper.eventBindLayerAll(quiet.paper.FlowImage(), 0, 0, false));
  EXPECT_EQ(quiet.Mark(), quietMark);
  EXPECT_EQ(quiet.Undo().getUndoCnt(), 0);
  EXPECT_EQ(Picture(quiet.paper).layers[0].pixels, flat.layers[0].pixels);
}

TEST(PaperLayerFlatten, RefusalsChangeAndRecordNothing) {
  SFlattenPaper doc;
  doc.Layer(1).SetVisible(false);
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  // One shown layer only; then a hidden bottom layer.
  EXPECT_FALSE(doc.paper.eventBindLayerAll(doc.paper.FlowImage(), 1, 0, true));
  doc.Layer(1).SetVisible(true);
  doc.Layer(0).SetVisible(false);
  EXPECT_FALSE(doc.paper.eventBindLayerAll(doc.paper.FlowImage(), 1, 0, true));
  doc.Layer(0).SetVisible(true);
  doc.Layer(1).SetVisible(false);
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_TRUE(Picture(doc.paper) == before);
}

// Every allocation of the flattening in turn fails: each failure that stops
// it leaves every layer byte-identical and records nothing.
TEST(PaperLayerFlatten, AFailedFlatteningLeavesEveryLayerAsItWas) {
  bool done = false;
  for (int64_t n = 1; n < 600 && !done; ++n) {
    SFlattenPaper doc;
    const auto before = Picture(doc.paper);
    const uint32_t mark = doc.Mark();
    bool flattened;
    bool failed;
    {
      FailingNewScope fail(n);
      flattened = doc.paper.eventBindLayerAll(doc.paper.FlowImage(), 0, 0, true);
      failed = fail.failed();
    }
    if (!failed) {
      EXPECT_TRUE(flattened);
      done = true;
      break;
    }
    if (flattened) continue;  // the failure hit only the recording
    SCOPED_TRACE(n);
    EXPECT_EQ(doc.Mark(), mark);
    EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
    EXPECT_TRUE(Picture(doc.paper) == before);
  }
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace paper_layer_flatten_test
