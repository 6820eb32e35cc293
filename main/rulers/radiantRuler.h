// The radiant ruler: rays from one centre at a fixed angular step, and the
// snapping that carries a stroke along the ray through its first point.
#pragma once

#include <cstdint>
#include <memory>

#include "main/rulers/rulerData.h"

class TMTC;

struct SRadiantData {
  // The centre in document pixels.
  sFPos pos{0, 0};
  uint32_t color = 0;
  // Whole degrees between neighbouring rays. Any value is stored; drawing
  // reckons with at least 1.
  uint16_t space = 0;

  friend bool operator==(const SRadiantData& a, const SRadiantData& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.color == b.color && a.space == b.space;
  }
};

class TRadiantData : public TRulerData {
 public:
  // Centre in the middle of the rectangle, kRulerGuideColor, spacing 10.
  TRadiantData(const sRect& ARect, bool initialRuler);
  // Every value zero (the reader fills it from a record).
  explicit TRadiantData(bool initialRuler);

  [[nodiscard]] bool canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const override;
  [[nodiscard]] std::unique_ptr<TRulerData> CopyRuler() const override;
  void ScaleBy(const sFSize& ARatio) override { changeSize(ARatio); }
  void MoveBy(TPoint AOffset) override { movePos(AOffset); }

  void prepareMove();
  void move(const sFPos& pos) { FTmpRulerData.pos = pos; }
  void setRulerPos(const sFPos& pos) { FRulerData.pos = pos; }
  void setColor(uint32_t color, bool isEditing);
  void setSpace(uint16_t space, bool isEditing);
  // The values and the editing copy from another radiant ruler (not the
  // densities).
  void copyData(const TRadiantData& other);
  // One record into both the values and the editing copy.
  void copyData(const SRadiantData& data);
  void changeSize(const sFSize& ratio);
  void movePos(TPoint offset);

  // The centre cross and the rays into the overlay; centre is the ruler's
  // centre in view pixels. Nothing for a hidden ruler; viewScale is not used.
  void drawRuler(TMTC& image, const sFPos& centre, bool isEditing, bool viewFlip, Single viewScale,
                 Single viewRad) const;
  // Point := its projection onto the line through the centre and startPos;
  // unchanged when startPos is the centre.
  void snapPaint(const sFPos& startPos, sFPos& point) const;

  SRadiantData FRulerData;
  SRadiantData FTmpRulerData;

 private:
  TRadiantData(const TRadiantData&) = default;
};
