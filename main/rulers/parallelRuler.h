// The parallel ruler: evenly spaced parallel guide lines over the whole view,
// in one, two (square grid) or three (triangular grid) directions, and the
// snapping that carries a stroke along the direction it starts in.
#pragma once

#include <cstdint>
#include <memory>

#include "main/rulers/rulerData.h"

class TMTC;

enum TParallelRulerSnapWay : uint8_t { proWay1 = 0, proWay2 = 1, proWay3 = 2 };
enum TParallelRulerSnapType : uint8_t { prsSnap1 = 0, prsSnap2 = 1, prsSnap3 = 2 };

struct SParallelData {
  // Radians in document coordinates, kept within (-pi, pi].
  Single angle = 0;
  // sBGRA; the alpha byte is the lines' opacity inside the overlay.
  uint32_t color = 0;
  // View pixels between neighbouring lines. Any value is stored; drawing
  // reckons with at least 1.
  uint16_t space = 0;
  TParallelRulerSnapWay snapWay = proWay1;

  friend bool operator==(const SParallelData&, const SParallelData&) = default;
};

class TParallelData : public TRulerData {
 public:
  // Angle 0, kRulerGuideColor, spacing 50, proWay1; the editing copy equal.
  explicit TParallelData(bool initialRuler);

  [[nodiscard]] bool canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const override;
  [[nodiscard]] std::unique_ptr<TRulerData> CopyRuler() const override;

  void setAngle(bool isEditing, Single angle);
  void setColor(uint32_t color, bool isEditing);
  void setSpace(uint16_t space, bool isEditing);
  void setSnapWay(TParallelRulerSnapWay snapWay, bool isEditing);

  // Editing copy := values, FTmpDens := FDens; a drag on the canvas begins.
  void prepareRot();
  // Editing angle := the direction from start to current, in (-pi, pi]; with
  // snapToDegree rounded to the nearest whole degree (ties to even).
  void rotRuler(const sFPos& startPos, const sFPos& currentPos, bool snapToDegree);
  // Values := editing copy, FDens := FTmpDens.
  void copyDataTmpToOrg();
  // Values, editing copy and both densities from another parallel ruler.
  void copyData(const TParallelData& other);

  // Guide lines into the overlay (cleared by the caller); nothing for a
  // hidden ruler. viewScale is not used by this kind.
  void drawRuler(TMTC& image, bool viewFlip, bool isEditing, Single viewScale,
                 Single viewRad) const;

  // Whether the stroke has moved far enough to choose its direction: at once
  // with proWay1, else after 10 document pixels.
  [[nodiscard]] bool canSnapStart(const sFPos& startPos, const sFPos& currentPos) const;
  void setSnapType(const sFPos& startPos, const sFPos& currentPos);
  // Point := its projection onto the chosen direction through startPos.
  void snapPaint(const sFPos& startPos, sFPos& point) const;

  SParallelData FRulerData;
  SParallelData FTmpRulerData;
  TParallelRulerSnapType FSnapType = prsSnap1;

 private:
  TParallelData(const TParallelData&) = default;
};
