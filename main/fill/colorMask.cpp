/*
 * Computes the colour-range selection into an output channel. Rendering cuts the rows into bands
 * run by the band pool; each band copies a source row, limits it by the selection, builds the lane
 * form once, applies every picked colour in order with the SSE2 or AVX2 row kernel, then writes
 * the active pixels back and counts them. The scalar and two-pass rows and the integer falloff are
 * the reference forms the vector kernels match. setParam must be called before Rendering.
 */
#include "main/fill/colorMask.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace detail {

uint8_t ColorRangeFalloff_reference(uint32_t d, uint32_t r2) {
  if (r2 == 0) return d == 0 ? 255 : 0;
  const float x = float(1.5 - double(d) / double(r2));
  if (x <= 0.0f) return 0;
  if (x >= 0.5f) return 255;
  return uint8_t(int32_t(x * 512.0f));
}

// Both ends are exact in integers: d / r2 <= 1 exactly when d <= r2, and
// 1.5 - d / r2 <= 0 exactly when 2d >= 3 r2; a Single holds the difference
// from 0.5 and from 0 without rounding to either, since r2 <= 130050.
uint8_t ColorRangeFalloff(uint32_t d, uint32_t r2) {
  // With r2 = 200: d = 200 returns 255 here, and d = 300 gives 600 >= 600 and returns 0 without
  // touching floats.
  if (d <= r2) return 255;
  if (uint64_t(d) * 2 >= uint64_t(r2) * 3) return 0;
  return ColorRangeFalloff_reference(d, r2);
}

void colorRange_apply_row_scalar(uint8_t* b, const sBGRA* src, const uint8_t* active, int32_t n,
                                 const SPicCol& color) {
  for (int32_t x = 0; x < n; ++x) {
    if (active[x] == 0) continue;
    const int32_t v = ColorRangeValue(src[x], color.col, color.range);
    b[x] = color.sign ? uint8_t(std::min(b[x] + v, 255)) : uint8_t(std::max(b[x] - v, 0));
  }
}

void colorRange_apply_row_twopass(uint8_t* b, const sBGRA* src, const uint8_t* active, int32_t n,
                                  const SPicCol& color, uint32_t* dist) {
  const int32_t qb = color.col.B, qg = color.col.G, qr = color.col.R;
  for (int32_t x = 0; x < n; ++x) {
    const int32_t db = int32_t(src[x].B) - qb, dg = int32_t(src[x].G) - qg,
                  dr = int32_t(src[x].R) - qr;
    dist[x] = uint32_t(db * db + dg * dg + dr * dr);
  }
  // r2 is at most 255 x 255 x 2 = 130050, so 3 r2 fits easily in the 64-bit products below.
  const uint32_t r2 = uint32_t(color.range) * color.range * 2;
  for (int32_t x = 0; x < n; ++x) {
    const uint32_t d = dist[x];
    // Beyond 1.5 r2 the value is 0, which changes nothing either way.
    if (active[x] == 0 || (d > r2 && uint64_t(d) * 2 >= uint64_t(r2) * 3)) continue;
    int32_t v = ColorRangeFalloff(d, r2);
    // Example: v = 128 at alpha 127 adds 128 x 128 / 255 = 64, giving 192.
    if (v > 0 && v < 255 && src[x].A < 255)
      v = std::min(v + v * (255 - int32_t(src[x].A)) / 255, 255);
    b[x] = color.sign ? uint8_t(std::min(b[x] + v, 255)) : uint8_t(std::max(b[x] - v, 0));
  }
}

void colorRange_lanes_row(const sBGRA* src, const uint8_t* active, int32_t n, uint32_t* bg,
                          uint32_t* r, uint16_t* na) {
  for (int32_t x = 0; x < n; ++x) {
    // Blue 1000 puts the squared distance at least (1000 - 255)^2 = 555025, above 1.5 x 130050 =
    // 195075, so no range reaches the pixel.
    bg[x] = active[x] != 0 ? src[x].B | uint32_t(src[x].G) << 16 : 1000u;
    r[x] = src[x].R;
    na[x] = uint16_t(255 - src[x].A);
  }
}

}  // namespace detail

uint8_t ColorRangeValue(sBGRA p, sBGRA q, uint8_t range) {
  const int32_t db = int32_t(p.B) - q.B, dg = int32_t(p.G) - q.G, dr = int32_t(p.R) - q.R;
  const uint32_t d = uint32_t(db * db + dg * dg + dr * dr);
  const uint32_t r2 = uint32_t(range) * range * 2;
  int32_t v = detail::ColorRangeFalloff(d, r2);
  // The raise is taken exactly, v * (255 - A) div 255, so that no rounding of
  // the fraction can drop a whole step.
  if (v > 0 && v < 255 && p.A < 255) v = std::min(v + v * (255 - int32_t(p.A)) / 255, 255);
  return uint8_t(v);
}

// Only pointers are kept: source, selection and output must stay alive until Rendering returns.
void CColorMask::setParam(const SColorMask& param, const CBlockVMTC& source, const TPoint& offset,
                          const CBlockVCH* selection, TChannel& output) {
  m_mode = param.mode;
  m_src = &source;
  m_dest = &output;
  m_mask = selection;
  m_mofs = offset;
}

// Bands of kRowsPerBand rows run on the band workers, each with its own
// buffers and counters; a pixel depends on its own row alone, so the thread
// count never changes the output, and the counters are sums.
bool CColorMask::Rendering(const SPicCol* colors, int32_t count) {
  // Counters are reset first, so a false return leaves them at 0 or at the partial sums.
  m_selectCnt = m_lowCnt = m_highCnt = 0;
  if (m_src == nullptr || m_dest == nullptr || !m_src->isEnable() || !m_dest->isEnable())
    return false;
  if (colors == nullptr) count = 0;
  const int32_t w = std::min(m_src->Width(), m_dest->Width());
  const int32_t h = std::min(m_src->Height(), m_dest->Height());
  // An empty overlap is a success with all counters at 0.
  if (w <= 0 || h <= 0) return true;
  constexpr int32_t kRowsPerBand = 16;
  // Example: h = 40 gives (40 + 15) / 16 = 3 bands, the last holding rows 32 .. 39.
  const int32_t bands = (h + kRowsPerBand - 1) / kRowsPerBand;
  struct BandCounts {
    uint32_t select = 0, low = 0, high = 0;
    bool ok = true;
  };
  // The kernel is chosen once per call; both give the same bytes as the scalar row.
  const auto applyRow = detail::CpuHasAvx2() ? &detail::colorRange_apply_row_avx2
                                             : &detail::colorRange_apply_row_sse2;
  try {
    std::vector<BandCounts> counts(static_cast<size_t>(bands));
    (void)platform::SharedBandPool().Run(bands, [&](int32_t band) {
      BandCounts& c = counts[size_t(band)];
      TMTC row(w, 1);
      if (!row.isEnable()) {
        c.ok = false;
        return;
      }
      // sel starts at 1 everywhere, so with no selection every pixel is considered.
      std::vector<uint8_t> sel(size_t(w), 1), active(size_t(w), 0), b(size_t(w), 0);
      std::vector<uint32_t> bg(size_t(w), 0), red(size_t(w), 0);
      std::vector<uint16_t> na(size_t(w), 0);
      const detail::TColorRangeLanes lanes{bg.data(), red.data(), na.data()};
      const int32_t y1 = std::min(h, (band + 1) * kRowsPerBand);
      for (int32_t y = band * kRowsPerBand; y < y1; ++y) {
        TPoint dpos{0, 0};
        sBox box{{{0, y, w, 1}}};
        m_src->CopyToEx(row, dpos, box);
        const sBGRA* src = row.pixelAt(0, 0);
        if (m_mask != nullptr) {
          std::fill(sel.begin(), sel.end(), uint8_t(0));
          const int32_t sy = y + m_mofs.y;
          // Only the columns that fall inside the selection are read; the rest stay 0. Example:
          // offset x -10, w 100, selection width 80 gives x0 = 10 and x1 = 90, read from selection
          // column 0.
          const int32_t x0 = std::max(0, -m_mofs.x);
          const int32_t x1 = std::min(w, m_mask->Width() - m_mofs.x);
          if (sy >= 0 && sy < m_mask->Height() && x1 > x0)
            (void)m_mask->getLine(x0 + m_mofs.x, sy, sel.data() + x0, x1 - x0);
        }
        uint8_t* out = m_dest->seek(0, y);
        for (int32_t x = 0; x < w; ++x) {
          const bool considered = sel[size_t(x)] != 0;
          // Pixels with alpha 0 or 1 are counted low once here and never reach the kernels.
          active[size_t(x)] = considered && src[x].A > 1;
          if (considered && src[x].A <= 1) ++c.low;
          // b starts from the output's current values, so colours add to or take from what is
          // already there.
          b[size_t(x)] = out[x];
        }
        detail::colorRange_lanes_row(src, active.data(), w, bg.data(), red.data(), na.data());
        for (int32_t i = 0; i < count; ++i)
          applyRow(b.data(), src, active.data(), lanes, w, colors[i]);
        for (int32_t x = 0; x < w; ++x) {
          if (active[size_t(x)] == 0) continue;
          const uint8_t v = b[size_t(x)];
          out[x] = v;
          // Each active pixel is counted once as selected or low, and also as high when it reaches
          // 255.
          if (v > 1)
            ++c.select;
          else
            ++c.low;
          if (v == 255) ++c.high;
        }
      }
    });
    bool ok = true;
    // Band sums are added in band order after all bands finish; any failed band makes the result
    // false.
    for (const BandCounts& c : counts) {
      m_selectCnt += c.select;
      m_lowCnt += c.low;
      m_highCnt += c.high;
      ok = ok && c.ok;
    }
    return ok;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}
