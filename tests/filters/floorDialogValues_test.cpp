/*
 * Checks that FloorParamFromValues turns the dialog's values into the filter's floor parameters.
 * Positions are shifted, the eye height is scaled by the sky height, angles become radians,
 * texture sizes are copied from the size pair, and switches are packed into flags.
 */
#include "main/filters/floorDialogValues.h"

#include <gtest/gtest.h>

namespace floor_dialog_values_test {

constexpr double kPi = 3.141592653589793;

TEST(FloorDialogValues, TheRecordOfTheDialogsValues) {
  struct Case {
    int32_t x, y, z, angle, pitch, skyheight;
    int32_t px, pz;
    Single py;
  };
  // x and z each gain 50, and py is skyheight * (y + 100) / 200 in Single: y -50 with sky 150
  // gives 150 * 0.75 = 37.5, y -100 gives 0, and y 100 gives the full sky height.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 100, 50, 50, 50.0f},
      {-20, -50, 49, 45, -30, 150, 30, 99, 37.5f},  // 50 x Single(0.75)
      {50, 100, -50, 180, 90, 0, 100, 0, 0.0f},
      {-50, -100, 50, -180, -90, 400, 0, 100, 0.0f},
      {3, 33, 0, 1, 1, 7, 53, 50, Single(133.0f * Single(7.0f / 200.0f))},
      {0, 100, 0, 0, 0, 400, 50, 50, 400.0f},
  };
  for (const Case& c : cases) {
    SFloorDialogValues v;
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.angle = c.angle;
    v.pitch = c.pitch;
    v.skyheight = c.skyheight;
    SFltFloorParam p;
    // The first size becomes texture 0's source size and the second becomes texture 1's.
    FloorParamFromValues(v, {sSize{1200, 300}, sSize{64, 48}}, p);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.z, c.pz);
    EXPECT_EQ(p.y, c.py) << c.y << " " << c.skyheight;
    EXPECT_EQ(p.head, Single(c.angle * kPi / 180)) << c.angle;
    EXPECT_EQ(p.pitch, Single(c.pitch * kPi / 180)) << c.pitch;
    EXPECT_EQ(p.bank, 0.0f);
    EXPECT_EQ(p.skyheight, c.skyheight);
    EXPECT_EQ(p.tex0w, 1200);
    EXPECT_EQ(p.tex0h, 300);
    EXPECT_EQ(p.tex1w, 64);
    EXPECT_EQ(p.tex1h, 48);
  }
}

TEST(FloorDialogValues, SwitchesAndFlags) {
  SFloorDialogValues v;
  SFltFloorParam p;
  FloorParamFromValues(v, {}, p);
  EXPECT_EQ(p.eye2scr, 100);
  EXPECT_EQ(p.alpha, 100);
  EXPECT_EQ(p.maxfar, 50);
  EXPECT_EQ(p.clear, 1);
  EXPECT_EQ(p.drawfar, 1);
  EXPECT_EQ(p.useOrgPic, 1);
  EXPECT_EQ(p.texEnbFlag, 3);
  EXPECT_EQ(p.texTypeFlag, 0);
  EXPECT_EQ(p.version, 3);
  EXPECT_EQ(p.farcol.all, 0xFF000000u) << "black, opaque";
  EXPECT_EQ(p.resv3, 0u);
  EXPECT_EQ(p.resv4, 0u);

  v.color.B = 1;
  v.color.G = 2;
  v.color.R = 3;
  v.color.A = 0;
  v.clear = v.drawfar = v.useOrgPic = false;
  // texOn sets one bit per texture, bit 0 for the first, so {false, true} gives 2; texFile packs
  // the same way into texTypeFlag.
  v.texOn = {false, true};
  v.texFile = {true, true};
  v.eye2scr = 0;
  v.alpha = 0;
  v.maxfar = 100;
  FloorParamFromValues(v, {}, p);
  EXPECT_EQ(p.farcol.all, 0xFF030201u) << "the alpha is always 255";
  EXPECT_EQ(p.clear, 0);
  EXPECT_EQ(p.drawfar, 0);
  EXPECT_EQ(p.useOrgPic, 0);
  EXPECT_EQ(p.texEnbFlag, 2);
  EXPECT_EQ(p.texTypeFlag, 3);
  EXPECT_EQ(p.eye2scr, 0);
  EXPECT_EQ(p.alpha, 0);
  EXPECT_EQ(p.maxfar, 100);
}

}  // namespace floor_dialog_values_test
