#include "main/ui/screenFit.h"

#include <algorithm>
#include <cstdint>

#include "main/raster/rectClip.h"
#include "main/raster/rectFit.h"
#include "main/ui/monitors.h"

namespace {

// The offset along one axis that brings lo .. hi into monLo .. monHi.
int32_t AxisOffset(int32_t lo, int32_t hi, int32_t monLo, int32_t monHi) {
  if (lo < monLo) return static_cast<int32_t>(int64_t{monLo} - lo);
  if (hi > monHi) return static_cast<int32_t>(int64_t{monHi} - hi);
  return 0;
}

bool Inside(const sRect& r, const sRect& monitor) {
  return r.x0 >= monitor.x0 && r.y0 >= monitor.y0 && r.x1 <= monitor.x1 && r.y1 <= monitor.y1;
}

bool Overlap(const sRect& a, const sRect& b) {
  return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) &&
         std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// The rectangle of size w x h at (x, y), worked out wide: a place whose
// edges do not fit 32 bits lies outside every monitor, and answers false.
bool Placed(int64_t x, int64_t y, int64_t w, int64_t h, sRect& out) {
  const int64_t edges[] = {x, y, x + w, y + h};
  for (const int64_t e : edges)
    if (e < INT32_MIN || e > INT32_MAX) return false;
  out = sRect{int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h)};
  return true;
}

}  // namespace

bool CalcMonitorOffset(TPoint& Offset, const sRect& Rect, const TPoint& Point) {
  const sRect monitor = MonitorRectNearest(Point);
  Offset.x = AxisOffset(Rect.x0, Rect.x1, monitor.x0, monitor.x1);
  Offset.y = AxisOffset(Rect.y0, Rect.y1, monitor.y0, monitor.y1);
  return Offset.x == 0 && Offset.y == 0;
}

bool FitRectToMonitor(sRect& Rect, const TPoint& Point) {
  if (SRectIsEmpty(Rect)) return false;
  TPoint offset{0, 0};
  if (!CalcMonitorOffset(offset, Rect, Point)) SRectOffset(Rect, offset.x, offset.y);
  return true;
}

bool FitPopupRect(sRect& Rect, const TPoint& Point, const sRect& Exclude) {
  if (!FitRectToMonitor(Rect, Point)) return false;
  if (!Overlap(Rect, Exclude)) return true;
  const int64_t l = Rect.x0;
  const int64_t t = Rect.y0;
  const int64_t w = int64_t{Rect.x1} - Rect.x0;
  const int64_t h = int64_t{Rect.y1} - Rect.y0;
  const int64_t places[][2] = {
      {l, Exclude.y1},      // below
      {l, Exclude.y0 - h},  // above
      {Exclude.x1, t},      // right
      {Exclude.x0 - w, t},  // left
  };
  const sRect monitor = MonitorRectNearest(Point);
  for (const auto& place : places) {
    sRect candidate;
    if (!Placed(place[0], place[1], w, h, candidate)) continue;
    Rect = candidate;
    if (Inside(candidate, monitor)) return true;
  }
  return false;
}

bool FitWindowToVirtualScreen(const sRect& Window, TPoint& Pos) {
  const sRect screen = VirtualScreenRect();
  const sRect primary = PrimaryMonitorRect();
  sBox area{screen.x0, screen.y0, screen.x1 - screen.x0, screen.y1 - screen.y0};
  if (area.w == 0) area.w = primary.x1 - primary.x0;
  if (area.h == 0) area.h = primary.y1 - primary.y0;
  sBox box{Window.x0, Window.y0, Window.x1 - Window.x0, Window.y1 - Window.y0};
  // A window larger than the screen keeps its place: the fit leaves it.
  (void)SBoxFitInto(box, area);
  Pos = TPoint{box.x, box.y};
  return Pos.x != Window.x0 || Pos.y != Window.y0;
}
