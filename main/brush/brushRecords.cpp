/*
 * Converts brush records between the float values callers use and the scaled integers stored in
 * them: hundredths for the radius and pressure gamma, thousandths for rates, opacity and spacing,
 * and tenths of a degree for angles. It also maps paint modes to and from render attributes. The
 * float setters return either the previous value or whether anything changed. The mode mapping
 * uses two tables, one indexed by paint mode and one by render row and version.
 */
#include "main/brush/brushRecords.h"

#include <array>
#include <cmath>
#include <limits>

#include "main/raster/numericSafe.h"
#include "main/raster/rounding.h"

namespace {

// Truncation toward zero and round to nearest (ties to even) of an
// extended-precision value, saturated into 32 bits, NaN giving 0.
using detail::RoundToInt32;
using detail::TruncSat32;

// x * k + 0.5 truncated.
int32_t ScaleHalfUp(float x, long double k) {
  // Rounds half up for non-negative input: x = 0.1256 with k = 1000 gives 126.1, stored as 126.
  return TruncSat32((long double)x * k + 0.5L);
}

// A scaled integer read back: divided in extended precision, then narrowed.
float Unscale(int32_t v, long double k) {
  return float((long double)v / k);
}

int32_t SatMul10(int32_t v) {
  // Widened to 64 bits so the product saturates instead of overflowing.
  const int64_t r = int64_t(v) * 10;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}

int32_t ClampPerMille(int32_t v) {
  return v < 0 ? 0 : (v > 1000 ? 1000 : v);
}

bool Assign(int32_t& field, int32_t v) {
  if (field == v) return false;
  field = v;
  return true;
}

}  // namespace

// ---- SPenParam

void SPenParam::reset(float r) {
  *this = SPenParam{};
  // Rounded to nearest with ties to even, unlike the half-up setter; radius 1.5 stores 150, and
  // the minimum radius and flatness start at 1000, that is 1.0.
  radius = RoundToInt32((long double)r * 100);
  radiusMin = 1000;
  flatRate = 1000;
  degree = 0;
}

float SPenParam::getRadiusSingle() const {
  return Unscale(radius, 100);
}

float SPenParam::setRadiusSingle(float x) {
  const float prev = getRadiusSingle();
  radius = ScaleHalfUp(x, 100);
  return prev;
}

float SPenParam::getRadiusSingleClamped() const {
  return Unscale(ClampPenRadiusX100(radius), 100);
}

float SPenParam::getRadiusMinSingle() const {
  return Unscale(radiusMin, 1000);
}

float SPenParam::setRadiusMinSingle(float x) {
  const float prev = getRadiusMinSingle();
  radiusMin = ScaleHalfUp(x, 1000);
  return prev;
}

float SPenParam::getFlatRateSingle() const {
  return Unscale(flatRate, 1000);
}

float SPenParam::setFlatRateSingle(float x) {
  const float prev = getFlatRateSingle();
  // Clamped to 0 .. 1000, so the aspect stays between 0 and 1.
  flatRate = ClampPerMille(ScaleHalfUp(x, 1000));
  return prev;
}

float SPenParam::getDegreeSingle() const {
  return Unscale(degree, 10);
}

float SPenParam::setDegreeSingle(float x) {
  const float prev = getDegreeSingle();
  // Tenths of a degree are wrapped into 0 .. 3599; C++ % keeps the dividend's sign, so a negative
  // remainder is lifted by 3600. For example, 370 degrees gives 3700 % 3600 = 100, that is 10.0
  // degrees.
  int32_t v = ScaleHalfUp(x, 10) % 3600;
  if (v < 0) v += 3600;
  degree = v;
  return prev;
}

// ---- SPenAttr

bool SPenAttr::setAntiOff(bool off) {
  const bool prev = isAntiOff();
  antiOff = off ? 1 : 0;
  return prev;
}

// ---- SGradeMapParam

void SGradeMapParam::reset() {
  mapType = GMAP_LINEAR;
  flatRate = 0;
  addRate = 0;
}

float SGradeMapParam::getFlatSingle() const {
  return Unscale(flatRate, 1000);
}

int32_t SGradeMapParam::getFlatPercent(int32_t& remainder) const {
  // Splits thousandths into a percentage and tenths of a percent: 537 gives 53 with remainder 7.
  remainder = flatRate % 10;
  return flatRate / 10;
}

bool SGradeMapParam::setFlatSingle(float x) {
  return Assign(flatRate, ClampPerMille(ScaleHalfUp(x, 1000)));
}

float SGradeMapParam::getAddSingle() const {
  return Unscale(addRate, 1000);
}

int32_t SGradeMapParam::getAddPercent(int32_t& remainder) const {
  remainder = addRate % 10;
  return addRate / 10;
}

bool SGradeMapParam::setAddSingle(float x) {
  return Assign(addRate, ClampPerMille(ScaleHalfUp(x, 1000)));
}

// ---- SPenRenderAttr

void SPenRenderAttr::reset() {
  *this = SPenRenderAttr{};
  renderVersion = prVersion5;
  renderMode = PRMODE_Std;
  subRenderMode = 0;
  shapeMode = PSMODE_Std;
}

// Three 16-bit effects share two words: effect 1 in param1's low half, effect 2 in its high half
// and effect 3 in param2's low half; param1 = 0x00050003 gives effect 1 = 3 and effect 2 = 5.
uint16_t SPenRenderAttr::getEffect(int32_t n) const {
  switch (n) {
    case 1:
      return uint16_t(param1);
    case 2:
      return uint16_t(param1 >> 16);
    case 3:
      return uint16_t(param2);
    default:
      return 0;
  }
}

void SPenRenderAttr::setEffect(int32_t n, uint16_t v) {
  // Each case keeps the other half of its word; an index outside 1 .. 3 changes nothing.
  switch (n) {
    case 1:
      param1 = (param1 & 0xFFFF0000u) | v;
      break;
    case 2:
      param1 = (param1 & 0x0000FFFFu) | (uint32_t(v) << 16);
      break;
    case 3:
      param2 = (param2 & 0xFFFF0000u) | v;
      break;
    default:
      break;
  }
}

// ---- SStrokeParam

void SStrokeParam::reset() {
  *this = SStrokeParam{};
  enbPrsRadius = false;
  enbPrsOpaque = false;
  opaque = 1000;
  prsGamma = 100;
  spacing = 100;
  everyFreqR = 0;
  highDensityR = 0;
  smooth = 1;
  interpolateType = iptBSpline;
  startDist = 10;
  endDist = 10;
  strokeVersion = 0;
}

float SStrokeParam::getOpaqueSingle() const {
  return Unscale(opaque, 1000);
}

bool SStrokeParam::setOpaqueSingle(float x) {
  return Assign(opaque, TruncSat32((long double)x * 1000));
}

float SStrokeParam::getPrsGammaSingle() const {
  return Unscale(prsGamma, 100);
}

bool SStrokeParam::setPrsGamma(int32_t g) {
  return Assign(prsGamma, g);
}

bool SStrokeParam::setPrsGammaSingle(float x) {
  return Assign(prsGamma, TruncSat32((long double)x * 100));
}

float SStrokeParam::getSpacingSingle() const {
  return Unscale(spacing, 1000);
}

bool SStrokeParam::setSpacingPercent(int32_t s) {
  return Assign(spacing, SatMul10(s));
}

bool SStrokeParam::setSpacingSingle(float x) {
  // Rounded to a whole percent and then stored in thousandths: 1.234 gives 123.9, truncated to
  // 123, stored as 1230 and read back as 1.23.
  return setSpacingPercent(ScaleHalfUp(x, 100));
}

float SStrokeParam::getSpacingSingleClamped() const {
  return Unscale(ClampStrokeSpacing(spacing), 1000);
}

// ---- Paint mode and render attribute

namespace {

struct SModeRender {
  ePenRenderMode mode;
  uint8_t sub;
  uint8_t type;
};

// Indexed by TPaintMode, so its rows must stay in the enum's order; renderType 1 marks the
// pencils, which share PRMODE_Std with the airbrushes.
constexpr std::array<SModeRender, kPaintModeCount> kPaintModeRenderTable = {{
    {PRMODE_Blur, 0, 0},       // pmBlur1
    {PRMODE_Std, 0, 1},        // pmPencil3
    {PRMODE_Erase, 0, 0},      // pmEraser3
    {PRMODE_WC, 0, 0},         // pmWaterColor3
    {PRMODE_Std, 0, 0},        // pmAirBrush3
    {PRMODE_Blur, 0, 0},       // pmBlur3
    {PRMODE_RubDouble, 0, 0},  // pmFingerTip3
    {PRMODE_GammaL, 0, 0},     // pmBurn3
    {PRMODE_GammaL, 1, 0},     // pmDodge3
    {PRMODE_Std, 0, 1},        // pmPencil4
    {PRMODE_Erase, 0, 0},      // pmEraser4
    {PRMODE_WC, 0, 0},         // pmWaterColor4
    {PRMODE_Std, 0, 0},        // pmAirBrush4
    {PRMODE_Blur, 0, 0},       // pmBlur4
    {PRMODE_RubDouble, 0, 0},  // pmFingerTip4
    {PRMODE_RubSingle, 0, 0},  // pmSpread4
    {PRMODE_GammaL, 0, 0},     // pmBurn4
    {PRMODE_GammaL, 1, 0},     // pmDodge4
    {PRMODE_Std, 0, 1},        // pmPencil5
    {PRMODE_Erase, 0, 0},      // pmEraser5
    {PRMODE_WC, 0, 0},         // pmWaterColor5
    {PRMODE_Std, 0, 0},        // pmAirBrush5
}};

// Rows: pencil (PRMODE_Std with bit 0), airbrush (PRMODE_Std without), then
// PRMODE_WC .. PRMODE_RubDouble, burn, dodge. Columns: the render versions.
enum : uint8_t {
  rowPencil,
  rowAirBrush,
  rowWC,
  rowBlur,
  rowErase,
  rowRubSingle,
  rowRubDouble,
  rowBurn,
  rowDodge,
  rowCount
};

// Indexed by row and render version; several later versions repeat a mode, and the rub-single row
// gives pmFingerTip3 in its first column.
constexpr std::array<std::array<TPaintMode, 3>, rowCount> kRenderAttrTable = {{
    {pmPencil3, pmPencil4, pmPencil5},
    {pmAirBrush3, pmAirBrush4, pmAirBrush5},
    {pmWaterColor3, pmWaterColor4, pmWaterColor5},
    {pmBlur3, pmBlur4, pmBlur4},
    {pmEraser3, pmEraser4, pmEraser5},
    {pmFingerTip3, pmSpread4, pmSpread4},
    {pmFingerTip3, pmFingerTip4, pmFingerTip4},
    {pmBurn3, pmBurn4, pmBurn4},
    {pmDodge3, pmDodge4, pmDodge4},
}};

}  // namespace

bool PaintModeToRenderAttr(TPaintMode pm, SPenRenderAttr& attr) {
  attr.reset();
  // The unsigned cast rejects negatives along with anything past the last mode; attr is already
  // reset, so a false return still leaves the defaults.
  if (uint32_t(pm) > uint32_t(pmAirBrush5)) return false;
  const SModeRender& r = kPaintModeRenderTable[pm];
  attr.renderMode = r.mode;
  attr.subRenderMode = r.sub;
  attr.renderType = r.type;
  // The version follows the mode's position: up to pmDodge3 version 2, up to pmDodge4 version 4,
  // and version 5 for the rest.
  attr.renderVersion = pm <= pmDodge3 ? prVersion2 : (pm <= pmDodge4 ? prVersion4 : prVersion5);
  return true;
}

bool RenderAttrToPaintMode(const SPenRenderAttr& attr, TPaintMode& pm) {
  // Set to kNoValue first, so every false return leaves a value that names no mode.
  pm = TPaintMode(kNoValue);
  if (uint32_t(attr.renderVersion) > uint32_t(prVersion5)) return false;
  uint32_t row;
  switch (attr.renderMode) {
    case PRMODE_Std:
      // Pencil and airbrush share PRMODE_Std, and rendersThroughChannel picks between their rows.
      row = attr.rendersThroughChannel() ? rowPencil : rowAirBrush;
      break;
    case PRMODE_WC:
      row = rowWC;
      break;
    case PRMODE_Blur:
      row = rowBlur;
      break;
    case PRMODE_Erase:
      row = rowErase;
      break;
    case PRMODE_RubSingle:
      row = rowRubSingle;
      break;
    case PRMODE_RubDouble:
      row = rowRubDouble;
      break;
    case PRMODE_GammaL:
      // Only sub-modes 0 (burn) and 1 (dodge) are known; any other fails.
      if (attr.subRenderMode > 1) return false;
      row = attr.subRenderMode == 0 ? rowBurn : rowDodge;
      break;
    default:
      return false;
  }
  // pmBlur1 and pmBlur3 produce identical render attributes, so both come back as the same mode.
  pm = kRenderAttrTable[row][attr.renderVersion];
  return true;
}

bool ChangeRenderModeOf(SPenRenderAttr& attr, uint8_t ren, uint8_t shp, int32_t sub,
                        uint8_t rentype) {
  const SPenRenderAttr old = attr;
  // A value of 255 for ren or shp, or a negative sub, leaves that field as it is; rentype is
  // always written.
  if (ren != 255) attr.renderMode = ePenRenderMode(ren);
  if (sub >= 0) attr.subRenderMode = uint8_t(sub);
  attr.renderType = rentype;
  if (shp != 255) attr.shapeMode = ePenShapeMode(shp);
  return !(old == attr);
}

bool ChangeRenderParamOf(SPenRenderAttr& attr, const SPenRenderAttr& src, uint32_t f) {
  const SPenRenderAttr old = attr;
  // Bits 1, 2 and 4 of f select param1, param2 and param3; f = 5 copies param1 and param3.
  if ((f & 1u) != 0) attr.param1 = src.param1;
  if ((f & 2u) != 0) attr.param2 = src.param2;
  if ((f & 4u) != 0) attr.param3 = src.param3;
  return !(old == attr);
}
