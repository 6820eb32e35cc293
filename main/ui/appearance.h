// The toolkit's own look: the theme colours every control draws with and the
// small shared images (slider thumbs, tab ends, round arrow buttons, view
// grabbers, check boxes, visibility eyes, link, active-layer and clipping
// markers), drawn once into surfaces that controls composite into their own.
// Headless: the images need no window system.
#pragma once

#include <array>
#include <cstdint>

#include "main/ui/appHooks.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

// ---- Theme colours ----
//
// One fixed grey scheme, opaque, the same on every machine so that the
// toolkit's images never depend on the desktop. They hold their values from
// program start; SetSysColor32 writes them (again) from the scheme.

extern TColor32 SysColor32DkShadow;
extern TColor32 SysColor32BtnFace;
extern TColor32 SysColor32BtnHighlight;
extern TColor32 SysColor32Light;
extern TColor32 SysColor32BtnShadow;
extern TColor32 SysColor32ActiveBorder;
extern TColor32 SysColor32ActiveCaption;
extern TColor32 SysColor32AppWorkspace;
extern TColor32 SysColor32Background;
extern TColor32 SysColor32BtnText;
extern TColor32 SysColor32CaptionText;
extern TColor32 SysColor32GradientActiveCaption;
extern TColor32 SysColor32GradientInactiveCaption;
extern TColor32 SysColor32GrayText;
extern TColor32 SysColor32Highlight;
extern TColor32 SysColor32HighlightText;
extern TColor32 SysColor32HotLight;
extern TColor32 SysColor32InactiveBorder;
extern TColor32 SysColor32InactiveCaption;
extern TColor32 SysColor32InactiveCaptionText;
extern TColor32 SysColor32InfoBk;
extern TColor32 SysColor32InfoText;
extern TColor32 SysColor32Menu;
extern TColor32 SysColor32MenuText;
extern TColor32 SysColor32ScrollBar;
extern TColor32 SysColor32Window;
extern TColor32 SysColor32WindowFrame;
extern TColor32 SysColor32WindowText;
// Derived: highlight and grey text at alpha 128; button face at alpha 0, 85,
// 128 and 170.
extern TColor32 SysColor32HighlightHalf;
extern TColor32 SysColor32GrayTextHalf;
extern TColor32 SysColor32BtnFaceClear;
extern TColor32 SysColor32BtnFaceThird;
extern TColor32 SysColor32BtnFaceHalf;
extern TColor32 SysColor32BtnFaceTwoThirds;

// Fills every theme colour above from the scheme.
void SetSysColor32();

// ---- The appearance manager ----

class TAppearanceManager {
 public:
  // Fills the theme colours and draws every image. With Hooks, the manager
  // also takes its place in the application's hooks (HookApplication).
  explicit TAppearanceManager(TAppHooks* Hooks = nullptr);
  // Leaves the application's hooks: its set goes, those pushed after it stay,
  // so once they are gone the handler current at creation hears again.
  ~TAppearanceManager();
  TAppearanceManager(const TAppearanceManager&) = delete;
  TAppearanceManager& operator=(const TAppearanceManager&) = delete;

  // Pushes the manager's message handler on Hooks: it reacts to nothing and
  // passes every message unchanged to the set below it. False, nothing
  // pushed, when the manager already sits in a stack of hooks. Hooks must
  // outlive the manager.
  bool HookApplication(TAppHooks& Hooks);

  // The image getters. Arguments outside their range give an empty surface
  // (not prepared), on which every composite answers false.
  // Position images 0..7.
  [[nodiscard]] const TMemoryGraphic& GetPosImage(int32_t Index) const;
  // The tab end: 18 x 18, its left and right nine columns the two ends.
  [[nodiscard]] const TMemoryGraphic& GetTabImage(TTabState State) const;
  [[nodiscard]] const TMemoryGraphic& GetMenuImage(TGlyphState State) const;
  // Kinds 0..12: up, down, left, right, up-and-down, left-and-right, cross,
  // a dot at the top, right, bottom, left edge, plus, minus.
  [[nodiscard]] const TMemoryGraphic& GetArrowImage(int32_t Kind, TGlyphState State) const;
  // Kinds 0..6: a dot at the top (red face), right, bottom, left edge,
  // minus, plus, and a ring.
  [[nodiscard]] const TMemoryGraphic& GetGrabberImage(int32_t Kind, TGrabberSize Size,
                                                      TGlyphState State) const;
  // The side of the grabber images: 11, 13 or 15; 0 for an unknown size.
  [[nodiscard]] static int32_t GetGrabberSize(TGrabberSize Size);
  [[nodiscard]] const TMemoryGraphic& GetCheckBoxImage(int32_t Tick, TGlyphState State) const;
  [[nodiscard]] const TMemoryGraphic& GetEyeImage(int32_t Shown, TGlyphState State) const;
  // 0 an empty framed box, 1 a chain link.
  [[nodiscard]] const TMemoryGraphic& GetLinkImage(int32_t Index) const;
  [[nodiscard]] const TMemoryGraphic& ActiveImage() const { return FActiveImage; }
  [[nodiscard]] const TMemoryGraphic& ClippingImage() const { return FClippingImage; }

 private:
  void MakePosImages();
  void MakeTabImages();
  void MakeMenuImages();
  void MakeArrowImages();
  void MakeGrabberImages();
  void MakeCheckBoxImages();
  void MakeEyeImages();
  void MakeLinkImages();
  void MakeActiveImage();
  void MakeClippingImage();

  TAppHooks* FHooks = nullptr;
  TAppHooks::TToken FHookToken = 0;

  std::array<TMemoryGraphic, 8> FPosImages;
  std::array<TMemoryGraphic, 2> FTabImages;
  std::array<TMemoryGraphic, 3> FMenuImages;
  std::array<TMemoryGraphic, 39> FArrowImages;
  std::array<TMemoryGraphic, 63> FGrabberImages;
  std::array<TMemoryGraphic, 6> FCheckBoxImages;
  std::array<TMemoryGraphic, 6> FEyeImages;
  std::array<TMemoryGraphic, 2> FLinkImages;
  TMemoryGraphic FActiveImage;
  TMemoryGraphic FClippingImage;
  TMemoryGraphic FEmpty;
};

// The process's manager, made (headless, outside any hooks) on first use and
// kept to the end of the program: controls hold its images by reference.
// The window system's start-up hooks it into the application's hooks.
[[nodiscard]] TAppearanceManager& AppearanceManager();
