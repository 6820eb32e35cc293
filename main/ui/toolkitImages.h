// The images the toolkit's gradient editors and view grabbers share, made
// once when the toolkit starts and freed when it ends: the four stop markers
// (drawn here) and the grabber's eight icons (decoded by the window-system
// start-up from the program's own PNG resources and handed in).
//
// Before the start and after the end there are none: the markers are empty
// surfaces and the icons null, which the controls draw as nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/viewGrabber.h"

// A stop marker, 15 x 15: a diamond about (7, 7), transparent outside it.
// With d = |x - 7| + |y - 7|: d = 7 the outline, d = 5 or 6 the ring, d <= 4
// the fill; the joined one also draws the middle column in the outline
// colour. Unselected: grey-text outline and fill, button-face ring, alpha
// 170; selected: window-frame outline, highlight-text ring, highlight fill,
// opaque.
inline constexpr int32_t kGradientMarkerSide = 15;
void MakeGradientMarkerImage(TMemoryGraphic& AImage, bool ASelected, bool AJoined);

// The resource name of grabber icon AIndex in the order of TGrabberIcons
// ("Grabber_ZoomCancel_normal" .. "Grabber_FlipHorizon_Press_active"); empty
// outside 0..7.
[[nodiscard]] std::string_view GrabberIconResourceName(int32_t AIndex);

// Loads one icon by its resource name into the image (sized by the loader);
// false when it cannot, which leaves that icon empty.
using TGrabberIconLoader = std::function<bool(std::string_view AName, TMTC& AImage)>;

// The start: the markers, then each icon by Loader. False, and nothing more
// made, when the images already exist; false too when an icon failed to
// load (the others are kept). Main thread only.
bool StartToolkitImages(const TGrabberIconLoader& Loader);
// The end: frees every image. Nothing when there are none.
void EndToolkitImages();
[[nodiscard]] bool ToolkitImagesStarted();

// Marker of the given state; an empty surface before the start.
[[nodiscard]] const TMemoryGraphic& GradientMarkerImage(bool ASelected, bool AJoined);
// The icons as the grabber takes them; all null before the start.
[[nodiscard]] TGrabberIcons GrabberIconImages();
