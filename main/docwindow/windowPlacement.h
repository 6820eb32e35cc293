// Where a document window sits inside the main window: the cascade of new
// windows and the size fitted to the zoomed paper, kept inside the main
// window's work area. Pure arithmetic on the measures the window system
// gives (SDrawWindowMetrics).
#pragma once

#include <cstdint>

#include "main/docwindow/drawWindowSurface.h"
#include "main/raster/geomRecords.h"

// The cascade counter of the process, 0 to 6.
[[nodiscard]] int32_t CascadeCounter();
void SetCascadeCounter(int32_t AValue);
// One step on; after 6 it wraps to 0.
void AdvanceCascade();

// What formSizeCorrect does to a window.
struct SFormPlacement {
  // False for a maximised or minimised window placed without force: it is
  // only invalidated (the cascade still advances).
  bool Apply = false;
  sBox Bounds{};
};

// The window's new bounds for a paper of APaper pixels at level-0 zoom
// AZoom: with AMove cascaded (the counter reset when the child count modulo
// 6 is 1, then advanced), otherwise at its current position; sized to the
// zoomed paper but no larger than the main window's client area allows;
// then moved inside the work area. Advances the cascade counter as the
// window does.
[[nodiscard]] SFormPlacement CalcFormPlacement(const SDrawWindowMetrics& AMetrics,
                                               const sSize& APaper, Single AZoom, bool AMove,
                                               bool AForce);

// ABounds moved left and up by what lies beyond the work area (the main
// client area less the edge metrics and a shown status bar), never to a
// negative coordinate.
[[nodiscard]] sBox moveInsideWorkspace(const sBox& ABounds, const SDrawWindowMetrics& AMetrics);
