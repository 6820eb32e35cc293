// The view grabber as far as it runs without a window: the ring that turns
// the view, the bar that zooms it, the six round buttons and three icons;
// where each sits for the three sizes, which part lies under a point, what a
// drag or a press makes of the values, the hints, and the picture the owner
// composites over its canvas. The window-system control (gui/widgets) feeds
// it the pointer and fires the events.
//
// Scale is a factor (1 = 100 %); the view zoom's table works in units of
// 36000 = 100 % (main/ui/zoomSteps.h). Rotation is in degrees, kept in
// [-180, 180), positive clockwise on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

class TDisplayDC;
class TMTC;

enum TGrabberControlPart : uint8_t {
  gcNone,
  gcRotation,  // the ring; a drawing and hint name, never a hit
  gcScale,     // the bar; likewise
  gcButton000,
  gcButton090,
  gcButton180,
  gcButton270,
  gcButtonZoomIn,
  gcButtonZoomOut,
  gcRoundScale,     // the bar's knob
  gcRoundRotation,  // the ring's knob
  gcZoomCancel,
  gcActualPixel,
  gcFlipHorizon,
};

// Where everything sits for one size. Rectangles by corners, right and
// bottom exclusive.
struct TGrabberLayout {
  int32_t KnobSide = 0;  // D: the side of the round buttons and knobs
  sSize Size{};
  sRect CircleRect{};
  sRect BarRect{};
  // Rotation 0 (top), 90 (right), 180 (bottom), 270 (left), zoom out (left
  // of the bar), zoom in (right of the bar).
  std::array<sRect, 6> ButtonRect{};
  // Zoom to 100 %, fit to the window, mirror.
  std::array<sRect, 3> IconRect{};
};

inline constexpr int32_t kGrabberIconSide = 21;

[[nodiscard]] TGrabberLayout MakeGrabberLayout(TGrabberSize ASize);

// Top-left corners of the two knobs, which the picture leaves out: the ring
// knob for a rotation (drawn on the other side when mirrored), the bar knob
// for a scale (1/32 at the left end, 1 in the middle, 32 at the right end).
[[nodiscard]] TPoint GrabberRingKnobPos(const TGrabberLayout& L, float ARotation, bool AReverse);
[[nodiscard]] TPoint GrabberBarKnobPos(const TGrabberLayout& L, float AScale);

// The part under (X, Y): buttons, then icons (grown by 2), the bar knob, the
// ring knob (each grown by 2); gcNone elsewhere.
[[nodiscard]] TGrabberControlPart GrabberAreaType(const TGrabberLayout& L, int32_t X, int32_t Y,
                                                  float AScale, float ARotation, bool AReverse);

// The scale for the bar knob dragged to x; with ASnap the nearer step of the
// zoom table (a tie going up).
[[nodiscard]] float GrabberScaleAt(const TGrabberLayout& L, int32_t X, bool ASnap);
// The rotation (not yet folded) for the ring knob dragged to (X, Y): 0 above
// the ring's centre, growing clockwise; with ASnap a multiple of 15.
[[nodiscard]] float GrabberRotationAt(const TGrabberLayout& L, int32_t X, int32_t Y, bool AReverse,
                                      bool ASnap);
// AValue folded into [-180, 180) by steps of 360.
[[nodiscard]] float FoldGrabberRotation(float AValue);
// One step of the zoom table in or out from AScale; beyond the table's ends
// the value stays one unit past where it was.
[[nodiscard]] float GrabberZoomInScale(float AScale);
[[nodiscard]] float GrabberZoomOutScale(float AScale);
// The absolute angle a rotation button sets; 0 for other parts.
[[nodiscard]] float GrabberButtonRotation(TGrabberControlPart APart, bool AReverse);

// "short|long" hint of a part, UTF-8; empty for gcNone.
[[nodiscard]] std::string_view GrabberPartHint(TGrabberControlPart APart, bool AReverse);

// The eight icon pictures, 21 x 21 with alpha, shared by every grabber:
// zoom to 100 %, fit to the window, mirror and mirror pressed, first the
// normal ones, then the highlighted ones in the same order.
inline constexpr int32_t kGrabberIconCount = 8;
using TGrabberIcons = std::array<const TMTC*, kGrabberIconCount>;

// The grabber's values and its picture without the knobs.
class TGrabberModel {
 public:
  // Scale 1, rotation 0, not mirrored, middle size, no part highlighted.
  // Each drawing takes the icons the toolkit has at that moment
  // (GrabberIconImages), so a grabber made before the toolkit's pictures
  // were loaded shows them once loaded, and none after they were freed.
  TGrabberModel();
  // Draws with Icons instead, always (an entry without pixels draws no
  // picture); the caller keeps them alive as long as the model.
  explicit TGrabberModel(const TGrabberIcons& Icons);

  // False, nothing changed, for the current size; otherwise a new layout and
  // a new picture.
  bool changeSize(TGrabberSize ASize);
  // True when the stored value changed (the caller tells its owner). Scales
  // are not clamped; only a value that is not a number (or infinite) is
  // refused.
  bool SetScale(float AValue);
  bool SetRotation(float AValue);
  // Written as it is; nothing is redrawn.
  void SetReverse(bool AValue) { FIsReverse = AValue; }

  // Redraws every part, none highlighted.
  void DrawImages();
  // Highlights APart (a knob highlights its ring or bar) and un-highlights
  // the one before; true when that changed the picture.
  bool SetActivePart(TGrabberControlPart APart);

  // Composites the picture and then the two knobs onto DC at (X, Y), each
  // colour by LerpByteSingle and alpha kept; false when the picture lies
  // off the context or the context cannot be read back and written.
  bool PaintTo(TDisplayDC& DC, int32_t X, int32_t Y) const;

  [[nodiscard]] TGrabberControlPart GetAreaType(int32_t X, int32_t Y) const {
    return GrabberAreaType(FLayout, X, Y, FScale, FRotation, FIsReverse);
  }

  [[nodiscard]] float Scale() const { return FScale; }
  [[nodiscard]] float Rotation() const { return FRotation; }
  [[nodiscard]] bool Reverse() const { return FIsReverse; }
  [[nodiscard]] TGrabberSize SizeType() const { return FGrabberSizeType; }
  [[nodiscard]] const TGrabberLayout& Layout() const { return FLayout; }
  [[nodiscard]] TGrabberControlPart ActivePart() const { return FActivePart; }
  [[nodiscard]] const TMemoryGraphic& Image() const { return FImage; }

 private:
  void DrawPart(TGrabberControlPart APart, bool AHighlight);

  std::optional<TGrabberIcons> FIcons;
  TMemoryGraphic FImage{Color32Clear};
  float FScale = 1.0f;
  float FRotation = 0.0f;
  bool FIsReverse = false;
  TGrabberControlPart FActivePart = gcNone;
  TGrabberSize FGrabberSizeType = gsMiddle;
  TGrabberLayout FLayout;
};
