// The (4,130) packet replayed through the layer players on the real move
// engine.
#include <gtest/gtest.h>

#include <cstdint>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "documentReplay.h"

namespace paper_multiple_layers_select_move_play_test {
namespace {

// The document size, also used for the mask in SelectArea so that mask pixels line up with paper
// pixels.
constexpr int32_t kW = 40;
constexpr int32_t kH = 30;
constexpr Cardinal kRed = 0xFFFF0000u;

class PaperMultipleLayersSelectMovePlay : public ::testing::Test {};

// Reads a layer at paper point (x, y) by shifting it by the layer's viewPos into image
// coordinates, so the checks stay in paper terms even if the layer image is offset.
Cardinal PaperPixel(const CLayerData& layer, int32_t x, int32_t y) {
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

// (4, 4)-(36, 20) of the active mask selected.
void SelectArea(TPaper& p) {
  CMaskData* mask = p.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  // Only rows 4..19 and columns 4..35 are set to 255; the rest of the mask stays unselected.
  ASSERT_TRUE(mask->createMask(kW, kH));
  for (int32_t y = 4; y < 20; ++y)
    for (int32_t x = 4; x < 36; ++x) mask->Image()->setPixel(x, y, 255);
  (void)mask->updateMipmap();
  ASSERT_TRUE(mask->hasMask());
}

// The player reads (4,130) as active layer, mask, x, y, count, copy flag,
// padding, then the index list, and the packet plays.
TEST_F(PaperMultipleLayersSelectMovePlay, PacketPlays) {
  testsupport::SReplayPaper play;
  TPaper& p = *play.paper;
  // Creates the 40 x 30 document; the later packets assume it exists.
  ASSERT_TRUE(play.Play(play.AppendPacket(2, 0, testsupport::SBody().U32(kW).U32(kH).U32(kW).U32(kH).b)));
  // Adds a second layer filled with kRed, which becomes layer 1.
  ASSERT_TRUE(play.Play(play.AppendPacket(4, 14,
                                          testsupport::SBody()
                                              .U16(1)
                                              .U32(kW)
                                              .U32(kH)
                                              .Zero(8)
                                              .U8(LM_STD)
                                              .U8(255)
                                              .U16(kEvLayerVisible)
                                              .U32(0xFFFF0000)
                                              .Zero(14)
                                              .U16(4)
                                              .Text(u"赤")
                                              .b)));
  ASSERT_EQ(p.getLayerCount(), 2);
  SelectArea(p);
  // Kept only to show that the move replaces the layer data instead of editing it in place.
  const CLayerData* old = p.getLayerData(1);
  // Moves the selection by (5, -3) with copy flag 0, on the single listed layer 1.
  ASSERT_TRUE(play.Play(play.AppendPacket(4, 130,
                                          testsupport::SBody()
                                              .U16(1)
                                              .U16(uint32_t(p.getActiveMaskIndex()))
                                              .U32(5)
                                              .U32(uint32_t(-3))
                                              .U16(1)
                                              .U32(0)
                                              .Zero(4)
                                              .U16(1)
                                              .b)));
  ASSERT_NE(p.getLayerData(1), old);
  // Selection columns 4..35 and rows 4..19 move to columns 9..40 and rows 1..16, so (40, 1) now
  // holds moved red.
  EXPECT_EQ(PaperPixel(*p.getLayerData(1), 40, 1), kRed);
  // Row 19 lay in the selection but the move goes up 3 rows, so it is left transparent.
  EXPECT_EQ(PaperPixel(*p.getLayerData(1), 35, 19) >> 24, 0u);
  // (2, 2) is outside the selection and keeps its red.
  EXPECT_EQ(PaperPixel(*p.getLayerData(1), 2, 2), kRed);
  // The mask moves with the pixels, so its x offset is -5 for a move of 5.
  EXPECT_EQ(p.getActiveMaskData()->viewPos.x, -5);
}

}  // namespace
}  // namespace paper_multiple_layers_select_move_play_test
