// The floating palettes' arithmetic against the desktop: the magnetic
// snapping of a moving palette (to the monitors, the main window's client
// area and the other palettes), the size limits a palette gives the window
// system, the outline a view dragged over no target would float in, and the
// hiding and showing of every palette with the main window.
//
// What it needs of the window system sits behind IDockWindowSystem: the
// window classes answer from the live windows, tests from TDockFixedWindowSystem.
// Forms are named by their index in the floating-form manager's list (the
// tool window is 0). All rectangles here are screen rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/toolwindow/dockGeometry.h"

namespace dock {

// A window's frame: how far its window rectangle reaches past its client
// rectangle on each side.
struct TDockFrameExtent {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] int Width() const { return Left + Right; }
  [[nodiscard]] int Height() const { return Top + Bottom; }
};

// A monitor: a palette that overlaps or touches Bounds (the monitor's whole
// rectangle, task bars included) snaps flush with its edges.
struct TDockMonitor {
  TRect Bounds{};
};

class IDockWindowSystem {
 public:
  virtual ~IDockWindowSystem() = default;
  [[nodiscard]] virtual std::vector<TDockMonitor> Monitors() const = 0;
  // The main window's client area on the screen (its MDI client's when it
  // is an MDI frame); false when the manager's owner is not a form.
  [[nodiscard]] virtual bool MainClientRect(TRect& Rect) const = 0;
  // The number of forms in the manager's list.
  [[nodiscard]] virtual int FormCount() const = 0;
  // The window rectangle of form FormIndex, shown or hidden; false when it
  // cannot be read.
  [[nodiscard]] virtual bool FormWindowRect(int FormIndex, TRect& Rect) const = 0;
  // The frame of form FormIndex; false when it cannot be read.
  [[nodiscard]] virtual bool FrameExtent(int FormIndex, TDockFrameExtent& Frame) const = 0;
};

// Fixed answers, for tests and for callers without live windows. A form
// whose index lies past FormRects (or Frames) has no readable rectangle (or
// frame); FormRectReadable marks more unreadable ones.
struct TDockFixedWindowSystem final : IDockWindowSystem {
  std::vector<TDockMonitor> MonitorList;
  bool HasMainClient = false;
  TRect MainClient{};
  std::vector<TRect> FormRects;
  std::vector<bool> FormRectReadable;  // missing entries count as readable
  std::vector<TDockFrameExtent> Frames;
  bool FramesReadable = true;

  [[nodiscard]] std::vector<TDockMonitor> Monitors() const override;
  [[nodiscard]] bool MainClientRect(TRect& Rect) const override;
  [[nodiscard]] int FormCount() const override;
  [[nodiscard]] bool FormWindowRect(int FormIndex, TRect& Rect) const override;
  [[nodiscard]] bool FrameExtent(int FormIndex, TDockFrameExtent& Frame) const override;
};

// ---- Magnetic snapping ----

// How near (px) an edge must come to snap, on either axis, at the start.
inline constexpr int kSnapThreshold = 8;

// A snap threshold per axis; each step hands its result to the next.
struct TDockSnapThresholds {
  int X = kSnapThreshold;
  int Y = kSnapThreshold;
};

// One axis of Rect, Low..High: when |Low - A| <= T it moves so Low = A; else
// when |High - B| <= T so High = B; its size never changes. Returns T plus
// the signed distance moved (positive right or down): the next threshold.
int SnapEdge(int& Low, int& High, int A, int B, int T);

// Rect kept inside Container's edges: when Rect overlaps or touches
// Container, SnapEdge on both axes with its low and high edges and the
// thresholds T; returns the thresholds produced, T when Rect is off it.
TDockSnapThresholds SnapToContainer(TRect& Rect, const TRect& Container, TDockSnapThresholds T);

// Rect placed against the outside of another palette's window O: nothing
// when Rect is farther than T.X across or T.Y along from O; else side by
// side (Rect's left to O's right, else its right to O's left) and, once
// snapped or touching so, tops aligned else bottoms; else above or below
// (top to O's bottom, else bottom to O's top) and then lefts aligned else
// rights. Returns the thresholds produced (T when nothing moved).
TDockSnapThresholds SnapToNeighbour(TRect& Rect, const TRect& O, TDockSnapThresholds T);

// The snapping of a palette's rectangle while it moves (ExcludeSelf true:
// FormIndex is the palette itself) or while a view of form FormIndex is
// dragged over no target (ExcludeSelf false): every monitor from the
// thresholds (8, 8), the last monitor's result carried on; then the main
// window's client area when there is one; then every form of the list in
// order but the excluded one, skipping forms whose rectangle cannot be read.
void SnapFloatRect(TRect& Rect, int FormIndex, bool ExcludeSelf, const IDockWindowSystem& System);

// ---- Size limits of a floating form ----

// The window system's tracking sizes as the form receives them.
struct TDockTrackSizes {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

// With the frame of form FormIndex readable: raises the minimum tracking
// sizes to CalcMinClientWidth/Height + frame where those are above 0 and
// larger, lowers the maximum ones to CalcMaxClientWidth/Height + frame where
// those are above 0 and smaller, and returns true. False (Sizes untouched)
// when the frame cannot be read: the window system's default handling runs.
bool GetMinMaxInfo(const TDockFormGeom& Form, int FormIndex, const IDockWindowSystem& System,
                   TDockTrackSizes& Sizes);

// ---- A view dragged over no target ----

// The window a view of ViewWidth x ViewHeight would float in: the client
// (0, 0, ViewWidth, ViewHeight + 18) grown on each side by form FormIndex's
// frame (unless it cannot be read), moved by Origin (the drag rectangle's
// top-left), then SnapFloatRect with FormIndex not excluded.
[[nodiscard]] TRect FloatBounds(int ViewWidth, int ViewHeight, TPoint Origin, int FormIndex,
                                const IDockWindowSystem& System);

// ---- Hiding every palette with the main window ----

// What Minimize and Restore read and write of one form of the list.
struct TDockFloatFormState {
  bool HandleAllocated = true;  // forms without a window are passed over
  bool Visible = false;
  bool RestoreVisible = false;  // whether Restore shows it again
};

// Hides every form with a window, remembering whether it was shown; a form
// that stays hidden through a second Minimize keeps what the first one
// remembered. Minimized becomes true.
void Minimize(std::vector<TDockFloatFormState>& Forms, bool& Minimized);
// Shows again every form with a window that was shown before Minimize
// (sets its Visible) and returns their indices in list order, for the
// caller to show them keeping their bounds. Minimized becomes false.
std::vector<int> Restore(std::vector<TDockFloatFormState>& Forms, bool& Minimized);

}  // namespace dock
