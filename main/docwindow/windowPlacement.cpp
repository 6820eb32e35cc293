/*
 * Keeps a process-wide cascade counter cycling from 0 to 6 and computes a document window's bounds
 * from the window system's metrics. The window is placed either at the next cascade slot or where
 * it already is. It is sized to the zoomed paper plus frame and margin, capped by the main client
 * area, and then shifted into the work area. CalcFormPlacement advances the counter even when it
 * leaves a maximised or minimised window untouched.
 */
#include "main/docwindow/windowPlacement.h"

#include <algorithm>

namespace {

constexpr int32_t kCascadeStep = 24;
// With a 24-pixel step, slots 0 to 6 give offsets from 0 to 144 pixels.
constexpr int32_t kCascadeLast = 6;
// Room around the zoomed paper.
constexpr int32_t kPaperMargin = 24;

int32_t gCascadeCounter = 0;

}  // namespace

int32_t CascadeCounter() { return gCascadeCounter; }

void SetCascadeCounter(int32_t AValue) {
  gCascadeCounter = std::clamp<int32_t>(AValue, 0, kCascadeLast);
}

void AdvanceCascade() {
  ++gCascadeCounter;
  if (gCascadeCounter > kCascadeLast) gCascadeCounter = 0;
}

SFormPlacement CalcFormPlacement(const SDrawWindowMetrics& AMetrics, const sSize& APaper,
                                 Single AZoom, bool AMove, bool AForce) {
  SFormPlacement out;
  if ((AMetrics.Maximized || AMetrics.Minimized) && !AForce) {
    AdvanceCascade();
    return out;
  }
  int32_t left = AMetrics.Bounds.x;
  int32_t top = AMetrics.Bounds.y;
  if (AMove) {
    // Child counts 1, 7, 13 and so on restart the cascade at offset 0.
    if (AMetrics.ChildCount % 6 == 1) gCascadeCounter = 0;
    left = AMetrics.ToolWindowWidth + kCascadeStep * gCascadeCounter;
    top = kCascadeStep * gCascadeCounter;
    AdvanceCascade();
  }
  const int32_t zoomedW = int32_t(Single(APaper.x) * AZoom);
  const int32_t zoomedH = int32_t(Single(APaper.y) * AZoom);
  int32_t width = std::min(AMetrics.MainClient.x - AMetrics.Frame.x - AMetrics.ScrollBar.x,
                           zoomedW + 2 * AMetrics.Frame.x + kPaperMargin);
  const int32_t bottom = AMetrics.StatusBarVisible ? AMetrics.StatusBarTop : AMetrics.MainClient.y;
  int32_t height = std::min(bottom - AMetrics.Frame.y - AMetrics.ScrollBar.y -
                                (AMetrics.ToolBarVisible ? AMetrics.ToolBarHeight : 0),
                            zoomedH + AMetrics.CaptionHeight + 2 * AMetrics.Frame.y + kPaperMargin);
  // The scroll bar is added after the cap, so a shown bar can push the size past it.
  if (AMetrics.VertBarVisible) width += AMetrics.ScrollBar.x;
  if (AMetrics.HorzBarVisible) height += AMetrics.ScrollBar.y;
  out.Apply = true;
  sBox bounds{};
  bounds.x = left;
  bounds.y = top;
  bounds.w = width;
  bounds.h = height;
  out.Bounds = moveInsideWorkspace(bounds, AMetrics);
  return out;
}

sBox moveInsideWorkspace(const sBox& ABounds, const SDrawWindowMetrics& AMetrics) {
  const int32_t right = AMetrics.MainClient.x - AMetrics.Edge.x;
  int32_t bottom = AMetrics.MainClient.y - AMetrics.Edge.y;
  if (AMetrics.StatusBarVisible) bottom = std::min(bottom, AMetrics.StatusBarTop);
  sBox r = ABounds;
  // For example, with right 800, x 700 and w 200, the overhang is 100 and x becomes 600. A box
  // wider than right is pinned at 0 and still overhangs.
  if (r.x + r.w > right) r.x = std::max(0, r.x - (r.x + r.w - right));
  if (r.y + r.h > bottom) r.y = std::max(0, r.y - (r.y + r.h - bottom));
  return r;
}
