// The monitors as Qt's screens report them: each screen's full geometry, the
// primary first, and the primary screen's virtual geometry.
#pragma once

#include "main/ui/monitors.h"

class TQtMonitors : public TMonitorLayer {
 public:
  [[nodiscard]] std::vector<sRect> MonitorRects() const override;
  [[nodiscard]] sRect VirtualScreenRect() const override;
};

// Installs the Qt monitors for the rest of the run; again is harmless.
void InstallQtMonitors();
