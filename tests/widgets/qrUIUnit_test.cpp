#include "gui/widgets/qrUIUnit.h"

#include <gtest/gtest.h>

#include "main/ui/toolkitImages.h"
#include "support/qtApp.h"

namespace {

// The eight icons decode from the program's own resources, 21 x 21 with
// alpha: clear corners and opaque ink; the end frees them.
TEST(QrUIUnit, StartDecodesTheIconsAndEndFreesThem) {
  testsupport::EnsureQtApp();
  EndQrUIUnit();
  ASSERT_TRUE(StartQrUIUnit());
  EXPECT_FALSE(StartQrUIUnit());
  const TGrabberIcons icons = GrabberIconImages();
  for (int i = 0; i < kGrabberIconCount; ++i) {
    const TMTC* icon = icons[size_t(i)];
    ASSERT_NE(icon, nullptr) << i;
    EXPECT_EQ(icon->Width(), 21);
    EXPECT_EQ(icon->Height(), 21);
    EXPECT_EQ(icon->pixelAt(0, 20)->A, 0) << i;
    int opaque = 0;
    for (int32_t y = 0; y < 21; ++y)
      for (int32_t x = 0; x < 21; ++x)
        opaque += icon->pixelAt(x, y)->A == 255 ? 1 : 0;
    EXPECT_GT(opaque, 40) << i;
  }
  // Highlighted ink is blue, normal ink grey.
  const sBGRA normal = *icons[0]->pixelAt(2, 4), lit = *icons[4]->pixelAt(2, 4);
  EXPECT_EQ(normal.B, normal.R);
  EXPECT_GT(lit.B, lit.R + 100);
  EXPECT_EQ(GradientMarkerImage(true, false).Width(), 15);
  const uint8_t* data = nullptr;
  size_t size = 0;
  EXPECT_TRUE(FindQrUIResource("Grabber_FlipHorizon_Press_normal", data, size));
  EXPECT_GT(size, 8u);
  EXPECT_FALSE(FindQrUIResource("Grabber_Unknown", data, size));
  EndQrUIUnit();
  EXPECT_EQ(GrabberIconImages()[0], nullptr);
  EXPECT_FALSE(GradientMarkerImage(true, false).GetPrepared());
}

}  // namespace
