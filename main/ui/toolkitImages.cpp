/*
 * Keeps the shared images in one heap block owned by a function-local static pointer.
 * StartToolkitImages creates and fills it, EndToolkitImages frees it, and the getters answer empty
 * markers and null icons while it is absent. References and icon pointers handed out point into
 * that block, so they last only until EndToolkitImages.
 */
#include "main/ui/toolkitImages.h"

#include <cstdlib>
#include <memory>

#include "main/ui/appearance.h"

namespace {

struct TToolkitImages {
  std::array<TMemoryGraphic, 4> Markers;
  std::array<TMTC, kGrabberIconCount> Icons;
};

std::unique_ptr<TToolkitImages>& Images() {
  static std::unique_ptr<TToolkitImages> images;
  return images;
}

size_t MarkerIndex(bool ASelected, bool AJoined) {
  // Selected takes the upper pair: unselected is 0 plain and 1 joined, selected is 2 plain and 3
  // joined.
  return size_t(ASelected ? 2 : 0) + size_t(AJoined ? 1 : 0);
}

}  // namespace

void MakeGradientMarkerImage(TMemoryGraphic& AImage, bool ASelected, bool AJoined) {
  AImage.SetColor(Color32Clear);
  if (!AImage.SetSize(kGradientMarkerSide, kGradientMarkerSide) || !AImage.Clear()) return;
  TColor32 outline = ASelected ? SysColor32WindowFrame : SysColor32GrayText;
  TColor32 ring = ASelected ? SysColor32HighlightText : SysColor32BtnFace;
  TColor32 fill = ASelected ? SysColor32Highlight : SysColor32GrayText;
  const uint8_t alpha = ASelected ? 255 : 170;
  outline.a = ring.a = fill.a = alpha;
  constexpr int32_t c = kGradientMarkerSide / 2;
  for (int32_t y = 0; y < kGradientMarkerSide; ++y) {
    for (int32_t x = 0; x < kGradientMarkerSide; ++x) {
      // Manhattan distance from the centre (7, 7), so d <= 7 is a diamond touching the middle of
      // each edge.
      const int32_t d = std::abs(x - c) + std::abs(y - c);
      if (d > 7) continue;
      TColor32 p = d == 7 ? outline : d >= 5 ? ring : fill;
      if (AJoined && x == c) p = outline;
      AImage.SetPixel(x, y, p);
    }
  }
}

std::string_view GrabberIconResourceName(int32_t AIndex) {
  constexpr std::array<std::string_view, kGrabberIconCount> kNames = {
      "Grabber_ZoomCancel_normal",  "Grabber_ActualPixel_normal",
      "Grabber_FlipHorizon_normal", "Grabber_FlipHorizon_Press_normal",
      "Grabber_ZoomCancel_active",  "Grabber_ActualPixel_active",
      "Grabber_FlipHorizon_active", "Grabber_FlipHorizon_Press_active"};
  if (AIndex < 0 || AIndex >= kGrabberIconCount) return {};
  return kNames[size_t(AIndex)];
}

bool StartToolkitImages(const TGrabberIconLoader& Loader) {
  auto& images = Images();
  // A second start changes nothing, so existing images and pointers into them stay valid.
  if (images) return false;
  images = std::make_unique<TToolkitImages>();
  for (bool selected : {false, true})
    for (bool joined : {false, true})
      MakeGradientMarkerImage(images->Markers[MarkerIndex(selected, joined)], selected, joined);
  bool all = true;
  // Each name, then its highlighted counterpart.
  for (int32_t i = 0; i < kGrabberIconCount / 2; ++i) {
    // Loads in the order 0, 4, 1, 5, 2, 6, 3, 7: each normal icon, then its active one.
    for (int32_t k : {i, i + kGrabberIconCount / 2}) {
      TMTC& icon = images->Icons[size_t(k)];
      // A missing loader fails every icon; a failed icon is emptied and loading goes on with the
      // next.
      if (!Loader || !Loader(GrabberIconResourceName(k), icon)) {
        icon.freeMembers();
        all = false;
      }
    }
  }
  return all;
}

void EndToolkitImages() {
  Images().reset();
}

bool ToolkitImagesStarted() {
  return Images() != nullptr;
}

const TMemoryGraphic& GradientMarkerImage(bool ASelected, bool AJoined) {
  static const TMemoryGraphic kNone;
  const auto& images = Images();
  return images ? images->Markers[MarkerIndex(ASelected, AJoined)] : kNone;
}

TGrabberIcons GrabberIconImages() {
  TGrabberIcons icons{};
  const auto& images = Images();
  if (!images) return icons;
  for (size_t i = 0; i < icons.size(); ++i) {
    // Only icons that loaded are handed out; the rest stay null from the value-initialised array.
    if (images->Icons[i].isEnable()) icons[i] = &images->Icons[i];
  }
  return icons;
}
