/*
 * Implements the floating palettes' desktop arithmetic over IDockWindowSystem, which
 * TDockFixedWindowSystem answers from stored fields. Snapping is a chain. SnapEdge moves one axis
 * and returns the threshold plus the distance moved, and SnapToContainer and SnapToNeighbour apply
 * it per axis. SnapFloatRect threads those thresholds through the monitors, the main client area
 * and the other forms in order, so an earlier move changes what a later target can reach.
 * FloatBounds builds a window rectangle from a view and its frame before snapping it, while
 * GetMinMaxInfo, Minimize and Restore adjust size limits and visibility flags.
 */
#include "main/toolwindow/dockFloat.h"

#include <cstdlib>

namespace dock {

namespace {

// Room added below a view for the strip of the pane it would float in.
constexpr int kFloatStripAllowance = 18;

// Edges are inclusive, so rectangles that only share an edge count as touching, and a palette
// flush with a monitor keeps snapping to it.
bool Touches(const TRect& A, const TRect& B) {
  return A.Left <= B.Right && A.Right >= B.Left && A.Top <= B.Bottom && A.Bottom >= B.Top;
}

}  // namespace

// ---- Fixed answers ----

std::vector<TDockMonitor> TDockFixedWindowSystem::Monitors() const {
  return MonitorList;
}

bool TDockFixedWindowSystem::MainClientRect(TRect& Rect) const {
  if (!HasMainClient) return false;
  Rect = MainClient;
  return true;
}

int TDockFixedWindowSystem::FormCount() const {
  return int(FormRects.size());
}

bool TDockFixedWindowSystem::FormWindowRect(int FormIndex, TRect& Rect) const {
  if (FormIndex < 0 || size_t(FormIndex) >= FormRects.size()) return false;
  // A FormRectReadable shorter than FormRects leaves the later indices readable.
  if (size_t(FormIndex) < FormRectReadable.size() && !FormRectReadable[size_t(FormIndex)]) {
    return false;
  }
  Rect = FormRects[size_t(FormIndex)];
  return true;
}

bool TDockFixedWindowSystem::FrameExtent(int FormIndex, TDockFrameExtent& Frame) const {
  if (!FramesReadable || FormIndex < 0 || size_t(FormIndex) >= Frames.size()) return false;
  Frame = Frames[size_t(FormIndex)];
  return true;
}

// ---- Snapping ----

int SnapEdge(int& Low, int& High, int A, int B, int T) {
  int d = 0;
  // The 64-bit difference keeps extreme coordinates from overflowing. The low edge wins, and the
  // high edge is tried only when the low one is out of reach.
  if (std::llabs(int64_t(Low) - A) <= T) {
    d = A - Low;
  } else if (std::llabs(int64_t(High) - B) <= T) {
    d = B - High;
  }
  Low += d;
  High += d;
  // With T = 8, Low = 5 and A = 0, the move is -5 and 3 is returned; a move of +5 would return 13.
  return T + d;
}

TDockSnapThresholds SnapToContainer(TRect& Rect, const TRect& Container, TDockSnapThresholds T) {
  if (!Touches(Rect, Container)) return T;
  const int tx = SnapEdge(Rect.Left, Rect.Right, Container.Left, Container.Right, T.X);
  const int ty = SnapEdge(Rect.Top, Rect.Bottom, Container.Top, Container.Bottom, T.Y);
  return {tx, ty};
}

TDockSnapThresholds SnapToNeighbour(TRect& Rect, const TRect& O, TDockSnapThresholds T) {
  // The widened sums stop T from overflowing at coordinate extremes. Rect is left alone when it
  // lies beyond O plus the threshold on any side.
  if (int64_t(O.Right) + T.X < Rect.Left || int64_t(O.Bottom) + T.Y < Rect.Top ||
      int64_t(O.Left) - T.X > Rect.Right || int64_t(O.Top) - T.Y > Rect.Bottom) {
    return T;
  }
  // Side by side, then the tops or bottoms lined up.
  int tx = SnapEdge(Rect.Left, Rect.Right, O.Right, O.Left, T.X);
  int ty = T.Y;
  // Tops or bottoms are lined up only once Rect abuts O horizontally, either by this snap or
  // because it was already flush.
  if (tx != T.X || Rect.Left == O.Right || Rect.Right == O.Left) {
    ty = SnapEdge(Rect.Top, Rect.Bottom, O.Top, O.Bottom, T.Y);
  }
  if (tx != T.X || ty != T.Y) return {tx, ty};
  // Above or below, then the lefts or rights lined up.
  ty = SnapEdge(Rect.Top, Rect.Bottom, O.Bottom, O.Top, T.Y);
  if (ty != T.Y || Rect.Top == O.Bottom || Rect.Bottom == O.Top) {
    tx = SnapEdge(Rect.Left, Rect.Right, O.Left, O.Right, T.X);
  }
  if (tx != T.X || ty != T.Y) return {tx, ty};
  return T;
}

void SnapFloatRect(TRect& Rect, int FormIndex, bool ExcludeSelf, const IDockWindowSystem& System) {
  TDockSnapThresholds t;
  for (const TDockMonitor& monitor : System.Monitors()) {
    // Each monitor starts from the default thresholds, so only the last monitor's result reaches
    // the client-area step, though every monitor may move Rect.
    t = SnapToContainer(Rect, monitor.Bounds, TDockSnapThresholds{});
  }
  TRect client;
  if (System.MainClientRect(client)) t = SnapToContainer(Rect, client, t);
  const int count = System.FormCount();
  for (int i = 0; i < count; ++i) {
    if (ExcludeSelf && i == FormIndex) continue;
    TRect other;
    if (!System.FormWindowRect(i, other)) continue;
    t = SnapToNeighbour(Rect, other, t);
  }
}

// ---- Size limits ----

bool GetMinMaxInfo(const TDockFormGeom& Form, int FormIndex, const IDockWindowSystem& System,
                   TDockTrackSizes& Sizes) {
  TDockFrameExtent frame;
  if (!System.FrameExtent(FormIndex, frame)) return false;
  const int fw = frame.Width();
  const int fh = frame.Height();
  int w = CalcMinClientWidth(Form);
  int h = CalcMinClientHeight(Form);
  // A frame of 8 on each side and a minimum client width of 100 give 116, which applies only if it
  // is above the current MinWidth.
  if (w > 0 && w + fw > Sizes.MinWidth) Sizes.MinWidth = w + fw;
  if (h > 0 && h + fh > Sizes.MinHeight) Sizes.MinHeight = h + fh;
  w = CalcMaxClientWidth(Form);
  h = CalcMaxClientHeight(Form);
  if (w > 0 && w + fw < Sizes.MaxWidth) Sizes.MaxWidth = w + fw;
  if (h > 0 && h + fh < Sizes.MaxHeight) Sizes.MaxHeight = h + fh;
  return true;
}

// ---- Floating outline ----

TRect FloatBounds(int ViewWidth, int ViewHeight, TPoint Origin, int FormIndex,
                  const IDockWindowSystem& System) {
  // The client starts at the origin, so the frame's left and top push the rectangle negative
  // before Origin moves it.
  TRect r{0, 0, ViewWidth, ViewHeight + kFloatStripAllowance};
  TDockFrameExtent frame;
  if (System.FrameExtent(FormIndex, frame)) {
    r.Left -= frame.Left;
    r.Top -= frame.Top;
    r.Right += frame.Right;
    r.Bottom += frame.Bottom;
  }
  r.Left += Origin.x;
  r.Right += Origin.x;
  r.Top += Origin.y;
  r.Bottom += Origin.y;
  SnapFloatRect(r, FormIndex, false, System);
  return r;
}

// ---- Minimise and restore ----

void Minimize(std::vector<TDockFloatFormState>& Forms, bool& Minimized) {
  for (TDockFloatFormState& form : Forms) {
    if (!form.HandleAllocated) continue;
    // A form already hidden by an earlier Minimize keeps its RestoreVisible; recording Visible
    // again would store false and lose it.
    if (!(Minimized && !form.Visible)) form.RestoreVisible = form.Visible;
    form.Visible = false;
  }
  Minimized = true;
}

std::vector<int> Restore(std::vector<TDockFloatFormState>& Forms, bool& Minimized) {
  std::vector<int> shown;
  for (size_t i = 0; i < Forms.size(); ++i) {
    TDockFloatFormState& form = Forms[i];
    // RestoreVisible is not cleared here, so a second Restore without a Minimize between shows the
    // same forms again.
    if (!form.HandleAllocated || !form.RestoreVisible) continue;
    form.Visible = true;
    shown.push_back(int(i));
  }
  Minimized = false;
  return shown;
}

}  // namespace dock
