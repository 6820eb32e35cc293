// Stroke segments at the two oldest paint levels.
#include <algorithm>
#include <array>
#include <cmath>

#include "main/brush/dabDiscs.h"
#include "main/brush/oldDabSteps.h"
#include "main/brush/penTC.h"
#include "main/brush/stroke.h"
#include "main/layers/Layer.h"
#include "main/layers/blurBrush.h"
#include "main/paper/Paper.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/paintSlots.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

constexpr std::array<TPaper::SDabModeInfo, DM_MAX_NUM> kDabModes{{
    {TPaper::dabPen, -1.0f, OldDabThresholds(DM_PEN).Spacing, OldDabThresholds(DM_PEN).FineStep},
    {TPaper::dabWaterColor, 0.333f, 0.0f, 0.0f},
    {TPaper::dabBlur, 1.0f, 0.0f, 0.0f},
    {TPaper::dabErase, 1.0f, OldDabThresholds(DM_ERASE).Spacing,
     OldDabThresholds(DM_ERASE).FineStep},
    {TPaper::dabNone, 1.0f, 0.0f, 0.0f},
    {TPaper::dabAirBrush, -1.0f, 0.0f, 0.0f},
    {TPaper::dabRubPen, -1.0f, 0.0f, 0.0f},
    {TPaper::dabDarken, -1.0f, 0.0f, 0.0f},
    {TPaper::dabLighten, -1.0f, 0.0f, 0.0f},
}};

bool SampleUsable(const SStrokeData& d) {
  return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.p) &&
         std::fabs(d.x) <= TStroke::kMaxLinePosition && std::fabs(d.y) <= TStroke::kMaxLinePosition;
}

Cardinal RoundedByte(Single v) {
  return Cardinal(std::clamp(::detail::RoundToInt32(v), 0, 255));
}

// The stroke's draw layer, nullptr when it does not exist or has no image.
const CLayerData* DrawLayer(const TPaper& paper, const TStroke& stroke) {
  const CLayerData* layer = paper.getLayerData(stroke.m_drawLayer);
  if (layer == nullptr || layer->GetImage(0) == nullptr) return nullptr;
  return layer;
}

// Whether a dab of size s about (x, y) can write a pixel of the flow image or
// its coverage. Every dab function draws within s of its centre (the edge
// pixels of its box included); two pixels more and double arithmetic keep the
// test on the safe side. Anything not finite counts as reaching: the dab
// function decides.
// The extent of the flow image and its coverage, which no dab changes.
struct SFlowExtent {
  explicit SFlowExtent(const TFlowImage& flow)
      : w(std::max(flow.Image().Width(), flow.Alpha().Width())),
        h(std::max(flow.Image().Height(), flow.Alpha().Height())) {}
  double w;
  double h;
};

bool DabCanReach(const SFlowExtent& extent, Single x, Single y, Single s) {
  const double reach = double(std::fabs(s)) + 2.0;
  return !(double(x) + reach < 0.0 || double(y) + reach < 0.0 || double(x) - reach > extent.w ||
           double(y) - reach > extent.h);
}

// The colour the watercolour dab paints with: picks up the draw colour with
// the pen progress and the colour around the dab with m_penEnv, carrying the
// picked colour on in the stroke. Runs for every dab, drawn or not: the
// samples are clamped into the image, so later dabs depend on them.
Cardinal WaterColourPickUp(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single s) {
  SWaterColorWork& work = AStroke.m_wcWork;
  Single f = 1.0f;
  const Single pickup = AStroke.m_penSpeed * AStroke.m_penWidth * 2.0f;
  if (pickup != 0.0f) f = std::min(AStroke.m_penProgress / pickup, 1.0f);
  sBGRA colour{.all = work.blendCol[0]};
  MixPixelByHalfTable(&colour, AStroke.m_drawColor, RoundedByte(f * 255.0f));

  TMTC& image = AFlow.Image();
  int32_t sum[3] = {0, 0, 0};  // red, green, blue
  const auto addAt = [&](Single px, Single py) {
    image.PixelGetAdd(::detail::RoundToInt32(px), ::detail::RoundToInt32(py), sum[0], sum[1],
                      sum[2]);
  };
  // The upper and left samples are not mirror images of the other two: they
  // lie inside the dab. Recorded strokes were painted that way.
  addAt(x, y + s + 1.0f);
  addAt(x, y - s + 1.0f);
  addAt(x + s + 1.0f, y);
  addAt(x - s + 1.0f, y);
  const Single step = AStroke.m_penEnv / 10.0f;
  sfRGBA& pen = work.penCol;
  pen.r = MoveTowards(pen.r, Single(sum[0] / 4), step);
  pen.g = MoveTowards(pen.g, Single(sum[1] / 4), step);
  pen.b = MoveTowards(pen.b, Single(sum[2] / 4), step);
  const Cardinal picked = RoundedByte(pen.b) | RoundedByte(pen.g) << 8 | RoundedByte(pen.r) << 16;
  MixPixelByHalfTable(&colour, picked, RoundedByte(AStroke.m_penEnv * 2.55f));
  work.blendCol[1] = colour.all;
  return colour.all;
}

// The rub pen's captures of dabs that are not drawn. A dab draws the tip
// captured one position back, so such a capture is needed only when a later
// dab is drawn; no pixel changes until then, so it is taken at that moment
// from the same pixels. The position bookkeeping runs at once through the
// stroke's own nextDoubleRubPen, handed an image without memory (a capture
// that fails at once).
class CDeferredTips {
 public:
  explicit CDeferredTips(TStroke& AStroke) : m_stroke(AStroke) {}
  CDeferredTips(const CDeferredTips&) = delete;
  CDeferredTips& operator=(const CDeferredTips&) = delete;

  void Defer(Single x, Single y) {
    if (!m_stroke.nextDoubleRubPen(m_none, x, y)) return;
    m_pending[size_t(m_stroke.actPenTC % 2)] = SPending{true, x, y, m_stroke.m_penWidth};
  }
  void TakeAll(const TMTC& image) {
    for (size_t i = 0; i < m_pending.size(); ++i) {
      SPending& p = m_pending[i];
      if (!p.due) continue;
      p.due = false;
      CPenTC* tip = m_stroke.getPenTC(int32_t(i));
      // A failed capture leaves the buffer empty, as it would have then.
      if (tip != nullptr) (void)tip->init(image, p.x, p.y, p.radius);
    }
  }

 private:
  struct SPending {
    bool due = false;
    Single x = 0, y = 0, radius = 0;
  };
  TStroke& m_stroke;
  TMTC m_none;
  std::array<SPending, 2> m_pending{};
};

}  // namespace

const TPaper::SDabModeInfo* TPaper::GetDabModeInfo(int32_t AMode) {
  if (AMode < 0 || AMode >= int32_t(kDabModes.size())) return nullptr;
  return &kDabModes[size_t(AMode)];
}

bool TPaper::Draw(TFlowImage& AFlow, TStroke& AStroke) {
  const TPaperWriteLock lock = lockForChange();
  const CLayerData* layer = DrawLayer(*this, AStroke);
  // Samples 2 and 1 are the averaged path the stroke's boxes are made of;
  // sample 0 is the raw newest one.
  const SStrokeData newer = AStroke.getSD(1);
  const SStrokeData older = AStroke.getSD(2);
  if (layer == nullptr || !SampleUsable(newer) || !SampleUsable(older)) return false;
  Single p1 = newer.p;
  Single p2 = older.p;
  const Single g = AStroke.m_penGamma;
  if (g != 0.0f) {
    p1 = std::clamp(std::pow(p1, g), 0.0f, 1.0f);
    p2 = std::clamp(std::pow(p2, g), 0.0f, 1.0f);
  }
  const SLineTargetLayer target{
      .layerMode = uint32_t(layer->Mode()), .tiles = layer->GetImage(0), .blurLine = blurBrushLine};
  AStroke.DrawLine(older.x, older.y, p2, newer.x, newer.y, p1, AFlow.Image(), AFlow.Alpha(),
                   target);
  return true;
}

bool TPaper::Draw2(TFlowImage& AFlow, TStroke& AStroke) {
  const TPaperWriteLock lock = lockForChange();
  AStroke.MinimumRectUpdate();
  const SDabModeInfo* row = GetDabModeInfo(int32_t(AStroke.m_drawMode));
  const SStrokeData newer = AStroke.getSD(1);
  const SStrokeData older = AStroke.getSD(2);
  if (row == nullptr || DrawLayer(*this, AStroke) == nullptr || !SampleUsable(newer) ||
      !SampleUsable(older))
    return false;

  const Single g = AStroke.m_penGamma;
  const Single p1 = std::pow(newer.p, g);
  const Single p2 = std::pow(older.p, g);
  Single dx = newer.x - older.x;
  Single dy = newer.y - older.y;
  Single dp = p1 - p2;
  const Single adx = std::fabs(dx);
  const Single ady = std::fabs(dy);
  const Single len = std::max(adx, ady);
  if (len == 0.0f) return true;

  const Single euclid = std::sqrt(dx * dx + dy * dy);
  if (len >= 1.0f) {
    const Single d = adx >= ady ? adx : ady;
    strokes_.m_bDirW = adx >= ady;
    dx /= d;
    dy /= d;
    dp /= d;
  } else {
    strokes_.m_bDirW = adx >= ady;
  }
  int32_t n = ::detail::CeilToInt32(len);
  const Single progressPerPressure = euclid / len * 4.0f;

  const Single w = AStroke.m_penWidth;
  Single e = w;
  Single b = 0.0f;
  if (AStroke.m_penIfSize) {
    Single r = row->minSizeRatio;
    if (AStroke.m_versionID > 0 || !(r > 0.0f)) r = AStroke.m_penMin / 100.0f;
    e = w * r;
    b = w - e;
  }
  const Single size1 = e + b * p1;
  const Single size2 = e + b * p2;

  int32_t k = std::max(::detail::CeilToInt32(AStroke.getPenSpacing() * w), 1);
  if (size1 < row->spacingThreshold || size2 < row->spacingThreshold) k = 1;
  if (size1 < row->fineStepThreshold || size2 < row->fineStepThreshold) {
    n *= 2;
    dx /= 2.0f;
    dy /= 2.0f;
    dp /= 2.0f;
  }

  // A segment may run millions of pixels past the flow image. A dab that
  // cannot reach it is not drawn, but its place in the stroke is kept: the
  // steps, counts and progress run on unchanged, and so does the state a dab
  // leaves for later ones (the watercolour's picked colour, the rub pen's
  // tips).
  CDeferredTips tips(AStroke);
  const bool rubPen = row->dab == dabRubPen;
  const SFlowExtent extent(AFlow);
  Single x = older.x + 0.5f;
  Single y = older.y + 0.5f;
  Single p = p2;
  for (int32_t i = 0; i < n; ++i) {
    if (AStroke.m_penCount % k == 0) {
      const Single a = AStroke.m_penIfTrans ? p : 1.0f;
      const Single s = e + b * p;
      if (strokes_.m_level2DrawEveryDab || DabCanReach(extent, x, y, s)) {
        if (rubPen) tips.TakeAll(AFlow.Image());
        row->dab(*this, AFlow, AStroke, x, y, a, s);
        ++strokes_.m_level2DabsDrawn;
      } else if (row->dab == dabWaterColor) {
        (void)WaterColourPickUp(AFlow, AStroke, x, y, s);
      } else if (rubPen) {
        tips.Defer(x, y);
      }
      ++AStroke.m_penPutCount;
    }
    x += dx;
    y += dy;
    p += dp;
    strokes_.m_bDirWold = strokes_.m_bDirW ? 1 : 0;
    strokes_.m_lastPos = sFPos{x, y};
    p = std::clamp(p, 0.0f, 1.0f);
    AStroke.IncPenCount();
    AStroke.AddPenProgress(progressPerPressure * p);
  }
  tips.TakeAll(AFlow.Image());
  return true;
}

void TPaper::dabPen(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                    Single a, Single s) {
  TChannel& coverage = AFlow.Alpha();
  if (s < 3.0f) {
    FillDiscChannel3(coverage, 255, x, y, s, a);
    FillDiscChannel4(coverage, 255, x, y, s, a);
  } else if (AStroke.m_penPutCount < 5) {
    coverage.exDrawCircle8(x, y, s, 255, a, true, false);
  } else if (APaper.strokes_.m_bDirW) {
    FillDiscChannel4(coverage, 255, x, y, s, a);
  } else {
    FillDiscChannel3(coverage, 255, x, y, s, a);
  }
}

void TPaper::dabWaterColor(TPaper& /*APaper*/, TFlowImage& AFlow, TStroke& AStroke, Single x,
                           Single y, Single a, Single s) {
  const Cardinal colour = WaterColourPickUp(AFlow, AStroke, x, y, s);
  const Single opacity = AStroke.m_penIfTrans ? a * 0.35f : 0.35f;
  AFlow.Image().exDrawCircle(x, y, s, colour, AStroke.getOpaque() * opacity, AStroke.m_penIfEdge,
                             false);
}

void TPaper::dabBlur(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                     Single a, Single s) {
  const CLayerData* layer = DrawLayer(APaper, AStroke);
  if (layer == nullptr) return;
  const int32_t radius = ::detail::RoundToInt32(s * AStroke.m_penEffect / 100.0f);
  const Single strength = AStroke.getOpaque() * a;
  if (AStroke.m_bProtectMask) {
    (void)blurBrushDab2(AFlow.Image(), *layer->GetImage(0), radius, x, y, s, strength);
    return;
  }
  const ScopedPixelMix32 put(MixPixelAlphaCombine);
  (void)blurBrushDab(AFlow.Image(), *layer->GetImage(0), radius, x, y, s, strength);
}

void TPaper::dabErase(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                      Single a, Single s) {
  const CLayerData* layer = DrawLayer(APaper, AStroke);
  if (layer == nullptr) return;
  const Cardinal background = GetLayerModeBackColor(uint32_t(layer->Mode()));
  const ScopedPixelMix32 put(AStroke.m_bProtectMask ? GetCurrentPixelMix32() : PixelEraseAlpha);
  AFlow.Image().exDrawCircle(x, y, s, background, AStroke.getOpaque() * a, AStroke.m_penIfEdge,
                             false);
}

void TPaper::dabNone(TPaper& /*APaper*/, TFlowImage& /*AFlow*/, TStroke& /*AStroke*/, Single /*x*/,
                     Single /*y*/, Single /*a*/, Single /*s*/) {}

void TPaper::dabAirBrush(TPaper& /*APaper*/, TFlowImage& AFlow, TStroke& AStroke, Single x,
                         Single y, Single a, Single s) {
  DrawSoftDot(AFlow.Image(), AStroke.m_drawColor, x, y, s, AStroke.getOpaque() * a);
}

void TPaper::dabRubPen(TPaper& /*APaper*/, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                       Single a, Single s) {
  (void)AStroke.nextDoubleRubPen(AFlow.Image(), x, y);
  const CPenTC* tip = AStroke.getLastPenTC();
  if (tip == nullptr) return;
  const ScopedPixelMix32 put(AStroke.m_bProtectMask ? GetCurrentPixelMix32()
                                                    : MixPixelAlphaCombine);
  DrawPenDot(AFlow.Image(), AStroke.curLayerBG.all, *tip, x, y, s, AStroke.getOpaque() * a);
}

void TPaper::dabDarken(TPaper& /*APaper*/, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                       Single a, Single s) {
  const ScopedPixelMix32 put(PixelSaturationCurve);
  DrawSoftDot(AFlow.Image(), AStroke.m_drawColor, x, y, s, AStroke.getOpaque() * a);
}

void TPaper::dabLighten(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y,
                        Single a, Single s) {
  dabDarken(APaper, AFlow, AStroke, x, y, a, s);
}
