// The monitors of the desktop as the toolkit places windows on them: each
// monitor's full rectangle (not its work area) and the virtual screen that
// holds them all. The window system installs its own answers at start-up;
// until then, and headless, the queries answer from a fixed list (tests
// install one with the monitors they need), or from one default monitor.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/geomRecords.h"

class TMonitorLayer {
 public:
  virtual ~TMonitorLayer() = default;
  // The full rectangles of the monitors, the primary first.
  [[nodiscard]] virtual std::vector<sRect> MonitorRects() const = 0;
  // The virtual screen; the default is the bounds of every monitor.
  [[nodiscard]] virtual sRect VirtualScreenRect() const;
};

// Monitors given once: what tests and the headless program see.
class TFixedMonitors : public TMonitorLayer {
 public:
  explicit TFixedMonitors(std::vector<sRect> Rects) : FRects(std::move(Rects)) {}
  [[nodiscard]] std::vector<sRect> MonitorRects() const override { return FRects; }

 private:
  std::vector<sRect> FRects;
};

// The monitor assumed when there is no other answer.
inline constexpr sRect kDefaultMonitorRect{0, 0, 1024, 768};

// The installed layer, or the default one monitor when none is installed.
[[nodiscard]] const TMonitorLayer& MonitorLayer();
// Installs a layer (nullptr restores the default) and returns the one it
// replaces. The layer must outlive its installation. Main thread only.
const TMonitorLayer* SetMonitorLayer(const TMonitorLayer* Layer);

// A layer that reports no monitor is answered by the default monitor.
[[nodiscard]] sRect PrimaryMonitorRect();
// The monitor that holds Point; for a point outside every monitor the one
// nearest to it (the first of equally near ones).
[[nodiscard]] sRect MonitorRectNearest(const TPoint& Point);
[[nodiscard]] sRect VirtualScreenRect();
