/*
 * Answers monitor queries from the installed TMonitorLayer, or from a static one-monitor
 * TFixedMonitors while none is installed. g_layer is the only state, and SetMonitorLayer swaps it.
 * The free functions read through MonitorLayer() on each call, so a layer installed later is seen
 * at once. Every query that needs a rectangle replaces an empty monitor list with
 * kDefaultMonitorRect.
 */
#include "main/ui/monitors.h"

#include <algorithm>
#include <limits>

namespace {

const TFixedMonitors& DefaultMonitors() {
  static const TFixedMonitors monitors({kDefaultMonitorRect});
  return monitors;
}

const TMonitorLayer* g_layer = nullptr;

std::vector<sRect> MonitorsOrDefault() {
  std::vector<sRect> rects = MonitorLayer().MonitorRects();
  if (rects.empty()) rects.push_back(kDefaultMonitorRect);
  return rects;
}

// How far v lies outside lo .. hi (hi exclusive); 0 inside.
int64_t DistanceOutside(int32_t v, int32_t lo, int32_t hi) {
  if (v < lo) return int64_t{lo} - v;
  // hi is exclusive, so v == hi already lies 1 outside: for lo 0, hi 1024 and v 1030 the answer is
  // 7.
  if (v >= hi) return int64_t{v} - hi + 1;
  return 0;
}

}  // namespace

sRect TMonitorLayer::VirtualScreenRect() const {
  const std::vector<sRect> rects = MonitorRects();
  if (rects.empty()) return kDefaultMonitorRect;
  sRect bounds = rects.front();
  for (const sRect& r : rects) {
    bounds.x0 = std::min(bounds.x0, r.x0);
    bounds.y0 = std::min(bounds.y0, r.y0);
    bounds.x1 = std::max(bounds.x1, r.x1);
    bounds.y1 = std::max(bounds.y1, r.y1);
  }
  return bounds;
}

const TMonitorLayer& MonitorLayer() { return g_layer != nullptr ? *g_layer : DefaultMonitors(); }

const TMonitorLayer* SetMonitorLayer(const TMonitorLayer* Layer) {
  const TMonitorLayer* old = g_layer;
  g_layer = Layer;
  return old;
}

sRect PrimaryMonitorRect() { return MonitorsOrDefault().front(); }

sRect MonitorRectNearest(const TPoint& Point) {
  const std::vector<sRect> rects = MonitorsOrDefault();
  sRect best = rects.front();
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const sRect& r : rects) {
    const int64_t dx = DistanceOutside(Point.x, r.x0, r.x1);
    const int64_t dy = DistanceOutside(Point.y, r.y0, r.y1);
    // The squared distance orders monitors as the true distance does. The strict < keeps the first
    // of equally near ones, and a point inside a monitor scores 0, which no later monitor beats.
    const int64_t d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = r;
    }
  }
  return best;
}

sRect VirtualScreenRect() { return MonitorLayer().VirtualScreenRect(); }
