// The perspective ruler: one class for one, two and three vanishing points. It
// keeps a small construction in paper pixels (y grows downwards, angles in
// radians from +x towards +y) in three copies: the stored copy (the ruler's
// state: undo, files and events keep it, every drag starts from it), the
// editing copy (what a drag or a live option change works on) and the screen
// copy (view pixels written by the document window, paper angles).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "main/raster/geomRecords.h"
#include "main/rulers/rulerControlPoint.h"
#include "main/rulers/rulerData.h"

class TTC;

// The eye level or one guide line.
struct SPersLineData {
  SControlPoint movePoint;
  // Placed a fixed screen distance from movePoint on either side; paper
  // positions only as converted back from the screen at a press.
  SControlPoint rotPoint1;
  SControlPoint rotPoint2;
  Single angle = 0;
  // 0xAARRGGBB; the alpha is the drawing opacity.
  Cardinal color = 0;
  bool visible = false;
  bool operator==(const SPersLineData&) const = default;
};

struct SVanishingPoint {
  SControlPoint vanishingPoint;
  // The lines from the vanishing point through their movePoint; both always
  // carry the same colour.
  SPersLineData persLine1;
  SPersLineData persLine2;
  // The vanishing point the current stroke or box follows.
  bool isSnap = false;
  bool operator==(const SVanishingPoint&) const = default;
};

// One to three vanishing points: 0 the left, 1 the right, 2 the vertical one.
// Fixed room, so that no copy of a ruler's geometry can fail.
class TArrayVanishingPoint {
 public:
  static constexpr int32_t kMaxLength = 3;
  [[nodiscard]] int32_t size() const { return FLength; }
  // Clamped to 0 .. 3; entries beyond the length are cleared.
  void setLength(int32_t ALength);
  SVanishingPoint& operator[](int32_t AIndex) { return FItems[size_t(AIndex)]; }
  const SVanishingPoint& operator[](int32_t AIndex) const { return FItems[size_t(AIndex)]; }
  bool operator==(const TArrayVanishingPoint& AOther) const;

 private:
  std::array<SVanishingPoint, kMaxLength> FItems{};
  int32_t FLength = 0;
};

// The planes: the floor quadrilateral, two walls standing on it, the grid
// spacing handle and the two handles that move eye level and floor apart.
struct SPersGridData {
  // Corner 1 is the near corner; see the construction in rulerPers.cpp.
  SControlPoint floorPoint1, floorPoint2, floorPoint3, floorPoint4;
  SControlPoint heightPoint1, heightPoint2;
  SControlPoint widthPoint;
  // Placed relative to the screen (17 screen pixels from their base).
  SControlPoint horizonLevel, groundLevel;
  Cardinal floorColor = 0, wall1Color = 0, wall2Color = 0;
  bool floorVisible = false, wall1Visible = false, wall2Visible = false;
  // Distance parameter of the one-point floor grid; set by the construction,
  // changed by no edit.
  Single screenDistance = 0;
  bool operator==(const SPersGridData&) const = default;
};

enum TPersSnapState : uint8_t { pssFloor, pssWall1, pssWall2 };
// At most one member at a time.
using TPersSnapStateSet = uint8_t;
[[nodiscard]] constexpr TPersSnapStateSet PersSnapBit(TPersSnapState AState) {
  return TPersSnapStateSet(1u << AState);
}

// The edit commands; the numbers are stored in recorded ruler events.
enum TPersEditCommand : int32_t {
  pecNone = 0,
  pecEyeLevelMove = 1,
  pecEyeLevelRotate1 = 2,
  pecEyeLevelRotate2 = 3,
  pecVanishingMove = 4,
  pecGuide1Move = 5,
  pecGuide1Rotate1 = 6,
  pecGuide1Rotate2 = 7,
  pecGuide2Move = 8,
  pecGuide2Rotate1 = 9,
  pecGuide2Rotate2 = 10,
  pecFloor1 = 11,
  pecFloor2 = 12,
  pecFloor3 = 13,
  pecFloor4 = 14,
  pecHeight1 = 15,
  pecHeight2 = 16,
  pecWidth = 17,
  pecHorizonLevel = 18,
  pecGroundLevel = 19,
  pecEyeLevelReset = 20,
  pecEyeLevelAngle = 21,
  pecFloor1Ctrl = 22,
  pecFloor2Ctrl = 23,
  pecFloor3Ctrl = 24,
  pecFloor4Ctrl = 25,
};

// The window system's shift state bits as the edit commands read them.
constexpr uint32_t kPersShift = 1;
constexpr uint32_t kPersAlt = 2;
constexpr uint32_t kPersCtrl = 4;
constexpr uint32_t kPersDouble = 64;

class TPerspectiveData : public TRulerData {
 public:
  // Kind unknown until one of the three set-ups runs.
  explicit TPerspectiveData(bool initialRuler);
  TPerspectiveData& operator=(const TPerspectiveData&) = delete;

  // ---- Model (rulerPers.cpp)

  [[nodiscard]] std::unique_ptr<TRulerData> CopyRuler() const override;
  void ScaleBy(const sFSize& ARatio) override { changeSize(ARatio); }
  void MoveBy(TPoint AOffset) override { movePos(AOffset); }

  // Set the kind and build the initial construction over the paper rectangle.
  void initOnePointParam(const sRect& ARect);
  void initTwoPointParam(const sRect& ARect);
  void initThreePointParam(const sRect& ARect);

  // Angles, colours and visibility into the screen copy, from the editing
  // copy (true) or the stored copy.
  void initViewData(bool isEditing);
  void setPaperToViewAngle(bool isEditing);
  // Stored into editing copy, screen copy sized for the kind, then
  // initViewData (false); after a ruler record has been read.
  void initTmpViewData(TRulerType ARulerType);
  void setVanishingLength(int32_t ACount);
  // The three copies of another perspective ruler; snap choices, FSnapState,
  // FLockHeight and the canvas fields are kept.
  void copyAll(const TPerspectiveData& ASource);
  void setActiveStatusAll(bool AStatus);
  // The three copies exchanged with another perspective ruler, as copyAll
  // through a temporary copy would, without making one; undo records use it.
  void exchangeAll(TPerspectiveData& AOther) noexcept;

  void setEyeLevelColor(Cardinal AColor);
  void setVanishingsColor(int32_t AIndex, Cardinal AColor);
  void setFloorColor(Cardinal AColor);
  void setWall1Color(Cardinal AColor);
  void setWall2Color(Cardinal AColor);
  void setFloorVisible(bool AValue);
  void setWall1Visible(bool AValue);
  void setWall2Visible(bool AValue);
  // Live opacity preview: the editing copy's colours become the stored ones'
  // with this alpha.
  void setLineOpacityAll(uint8_t AAlpha);

  // The stored copy only, every handle position; angles, colours and
  // screenDistance kept.
  void changeSize(const sFSize& ARatio);
  void movePos(TPoint AOffset);

  [[nodiscard]] int32_t VanishingCount() const { return FVanishingPoints.size(); }

  // ---- Snapping (rulerPersSnap.cpp)

  [[nodiscard]] bool canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const override;
  [[nodiscard]] bool canSnapStart(const sFPos& AStart, const sFPos& ACurrent) const;
  void setSnapPaint(const sFPos& AStart, const sFPos& ACurrent);
  void snapPaint(const sFPos& AStart, sFPos& ACurrent) const;
  void setSnapMode(bool AFloor, bool AWall1, bool AWall2);
  [[nodiscard]] bool checkCanSnapBox(bool& AHorizon, bool& AVertical, Single AStartAngle,
                                     Single AEndAngle) const;
  void setSnapBox(const sFPos& AStart, const sFPos& ACurrent);
  void snapBox(const sFPos& AStart, const sFPos& ACurrent, sFPos& ACorner4, sFPos& ACorner3,
               sFPos& ACorner2, sFPos& ACorner1) const;

  // ---- Handles and edit commands (rulerPersEdit.cpp)

  [[nodiscard]] bool isInsideControlPoints(TPoint AViewPos);
  void calcRelativeControlPoint();
  void prepareMovePoint();
  void completeMovePoint();
  void getEditCommand(int32_t& AIndex, TPersEditCommand& ACommand, uint32_t AShift) const;
  [[nodiscard]] static bool isFloorCommand(int32_t ACommand);
  // Not const: the width handle's target borrows the editing copy's handle
  // for the width rule and puts it back.
  void getCorrectpos(const sFSize& ADelta, int32_t AIndex, sFPos& ATarget, uint32_t AShift,
                     TPersEditCommand ACommand);
  void getCorrectposFLoor(sFPos& ACorner1, sFPos& ACorner2, uint32_t AShift,
                          TPersEditCommand ACommand, const sFSize& ADelta, sFPos& ACorner4,
                          sFPos& ACorner3);

  // ---- Construction update (rulerPersUpdate.cpp)

  void movePoint(const sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand);
  void movePointFloor(const sFPos& ACorner1, const sFPos& ACorner2, TPersEditCommand ACommand,
                      const sFPos& ACorner4, const sFPos& ACorner3);
  void rotEyeLevel(TPersEditCommand ACommand, Single AAngle);
  void initEyeLevelAngle() { rotEyeLevel(pecEyeLevelReset, 0); }

  // ---- Drawing (rulerPersDraw.cpp)

  // Draws the screen copy: viewScale is the zoom over 36000 (1.0 at 100 %),
  // viewRad the view rotation.
  void drawPers(TTC& AImage, bool AFlipped, bool ARulerToolActive, Single AViewScale,
                Single AViewRad);

  // Stored copy.
  SPersLineData FEyeLevel;
  TArrayVanishingPoint FVanishingPoints;
  SPersGridData FGridPoint;
  // Stroke choice: parallel to the eye level, or along its normal.
  bool FIsSnapEyeHorizon = false;
  bool FIsSnapEyeVetical = false;
  // One-point box choice.
  bool FSnapBoxHoriozon = false;
  bool FSnapBoxVertical = false;
  TPersSnapStateSet FSnapState = 0;
  // Editing copy.
  SPersLineData FTmpEyeLevel;
  TArrayVanishingPoint FTmpVanishings;
  SPersGridData FTmpGridPoint;
  // The wall height handles keep their height while dragged, as with Ctrl.
  bool FLockHeight = false;
  // Screen copy.
  SPersLineData FViewEyeLevel;
  TArrayVanishingPoint FViewVanishings;
  SPersGridData FViewGridPoint;
  // The view of the last drawing.
  Single FCanvasViewRad = 0;
  Single FCanvasViewScale = 1;
  bool FCanvasFlipHorizon = false;

 protected:
  TPerspectiveData(const TPerspectiveData& ASource);

 private:
  void initParam(const sRect& ARect, TRulerType AKind);
  [[nodiscard]] bool isOnePoint() const { return FRulerType == typeRulerPersOne; }
  // Paper angle to the screen angle of the last drawing.
  [[nodiscard]] Single screenAngle(Single APaperAngle) const;
  // Floor below the eye level, decided on the stored copy.
  [[nodiscard]] bool floorBelow() const;
  [[nodiscard]] bool snapExcludes(int32_t AIndex) const;

  // Edit helpers (rulerPersEdit.cpp).
  void placeLevelHandles();
  void guideRule(sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand) const;
  void heightRule(sFPos& ATarget, bool AFirst, bool ALock, const sFPos& AStored) const;
  void floorPartners(int32_t ACorner, bool ACtrl);
  void floorOrderRule(sFPos& ACandidate, int32_t ACorner, TPersEditCommand ACommand) const;

  // Grid drawing (rulerPersGrid.cpp).
  static constexpr int32_t kMaxDivisions = 1023;
  [[nodiscard]] sFPos viewVertical(const sFPos& APoint) const;
  void drawFloorGrid(TTC& AImage, int32_t AIndex);
  [[nodiscard]] Single crossSpacing(int32_t AIndex) const;
  void drawDepthLines(TTC& AImage, Single AStep);
  void drawWall(TTC& AImage, int32_t AIndex, const sFPos* ADivisions, int32_t ACount, Single AStep);

  // Construction update helpers (rulerPersUpdate.cpp).
  void turnConstruction(Single ADelta);
  void copyEditingLinesToView();
  void moveVanishing(const sFPos& ATarget, int32_t AIndex);
  void moveGuide(const sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand);
  void rotateGuide(const sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand);
  void floorFromGuides(int32_t AIndex, TPersEditCommand ACommand);
  void moveHeight(const sFPos& ATarget, TPersEditCommand ACommand);
  void moveHorizon(const sFPos& ATarget);
  void moveGround(const sFPos& ATarget);
  void widthFollows();
  void widthRule();
  void heightsFollow();
  [[nodiscard]] bool validConstruction() const;
};

// The diagonal vanishing point of a two- or three-point construction: the
// vanishing point of the floor's 45-degree diagonals seen from in front of
// corner 1. False when corner 1 stands straight below a vanishing point or
// the construction has fewer than two vanishing points.
[[nodiscard]] bool PersDiagonalPoint(sFPos& AResult, const TArrayVanishingPoint& AVanishings,
                                     const SPersGridData& AGrid, Single AEyeAngle,
                                     Single AFootAngle);
