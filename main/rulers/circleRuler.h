// The circle ruler: an ellipse with a centre handle and four handles on its
// axes, its hover test and handle drags, its drawing, and the snapping that
// carries a stroke onto the concentric ellipse through the point where the
// pen starts moving.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "main/rulers/rulerControlPoint.h"
#include "main/rulers/rulerData.h"

class TMTC;

enum TCircleRulerEditCommand : uint8_t {
  cmdNone = 0,
  cmdCenter = 1,
  cmdTop = 2,
  cmdBottom = 3,
  cmdRight = 4,
  cmdLeft = 5,
};

struct SCircleRulerData {
  // Along the ellipse's own x and y axes.
  sFSize radius{0, 0};
  // Radians, kept within (-pi, pi].
  Single angle = 0;
  SControlPoint ctrlCenter;
  SControlPoint ctrlTop;
  SControlPoint ctrlBottom;
  SControlPoint ctrlRight;
  SControlPoint ctrlLeft;
  uint32_t color = 0;

  friend bool operator==(const SCircleRulerData& a, const SCircleRulerData& b) {
    return a.radius.x == b.radius.x && a.radius.y == b.radius.y && a.angle == b.angle &&
           a.ctrlCenter == b.ctrlCenter && a.ctrlTop == b.ctrlTop && a.ctrlBottom == b.ctrlBottom &&
           a.ctrlRight == b.ctrlRight && a.ctrlLeft == b.ctrlLeft && a.color == b.color;
  }
};

inline constexpr int32_t kCirclePointCount = 1024;
using TArrayCircleRulerList = std::array<sFPos, kCirclePointCount + 1>;

class TCircleRulerData : public TRulerData {
 public:
  // Both radii a quarter of the rectangle's width, centred on it, angle 0,
  // colour kRulerGuideColor.
  TCircleRulerData(const sRect& ARect, bool initialRuler);
  // Every value zero (the reader fills it from a record).
  explicit TCircleRulerData(bool initialRuler);

  [[nodiscard]] bool canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const override;
  [[nodiscard]] std::unique_ptr<TRulerData> CopyRuler() const override;
  void ScaleBy(const sFSize& ARatio) override { changeSize(ARatio); }
  void MoveBy(TPoint AOffset) override { movePos(AOffset); }

  // The three records and both densities from another circle ruler.
  void copyData(const TCircleRulerData& other);
  // One record into the values, the editing copy and the view copy.
  void copyData(const SCircleRulerData& data);
  void prepareEdit();
  void endEdit() { FRulerData = FTmpRulerData; }
  // The hover test in view pixels against FViewRulerData.
  [[nodiscard]] bool isInsideControlPoints(TPoint viewPos, Single viewScale);
  // With Shift (bit 0) a handle slides along its axis and the centre along
  // the axis the drag mostly follows; cmdNone gives (0, 0).
  void correctMoveVal(sFSize& moveVal, uint32_t shiftState) const;
  void move(const sFSize& moveVal);
  void setAngle(bool useEditData, Single angle);
  void setRadius(const sFSize& radius, bool useEditData);
  // Red, green and blue from color; the alpha byte stays.
  void setColor(uint32_t color, bool useEditData);
  void setOpacity(uint8_t opacity, bool useEditData);
  void changeSize(const sFSize& ratio);
  void movePos(TPoint offset);

  // The ellipse and its centre cross into the overlay, and with showHandles
  // the four axis handles. Nothing for a hidden ruler; an ellipse with a
  // radius below 0.5 draws its handles only.
  void drawRuler(TMTC& image, bool viewFlip, bool showHandles, bool isEditing, Single viewScale,
                 Single viewRad);

  // Snapping, in document pixels. While a radius of the values is below 0.5
  // there is no ellipse to follow: getSnapPos leaves the point as it is.
  void makeSnapPoints(const sFPos& cursorPos);
  [[nodiscard]] Single getSnapAngle(const sFPos& pos) const;
  [[nodiscard]] int32_t getSnapIndex(const sFPos& pos) const;
  void getSnapPos(const sFPos& pos, sFPos& out) const;

  SCircleRulerData FRulerData;
  SCircleRulerData FTmpRulerData;
  SCircleRulerData FViewRulerData;
  TArrayCircleRulerList FEllipsePoints{};
  TArrayCircleRulerList FSnapPoints{};
  sFSize FSnapRadius{0, 0};
  uint16_t FSnapLastIndex = 0;
  TCircleRulerEditCommand FEditCommand = cmdNone;

 private:
  TCircleRulerData(const TCircleRulerData&) = default;
};

// The four axis handles of the record from its centre, radii and angle.
void PlaceCircleHandles(SCircleRulerData& data);
// The 1024 points c + R(angle)(rx cos t, ry sin t), t = i * 360 / 1024
// degrees, into the first 1024 entries.
void BuildEllipsePoints(TArrayCircleRulerList& out, const sFPos& c, const sFSize& radius,
                        Single angle);
