// The scales of the tool window's pop-up tracks that are not linear: display
// zoom, display rotation, nib radius, nib shape scale and free-transform
// scale. An in filter turns a value model's position p (0..1) into a track
// position t (0..1), an out filter turns t back into p; dragging a value's
// label, the nib-size keys and the nib editor go through the same pairs, so
// every way of moving one of these values walks the same scale. Every filter
// first holds its argument to 0..1 (NaN gives 0).
#pragma once

#include <cstdint>

// Zoom 3.125 %..3200 % (p linear in the zoom factor s from 1/32 to 32): the
// track has 100 % at its middle and is symmetric in 1/s.
[[nodiscard]] double DispScaleInFilter(double p);
// With ASnap, s lands on the nearer zoom step, a value exactly between two
// steps on the upper one.
[[nodiscard]] double DispScaleOutFilter(double t, bool ASnap);

// The zoom step nearer to the zoom factor AFactor (1 = 100 %, held to
// 1/32..32), as a factor; exactly half-way between two steps, the upper one.
[[nodiscard]] double SnapToZoomStep(double AFactor);

// The rotation edit's track is linear; with ASnap the position moves in
// steps of 1/24 of the track, 15 degrees.
[[nodiscard]] double EdtDispRotOutFilter(double p, bool ASnap);

// Zoom and rotation snap when Shift is held XOR the preference that makes
// them stepped by default.
[[nodiscard]] bool DispParamSnaps(bool AForceDispParam);

// Nib radius 0.1..500 px on a mild hyperbola. The out filter at t = 1 gives a
// position slightly above 1 (1.0012), which the value model clamps.
[[nodiscard]] double EdtNibRadiusInFilter(double p);
[[nodiscard]] double EdtNibRadiusOutFilter(double t);

// Nib shape scale over the value model's range AMinimum..AMaximum in percent:
// a ratio of 1 sits at the middle of the track. A range that does not hold
// 100 % strictly inside has no such middle; its track is linear.
[[nodiscard]] double EdtNibShpSclInFilter(double p, double AMinimum, double AMaximum);
[[nodiscard]] double EdtNibShpSclOutFilter(double t, double AMinimum, double AMaximum);

// The free-transform scale edits: the zoom scale without snapping.
[[nodiscard]] double OptScaleInFilter(double p);
[[nodiscard]] double OptScaleOutFilter(double t);
