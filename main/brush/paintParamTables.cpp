// The constant tables of the brush parameter set: supported parameters and
// defaults per paint mode, default names, and the profile and dab-kind names
// between the set and the engines.
#include <array>

#include "main/brush/paintParam.h"

namespace {

// Every mask built here has the ppItemName bit as well, so every mode supports a name. For
// example, Bits({ppDensity}) is 1 << 0 | 1 << 2 = 5.
constexpr TPaintParamTypes Bits(std::initializer_list<TPaintParamType> ts) {
  TPaintParamTypes v = ParamBit(ppItemName);
  for (TPaintParamType t : ts) v |= ParamBit(t);
  return v;
}

// What every mode from pmPencil4 on shares; the later rows add to it.
constexpr TPaintParamTypes kV4Common =
    Bits({ppUserIcon, ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseGradient,
          ppUseTone, ppRadius, ppMinRadius, ppAspect, ppRotation, ppAirMap, ppFlat, ppAdd,
          ppShapeImage, ppDigitize});
// The later modes use everything kV4Common holds, plus the interpolation type and the smoothing
// level.
constexpr TPaintParamTypes kV5Common = kV4Common | Bits({ppInterpolateType, ppSmoothLevel});

// One entry per paint mode: the parameters its editors show, and the profile family its nib uses.
struct SModeSupport {
  TPaintParamTypes params;
  TPaintAirMapType airMaps;
};

// The table is indexed by the TPaintMode value, so the row order has to follow that enum. The same
// holds for kDefaults, kDefaultNames and kToDrawMode. A std::array given fewer rows than
// kPaintModeCount compiles anyway and value-initialises the missing entries, so a mode added
// without a row reads 0 here.
constexpr std::array<SModeSupport, kPaintModeCount> kSupport = {{
    {Bits({ppDensity, ppEffect1, ppPrsGamma, ppPrsRadius, ppRadius, ppMinRadius}), pamtNo},
    {Bits({ppUserIcon, ppDensity, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseGradient, ppUseTone,
           ppRadius, ppMinRadius}),
     pamtNo},
    {Bits({ppUserIcon, ppDensity, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppRadius, ppMinRadius,
           ppAirMap, ppSmoothEdge}),
     pamtNo},
    {Bits({ppUserIcon, ppDensity, ppEffect1, ppEffect2, ppEffect3, ppPrsGamma, ppPrsDensity,
           ppPrsRadius, ppUseGradient, ppUseTone, ppRadius, ppMinRadius, ppAirMap, ppSmoothEdge}),
     pamtNo},
    {Bits({ppUserIcon, ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseGradient,
           ppUseTone, ppRadius, ppMinRadius, ppAirMap}),
     pamt2},
    {Bits({ppUserIcon, ppDensity, ppEffect1, ppPrsGamma, ppPrsRadius, ppUseTone, ppRadius,
           ppMinRadius}),
     pamtNo},
    {Bits({ppUserIcon, ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseTone,
           ppRadius, ppMinRadius, ppAirMap}),
     pamt2},
    {Bits({ppUserIcon, ppDensity, ppSpace, ppEffect1, ppPrsGamma, ppPrsDensity, ppPrsRadius,
           ppUseTone, ppRadius, ppMinRadius, ppAirMap}),
     pamt2},
    {Bits({ppUserIcon, ppDensity, ppSpace, ppEffect1, ppPrsGamma, ppPrsDensity, ppPrsRadius,
           ppUseTone, ppRadius, ppMinRadius, ppAirMap}),
     pamt2},
    {kV4Common, pamt4},                                          // pmPencil4
    {kV4Common, pamt4},                                          // pmEraser4
    {kV4Common | Bits({ppEffect1, ppEffect2, ppEffect3}), pamt4},  // pmWaterColor4
    {kV4Common, pamt4},                                          // pmAirBrush4
    {kV4Common | Bits({ppEffect1}), pamt4},                      // pmBlur4
    {kV4Common, pamt4},                                          // pmFingerTip4
    {kV4Common, pamt4},                                          // pmSpread4
    {kV4Common | Bits({ppEffect1}), pamt4},                      // pmBurn4
    {kV4Common | Bits({ppEffect1}), pamt4},                      // pmDodge4
    {kV5Common, pamt4},                                          // pmPencil5
    {kV5Common, pamt4},                                          // pmEraser5
    {kV5Common | Bits({ppEffect1, ppEffect2, ppEffect3}), pamt4},  // pmWaterColor5
    {kV5Common, pamt4},                                          // pmAirBrush5
}};

// The varying columns of a default row; the rest is the same in every row.
struct SDefaultRow {
  // Row({...}) fills these fields by position, so the braces in kDefaults must list them in this
  // order. Swapping two fields of the same type would shift a column with no compile error.
  Single density, space, e1, e2, e3, gamma;
  bool prsDensity, prsRadius;
  TInterpolateType interp;
  int32_t smooth;
  Single radius, minRadius, aspect;
  TPaintAirMap airMap;
  Single flat;
};

// Row sets the columns that are the same in every row: no name, icon or bitmap, a 0 x 0 bitmap
// size with scale 1, gradient and tone off, rotation and add 0, both version-4 radii 0, and smooth
// edge and digitize off. The braces are positional, so they must follow TPaintParamR's field
// order.
constexpr TPaintParamR Row(const SDefaultRow& r) {
  return TPaintParamR{nullptr,  false, nullptr,   r.density, r.space,      r.e1,    r.e2,
                      r.e3,     r.gamma, r.prsDensity, r.prsRadius, false, false, r.interp,
                      r.smooth, r.radius, r.minRadius, 0.0f,  0.0f,   r.aspect, 0.0f,
                      r.airMap, r.flat, 0.0f,     false,    nullptr,   sSize{0, 0}, 1.0f,
                      false,    false};
}

// Take the fourth row as an example. It gives density 1, space 0.1, effects 50/20/30 and gamma 1.
// Both pressure switches are on, interpolation is linear with smoothing 0. The radius is 15, the
// minimum radius 0.1 and the aspect 1. There is no profile and flat is 0.
constexpr std::array<TPaintParamR, kPaintModeCount> kDefaults = {{
    Row({1, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 1, 0, 1, pamNo, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, false, true, itLinear, 0, 1, 0, 1, pamNo, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, true, true, itLinear, 0, 5, 0.5f, 1, pamNo, 0}),
    Row({1, 0.1f, 50, 20, 30, 1, true, true, itLinear, 0, 15, 0.1f, 1, pamNo, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, true, true, itLinear, 0, 10, 0.1f, 1, pamGamma, 0}),
    Row({1, 0.1f, 20, 0, 0, 1, false, false, itLinear, 0, 10, 0, 1, pamLinear, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 10, 0, 1, pamRoundTop, 0}),
    Row({0.5f, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 10, 0, 1, pamRoundTop, 0}),
    Row({0.5f, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 10, 0, 1, pamRoundTop, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, false, true, itLinear, 0, 1, 0.1f, 1, pamRoundTop, 1}),
    Row({1, 0.1f, 0, 0, 0, 1, true, true, itLinear, 0, 10, 0.25f, 1, pamRoundTop, 1}),
    Row({0.2f, 0.1f, 60, 40, 40, 1, true, true, itLinear, 0, 10, 0.1f, 1, pamRoundTop, 0}),
    Row({0.1f, 0.1f, 0, 0, 0, 1, true, true, itLinear, 0, 15, 0.1f, 1, pamRoundTop, 0}),
    Row({1, 0.1f, 20, 0, 0, 1, false, false, itLinear, 0, 10, 0, 1, pamRoundTop, 1}),
    Row({1, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 10, 0.1f, 1, pamRoundTop, 0}),
    Row({1, 0.1f, 0, 0, 0, 1, false, false, itLinear, 0, 10, 0.1f, 1, pamRoundTop, 0}),
    Row({1, 0.1f, 20, 0, 0, 1, false, false, itLinear, 0, 10, 0.1f, 1, pamRoundTop, 1}),
    Row({1, 0.1f, 20, 0, 0, 1, false, false, itLinear, 0, 10, 0.1f, 1, pamRoundTop, 1}),
    Row({1, 0.1f, 0, 0, 0, 1, true, true, itBSpline, 2, 1, 0.1f, 1, pamRoundTop, 1}),
    Row({1, 0.1f, 0, 0, 0, 1, true, true, itBSpline, 2, 10, 0.1f, 1, pamRoundTop, 1}),
    Row({0.5f, 0.1f, 60, 30, 40, 1, true, true, itBSpline, 2, 15, 0.1f, 1, pamRoundTop, 1}),
    Row({0.2f, 0.1f, 0, 0, 0, 1, true, true, itBSpline, 2, 15, 0.1f, 1, pamRoundTop, 0}),
}};

// The names repeat across the engine versions of the same kind of brush. An empty view is returned
// for an invalid mode instead.
constexpr std::array<std::u16string_view, kPaintModeCount> kDefaultNames = {
    u"ぼかし",   u"鉛筆",     u"消しゴム", u"透明水彩", u"エアーブラシ", u"ぼかし",
    u"指先",     u"焼き込み", u"覆い焼き", u"鉛筆",     u"消しゴム",     u"透明水彩",
    u"エアーブラシ", u"ぼかし", u"指先",   u"のばし",   u"焼き込み",     u"覆い焼き",
    u"鉛筆",     u"消しゴム", u"透明水彩", u"エアーブラシ",
};

// Indexed by TPaintAirMap. Several set profiles share one old profile: pamGamma, pamFlat and
// pamSquare all become ABMAP_FLAT90, and pamNo becomes ABMAP_LINEAR. So pamGamma written out and
// read back returns as pamFlat.
constexpr std::array<eAirMap, kPaintAirMapCount> kToAirMap = {
    ABMAP_LINEAR, ABMAP_FLAT90,   ABMAP_FLAT90, ABMAP_CIRCLE,
    ABMAP_FLAT90, ABMAP_ROUNDTOP, ABMAP_PINTOP, ABMAP_LINEAR,
};

// Both pamFlat and pamCircle become GMAP_CIRCLE, so a pamFlat nib read back from a grade map comes
// back as pamCircle. The last entry, 255, stands for no profile.
constexpr std::array<eGradeMap, kPaintAirMapCount> kToGradeMap = {
    GMAP_LINEAR, GMAP_GAMMA,    GMAP_CIRCLE, GMAP_CIRCLE,
    GMAP_SQUARE, GMAP_ROUNDTOP, GMAP_PINTOP, eGradeMap(255),
};

// Modes of different versions share one dab kind, and pmSpread4 shares DM_RUBPEN with the
// finger-tip modes. kFromDrawMode holds no pmSpread4, so a round trip from mode to dab kind and
// back returns a different mode for it.
constexpr std::array<TDrawMode, kPaintModeCount> kToDrawMode = {
    DM_BLUR2,    DM_PEN,   DM_ERASE,   DM_WC,     DM_AIRBRUSH, DM_BLUR,   DM_RUBPEN, DM_DARKEN,
    DM_LIGHTEN,  DM_PEN,   DM_ERASE,   DM_WC,     DM_AIRBRUSH, DM_BLUR,   DM_RUBPEN, DM_RUBPEN,
    DM_DARKEN,   DM_LIGHTEN, DM_PEN,   DM_ERASE,  DM_WC,       DM_AIRBRUSH,
};

// Each entry sits at the TDrawMode value it answers. Only pmBlur1 and version-3 modes come out of
// this table.
constexpr std::array<TPaintMode, DM_MAX_NUM> kFromDrawMode = {
    pmPencil3, pmWaterColor3, pmBlur3, pmEraser3, pmBlur1, pmAirBrush3, pmFingerTip3, pmBurn3, pmDodge3,
};

// The unsigned compare rejects both too-large values and, where the enum's type allows them,
// negative ones, which wrap to large numbers.
bool ValidMode(TPaintMode pm) { return uint32_t(pm) < uint32_t(kPaintModeCount); }

}  // namespace

// The pointer is into a static table, so it stays valid for the whole run and must not be freed.
const TPaintParamR* GetPaintParamDefaults(TPaintMode pm) {
  return ValidMode(pm) ? &kDefaults[pm] : nullptr;
}

TPaintParamTypes GetPaintParamSupport(TPaintMode pm) {
  return ValidMode(pm) ? kSupport[pm].params : 0;
}

TPaintAirMapType GetPaintAirMapSupport(TPaintMode pm) {
  return ValidMode(pm) ? kSupport[pm].airMaps : pamtNo;
}

std::u16string_view GetDefaultBrushName(TPaintMode pm) {
  return ValidMode(pm) ? kDefaultNames[pm] : std::u16string_view{};
}

// An out-of-range value gets ABMAP_LINEAR, the same answer as pamNo.
eAirMap PaintAirMapToAirMap(TPaintAirMap am) {
  return uint32_t(am) < uint32_t(kPaintAirMapCount) ? kToAirMap[am] : ABMAP_LINEAR;
}

// An out-of-range value gets 255, the same as pamNo, which the grade-map side treats as no
// profile.
eGradeMap PaintAirMapToGradeMap(TPaintAirMap am) {
  return uint32_t(am) < uint32_t(kPaintAirMapCount) ? kToGradeMap[am] : eGradeMap(255);
}

// pamGamma and pamSquare never come out of this function. Every old profile without a case,
// ABMAP_MAX_NUM included, gives pamNo.
TPaintAirMap AirMapToPaintAirMap(eAirMap am) {
  switch (am) {
    case ABMAP_FLAT90:
      return pamFlat;
    case ABMAP_CIRCLE:
      return pamCircle;
    case ABMAP_ROUNDTOP:
      return pamRoundTop;
    case ABMAP_LINEAR:
      return pamLinear;
    case ABMAP_PINTOP:
      return pamPinTop;
    default:
      return pamNo;
  }
}

// pamFlat never comes out of this function, because GMAP_CIRCLE answers pamCircle. Values without
// a case, 255 included, give pamNo.
TPaintAirMap GradeMapToPaintAirMap(eGradeMap gm) {
  switch (gm) {
    case GMAP_CIRCLE:
      return pamCircle;
    case GMAP_SQUARE:
      return pamSquare;
    case GMAP_ROUNDTOP:
      return pamRoundTop;
    case GMAP_LINEAR:
      return pamLinear;
    case GMAP_GAMMA:
      return pamGamma;
    case GMAP_PINTOP:
      return pamPinTop;
    default:
      return pamNo;
  }
}

// On false, dm is left as the caller had it.
bool PaintModeToDrawMode(TPaintMode pm, TDrawMode& dm) {
  if (!ValidMode(pm)) return false;
  dm = kToDrawMode[pm];
  return true;
}

// The unsigned compare rejects DM_MAX_NUM, values above it and negative values alike. On false, pm
// is left unchanged.
bool DrawModeToPaintMode(TDrawMode dm, TPaintMode& pm) {
  if (uint32_t(dm) >= uint32_t(DM_MAX_NUM)) return false;
  pm = kFromDrawMode[dm];
  return true;
}
