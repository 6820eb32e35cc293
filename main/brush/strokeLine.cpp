// TStroke::DrawLine: the line drawing of the oldest engine.
#include "main/brush/stroke.h"

#include <algorithm>
#include <cmath>

#include "main/brush/oldDabSteps.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/numericSafe.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using ::detail::TruncSat32;

namespace {

// trunc(v / d) + 1: a dab every that many steps, at least every step.
int32_t DabInterval(Single v, Single d) {
  // The max with 0 keeps a negative quotient from giving an interval below 1. For example, v 20
  // and d 8 give 2 + 1 = 3, a dab on every third step.
  return std::max(TruncSat32(v / d), 0) + 1;
}

}  // namespace

void TStroke::DrawLine(Single x1, Single y1, Single p1, Single x2, Single y2, Single p2, TMTC& flow,
                       TChannel& coverage, const SLineTargetLayer& layer) {
  // Non-finite or far-off input returns before MinimumRectUpdate, so the pen count and progress
  // stay untouched.
  if (!::detail::AllFinite({x1, y1, p1, x2, y2, p2})) return;
  for (const Single v : {x1, y1, x2, y2})
    if (std::fabs(v) > kMaxLinePosition) return;
  MinimumRectUpdate();
  const Cardinal background = GetLayerModeBackColor(layer.layerMode);

  int32_t f = 1;
  switch (m_drawMode) {
    case DM_PEN:
      // The smaller of the two ends' intervals is used, so dabs come at the denser rate.
      f = std::min(DabInterval(GetPenWidth(p1), 8.0f), DabInterval(GetPenWidth(p2), 8.0f));
      break;
    case DM_WC:
      f = DabInterval(m_penWidth, 12.0f);
      break;
    case DM_BLUR:
    case DM_BLUR2:
      f = DabInterval(m_penWidth, 4.0f);
      break;
    case DM_ERASE:
      f = std::min(DabInterval(GetPenWidth(p1), 4.0f), DabInterval(GetPenWidth(p2), 4.0f));
      break;
    default:
      break;
  }

  const Single dx = x2 - x1;
  const Single dy = y2 - y1;
  const Single dp = p2 - p1;
  const Single len = std::sqrt(dx * dx + dy * dy);
  // On a tie (|dx| == |dy|) the walk goes along y.
  const bool alongX = std::fabs(dx) > std::fabs(dy);
  const Single major = alongX ? dx : dy;
  const Single minor = alongX ? dy : dx;
  const Single m = std::fabs(major);
  Single majorStep = major >= 0.0f ? 1.0f : -1.0f;
  // For a zero-length line, every step stays on the start point with the start pressure.
  Single minorStep = m == 0.0f ? 0.0f : minor / m;
  Single pStep = m == 0.0f ? 0.0f : dp / m;
  // trunc(m) + 1 positions one pixel apart from the start; m 3.7 gives 4 positions at 0, 1, 2 and
  // 3, so the end point itself is not reached.
  const int32_t whole = TruncSat32(m) + 1;
  int32_t n = whole;

  bool halfSteps = false;
  if (m_drawMode == DM_PEN)
    halfSteps =
        m_penIfSize ? (GetPenWidth(p1) < 2.0f || GetPenWidth(p2) < 2.0f) : m_penWidth < 2.0f;
  else if (m_drawMode == DM_ERASE)
    halfSteps = m_penWidth < 3.0f;
  // Thin nibs take twice as many steps of half the size, spanning about the same distance.
  if (halfSteps) {
    n *= 2;
    majorStep /= 2.0f;
    minorStep /= 2.0f;
    pStep /= 2.0f;
  }
  const Single xStep = alongX ? majorStep : minorStep;
  const Single yStep = alongX ? minorStep : majorStep;
  // This is derived from whole, not n, so it is the same per step with or without halfSteps.
  const Single progressPerPressure = len / Single(whole) * 4.0f;

  Single x = x1, y = y1, p = p1;
  for (int32_t i = 0; i < n; ++i) {
    // m_penCount is not reset here, so the dab interval continues from the previous line.
    if (m_penCount % f == 0) {
      // The clamped value is kept, so later steps add pStep to it.
      p = std::clamp(p, 0.0f, 1.0f);
      putLineDab(x + 0.5f, y + 0.5f, p, alongX, flow, coverage, layer, background);
    }
    x += xStep;
    y += yStep;
    p += pStep;
    IncPenCount();
    AddPenProgress(progressPerPressure * p);
  }
}

void TStroke::putLineDab(Single cx, Single cy, Single p, bool alongX, TMTC& flow,
                         TChannel& coverage, const SLineTargetLayer& layer, Cardinal background) {
  // The dab opacity follows the pressure only when m_penIfTrans is set.
  const Single a = m_penIfTrans ? p : 1.0f;
  const Single w = m_penWidth;
  switch (m_drawMode) {
    case DM_PEN: {
      const Single r = GetPenWidth(p);
      // A circle is drawn only above radius 1; below 8 an anti-aliased span across the direction
      // of travel is also drawn at trunc of the major coordinate.
      if (r > 1.0f) coverage.qr11_DrawCircle(cx, cy, r, 255, a, true, false);
      if (r < 8.0f) {
        if (alongX)
          coverage.qr61DrawAntiYLine(cy - r, cy + r, TruncSat32(cx), 255, a, true);
        else
          coverage.qr61DrawAntiXLine(cx - r, cx + r, TruncSat32(cy), 255, a, true);
      }
      break;
    }
    case DM_WC: {
      // With m_penIfSize the size runs from w/3 at pressure 0 to w at pressure 1; w 9 and p 0.5
      // give 3 + 3 = 6.
      const Single s = m_penIfSize ? p * (2.0f / 3.0f * w) + w / 3.0f : w;
      const Single divisor = w * m_penSpeed * 2.0f;
      // t is the share of the travelled progress over 2 * w * m_penSpeed; a zero divisor gives 1.
      Single t = divisor == 0.0f ? 1.0f : m_penProgress / divisor;
      t = std::clamp(t, 0.0f, 1.0f);  // NaN stays: TruncSat32 makes it 0
      // The work colour starts from blendCol[0] and is mixed toward m_drawColor by t scaled to
      // 0..255.
      sBGRA work{.all = m_wcWork.blendCol[0]};
      MixPixelByHalfTable(&work, m_drawColor, Cardinal(std::clamp(TruncSat32(t * 255.0f), 0, 255)));
      const int32_t px = TruncSat32(cx), py = TruncSat32(cy);
      // Samples the flow one pixel beyond the circle's rim: below, above, right and left of the
      // centre.
      const Cardinal around[4] = {flow.PixelGet(px, TruncSat32(cy + s + 1.0f)),
                                  flow.PixelGet(px, TruncSat32(cy - s - 1.0f)),
                                  flow.PixelGet(TruncSat32(cx + s + 1.0f), py),
                                  flow.PixelGet(TruncSat32(cx - s - 1.0f), py)};
      int32_t sum[3] = {0, 0, 0};
      // Byte k of each sample is summed; byte 0 feeds pick.b, byte 1 pick.g and byte 2 pick.r,
      // each averaged by integer division by 4.
      for (const Cardinal c : around)
        for (int k = 0; k < 3; ++k)
          sum[k] += int32_t((c >> (8 * k)) & 0xFFu);
      const Single d = m_penEnv / 10.0f;
      sfRGBA& pick = m_wcWork.penCol;
      pick.b = MoveTowards(pick.b, Single(sum[0] / 4), d);
      pick.g = MoveTowards(pick.g, Single(sum[1] / 4), d);
      pick.r = MoveTowards(pick.r, Single(sum[2] / 4), d);
      const auto byte = [](Single v) { return Cardinal(std::clamp(TruncSat32(v), 0, 255)); };
      const Cardinal picked = byte(pick.b) | byte(pick.g) << 8 | byte(pick.r) << 16;
      // m_penEnv is treated as a percentage here, so 100 mixes the picked colour in at 255.
      MixPixelByHalfTable(&work, picked, byte(m_penEnv * 255.0f / 100.0f));
      // The mixed colour is also kept in blendCol[1].
      m_wcWork.blendCol[1] = work.all;
      flow.qr11_DrawCircle(cx, cy, s, work.all, m_penIfTrans ? p * 0.35f : 0.35f, true,
                           m_penIfEdge);
      break;
    }
    case DM_BLUR:
      // Blur draws only when both the callback and the tiles are present, with a strength of
      // m_penEffect percent of w.
      if (layer.blurLine != nullptr && layer.tiles != nullptr)
        layer.blurLine(flow, *layer.tiles, TruncSat32(w * m_penEffect / 100.0f), cx, cy, w);
      break;
    case DM_ERASE:
      // Erasing paints the layer mode's background colour at full width w.
      flow.qr11_DrawCircle(cx, cy, w, background, a, true, m_penIfEdge);
      break;
    case DM_BLUR2:
      // The coverage value is the pressure times 32, clamped to a byte, drawn at opacity 1.
      coverage.qr11_DrawCircle(cx, cy, w, uint8_t(std::clamp(TruncSat32(p * 32.0f), 0, 255)), 1.0f,
                               true, true);
      break;
    default:  // DM_AIRBRUSH, DM_RUBPEN, DM_DARKEN, DM_LIGHTEN: no dab here
      break;
  }
}
