/*
 * Keeps one painting context's stroke settings with setters that raise m_changed, looks up each
 * old draw mode in a constant table, and runs the old engine's sample history, update boxes,
 * stroke start and rub-pen tip buffers. initBeginStroke resets counters, boxes and samples and
 * prepares the mode's start state; AddStroke or setStrokePos then feed samples, and
 * MinimumRectUpdate grows the boxes that GetMinimumMoveRange and GetMinimumStrokeRange round to
 * even pixel edges. The rub pens capture the image under the tip into two CPenTC buffers chosen by
 * the parity of actPenTC. Opacity reads ignore m_opaque while the writers' current window is at
 * PAINT_LEVEL_Qr1.
 */
#include "main/brush/stroke.h"

#include <cmath>

#include "main/brush/penTC.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/numeric.h"
#include "main/raster/numericSafe.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

// Clamps send NaN to the low end (ClampFloat), so damaged settings cannot carry
// NaN into widths or spacings; truncations saturate and give 0 for NaN.
using detail::TruncSat32;

// Clears bit 0 of the floor, which rounds down to even for negatives too: 5.7 gives 4, -2.5 gives
// -4.
int32_t FloorEven(Single v) {
  return int32_t(uint32_t(detail::FloorToInt32(v)) & ~1u);
}

// Ceiling plus one, cleared to even: the smallest even integer above the
// ceiling's predecessor, so the box keeps its last covered pixel.
int32_t CeilPlusOneEven(Single v) {
  // For 9.1 the ceiling 10 gives 10; for 8.5 the ceiling 9 gives 10; for 8.0 it gives 8.
  return int32_t((uint32_t(detail::CeilToInt32(v)) + 1u) & ~1u);
}

// The table rows are indexed by TDrawMode, so they must stay in the enum's order; a spacing of -1
// hands the spacing to m_penSpacing.
constexpr Single kSixth = Single(1.0 / 6.0);
constexpr Single kTwelfth = Single(1.0 / 12.0);

// clang-format off
constexpr std::array<SDrawModeInfo, DM_MAX_NUM> kDrawModeTable{{
  //  spacing  minW   prsSz  prsTr  edge   effect env    speed  tone   grad   chQr1
  {kSixth,    true,  true,  true,  false, false, false, false, true,  true,  true},   // DM_PEN
  {kTwelfth,  true,  true,  true,  true,  true,  true,  true,  true,  true,  false},  // DM_WC
  {0.25f,     true,  true,  false, false, true,  false, false, true,  false, false},  // DM_BLUR
  {0.25f,     true,  true,  true,  true,  false, false, false, false, false, false},  // DM_ERASE
  {0.25f,     false, false, false, false, false, false, false, false, false, true},   // DM_BLUR2
  {-1.0f,     true,  true,  true,  false, true,  false, false, true,  true,  false},  // DM_AIRBRUSH
  {-1.0f,     true,  true,  true,  false, true,  false, false, true,  false, false},  // DM_RUBPEN
  {-1.0f,     true,  true,  true,  false, true,  true,  false, true,  false, false},  // DM_DARKEN
  {-1.0f,     true,  true,  true,  false, true,  true,  false, true,  false, false},  // DM_LIGHTEN
}};
// clang-format on

bool IsCurrentPaperQr1() {
  // Without a current window the stroke's own opacity applies.
  const IPixelWriterDocument* window = GetPixelWriterWindow();
  return window != nullptr && window->isPaintLevelQr1();
}

}  // namespace

const SDrawModeInfo& GetDrawModeInfo(TDrawMode mode) {
  return kDrawModeTable[mode < DM_MAX_NUM ? mode : DM_PEN];
}

// ---------------------------------------------------------------------------

TStroke::TStroke(int32_t version) : m_versionID(version) {
  // Goes through the clamp rather than storing m_opaque directly. Both tip buffers are created
  // here, so getPenTC has a buffer for index 0 and 1.
  setOpaque(1.0f);
  penTC[0] = std::make_unique<CPenTC>();
  penTC[1] = std::make_unique<CPenTC>();
}

TStroke::~TStroke() = default;

void TStroke::SetDrawColor(Cardinal color) {
  // m_changed is raised only by a different colour; setFgCol writes the same field without it.
  if (m_drawColor == color) return;
  m_drawColor = color;
  m_changed = true;
}

void TStroke::SetDrawLayer(int32_t layer) {
  m_drawLayer = layer;
}
void TStroke::setFgCol(Cardinal color) {
  m_drawColor = color;
}
void TStroke::setBgCol(Cardinal color) {
  m_bgCol = color;
}
void TStroke::setOpaque(Single opaque) {
  m_opaque = ClampFloat(opaque, 0.01f, 1.0f);
}

bool TStroke::switchScreenTone(bool on, bool reselect) {
  const bool changed = m_bUseTone != on;
  if (changed) m_changed = true;
  m_bUseTone = on;
  if (reselect) SelectStrokePixelWriters(*this);
  return changed;
}

bool TStroke::switchGradation(bool on, bool reselect) {
  const bool changed = m_bUseGradation != on;
  if (changed) m_changed = true;
  m_bUseGradation = on;
  if (reselect) SelectStrokePixelWriters(*this);
  return changed;
}

// A change here does not raise m_changed, unlike the tone and gradation switches.
bool TStroke::switchMaskProtection(bool on, bool reselect) {
  const bool changed = m_bProtectMask != on;
  m_bProtectMask = on;
  if (reselect) SelectStrokePixelWriters(*this);
  return changed;
}

bool TStroke::isScreenToneSupported() const {
  return drawModeInfo().screenTone;
}
bool TStroke::isGradationSupported() const {
  return drawModeInfo().gradation;
}

namespace {
template <class T>
void StoreChanged(T& field, T v, bool& changed) {
  // An equal value leaves both the field and the flag alone; the flag is never cleared here.
  if (field == v) return;
  field = v;
  changed = true;
}
}  // namespace

void TStroke::SetDrawMode(TDrawMode mode) {
  StoreChanged(m_drawMode, mode, m_changed);
}
void TStroke::SetPenIfSize(bool on) {
  StoreChanged(m_penIfSize, on, m_changed);
}
void TStroke::SetPenIfTrans(bool on) {
  StoreChanged(m_penIfTrans, on, m_changed);
}
void TStroke::SetPenIfEdge(bool on) {
  StoreChanged(m_penIfEdge, on, m_changed);
}
void TStroke::SetPenMin(Single v) {
  StoreChanged(m_penMin, v, m_changed);
}
void TStroke::SetPenEffect(Single v) {
  StoreChanged(m_penEffect, v, m_changed);
}
void TStroke::SetPenEnv(Single v) {
  StoreChanged(m_penEnv, v, m_changed);
}
void TStroke::SetPenSpeed(Single v) {
  StoreChanged(m_penSpeed, v, m_changed);
}

void TStroke::SetPenWidth(Single v) {
  StoreChanged(m_penWidth, v, m_changed);
  // The clamp follows the change test, so 600 stored over 500 raises m_changed and still leaves
  // 500.
  m_penWidth = ClampFloat(m_penWidth, 0.1f, 500.0f);
}

void TStroke::SetPenGamma(Single v) {
  if (m_penGamma == v) return;
  m_penGamma = ClampFloat(v, 0.01f, 6.0f);
  m_changed = true;
}

void TStroke::setPenSpacing(Single v) {
  m_penSpacing = ClampFloat(v, 0.02f, 2.0f);
}

void TStroke::SetPenMinAdd(Single d) {
  // The add setters raise no flag; min 95 plus 10 stays at 100.
  m_penMin = ClampFloat(m_penMin + d, 0, 100);
}
void TStroke::SetPenEffectAdd(Single d) {
  m_penEffect = ClampFloat(m_penEffect + d, 0, 100);
}
void TStroke::SetPenEnvAdd(Single d) {
  m_penEnv = ClampFloat(m_penEnv + d, 0, 100);
}
void TStroke::SetPenSpeedAdd(Single d) {
  m_penSpeed = ClampFloat(m_penSpeed + d, 0, 100);
}
void TStroke::SetPenWidthAdd(Single d) {
  m_penWidth = ClampFloat(m_penWidth + d, 0.1f, 500.0f);
}

Single TStroke::getOpaque() const {
  return IsCurrentPaperQr1() ? 1.0f : m_opaque;
}

Cardinal TStroke::OpaqueDWORD() const {
  if (IsCurrentPaperQr1()) return 255;
  // At opacity 0.5 this gives trunc(127.5) = 127; the clamp floor 0.01 gives 2.
  return Cardinal(TruncSat32(getOpaque() * 255.0f));
}

Single TStroke::getPenSpacing() const {
  Single s = drawModeInfo().spacing;
  // DM_PEN uses 1/6 whatever m_penSpacing says, while DM_AIRBRUSH uses m_penSpacing; the floor
  // 0.02 also covers a value written straight into the field.
  if (s < 0) s = m_penSpacing;
  return s < 0.02f ? 0.02f : s;
}

Single TStroke::GetPenWidth(Single pressure) const {
  // Width follows pressure only when the mode allows it and the pen asks for it. Width 20 and min
  // 25 give w0 = 5, and pressure 0.5 then gives 5 + 0.5 * 15 = 12.5; pressure is not clamped here.
  if (!(drawModeInfo().prsSize && m_penIfSize)) return m_penWidth;
  const Single w0 = m_penWidth * m_penMin / 100.0f;
  return w0 + pressure * (m_penWidth - w0);
}

// ---------------------------------------------------------------------------
// Samples and boxes of the old engine

void TStroke::AddStroke(Single x, Single y, Single pressure) {
  // Copying from the end down keeps the order and drops sample 7.
  for (size_t i = strokeData.size() - 1; i > 0; --i)
    strokeData[i] = strokeData[i - 1];
  strokeData[0] = SStrokeData{x, y, pressure};
  if (m_bRawPoint) return;
  const SStrokeData& a = strokeData[0];
  const SStrokeData& b = strokeData[2];
  // Sample 2 is the old sample 1, so with the new sample at (10, 0) and sample 2 at (0, 0), sample
  // 1 becomes (5, 0).
  strokeData[1] = SStrokeData{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.p + b.p) / 2.0f};
}

const SStrokeData& TStroke::getSD(int32_t index) const {
  if (index < 0 || index >= int32_t(strokeData.size())) return strokeData[0];
  return strokeData[size_t(index)];
}

void TStroke::setStrokePos(Single x1, Single y1, Single p1, Single x2, Single y2, Single p2) {
  // Sample 2 is the older end; MinimumRectUpdate boxes samples 1 and 2.
  strokeData[1] = SStrokeData{x2, y2, p2};
  strokeData[2] = SStrokeData{x1, y1, p1};
}

void TStroke::MinimumRectUpdate() {
  // A margin of the pen width plus 2 around samples 1 and 2: width 3 with (10, 10) and (20, 5)
  // gives a = 5, x 5..25 and y 0..15.
  const Single a = m_penWidth + 2.0f;
  const SStrokeData& s1 = strokeData[1];
  const SStrokeData& s2 = strokeData[2];
  updtRange = SUpdateRange{s1.x - a, s1.x + a, s1.y - a, s1.y + a};
  updtRange.x0 = std::min(updtRange.x0, s2.x - a);
  updtRange.x1 = std::max(updtRange.x1, s2.x + a);
  updtRange.y0 = std::min(updtRange.y0, s2.y - a);
  updtRange.y1 = std::max(updtRange.y1, s2.y + a);
  // updtRangeAll only grows, taking in each move's box; before any initBeginStroke it still holds
  // its zero box.
  updtRangeAll.x0 = std::min(updtRangeAll.x0, updtRange.x0);
  updtRangeAll.x1 = std::max(updtRangeAll.x1, updtRange.x1);
  updtRangeAll.y0 = std::min(updtRangeAll.y0, updtRange.y0);
  updtRangeAll.y1 = std::max(updtRangeAll.y1, updtRange.y1);
}

namespace {
void RangeToEvenBox(const SUpdateRange& r, sBox& box) {
  const int32_t x0 = FloorEven(r.x0);
  const int32_t y0 = FloorEven(r.y0);
  const int32_t x1 = CeilPlusOneEven(r.x1);
  const int32_t y1 = CeilPlusOneEven(r.y1);
  // Width and height are the differences of the even edges: x 3.2..9.1 gives x0 2, x1 10 and a
  // width of 8.
  box = sBox{x0, y0, detail::WrapSub(x1, x0), detail::WrapSub(y1, y0)};
}
}  // namespace

void TStroke::GetMinimumMoveRange(sBox& box) const {
  RangeToEvenBox(updtRange, box);
}
void TStroke::GetMinimumStrokeRange(sBox& box) const {
  RangeToEvenBox(updtRangeAll, box);
}

// ---------------------------------------------------------------------------
// Stroke start of the old engine

void TStroke::initBeginStroke(TMTC& image, Single x, Single y, Single pressure, sBGRA background) {
  (void)pressure;  // the first sample starts at pressure 0 whatever the pen says
  m_penPutCount = 0;
  m_penCount = 0;
  m_penProgress = 0;
  curLayerBG = background;
  // An inverted box, so the first MinimumRectUpdate's min and max take its values outright.
  updtRangeAll = SUpdateRange{65535.0f, -65535.0f, 65535.0f, -65535.0f};
  // All eight samples start at the first point, so the first segments cannot jump to stale
  // samples.
  strokeData.fill(SStrokeData{x, y, 0.0f});

  switch (m_drawMode) {
    case DM_WC: {
      int32_t r = 0, g = 0, b = 0;
      const int32_t cx = TruncSat32(x);
      const int32_t cy = TruncSat32(y);
      if (CDibCore::IsValid(&image)) {
        // An 11 x 11 block around the start is 121 pixels, so dividing by 121 gives the mean;
        // without a valid image the first colour is black with alpha 0.
        for (int32_t dy = -5; dy <= 5; ++dy)
          for (int32_t dx = -5; dx <= 5; ++dx)
            image.PixelGetAdd(detail::WrapAdd(cx, dx), detail::WrapAdd(cy, dy), r, g, b);
      }
      sBGRA first{};
      first.B = uint8_t(b / 121);
      first.G = uint8_t(g / 121);
      first.R = uint8_t(r / 121);
      m_wcWork.firstCol = first;
      m_wcWork.penCol = sfRGBA{Single(first.R), Single(first.G), Single(first.B), Single(first.A)};
      sBGRA blend = first;
      // Effect 50 gives 255 - trunc(127.5) = 128 and effect 100 gives 0; a result that wraps past
      // 255 is held at 255.
      const Cardinal weight = 255u - Cardinal(TruncSat32(m_penEffect * 255.0f / 100.0f));
      MixPixelByHalfTable(&blend, m_drawColor, weight > 255u ? 255u : weight);
      m_wcWork.blendCol[0] = blend.all;
      break;
    }
    case DM_RUBPEN:
      initRubPen(image, x, y, pressure, m_penWidth);
      break;
    case DM_DARKEN:
      // Effect 50 gives a gamma of 1.1 here, and its reciprocal, about 0.909, for DM_LIGHTEN.
      BuildGammaTable(1.0f + m_penEffect * 0.002f);
      break;
    case DM_LIGHTEN:
      BuildGammaTable(1.0f / (1.0f + m_penEffect * 0.002f));
      break;
    default:
      break;
  }
}

void TStroke::InitBeginStrokeOld(TMTC& image, Single x, Single y, Single pressure, sBGRA background,
                                 Single shiftX, Single shiftY) {
  initBeginStroke(image, x + shiftX, y + shiftY, pressure, background);
}

// ---------------------------------------------------------------------------
// Rub pens

void TStroke::captureTip(int32_t buffer, TMTC& image, Single x, Single y, Single radius) {
  // A failed capture leaves the buffer empty; the rub dab then paints nothing.
  (void)penTC[size_t(buffer)]->init(image, x, y, radius);
}

void TStroke::initRubPen(TMTC& image, Single x, Single y, Single /*pressure*/, Single radius) {
  // actPenTC 0 makes getLastPenTC return nullptr until the next capture.
  actPenTC = 0;
  lastPos = TPoint{TruncSat32(x), TruncSat32(y)};
  penTC[0]->clear();
  penTC[1]->clear();
  captureTip(0, image, x, y, radius);
}

bool TStroke::nextSingleRubPen(TMTC& image, Single x, Single y, Single radius) {
  const TPoint pos{TruncSat32(x), TruncSat32(y)};
  // Moves within the same truncated pixel capture nothing and return false.
  if (pos.x == lastPos.x && pos.y == lastPos.y) return false;
  lastPos = pos;
  // actPenTC 1 makes getLastPenTC return buffer (1 + 1) % 2 = 0, the tip just captured.
  actPenTC = 1;
  captureTip(0, image, x, y, radius);
  return true;
}

bool TStroke::nextDoubleRubPen(TMTC& image, Single x, Single y) {
  return nextDoubleRubPen(image, x, y, m_penWidth);
}

bool TStroke::nextDoubleRubPen(TMTC& image, Single x, Single y, Single radius) {
  const TPoint pos{TruncSat32(x), TruncSat32(y)};
  if (pos.x == lastPos.x && pos.y == lastPos.y) return false;
  lastPos = pos;
  // The counter only selects a buffer by parity; keep it positive when it
  // would wrap.
  actPenTC = actPenTC == INT32_MAX ? 2 : actPenTC + 1;
  // After initRubPen the first move sets 1 and captures into buffer 1 while getLastPenTC returns
  // buffer 0; the next sets 2 and captures into buffer 0. INT32_MAX is odd, so restarting at 2
  // keeps the alternation.
  captureTip(actPenTC % 2, image, x, y, radius);
  return true;
}

CPenTC* TStroke::getPenTC(int32_t index) const {
  if (index < 0 || index > 1) return nullptr;
  return penTC[size_t(index)].get();
}

CPenTC* TStroke::getLastPenTC() const {
  // actPenTC is -1 from construction and 0 after initRubPen; either way there is no earlier tip to
  // return.
  if (actPenTC <= 0) return nullptr;
  return penTC[size_t((actPenTC + 1) % 2)].get();
}
