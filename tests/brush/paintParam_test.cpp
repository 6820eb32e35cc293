/*
 * Tests for the paint parameter layer: its per-mode tables of supported parameters, defaults and
 * names, and how `TPaintParam` moves its values in and out of the other brush objects. Round trips
 * are the main check. A set is written into brush records plus a nib, a nib alone, a grade map
 * profile or a stroke, read back, and compared with `isSameParameters`, which looks only at the
 * parameters the mode supports. Bitmap nibs get extra checks on scale limits, inverted pixel bytes
 * and nib identity. The brush icon getters are checked for size, sharing and non-blank content.
 */
#include "main/brush/paintParam.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "main/brush/brushIcons.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

// The supported parameters of each mode as the letters of their bits, so a
// wrong bit shows as a readable difference.
std::string SupportRow(TPaintMode pm) {
  // One two-letter tag per parameter bit, in bit order. The array length is tied to
  // `kPaintParamTypeCount`, so more tags than bits would not compile.
  static const char* const kNames[kPaintParamTypeCount] = {
      "Nm", "Ic", "De", "Sp", "E1", "E2", "E3", "Ga", "PD", "PR", "Gr", "To",
      "It", "Sm", "Ra", "Mi", "As", "Ro", "AM", "Fl", "Ad", "SI", "SE", "Di"};
  std::string s;
  // Bit i of the mask selects tag i. For example, a mask of 0b101 gives "Nm De ".
  const TPaintParamTypes bits = GetPaintParamSupport(pm);
  for (int i = 0; i < kPaintParamTypeCount; ++i) {
    if (bits & (1u << i)) s += std::string(kNames[i]) + " ";
  }
  // Each tag is followed by a space, so a row reads like "Nm De E1 Ga PR Ra Mi /0": the tags, then
  // a slash and the air map support as a number.
  return s + "/" + std::to_string(int(GetPaintAirMapSupport(pm)));
}

TEST(PaintParamTables, SupportedParameters) {
  const std::string v4 = "Nm Ic De Sp Ga PD PR Gr To Ra Mi As Ro AM Fl Ad SI Di /2";
  const std::string v4e1 = "Nm Ic De Sp E1 Ga PD PR Gr To Ra Mi As Ro AM Fl Ad SI Di /2";
  const std::string v5 = "Nm Ic De Sp Ga PD PR Gr To It Sm Ra Mi As Ro AM Fl Ad SI Di /2";
  // Rows are indexed by mode number. `v4`, `v4e1` and `v5` are rows that several modes share word
  // for word.
  const std::string want[kPaintModeCount] = {
      "Nm De E1 Ga PR Ra Mi /0",
      "Nm Ic De Ga PD PR Gr To Ra Mi /0",
      "Nm Ic De Ga PD PR Ra Mi AM SE /0",
      "Nm Ic De E1 E2 E3 Ga PD PR Gr To Ra Mi AM SE /0",
      "Nm Ic De Sp Ga PD PR Gr To Ra Mi AM /1",
      "Nm Ic De E1 Ga PR To Ra Mi /0",
      "Nm Ic De Sp Ga PD PR To Ra Mi AM /1",
      "Nm Ic De Sp E1 Ga PD PR To Ra Mi AM /1",
      "Nm Ic De Sp E1 Ga PD PR To Ra Mi AM /1",
      v4,
      v4,
      "Nm Ic De Sp E1 E2 E3 Ga PD PR Gr To Ra Mi As Ro AM Fl Ad SI Di /2",
      v4,
      v4e1,
      v4,
      v4,
      v4e1,
      v4e1,
      v5,
      v5,
      "Nm Ic De Sp E1 E2 E3 Ga PD PR Gr To It Sm Ra Mi As Ro AM Fl Ad SI Di /2",
      v5,
  };
  for (int m = 0; m < kPaintModeCount; ++m) {
    EXPECT_EQ(SupportRow(TPaintMode(m)), want[m]) << "mode " << m;
  }
  // One past the last mode is outside both tables. It reports no parameters and no defaults
  // instead of reading past them.
  EXPECT_EQ(GetPaintParamSupport(TPaintMode(kPaintModeCount)), 0u);
  EXPECT_EQ(GetPaintParamDefaults(TPaintMode(kPaintModeCount)), nullptr);
}

TEST(PaintParamTables, Defaults) {
  // Only the columns that vary between modes. The columns every row shares are checked as
  // constants inside the loop.
  struct Want {
    float density, e1, e2, e3;
    bool prsDensity, prsRadius;
    TInterpolateType interp;
    int smooth;
    float radius, minRadius;
    TPaintAirMap airMap;
    float flat;
    const char16_t* name;
  };
  const Want want[kPaintModeCount] = {
      {1, 0, 0, 0, false, false, itLinear, 0, 1, 0, pamNo, 0, u"ぼかし"},
      {1, 0, 0, 0, false, true, itLinear, 0, 1, 0, pamNo, 0, u"鉛筆"},
      {1, 0, 0, 0, true, true, itLinear, 0, 5, 0.5f, pamNo, 0, u"消しゴム"},
      {1, 50, 20, 30, true, true, itLinear, 0, 15, 0.1f, pamNo, 0, u"透明水彩"},
      {1, 0, 0, 0, true, true, itLinear, 0, 10, 0.1f, pamGamma, 0, u"エアーブラシ"},
      {1, 20, 0, 0, false, false, itLinear, 0, 10, 0, pamLinear, 0, u"ぼかし"},
      {1, 0, 0, 0, false, false, itLinear, 0, 10, 0, pamRoundTop, 0, u"指先"},
      {0.5f, 0, 0, 0, false, false, itLinear, 0, 10, 0, pamRoundTop, 0, u"焼き込み"},
      {0.5f, 0, 0, 0, false, false, itLinear, 0, 10, 0, pamRoundTop, 0, u"覆い焼き"},
      {1, 0, 0, 0, false, true, itLinear, 0, 1, 0.1f, pamRoundTop, 1, u"鉛筆"},
      {1, 0, 0, 0, true, true, itLinear, 0, 10, 0.25f, pamRoundTop, 1, u"消しゴム"},
      {0.2f, 60, 40, 40, true, true, itLinear, 0, 10, 0.1f, pamRoundTop, 0, u"透明水彩"},
      {0.1f, 0, 0, 0, true, true, itLinear, 0, 15, 0.1f, pamRoundTop, 0, u"エアーブラシ"},
      {1, 20, 0, 0, false, false, itLinear, 0, 10, 0, pamRoundTop, 1, u"ぼかし"},
      {1, 0, 0, 0, false, false, itLinear, 0, 10, 0.1f, pamRoundTop, 0, u"指先"},
      {1, 0, 0, 0, false, false, itLinear, 0, 10, 0.1f, pamRoundTop, 0, u"のばし"},
      {1, 20, 0, 0, false, false, itLinear, 0, 10, 0.1f, pamRoundTop, 1, u"焼き込み"},
      {1, 20, 0, 0, false, false, itLinear, 0, 10, 0.1f, pamRoundTop, 1, u"覆い焼き"},
      {1, 0, 0, 0, true, true, itBSpline, 2, 1, 0.1f, pamRoundTop, 1, u"鉛筆"},
      {1, 0, 0, 0, true, true, itBSpline, 2, 10, 0.1f, pamRoundTop, 1, u"消しゴム"},
      {0.5f, 60, 30, 40, true, true, itBSpline, 2, 15, 0.1f, pamRoundTop, 1, u"透明水彩"},
      {0.2f, 0, 0, 0, true, true, itBSpline, 2, 15, 0.1f, pamRoundTop, 0, u"エアーブラシ"},
  };
  for (int m = 0; m < kPaintModeCount; ++m) {
    // `SCOPED_TRACE` tags every failure in this iteration with the mode index, so a bad row can be
    // found in the table.
    SCOPED_TRACE(m);
    const TPaintParamR* r = GetPaintParamDefaults(TPaintMode(m));
    ASSERT_NE(r, nullptr);
    const Want& w = want[m];
    EXPECT_EQ(r->Density, w.density);
    EXPECT_EQ(r->Space, 0.1f);
    EXPECT_EQ(r->Effect1, w.e1);
    EXPECT_EQ(r->Effect2, w.e2);
    EXPECT_EQ(r->Effect3, w.e3);
    EXPECT_EQ(r->PrsGamma, 1.0f);
    EXPECT_EQ(r->PrsDensity, w.prsDensity);
    EXPECT_EQ(r->PrsRadius, w.prsRadius);
    EXPECT_EQ(r->InterpolateType, w.interp);
    EXPECT_EQ(r->SmoothLevel, w.smooth);
    EXPECT_EQ(r->Radius, w.radius);
    EXPECT_EQ(r->MinRadius, w.minRadius);
    EXPECT_EQ(r->Aspect, 1.0f);
    EXPECT_EQ(r->AirMap, w.airMap);
    EXPECT_EQ(r->Flat, w.flat);
    // The columns every row shares.
    EXPECT_EQ(r->ItemName, nullptr);
    // All six flags are false in every row, so they are checked together.
    EXPECT_FALSE(r->UserIcon || r->UseGradient || r->UseTone || r->UseShapeImage ||
                 r->SmoothEdge || r->Digitize);
    EXPECT_EQ(r->IconImage, nullptr);
    EXPECT_EQ(r->ShapeImage, nullptr);
    // These four are checked together as one sum that must come to zero.
    EXPECT_EQ(r->WholeDrawRadius + r->HiDensityRadius + r->Rotation + r->Add, 0.0f);
    EXPECT_EQ(r->ShapeImageScale, 1.0f);
    EXPECT_EQ(GetDefaultBrushName(TPaintMode(m)), w.name);
  }
}

TEST(PaintParamTables, ProfileAndDrawModeNames) {
  // Both arrays are indexed by `TPaintAirMap`. Three profiles share `ABMAP_FLAT90`. The last
  // profile has no grade map and maps to 255.
  const eAirMap toAir[] = {ABMAP_LINEAR, ABMAP_FLAT90,   ABMAP_FLAT90, ABMAP_CIRCLE,
                           ABMAP_FLAT90, ABMAP_ROUNDTOP, ABMAP_PINTOP, ABMAP_LINEAR};
  const eGradeMap toGrade[] = {GMAP_LINEAR, GMAP_GAMMA,    GMAP_CIRCLE, GMAP_CIRCLE,
                               GMAP_SQUARE, GMAP_ROUNDTOP, GMAP_PINTOP, eGradeMap(255)};
  for (int a = 0; a < kPaintAirMapCount; ++a) {
    EXPECT_EQ(PaintAirMapToAirMap(TPaintAirMap(a)), toAir[a]) << a;
    EXPECT_EQ(PaintAirMapToGradeMap(TPaintAirMap(a)), toGrade[a]) << a;
  }
  // `ABMAP_FLAT90` comes from three profiles, yet the reverse lookup picks `pamFlat` for it.
  // Values at or past the end, including 200, fall back to `pamNo`.
  EXPECT_EQ(AirMapToPaintAirMap(ABMAP_FLAT90), pamFlat);
  EXPECT_EQ(AirMapToPaintAirMap(ABMAP_MAX_NUM), pamNo);
  EXPECT_EQ(GradeMapToPaintAirMap(GMAP_GAMMA), pamGamma);
  EXPECT_EQ(GradeMapToPaintAirMap(GMAP_MAX_NUM), pamNo);
  EXPECT_EQ(GradeMapToPaintAirMap(eGradeMap(200)), pamNo);

  // Several paint modes share a draw mode: `pmBlur1` gives `DM_BLUR2`, `pmSpread4` gives
  // `DM_RUBPEN` and `pmDodge4` gives `DM_LIGHTEN`.
  TDrawMode dm;
  TPaintMode pm;
  ASSERT_TRUE(PaintModeToDrawMode(pmBlur1, dm));
  EXPECT_EQ(dm, DM_BLUR2);
  ASSERT_TRUE(PaintModeToDrawMode(pmSpread4, dm));
  EXPECT_EQ(dm, DM_RUBPEN);
  ASSERT_TRUE(PaintModeToDrawMode(pmDodge4, dm));
  EXPECT_EQ(dm, DM_LIGHTEN);
  // Every dab kind names a mode that gives it back.
  for (int d = 0; d < DM_MAX_NUM; ++d) {
    ASSERT_TRUE(DrawModeToPaintMode(TDrawMode(d), pm));
    ASSERT_TRUE(PaintModeToDrawMode(pm, dm));
    EXPECT_EQ(dm, d);
  }
  // `DM_MAX_NUM` is one past the last draw mode and has no paint mode.
  EXPECT_FALSE(DrawModeToPaintMode(DM_MAX_NUM, pm));
}

// Starts from a pencil set with a nib id and a name, then loads another mode's defaults over it.
TEST(TPaintParam, SetDefaultParamWaterColor5) {
  TPaintParam p(pmPencil3);
  p.FShapeId = 9;
  p.SetItemName(u"x");
  ASSERT_TRUE(p.SetDefaultParam(pmWaterColor5));
  // The values below are the `pmWaterColor5` row of the defaults table. The mode also moves the
  // level to `pl5`.
  EXPECT_EQ(p.FPaintLevel, pl5);
  EXPECT_EQ(p.FDensity, 0.5f);
  EXPECT_EQ(p.FEffect1, 60.0f);
  EXPECT_EQ(p.FEffect2, 30.0f);
  EXPECT_EQ(p.FEffect3, 40.0f);
  EXPECT_EQ(p.FSmoothLevel, 2);
  EXPECT_EQ(p.FInterpolateType, itBSpline);
  EXPECT_EQ(p.FRadius, 15.0f);
  EXPECT_EQ(p.FMinRadius, 0.1f);
  EXPECT_EQ(p.FAirMap, pamRoundTop);
  EXPECT_EQ(p.FFlat, 1.0f);
  EXPECT_EQ(p.FItemName, u"透明水彩");
  EXPECT_EQ(p.FShapeId, 9);  // kept
  // Mode 40 has no defaults, so the call fails and leaves the mode set by the previous call.
  EXPECT_FALSE(p.SetDefaultParam(TPaintMode(40)));
  EXPECT_EQ(p.FMode, pmWaterColor5);
}

// Every mode the brush collection holds goes into a brush's records and nib
// and comes back the same set with the same name. pmBlur1 has no brush kind
// of its own: its render attribute reads back as pmBlur3.
TEST(TPaintParam, EveryModeThroughABrushIsTheSame) {
  // Starts at `pmPencil3`, so modes below it are not in this loop. Each mode gets a distinct name,
  // so a name mix-up between iterations would show.
  for (int m = pmPencil3; m < kPaintModeCount; ++m) {
    SCOPED_TRACE(m);
    TPaintParam p{TPaintMode(m)};
    p.SetItemName(u"ブラシ" + std::u16string(1, char16_t(u'A' + m)));
    SPenMethodData data{};
    CPenShapeObj nib;
    ASSERT_TRUE(p.Write(data, nib));
    // Reads a new set back from the records, the nib and the name alone.
    auto back = TPaintParam::CreateFromMethod(data, &nib, p.FItemName, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FMode, p.FMode);
    EXPECT_TRUE(p.isSameParameters(*back));
    EXPECT_EQ(back->FItemName, p.FItemName);
  }
  TPaintParam blur1(pmBlur1);
  SPenMethodData data{};
  CPenShapeObj nib;
  ASSERT_TRUE(blur1.Write(data, nib));
  // `pmBlur1` is written through the `pmBlur3` brush kind, so that is the mode that comes back.
  EXPECT_EQ(TPaintParam::CreateFromMethod(data, &nib, u"", nullptr)->FMode, pmBlur3);
}

TEST(TPaintParam, ChangedValuesSurviveABrush) {
  TPaintParam p(pmWaterColor4);
  p.SetDensity(0.29f);
  p.SetSpace(0.35f);
  p.SetEffect1(12);
  p.SetEffect2(99.6f);
  p.SetPrsGamma(2.5f);
  p.SetPrsDensity(false);
  p.SetUseGradient(true);
  p.SetUseTone(true);
  p.SetRadius(42.5f);
  p.SetMinRadius(0.3f);
  p.SetAspect(0.5f);
  p.SetRotation(30);
  p.SetAirMap(pamPinTop);
  p.SetFlat(0.25f);
  p.SetAdd(0.125f);
  p.SetDigitize(true);
  SPenMethodData data{};
  CPenShapeObj nib;
  ASSERT_TRUE(p.Write(data, nib));
  // Density is stored in thousandths: 0.29 goes in as 289 and reads back as 0.289, not as 0.29.
  // `Effect2` is stored as a whole number, so 99.6 becomes 100.
  EXPECT_EQ(data.strokeParam.opaque, 289);
  EXPECT_EQ(data.renderAttr.getEffect(2), 100);
  EXPECT_TRUE(data.renderOpt.enbGrad && data.renderOpt.enbTone);
  TPaintParam back(pmPencil3);
  ASSERT_TRUE(back.Read(data, &nib, u"n", nullptr));
  EXPECT_EQ(back.FDensity, 0.289f);
  EXPECT_EQ(back.FSpace, 0.35f);
  EXPECT_EQ(back.FEffect2, 100.0f);
  EXPECT_EQ(back.FPrsGamma, 2.5f);
  EXPECT_EQ(back.FRadius, 42.5f);
  EXPECT_EQ(back.FMinRadius, 0.3f);
  EXPECT_EQ(back.FAspect, 0.5f);
  EXPECT_EQ(back.FRotation, 30.0f);
  EXPECT_EQ(back.FAirMap, pamPinTop);
  EXPECT_EQ(back.FFlat, 0.25f);
  EXPECT_EQ(back.FAdd, 0.125f);
  EXPECT_TRUE(back.FDigitize && back.FUseGradient && back.FUseTone);
}

// A smooth-edged version-2 eraser keeps its smooth edge through its nib; the
// version-2 attribute is made from that option alone.
TEST(TPaintParam, LegacySmoothEdgeSurvivesANib) {
  // Both edge settings are tried. The nib's version-2 air map is circle for a smooth edge and
  // `FLAT90` otherwise.
  for (bool smooth : {false, true}) {
    TPaintParam p(pmEraser3);
    p.SetSmoothEdge(smooth);
    CPenShapeObj nib;
    ASSERT_TRUE(p.Write(&nib));
    EXPECT_EQ(nib.Qr2PenAttr.AirMapType, smooth ? ABMAP_CIRCLE : ABMAP_FLAT90);
    TPaintParam back(pmEraser3);
    ASSERT_TRUE(back.Read(nib));
    EXPECT_EQ(back.FSmoothEdge, smooth);
    // The profile reads back as `pamNo`. The edge flag alone carries the setting.
    EXPECT_EQ(back.FAirMap, pamNo);
    EXPECT_TRUE(p.isSameParameters(back));
  }
  // A version-2 profile that stores as another keeps the stored one's name.
  TPaintParam air(pmAirBrush3);
  air.SetAirMap(pamPinTop);
  CPenShapeObj nib;
  ASSERT_TRUE(air.Write(&nib));
  TPaintParam back(pmAirBrush3);  // pamGamma
  ASSERT_TRUE(back.Read(nib));
  EXPECT_EQ(back.FAirMap, pamPinTop);
}

// Each pixel is (7x + 3y) mod 256, so neighbouring pixels differ. A swapped axis or offset index
// would read a different value.
std::unique_ptr<TChannel> NibImage(int w, int h) {
  auto ch = std::make_unique<TChannel>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *ch->seek(x, y) = uint8_t((x * 7 + y * 3) & 0xFF);
  return ch;
}

// The nib carries a full set of its own (flat, 45-degree turn, circle profile) that an old mode
// must not keep.
TEST(TPaintParam, NibImageIntoAnOldModeBecomesARadius) {
  CPenShapeObj nib;
  SPenParam pp;
  pp.reset(10);
  pp.setFlatRateSingle(0.5f);
  pp.setDegreeSingle(45);
  SGradeMapParam gm{GMAP_CIRCLE, 300, 200};
  SPenAttr pa{0};
  nib.setData(&gm, &pp, &pa);
  ASSERT_TRUE(nib.setImage(*NibImage(40, 20), false));
  ASSERT_TRUE(nib.changeZoom(150));
  TPaintParam p(pmPencil3);
  ASSERT_TRUE(p.Read(nib));
  // An old mode turns the 40-pixel-wide image at zoom 150 into a radius: 40 * 1.5 / 2 = 30.
  EXPECT_EQ(p.FRadius, 30.0f);
  EXPECT_FALSE(p.FUseShapeImage);
  EXPECT_EQ(p.FShapeImage, nullptr);
  EXPECT_EQ(p.FAspect, 1.0f);
  EXPECT_EQ(p.FRotation, 0.0f);
  // Flat and add must both be zero, so they are checked as a sum.
  EXPECT_EQ(p.FFlat + p.FAdd, 0.0f);
  EXPECT_TRUE(p.FDigitize);
  EXPECT_EQ(p.FShapeId, nib.getID());
}

// New modes keep the nib's image itself instead of turning it into a radius.
TEST(TPaintParam, NibImageIntoANewModeBecomesTheBitmap) {
  CPenShapeObj nib;
  nib.setData(SPenShapeData{});
  auto img = NibImage(6, 5);
  ASSERT_TRUE(nib.setImage(*img, true));
  ASSERT_TRUE(nib.changeZoom(120));
  TPaintParam p(pmPencil5);
  ASSERT_TRUE(p.Read(nib));
  ASSERT_TRUE(p.hasShapeImage());
  EXPECT_EQ(p.FShapeImageSize.x, 6);
  EXPECT_EQ(p.FShapeImageSize.y, 5);
  // Bytes are stored row by row and inverted. Pixel (3, 2) is byte 2 * 6 + 3, holding 255 minus
  // the grey value.
  EXPECT_EQ((*p.FShapeImage)[size_t(2 * 6 + 3)], uint8_t(255 - *img->seek(3, 2)));
  // Zoom 120 becomes scale 1.2. The radius field is 0, while the real radius is scale * width / 2
  // = 1.2 * 6 / 2 = 3.6.
  EXPECT_EQ(p.FShapeImageScale, 1.2f);
  EXPECT_EQ(p.GetRadius(), 0.0f);
  EXPECT_EQ(p.GetRealRadius(), 1.2f * 6 * 0.5f);

  // Written back, the nib holds the same image at the same zoom and identity.
  CPenShapeObj out;
  // The write inverts the bytes again, so the nib gets the original grey values back.
  ASSERT_TRUE(p.Write(&out));
  ASSERT_TRUE(out.hasImage());
  EXPECT_EQ(out.zoomRate, 120);
  EXPECT_EQ(out.getID(), nib.getID());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(*out.getImage()->seek(x, y), *img->seek(x, y));
  TPaintParam again(pmPencil5);
  ASSERT_TRUE(again.Read(out));
  EXPECT_TRUE(p.isSameParameters(again));
}

// Without a bitmap, the scale limits are 0.01 to 5 and the real radius limits are 0.1 to 500.
TEST(TPaintParam, BitmapScaleRange) {
  TPaintParam p(pmPencil4);
  EXPECT_EQ(p.GetScaleMin(), 0.01f);
  EXPECT_EQ(p.GetScaleMax(), 5.0f);
  EXPECT_EQ(p.GetRealRadiusMin(), 0.1f);
  EXPECT_EQ(p.GetRealRadiusMax(), 500.0f);
  std::vector<uint8_t> bytes(8 * 400, 255);
  p.SetShapeImage(bytes.data(), sSize{8, 400});
  ASSERT_TRUE(p.hasShapeImage());
  // For an 8 x 400 bitmap, the larger side sets the limits. The maximum real radius is 1.28 * 400
  // / 2 = 256 and the minimum is 0.5 * 400 / 2 = 100.
  EXPECT_EQ(p.GetScaleMin(), 0.5f);
  EXPECT_EQ(p.GetScaleMax(), 1.28f);
  EXPECT_LE(p.GetRealRadiusMax(), 256.0f);
  EXPECT_FLOAT_EQ(p.GetRealRadiusMax(), 256.0f);
  EXPECT_EQ(p.GetRealRadiusMin(), 0.5f * 400 * 0.5f);
  // Tiny and huge bitmaps stay within 0.01..5.
  p.SetShapeImage(bytes.data(), sSize{1, 1});
  // A 1 x 1 bitmap still cannot exceed scale 5, and its minimum rises to 4.
  EXPECT_EQ(p.GetScaleMax(), 5.0f);
  EXPECT_EQ(p.GetScaleMin(), 4.0f);
  // A null image turns the bitmap nib off, whatever size is given.
  p.SetShapeImage(nullptr, sSize{1, 1});
  EXPECT_FALSE(p.FUseShapeImage);
}

TEST(TPaintParam, GradeMapAndNibWithoutAProfile) {
  // `pmPencil4`'s default flat is 1, which appears below as flat rate 1000.
  TPaintParam p(pmPencil4);
  p.SetAirMap(pamNo);
  SGradeMapParam gm;
  EXPECT_FALSE(p.Write(gm));
  EXPECT_EQ(gm.mapType, GMAP_LINEAR);
  EXPECT_EQ(gm.flatRate, 1000);  // the set's flat is kept
  CPenShapeObj nib;
  const int32_t id = nib.getID();
  // Without a profile, nothing goes into the nib: it stays disabled and keeps the identity it was
  // built with.
  EXPECT_FALSE(p.Write(&nib));
  EXPECT_FALSE(nib.enable);  // no nib written
  EXPECT_EQ(nib.getID(), id);

  struct Case {
    TPaintMode mode;
    TPaintAirMap am;
    bool smooth;
    bool ok;
    eGradeMap type;
    int32_t flat;
  };
  // Columns: mode, profile, smooth edge, expected return, written map type and flat rate. Only
  // `pmPencil5` with `pamGamma` reports success. The other rows still fill `gm`, for example
  // `pamFlat` with flat rate 900 in the version-3 air brush.
  const Case cases[] = {
      {pmAirBrush3, pamFlat, false, false, GMAP_LINEAR, 900},
      {pmAirBrush3, pamNo, false, false, eGradeMap(255), 0},
      {pmEraser3, pamNo, true, false, GMAP_CIRCLE, 0},
      {pmEraser3, pamFlat, false, false, GMAP_LINEAR, 900},
      {pmPencil5, pamFlat, false, false, GMAP_LINEAR, 1000},
      {pmPencil5, pamGamma, false, true, GMAP_GAMMA, 1000},
  };
  for (const Case& c : cases) {
    TPaintParam q(c.mode);
    q.SetAirMap(c.am);
    q.SetSmoothEdge(c.smooth);
    // The same `gm` is reused without a reset, so each row checks both fields against its own
    // expected values.
    EXPECT_EQ(q.Write(gm), c.ok) << int(c.mode) << " " << int(c.am);
    EXPECT_EQ(gm.mapType, c.type) << int(c.mode) << " " << int(c.am);
    EXPECT_EQ(gm.flatRate, c.flat) << int(c.mode) << " " << int(c.am);
  }
}

// Two nibs written from one set that never read a nib each get a different id. A null nib pointer
// is refused.
TEST(TPaintParam, NibIdentity) {
  // A set that never came from a nib leaves each nib its own identity.
  TPaintParam p(pmPencil5);
  CPenShapeObj a, b;
  ASSERT_TRUE(p.Write(&a));
  ASSERT_TRUE(p.Write(&b));
  EXPECT_NE(a.getID(), b.getID());
  EXPECT_FALSE(p.Write(static_cast<CPenShapeObj*>(nullptr)));
}

TEST(TPaintParam, SameParametersComparesOnlyWhatTheModeUses) {
  TPaintParam a(pmPencil5);
  TPaintParam b(pmPencil5);
  // Tone, gradient, the name and `FWholeDrawRadius` are not compared for `pmPencil5`, so these
  // changes still compare equal.
  b.SetUseTone(true);
  b.SetUseGradient(true);
  b.SetItemName(u"other");
  b.FWholeDrawRadius = 3;
  EXPECT_TRUE(a.isSameParameters(b));
  b.SetSmoothEdge(true);  // not a parameter of pmPencil5
  EXPECT_TRUE(a.isSameParameters(b));
  // Rotation is a `pmPencil5` parameter, so a one-degree change makes the sets differ.
  b.SetRotation(1);
  EXPECT_FALSE(a.isSameParameters(b));
  EXPECT_FALSE(a.isSameParameters(TPaintParam(pmEraser5)));

  // A bitmap nib compares its scale and its nib identity.
  std::vector<uint8_t> bytes(16, 1);
  TPaintParam c(pmPencil5), d(pmPencil5);
  c.SetShapeImage(bytes.data(), sSize{4, 4});
  d.SetShapeImage(bytes.data(), sSize{4, 4});
  // Two sets with equal bitmaps compare equal only while their nib ids and scales match. A set
  // with a bitmap never equals one without.
  c.FShapeId = d.FShapeId = 3;
  EXPECT_TRUE(c.isSameParameters(d));
  d.FShapeId = 4;
  EXPECT_FALSE(c.isSameParameters(d));
  d.FShapeId = 3;
  d.SetShapeImageScale(2);
  EXPECT_FALSE(c.isSameParameters(d));
  EXPECT_FALSE(a.isSameParameters(c));
}

TEST(TPaintParam, CopyKeepsEverything) {
  // Sets a name, radius, nib id, a user icon and a scaled bitmap, so the copy can be checked for
  // each kind of data.
  TPaintParam p(pmAirBrush5);
  p.SetItemName(u"私のブラシ");
  p.SetRadius(33);
  p.FShapeId = 12;
  TMTC icon(4, 4);
  icon.PixelFill(0xFF102030u);
  p.SetIconImage(&icon);
  std::vector<uint8_t> bytes(6, 7);
  p.SetShapeImage(bytes.data(), sSize{3, 2});
  p.SetShapeImageScale(1.5f);
  TPaintParam q(p);
  EXPECT_TRUE(q.isSameParameters(p));
  EXPECT_EQ(q.FItemName, p.FItemName);
  EXPECT_EQ(q.FShapeId, 12);
  EXPECT_EQ(q.FShapeImageScale, 1.5f);
  ASSERT_TRUE(q.FUserIcon);
  // Different icon pointers with the same pixel colour show the copy holds its own icon.
  EXPECT_NE(q.GetIconImage(), p.GetIconImage());  // its own copy
  EXPECT_EQ(q.GetIconImage()->getColor(1, 1), 0xFF102030u);

  // Clearing the user icon makes the getter fall back to the mode's built-in icon.
  p.SetIconImage(nullptr);
  EXPECT_FALSE(p.FUserIcon);
  EXPECT_EQ(p.GetIconImage(), GetPaintModeIcon(pmAirBrush5));
}

TEST(TPaintParam, StrokeStateBothWays) {
  TPaintParam p(pmWaterColor3);
  p.SetDensity(0.5f);
  p.SetMinRadius(0.2f);
  p.SetSpace(0.25f);
  p.SetRadius(12);
  p.SetSmoothEdge(true);
  TStroke stroke;
  // The effect values 50, 20 and 30 below come from the `pmWaterColor3` defaults. The minimum
  // radius 0.2 goes into the stroke as 20.
  ASSERT_TRUE(p.Write(&stroke, false));
  EXPECT_EQ(stroke.m_drawMode, DM_WC);
  EXPECT_EQ(stroke.m_opaque, 0.5f);
  EXPECT_EQ(stroke.m_penEffect, 50.0f);
  EXPECT_EQ(stroke.m_penEnv, 20.0f);
  EXPECT_EQ(stroke.m_penSpeed, 30.0f);
  EXPECT_EQ(stroke.m_penMin, 20.0f);
  EXPECT_EQ(stroke.m_penWidth, 12.0f);
  EXPECT_TRUE(stroke.m_penIfEdge);
  // A set without a profile writes the linear air map into the stroke.
  EXPECT_EQ(stroke.m_abMap, ABMAP_LINEAR);  // pamNo
  TPaintParam back(pmPencil3);
  // Reading the stroke recovers the mode from its draw mode, and the parameters compare equal.
  ASSERT_TRUE(back.Read(&stroke));
  EXPECT_EQ(back.FMode, pmWaterColor3);
  EXPECT_TRUE(back.isSameParameters(p));
  EXPECT_FALSE(p.Write(static_cast<TStroke*>(nullptr), false));
  EXPECT_FALSE(back.Read(static_cast<const TStroke*>(nullptr)));
}

TEST(TPaintParam, RendererStateNeedsBothObjects) {
  TPaintParam p(pmPencil4);
  SPenMethodData data{};
  CPenShapeObj nib;
  ASSERT_TRUE(p.Write(data, nib));
  const SGradeMapParam profile{GMAP_SQUARE, 250, 0};
  TPaintParam back(pmPencil3);
  // `Read` needs both the profile and the nib. With either one null it fails and the mode stays
  // `pmPencil3`.
  EXPECT_FALSE(back.Read(nullptr, &nib, data.strokeParam, data.renderAttr));
  EXPECT_FALSE(back.Read(&profile, nullptr, data.strokeParam, data.renderAttr));
  EXPECT_EQ(back.FMode, pmPencil3);
  ASSERT_TRUE(back.Read(&profile, &nib, data.strokeParam, data.renderAttr));
  EXPECT_EQ(back.FMode, pmPencil4);
  // The profile decides the air map and the flat: `GMAP_SQUARE` gives `pamSquare`, and flat rate
  // 250 gives 0.25.
  EXPECT_EQ(back.FAirMap, pamSquare);
  EXPECT_EQ(back.FFlat, 0.25f);
  SPenRenderAttr bad = data.renderAttr;
  // An unknown render mode makes `CreateFromMethod` return null instead of a set.
  bad.renderMode = ePenRenderMode(99);
  EXPECT_EQ(TPaintParam::CreateFromMethod(SPenMethodData{bad, {}, {}}, &nib, u"", nullptr),
            nullptr);
}

TEST(BrushIcons, EveryModeHasA32x32Icon) {
  for (int m = 0; m < kPaintModeCount; ++m) {
    const TMTC* icon = GetPaintModeIcon(TPaintMode(m));
    ASSERT_NE(icon, nullptr) << m;
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
  }
  // Some modes share icons. `pmBlur1` uses brush kind 4, `pmBlur3` uses kind 2 and `pmSpread4`
  // uses spread icon 0.
  EXPECT_EQ(GetPaintModeIcon(pmBlur1), GetBrushKindIcon(4));
  EXPECT_EQ(GetPaintModeIcon(pmBlur3), GetBrushKindIcon(2));
  EXPECT_EQ(GetPaintModeIcon(pmSpread4), GetSpreadBrushIcon(0));
  EXPECT_EQ(GetBrushKindIcon(9), nullptr);
  // Kind 9 and spread icon 1 have no icon. Kind 0x80 returns the same icon as kind 0.
  EXPECT_EQ(GetBrushKindIcon(0x80), GetBrushKindIcon(0));
  EXPECT_EQ(GetSpreadBrushIcon(1), nullptr);
  // Ten distinct pictures, none of them blank.
  std::vector<const TMTC*> all;
  for (int i = 0; i < 9; ++i) all.push_back(GetBrushKindIcon(i));
  all.push_back(GetSpreadBrushIcon(0));
  for (size_t i = 0; i < all.size(); ++i) {
    int notWhite = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Every pixel must be fully opaque. More than 40 pixels must differ from opaque white.
        EXPECT_EQ(all[i]->getColor(x, y) >> 24, 0xFFu);
        notWhite += all[i]->getColor(x, y) != 0xFFFFFFFFu;
      }
    EXPECT_GT(notWhite, 40) << i;
    // Compares pointers, so each of the ten icons must be a separate object.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]);
  }
}

}  // namespace
