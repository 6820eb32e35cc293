// The pictures of the toolkit's sliders, drawn into a surface without a
// window: the sunken groove with its thumb, the dial with its pointer, and
// the labelled bar of the option panels. The controls keep their surface and
// call these whenever their state changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/ui/color32.h"
#include "main/ui/trackbarLayout.h"

class TMemoryGraphic;
struct TPngImage;
struct TUIFont;

// The state a slider's picture depends on. Width and Height are the
// control's; Position is the stored position, before any out-filter.
struct TTrackbarLook {
  int32_t Width = 0;
  int32_t Height = 0;
  TGraphicTrackbarOrientation Orientation = gtHorizontal;
  TGraphicTrackbarAlignRot AlignRot = gtTop;
  float Position = 0.0f;
  bool CenterLine = false;
};

// What the labelled bar adds.
struct TLabeledTrackbarLook {
  TTrackbarLook Base;
  // nullptr or empty: no icon.
  const TPngImage* Icon = nullptr;
  std::u16string_view Caption;
  // nullptr: no caption drawn.
  const TUIFont* Font = nullptr;
  uint32_t LabelFormat = 0;
  TColor32 InnerRectBgColor = Color32Clear;
  TColor32 BarColor1 = Color32Clear;
  TColor32 BarColor2 = Color32Clear;
  TBarCornerColors Corners{};
  TQrTrackbarType Type = TQrTrackbarType::Type1;
  int32_t MinimumWidth = 0;
  bool Hovered = false;
};

// Gives a slider's surface the control's size, at least 4 x 4.
bool SizeTrackbarSurface(TMemoryGraphic& G, int32_t Width, int32_t Height);

// Clears G and draws the plain slider: for the groove forms a sunken bevel on
// the inner rectangle and a window-frame outline inside it, the optional
// centre mark and the thumb (position image 1 across, 7 up); for the dial
// forms a circle in the inner square and the pointer. False when G is not
// prepared.
bool DrawGraphicTrackbar(TMemoryGraphic& G, const TTrackbarLook& Look);

// Clears G and draws the labelled slider; its vertical and dial forms are the
// plain ones. The horizontal bar is drawn only when the inner rectangle's
// right and bottom both pass 15: the inner rectangle in the background
// colour, the icon's middle 16 x 16 at (0, 1) with the rectangle moved right
// of it, the frame (Type1 keeps only its lower half), the bar filled with the
// corner gradient (Type1, Type2) or a 2 x 1 hatch of the bar colours (Type3)
// up to the level, the level's light top and dark bottom line, the hover bar
// or the plain level mark, the caption and the optional centre tick.
bool DrawLabeledGraphicTrackbar(TMemoryGraphic& G, const TLabeledTrackbarLook& Look);
