#include "main/ui/pressureGamma.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"

namespace {

struct DragCase {
  float from;
  int32_t delta;
  bool shift;
  float to;
};

TEST(PressureGamma, DragSteps) {
  const DragCase cases[] = {
      {0.98f, 5, false, 1.00f},    // crossing 1.00 stops there, not at 1.03
      {1.00f, 1, false, 1.05f},    // above 1.00 a pixel counts five hundredths
      {1.00f, -1, false, 0.99f},   // below it one
      {1.20f, -10, false, 1.00f},  // crossing from above stops too
      {1.20f, -3, false, 1.05f},  {0.30f, 2, false, 0.32f},
      {0.87f, 1, true, 0.90f},  // Shift snaps to 0.05 and moves 0.05 a pixel
      {0.87f, -1, true, 0.80f},   {0.10f, -10, false, 0.05f},  // the lower limit
      {0.05f, -1, true, 0.05f},   {5.98f, 1, false, 6.00f},    // the upper limit
      {6.00f, 100, false, 6.00f}, {0.00f, -3, false, 0.05f},   // a stored 0 drags back into range
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.delta << (c.shift ? " shift" : ""));
    EXPECT_FLOAT_EQ(PressureGammaDragStep(c.from, c.delta, c.shift), c.to);
  }
  // The crossing gives exactly 1.
  EXPECT_EQ(PressureGammaDragStep(0.98f, 5, false), 1.0f);
}

TEST(PressureGamma, StoredValue) {
  EXPECT_EQ(PressureGammaStored(-1.0f), 0.0f);
  EXPECT_EQ(PressureGammaStored(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(PressureGammaStored(0.0f), 0.0f);
  EXPECT_EQ(PressureGammaStored(7.5f), 7.5f);  // only dragging keeps to 6
}

TEST(PressureGamma, WorkSurfaceIsFourTimesTheInnerArea) {
  const sSize s = PressureGammaWorkSize(40, 30);
  EXPECT_EQ(s.x, 4 * (40 - 4));
  EXPECT_EQ(s.y, 4 * (30 - 4));
}

// Theme colours with which the curve reads as text: the face white, the
// highlight black, the cross white (invisible over the face).
class PressureGammaPicture : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = {SysColor32BtnFace, SysColor32Highlight, SysColor32WindowText, SysColor32GrayText,
              SysColor32Window};
    SysColor32BtnFace = Color32White;
    SysColor32Highlight = Color32Black;
    SysColor32WindowText = Color32White;
    SysColor32GrayText = MakeColor32(1, 2, 3, 255);
    SysColor32Window = MakeColor32(4, 5, 6, 255);
  }
  void TearDown() override {
    SysColor32BtnFace = saved_[0];
    SysColor32Highlight = saved_[1];
    SysColor32WindowText = saved_[2];
    SysColor32GrayText = saved_[3];
    SysColor32Window = saved_[4];
  }

  // The inner area, a character a pixel: '#' under the curve (the half
  // highlight), ' ' above it, '+' where the reduction smooths the edge.
  static std::string Art(float gamma) {
    TMemoryGraphic image(24, 12);
    TMTC work;
    EXPECT_TRUE(DrawPressureGammaPicture(image, work, gamma));
    std::string out;
    for (int32_t y = 2; y < 10; ++y) {
      out += '\n';
      for (int32_t x = 2; x < 22; ++x) {
        const int32_t v = image.Seek(x, y)->g;
        // 255 the face, 127 the half highlight.
        const float f = float(255 - v) / 128.0f;
        out += f < 0.25f ? ' ' : f > 0.75f ? '#' : '+';
      }
    }
    return out;
  }

 private:
  std::array<TColor32, 5> saved_{};
};

// Gamma 1 fills below the straight diagonal; 2 bends the edge below it (less
// area), 0.5 above it (more).
TEST_F(PressureGammaPicture, CurvesReadAsText) {
  EXPECT_EQ(Art(1.0f),
            "\n"
            "                  ++\n"
            "                +###\n"
            "             ++#####\n"
            "           +########\n"
            "        ++##########\n"
            "      +#############\n"
            "   ++###############\n"
            " +##################");
  EXPECT_EQ(Art(2.0f),
            "\n"
            "                   +\n"
            "                  +#\n"
            "                +###\n"
            "               +####\n"
            "             +######\n"
            "           +########\n"
            "        ++##########\n"
            "   +++##############");
  EXPECT_EQ(Art(0.5f),
            "\n"
            "                +++#\n"
            "            +++#####\n"
            "         ++#########\n"
            "      +#############\n"
            "   ++###############\n"
            "  +#################\n"
            " ###################\n"
            "+###################");
}

TEST_F(PressureGammaPicture, FrameAndDottedCross) {
  SysColor32WindowText = Color32Black;
  TMemoryGraphic image(24, 12);
  TMTC work;
  ASSERT_TRUE(DrawPressureGammaPicture(image, work, 1.0f));
  EXPECT_EQ(*image.Seek(0, 0), SysColor32GrayText);
  EXPECT_EQ(*image.Seek(23, 11), SysColor32GrayText);
  EXPECT_EQ(*image.Seek(1, 1), SysColor32Window);
  EXPECT_EQ(*image.Seek(22, 10), SysColor32Window);
  // Inner box (2, 2, 20, 8): the horizontal arm on row 2 + 7 / 2 = 5 and 6,
  // dots at even offsets from each end; the vertical arm on columns 2 + 19 /
  // 2 = 11 and 12. Over the white face a dot is 255 - 51 = 204.
  EXPECT_EQ(image.Seek(2, 5)->g, 204);
  EXPECT_EQ(image.Seek(2, 6)->g, 204);
  EXPECT_EQ(image.Seek(3, 5)->g, 255);
  EXPECT_EQ(image.Seek(4, 5)->g, 204);
  EXPECT_EQ(image.Seek(11, 2)->g, 204);
  EXPECT_EQ(image.Seek(12, 2)->g, 204);
  EXPECT_EQ(image.Seek(11, 3)->g, 255);
  EXPECT_EQ(*image.Seek(3, 3), Color32White);  // away from the cross and curve
}

TEST_F(PressureGammaPicture, TooSmallDrawsNothing) {
  TMemoryGraphic image(4, 10);
  TMTC work;
  EXPECT_FALSE(DrawPressureGammaPicture(image, work, 1.0f));
}

}  // namespace
