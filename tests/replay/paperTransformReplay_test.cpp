// Records of free transforms (one layer with the layers linked to it, and
// the selected layers) replay on a fresh document to the same stack and the
// same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "support/recordedSession.h"

namespace paper_transform_replay_test {
namespace {

using testsupport::CControlReplay;

// Every layer's title, mode, opacity, place and level-0 pixels, then the
// composited view. (The document tests' pictures keep other names in this
// program.)
std::vector<int64_t> Replayed(TPaper& APaper) {
  std::vector<int64_t> out;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CLayerData& L = *APaper.getLayerData(i);
    out.insert(out.end(), {int64_t(L.LayerType()), int64_t(L.Mode()), int64_t(L.Opacity()),
                           int64_t(L.viewPos.x), int64_t(L.viewPos.y)});
    for (char c : L.Caption()) out.push_back(c);
    if (const CBlockVMTC* img = L.Image()) {
      out.insert(out.end(), {int64_t(img->Width()), int64_t(img->Height())});
      for (int32_t y = 0; y < img->Height(); ++y)
        for (int32_t x = 0; x < img->Width(); ++x) out.push_back(img->getColor(x, y));
    }
  }
  APaper.makeMergedImage();
  const TTC& view = APaper.GetVRAM();
  for (int32_t y = 0; y < view.Height(); ++y)
    for (int32_t x = 0; x < view.Width(); ++x) out.push_back(view.getColor(x, y));
  return out;
}

TEST(PaperTransformReplay, LayerAndSelectedLayersTransformsReplayToTheSameDocument) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/transforms.qvs", f, 48, 40, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 20, 14, LM_STD, 255, 0xFFC02020u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 30, 10, LM_MUL, 180, 0xC020A040u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 12, 26, LM_STD, 200, 0x902040C0u, "", true, true));
  ASSERT_TRUE(p.eventLayerLink(2, 3, true));

  // A linked pair moved, flipped and turned by a drag of a corner.
  ASSERT_EQ(p.ActiveLayer(), 3);
  ASSERT_TRUE(p.doLayerTransform(tmFreeTransform, mmAnisotropic));
  ASSERT_TRUE(p.doTransformKeyMove(TPoint{5, -3}));
  ASSERT_TRUE(p.doTransformFlipLR());
  ASSERT_TRUE(p.doTransform(tcRotate, 0, 0, 20));
  const uint32_t before = p.__getEventMngr()->getEventCnt();
  ASSERT_TRUE(p.doTransformEnd(true));
  EXPECT_GT(p.__getEventMngr()->getEventCnt(), before);

  // Two selected layers scaled together.
  p.selectLayer(1);
  ASSERT_TRUE(p.doSelectedLayersTransform(tmScale));
  ASSERT_TRUE(p.doTransform(tcScale, 150, 80, 0));
  ASSERT_TRUE(p.doTransformEnd(true));

  CEventMngr& m = *p.__getEventMngr();
  ASSERT_TRUE(m.pushEventFin());
  std::vector<uint8_t> stream(m.getCurLength());
  ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(play.StepToEnd(steps), epsEnd);
  EXPECT_EQ(play.recorder().playEventCnt, m.getEventCnt());
  EXPECT_EQ(play.paper().getLayerCount(), p.getLayerCount());
  EXPECT_TRUE(Replayed(play.paper()) == Replayed(p));
}

}  // namespace
}  // namespace paper_transform_replay_test
