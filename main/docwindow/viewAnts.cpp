/*
 * Builds and draws the marching-ants edge map. UpdateAnts copies the active mask, or the running
 * transform's mask, at the view's level into a scratch channel as large as the paper. It samples
 * that channel at each view pixel of the box plus a one-pixel border, and marks each inside pixel
 * whose four neighbours are not all inside. ShiftAnts moves the map after a scroll and rebuilds
 * only the uncovered strips, and DrawAnts paints the marked pixels as stripes. The scratch channel
 * is zero outside each update's read box and is cleared back to zero afterwards.
 */
#include "main/docwindow/viewAnts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main/docwindow/viewGeometry.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/transform/selectTransform.h"

namespace {

// Around the box, so that the mask read covers every sampled position.
constexpr int32_t kAntsMargin = 32;
// A mask byte at or above this counts as inside the selection.
constexpr uint8_t kInsideThreshold = 128;

// Each level halves both sides, rounding up: 1001 at level 2 gives 501, then 251.
sSize LevelSizeOf(const sSize& APaper, int32_t ALevel) {
  sSize s = APaper;
  for (int32_t i = 0; i < ALevel; ++i) {
    s.x = (s.x + 1) / 2;
    s.y = (s.y + 1) / 2;
  }
  return s;
}

// ABox must already lie within the channel, since each row is zeroed directly through seek.
void ClearChannelBox(TChannel& AChannel, const sBox& ABox) {
  for (int32_t y = ABox.y; y < ABox.y + ABox.h; ++y)
    std::memset(AChannel.seek(ABox.x, y), 0, size_t(ABox.w));
}

}  // namespace

void TViewAnts::Resize(const sSize& ASize) {
  // Negative sizes become 0, so the map always holds x times y bytes, all 0.
  FSize = sSize{std::max(0, ASize.x), std::max(0, ASize.y)};
  FAnts.assign(size_t(FSize.x) * size_t(FSize.y), 0);
}

void TViewAnts::Clear() {
  std::fill(FAnts.begin(), FAnts.end(), uint8_t(0));
}

sBox TViewAnts::ClipToMap(const sBox& ABox) const {
  const int32_t x0 = std::max(ABox.x, 0);
  const int32_t y0 = std::max(ABox.y, 0);
  // The far edges are summed in 64 bits so that a box near the int32 limit cannot wrap before it
  // is clipped.
  const int32_t x1 = std::min<int64_t>(int64_t(ABox.x) + ABox.w, FSize.x);
  const int32_t y1 = std::min<int64_t>(int64_t(ABox.y) + ABox.h, FSize.y);
  return sBox{{{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}}};
}

void TViewAnts::UpdateAnts(const TPaper& APaper, const TViewGeometry& AGeometry, const sBox* ABox,
                           int32_t ADX, int32_t ADY) {
  // The whole map is cleared, not just the box, because with no visible mask there is no edge
  // anywhere.
  if (!APaper.isMaskVisible() || !APaper.hasActiveMaskImage()) {
    Clear();
    return;
  }
  const sBox box = ClipToMap(ABox != nullptr ? *ABox : sBox{{{0, 0, FSize.x, FSize.y}}});
  if (box.w <= 0 || box.h <= 0) return;
  const sSize paper = APaper.PaperSize();
  // The scratch channel only grows, and a grown one is zero-filled so that it is zero outside the
  // read box from the start.
  if (FTmpChannel.Width() < paper.x || FTmpChannel.Height() < paper.y) {
    if (!FTmpChannel.Resize(std::max(FTmpChannel.Width(), paper.x),
                            std::max(FTmpChannel.Height(), paper.y))) {
      // Without memory for the mask no edge can be told: no ants rather
      // than stale ones.
      Clear();
      return;
    }
    FTmpChannel.PixelFill(0);
  }
  const int32_t level = AGeometry.GetImageIndex();
  // The view box is widened both before and after conversion to paper, so the read covers the
  // border samples, the rounding and the rotated corners.
  const sBox wide{{{box.x - kAntsMargin, box.y - kAntsMargin, box.w + 2 * kAntsMargin,
                    box.h + 2 * kAntsMargin}}};
  sBox read = AGeometry.ViewBox2PaperBox(wide, level);
  read = sBox{{{read.x - kAntsMargin, read.y - kAntsMargin, read.w + 2 * kAntsMargin,
                read.h + 2 * kAntsMargin}}};
  // read is clipped to the channel; when nothing is left, nothing is copied and the sampling sees
  // only zeros.
  const bool haveRead = FTmpChannel.clipping(read);
  if (haveRead) {
    TSelectTransform* transform = APaper.FreeTransformer();
    // A running transform with a convex outline supplies its own mask; otherwise the active mask
    // is copied, moved by (ADX, ADY).
    if (APaper.isTransformSelection() && transform != nullptr &&
        transform->transformPointsIsConvex())
      transform->CopyTransformMask(FTmpChannel, &read, level);
    else
      (void)APaper.CopyActiveMask(FTmpChannel, level, &read, ADX, ADY, true);
  }

  const sSize levelSize = LevelSizeOf(paper, level);
  const uint8_t* origin = FTmpChannel.seek(0, 0);
  const ptrdiff_t stride = FTmpChannel.getSkipLineSize();
  // Each step right in the view moves the level position by (FShiftCos, FShiftSin) in 1/4096
  // pixels, reversed when mirrored, as in ViewPosToLevelFix.
  const int32_t dir = AGeometry.FViewFlipHorizontal ? -1 : 1;
  const int32_t sx = dir * AGeometry.FShiftCos;
  const int32_t sy = dir * AGeometry.FShiftSin;
  // One extra sample on each side, so a pixel at the box's edge is judged by the mask beyond the
  // box and is not marked merely for lying at that edge.
  const int32_t rowLength = box.w + 2;
  auto sampleRow = [&](int32_t vy, std::vector<uint8_t>& out) {
    out.resize(size_t(rowLength));
    const TPoint p = AGeometry.ViewPosToLevelFix(box.x - 1, vy);
    int32_t x = p.x, y = p.y;
    for (int32_t i = 0; i < rowLength; ++i, x += sx, y += sy) {
      // The arithmetic shift floors, so a position just left of 0 gives -1 and counts as outside.
      const int32_t px = x >> 12, py = y >> 12;
      const bool in = px >= 0 && py >= 0 && px < levelSize.x && py < levelSize.y &&
                      px < FTmpChannel.Width() && py < FTmpChannel.Height() &&
                      origin[ptrdiff_t(py) * stride + px] >= kInsideThreshold;
      out[size_t(i)] = in ? 1 : 0;
    }
  };
  // Three sampled rows at a time: above, this one, below.
  sampleRow(box.y - 1, FRows[0]);
  sampleRow(box.y, FRows[1]);
  // Each row is sampled once: for a box of height 3 starting at y, rows y-1 to y+3.
  for (int32_t r = 0; r < box.h; ++r) {
    sampleRow(box.y + r + 1, FRows[2]);
    const uint8_t* up = FRows[0].data();
    const uint8_t* mid = FRows[1].data();
    const uint8_t* down = FRows[2].data();
    uint8_t* dst = &FAnts[size_t(box.y + r) * size_t(FSize.x) + size_t(box.x)];
    // An edge is an inside pixel with at least one of its four neighbours outside.
    for (int32_t i = 0; i < box.w; ++i) {
      const bool in = mid[i + 1] != 0;
      const bool enclosed = mid[i] != 0 && mid[i + 2] != 0 && up[i + 1] != 0 && down[i + 1] != 0;
      dst[i] = in && !enclosed ? 1 : 0;
    }
    // After the two swaps, the old middle row is above and the old lower row is in the middle;
    // FRows[2] keeps the old upper buffer, which the next sample overwrites.
    std::swap(FRows[0], FRows[1]);
    std::swap(FRows[1], FRows[2]);
  }
  // The channel goes back to all zero, so a later, smaller read cannot see this update's mask.
  if (haveRead) ClearChannelBox(FTmpChannel, read);
}

void TViewAnts::ShiftAnts(const TPaper& APaper, const TViewGeometry& AGeometry, int32_t dx,
                          int32_t dy) {
  const int32_t vw = FSize.x, vh = FSize.y;
  // A shift as large as the viewport leaves nothing to reuse.
  if (std::abs(dx) >= vw || std::abs(dy) >= vh) {
    UpdateAnts(APaper, AGeometry, nullptr, 0, 0);
    return;
  }
  // Pixel (x, y) takes what was at (x + dx, y + dy).
  const int32_t w = vw - std::abs(dx);
  // For example, with vw 100 and dx 10, w is 90: pixels 10 to 99 move to 0 to 89, and the column
  // 90 to 99 is made again.
  const int32_t dstX = dx < 0 ? -dx : 0;
  const int32_t srcX = dx > 0 ? dx : 0;
  auto moveRow = [&](int32_t y) {
    std::memmove(&FAnts[size_t(y) * size_t(vw) + size_t(dstX)],
                 &FAnts[size_t(y + dy) * size_t(vw) + size_t(srcX)], size_t(w));
  };
  // Rows move in the order that reads each source row before it is overwritten: top-down when the
  // source lies below, bottom-up otherwise.
  if (dy > 0) {
    for (int32_t y = 0; y < vh - dy; ++y) moveRow(y);
  } else {
    for (int32_t y = vh - 1; y >= -dy; --y) moveRow(y);
  }
  if (dx != 0) {
    const sBox column{{{dx < 0 ? 0 : vw - dx, 0, std::abs(dx), vh}}};
    UpdateAnts(APaper, AGeometry, &column, 0, 0);
  }
  if (dy != 0) {
    // The uncovered rows are made only over the moved columns, because the column strip was
    // already made at full height.
    const sBox row{{{dstX, dy < 0 ? 0 : vh - dy, w, std::abs(dy)}}};
    UpdateAnts(APaper, AGeometry, &row, 0, 0);
  }
}

void TViewAnts::DrawAnts(const TPaper& APaper, TMTC& AImage, const sBox& ABox) const {
  if (!APaper.isMaskVisible() || !APaper.hasActiveMask()) return;
  sBox box = ClipToMap(ABox);
  // The box is clipped to the map and then to the image; nothing is drawn when no part is left.
  if (!AImage.clipping(box)) return;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const uint8_t* edge = &FAnts[size_t(y) * size_t(FSize.x)];
    sBGRA* row = AImage.pixelAt(0, y);
    // The stripes have period 8 along the diagonals: x + y + offset of 0 to 3 gives white and 4 to
    // 7 gives black, so stepping the offset moves them.
    for (int32_t x = box.x; x < box.x + box.w; ++x)
      if (edge[x] != 0) row[x].all = ((x + y + FAntsOffset) & 4) == 0 ? kAntsWhite : kAntsBlack;
  }
}
