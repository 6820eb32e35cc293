#include "main/fill/expandContract.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "main/raster/vch.h"

std::vector<int32_t> MakeOctagonReach(int32_t n) {
  if (n < 1) return {};
  std::vector<int32_t> r(size_t(2 * n + 1));
  const int32_t h = (n + 1) / 2;
  for (int32_t j = 0; j <= n; ++j) {
    r[size_t(j)] = std::min(h + j, n);
    r[size_t(2 * n - j)] = r[size_t(j)];
  }
  return r;
}

namespace detail {

void max3_row_a8_scalar(uint8_t* out, const uint8_t* prev, const uint8_t* a, const uint8_t* b,
                        int32_t len) {
  for (int32_t x = 0; x < len; ++x) out[x] = std::max({prev[x], a[x], b[x]});
}

void min3_row_a8_scalar(uint8_t* out, const uint8_t* prev, const uint8_t* a, const uint8_t* b,
                        int32_t len) {
  for (int32_t x = 0; x < len; ++x) out[x] = std::min({prev[x], a[x], b[x]});
}

}  // namespace detail

namespace {

// The work of one expand or contract: the window extreme of the selection's
// values over box g (selection coordinates; values outside the selection
// image count as 0) written into target with g's corner at dst.
//
// Rows go through a ring of n + 1 rows (r .. r + n) and n + 1 column tables:
// table k holds, for each column, the extreme over rows r - k .. r + k; moving
// to row r, table k becomes the extreme of the old table k - 1 and rows
// r + k - 1 and r + k, which is one row kernel per table. The tables start at
// 0, which is exact once n rows above the box have been run through them, so
// the walk starts n rows early. Rows and tables carry n zero columns on each
// side, where the window reaches past the box.
//
// Along an output row the extreme m is kept with its offset p: moving right,
// that column's reach can only grow, while every column entering the left
// half only loses reach, so as long as p >= 0 the right half alone decides
// (and an extreme of 255 or 0 stays). Only when p leaves to the left is the
// whole window scanned again.
template <bool kMax>
struct WindowPass {
  const CBlockVCH& sel;
  sBox g;
  int32_t n;
  std::vector<int32_t> reach;
  int32_t pw;  // padded width g.w + 2n
  std::vector<uint8_t> ring;
  std::vector<uint8_t> tables;
  std::vector<uint8_t> scratch;

  // Allocates every buffer; throws std::bad_alloc (or length_error).
  WindowPass(const CBlockVCH& s, const sBox& box, int32_t radius)
      : sel(s), g(box), n(radius), reach(MakeOctagonReach(radius)), pw(box.w + 2 * radius) {
    ring.assign(size_t(n + 1) * size_t(pw), 0);
    tables.assign(size_t(n + 1) * size_t(pw), 0);
    scratch.assign(size_t(pw), 0);
  }

  uint8_t* ringRow(int32_t q) {
    const int32_t slot = ((q % (n + 1)) + (n + 1)) % (n + 1);
    return ring.data() + size_t(slot) * size_t(pw);
  }
  uint8_t* table(int32_t k) { return tables.data() + size_t(k) * size_t(pw); }

  // The ring starts all zero: rows -n .. -1 of the box, above it.
  // Row q of the box into its ring slot, zero outside the box and the
  // selection image.
  void loadRow(int32_t q) {
    uint8_t* row = ringRow(q);
    std::fill(row, row + pw, uint8_t(0));
    if (q < 0 || q >= g.h) return;
    const int32_t sy = g.y + q;
    if (sy < 0 || sy >= sel.Height()) return;
    const int32_t x0 = std::max(g.x, 0);
    const int32_t x1 = std::min(g.x + g.w, sel.Width());
    if (x1 <= x0) return;
    (void)sel.getLine(x0, sy, row + n + (x0 - g.x), x1 - x0);
  }

  static bool better(uint8_t v, uint8_t m) { return kMax ? v > m : v < m; }

  void run(TChannel& target, const TPoint& dst) {
    for (int32_t r = -n; r < g.h; ++r) {
      loadRow(r + n);
      for (int32_t k = n; k >= 1; --k) {
        // Table k is rewritten from table k - 1, which still holds the
        // previous row's values because k goes downward.
        if (kMax)
          detail::max3_row_a8_scalar(table(k), table(k - 1), ringRow(r + k - 1), ringRow(r + k),
                                     pw);
        else
          detail::min3_row_a8_scalar(table(k), table(k - 1), ringRow(r + k - 1), ringRow(r + k),
                                     pw);
      }
      std::copy(ringRow(r), ringRow(r) + pw, table(0));
      if (r >= 0) outputRow(target.seek(dst.x, dst.y + r));
    }
  }

  uint8_t at(int32_t x, int32_t i) {  // column x + i of the box at its reach
    return table(reach[size_t(n + i)])[size_t(x + n + i)];
  }

  void outputRow(uint8_t* out) {
    const uint8_t extreme = kMax ? 255 : 0;
    int32_t p = kMax ? 1 : 0;
    uint8_t m = kMax ? table(reach[size_t(n - 1)])[size_t(n)] : extreme;
    for (int32_t x = 0; x < g.w; ++x) {
      --p;
      if (p >= 0 && m == extreme) {
        out[x] = m;
        continue;
      }
      const int32_t lo = p >= 0 ? 0 : -n;
      m = at(x, n);
      p = n;
      for (int32_t i = n - 1; i >= lo; --i) {
        const uint8_t v = at(x, i);
        if (better(v, m)) {
          m = v;
          p = i;
        }
      }
      out[x] = m;
    }
  }
};

bool SelectionBox(const CBlockVCH& sel, sBox& b) {
  sRect r;
  if (!sel.findRect(r)) r = sRect{{{0, 0, sel.Width(), sel.Height()}}};
  b = sBox{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
  return b.w > 0 && b.h > 0;
}

bool SizeFits(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX &&
         uint64_t(w) * uint64_t(h) <= CDibCore::kMaxImageBytes;
}

}  // namespace

bool ExpandMask(TChannel& target, const CBlockVCH* selection, const TPoint& selectionOffset,
                int32_t n, TPoint& offset, int32_t /*mode*/) {
  if (selection == nullptr || !selection->isEnable() || n <= 0) return false;
  sBox b;
  if (!SelectionBox(*selection, b)) return false;
  const int64_t gw = int64_t(b.w) + 2 * int64_t(n), gh = int64_t(b.h) + 2 * int64_t(n);
  const int64_t tw = std::max<int64_t>(selection->Width(), gw);
  const int64_t th = std::max<int64_t>(selection->Height(), gh);
  if (!SizeFits(tw, th) || !SizeFits(gw + 2 * int64_t(n), gh)) return false;
  const sBox g{{{b.x - n, b.y - n, int32_t(gw), int32_t(gh)}}};
  try {
    WindowPass<true> pass(*selection, g, n);
    if (!target.Resize(int32_t(tw), int32_t(th))) return false;
    target.PixelFill(0);
    TPoint dst{g.x, g.y};
    if (g.x < 0)
      dst.x = 0;
    else if (int64_t(g.x) + g.w > tw)
      dst.x = int32_t(tw) - g.w;
    if (g.y < 0)
      dst.y = 0;
    else if (int64_t(g.y) + g.h > th)
      dst.y = int32_t(th) - g.h;
    pass.run(target, dst);
    offset = TPoint{selectionOffset.x + (dst.x - g.x), selectionOffset.y + (dst.y - g.y)};
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool ContractMask(TChannel& target, const CBlockVCH* selection, const TPoint& selectionOffset,
                  int32_t n, TPoint& offset, int32_t /*mode*/) {
  if (selection == nullptr || !selection->isEnable() || n <= 0) return false;
  sBox b;
  if (!SelectionBox(*selection, b)) return false;
  if (!SizeFits(int64_t(b.w) + 2 * int64_t(n), b.h)) return false;
  try {
    WindowPass<false> pass(*selection, b, n);
    if (!target.Resize(selection->Width(), selection->Height())) return false;
    target.PixelFill(0);
    pass.run(target, TPoint{b.x, b.y});
    offset = selectionOffset;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}
