// The geometry of a document window's view: the zoom and its reduced level
// of the merged image, the rotation and the mirror, the view centre, the
// conversions between view, paper and level pixels, the limits of scrolling
// and the scroll bars' ranges. Pure arithmetic on the view's own fields and
// the paper's size; the window applies the results (TPaperView).
//
// Three coordinate spaces: view pixels (the viewport, origin top left),
// paper pixels, and level pixels of the merged image shown (level L is the
// paper halved L times). The view centre is held in 1/4096 pixels of the
// level shown; FShiftCos and FShiftSin are the change of that position per
// view pixel.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// 100 %; the zoom runs from 1/32 to 32 times.
inline constexpr int32_t kViewScale100 = 36000;
inline constexpr int32_t kViewScaleMin = 1125;
inline constexpr int32_t kViewScaleMax = 1152000;
// The reduced levels below the paper's own.
inline constexpr int32_t kViewLevelMax = 4;
// Boxes converted between view and paper grow by this on every side.
inline constexpr int32_t kViewBoxMargin = 5;

// One scroll bar as the window sets it.
struct TViewScrollBar {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t SmallChange = 20;
  int32_t LargeChange = 0;
  int32_t Position = 0;
};

class TViewGeometry {
 public:
  // ---- Zoom and level
  // z = FViewScale / 36000, or z * 2^AImageIndex: the zoom of that level.
  [[nodiscard]] Single GetZoomLevel() const;
  [[nodiscard]] Single GetZoomLevel(int32_t AImageIndex) const;
  // The level shown: the halvings of the scale while it is at most 18000,
  // at most 4. The level zoom is then above 0.5.
  [[nodiscard]] int32_t GetImageIndex() const { return GetImageIndex(FViewScale); }
  [[nodiscard]] static int32_t GetImageIndex(int32_t AScale);
  [[nodiscard]] bool CanZoomIn() const;
  [[nodiscard]] bool CanZoomOut() const;
  // 2250, 4500, 9000, 18000 and every multiple of 36000: scales at which the
  // nearest neighbour shows every level pixel as whole view pixels.
  [[nodiscard]] static bool isSimpleScale(int32_t AScale);
  [[nodiscard]] bool isSimpleScale() const { return isSimpleScale(FViewScale); }
  // 4096 / zL truncated: one view pixel in 1/4096 level pixels.
  [[nodiscard]] int32_t LevelStep() const;

  // ---- Angle and mirror
  void SetViewRad(Single ARad);
  void SetViewDegree(Single ADegree);
  void SetViewFlipHorizontal(bool AValue) { FViewFlipHorizontal = AValue; }
  // FShiftSin, FShiftCos for the current level zoom.
  void UpdateShiftFactors();
  // Rotation by a multiple of 90 degrees: sine or cosine is 0.
  [[nodiscard]] bool isRightAngle() const { return FViewSin == 0 || FViewCos == 0; }

  // ---- Conversions; AImageIndex is the target level, usually 0
  [[nodiscard]] sFPos ViewPos2PaperPos(const TPoint& AView, int32_t AImageIndex = 0) const;
  [[nodiscard]] sFPos ViewPos2PaperPos(const sFPos& AView, int32_t AImageIndex = 0) const;
  // The floor of the exact position.
  [[nodiscard]] TPoint ViewPos2PaperPosInt(const TPoint& AView, int32_t AImageIndex = 0) const;
  [[nodiscard]] sFPos PaperPos2ViewPos(const sFPos& APaper, int32_t AImageIndex = 0) const;
  // The rotated terms floored before the half viewport is added.
  [[nodiscard]] TPoint PaperPos2ViewPosInt(const sFPos& APaper, int32_t AImageIndex = 0) const;
  [[nodiscard]] TPoint PaperPos2ViewPosInt(const TPoint& APaper, int32_t AImageIndex = 0) const;
  // The box of the converted corners, widened by 5 pixels on every side.
  [[nodiscard]] sBox ViewBox2PaperBox(const sBox& AView, int32_t AImageIndex = 0) const;
  [[nodiscard]] sBox PaperBox2ViewBox(const sBox& APaper, int32_t AImageIndex = 0) const;
  // The paper point (level 0) at the viewport centre.
  [[nodiscard]] TPoint GetViewCenterPaperPos() const;
  // The level position, in 1/4096 pixels, of view pixel (vx, vy) (its
  // top-left corner), the origin the resampling steps from.
  [[nodiscard]] TPoint ViewPosToLevelFix(int32_t vx, int32_t vy) const;

  // ---- Zoom and centre arithmetic
  // A step in or out about view point (cx, cy): the scale steps and the
  // centre moves so that the level point under (cx, cy) stays there. False,
  // nothing changed, at the limit.
  bool ZoomAbout(bool AIn, int32_t cx, int32_t cy);
  // The scale clamped to the zoom's range; the centre scaled to the new
  // level (rounded), or with APaperPos the paper point put at the centre;
  // then limited (CalcViewCenterPos).
  void SetScale(int32_t AScale, const TPoint* APaperPos = nullptr);
  // 100 %: the centre converted to level 0 (or the paper point APaperPos put
  // there), the shift factors sin and cos * 4096, then limited.
  void ResetScale(const TPoint* APaperPos = nullptr);
  // Limits the centre so that the paper can be scrolled until it just leaves
  // the viewport, whatever the angle.
  void CalcViewCenterPos();
  // At a simple scale each centre coordinate becomes a multiple of one view
  // pixel, so that nearest-neighbour display does not shimmer.
  void adjustViewCenter();
  // The level image's centre, then adjustViewCenter.
  void MoveToCenter();
  // The scale that fits the turned paper into the viewport less 24 pixels;
  // without AZoomIn a paper that fits already gives 100 %. -1 for a paper
  // without area.
  [[nodiscard]] int32_t ZoomAutoScale(bool AZoomIn) const;
  // Whether fitting (viewport less 80, no 100 % rule) would change the scale.
  [[nodiscard]] bool ZoomAutoDiffers() const;

  // ---- Scroll bars
  // The bars' ranges and positions for the current view; the viewport must
  // already be set.
  [[nodiscard]] TViewScrollBar HorzScrollBar() const;
  [[nodiscard]] TViewScrollBar VertScrollBar() const;

  // ---- Fields
  int32_t FViewScale = kViewScale100;
  TPoint FViewCenter{0, 0};
  Single FViewRad = 0;
  Single FViewDegree = 0;
  Single FViewSin = 0;
  Single FViewCos = 1;
  int32_t FShiftSin = 0;
  int32_t FShiftCos = 4096;
  bool FViewFlipHorizontal = false;
  sSize FViewportSize{0, 0};
  // The document's size in paper pixels.
  sSize FPaperSize{0, 0};

 private:
  // The level image's size (the paper halved L times, rounded up).
  [[nodiscard]] sSize LevelSize() const;
  // Half sizes of the level image scaled to the view, turned: the extents.
  void ScrollExtents(Single& ex, Single& ey) const;
};
