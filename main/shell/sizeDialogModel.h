// The values behind the canvas-size and resolution dialogs: their number
// models, how each entry moves the others (units, percentages, the relative
// mode, the aspect lock, a new resolution), the limits of 8 to 10000 pixels a
// side, and the size each answers on OK. The forms on screen bind their
// edits, unit lists and check boxes to these and add nothing.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main/raster/geomRecords.h"
#include "main/shell/units.h"
#include "main/ui/numMngr.h"

// Where the old picture stays on a resized canvas, row by row from the top
// left.
enum TImageSizePosition : uint8_t {
  ispLeftTop,
  ispCenterTop,
  ispRightTop,
  ispLeftMiddle,
  ispCenterMiddle,
  ispRightMiddle,
  ispLeftBottom,
  ispCenterBottom,
  ispRightBottom,
};

// The anchor picker's nine cells in a client area of AWidth x AHeight, in
// anchor order (right and bottom exclusive): three columns and rows inside
// a 2-pixel margin, the middle ones a third of two thirds of the area.
[[nodiscard]] std::array<TRect, 9> SizePositionRects(int32_t AWidth, int32_t AHeight);
// The cell under (AX, AY), -1 for none (the margin, or outside).
[[nodiscard]] int32_t SizePositionAt(const std::array<TRect, 9>& ARects, int32_t AX, int32_t AY);

// The unit lists' entries "%", "inch", "cm", "mm" by list index (0 to 3);
// an index outside the list reads as percent.
[[nodiscard]] TUnitType SizeListUnit(int32_t AIndex);
inline constexpr std::array<const char*, 4> kSizeUnitListItems = {"%", "inch", "cm", "mm"};

// "%d × %d pixel": the current size beside "現在のサイズ".
[[nodiscard]] std::string CurrentSizeText(int32_t AWidth, int32_t AHeight);

// The controls of the dialogs whose change moves the others.
enum class TSizeParam : uint8_t {
  PixelW,
  PixelH,
  Width,       // the width in its unit
  Height,      // the height in its unit
  WidthUnit,   // the width's unit list
  HeightUnit,  // the height's unit list
  Relation,    // the canvas-size dialog's "相対(&R)"
  Resolution,  // the resolution dialog's resolution
  Constraint,  // the resolution dialog's "縦横比を固定(&C)"
};

// What both dialogs keep of each side: the current size, the last value
// entered and its unit (percentages are kept in pixels), and the list's unit.
class TSizeDialogBase {
 public:
  TSizeDialogBase();
  virtual ~TSizeDialogBase() = default;
  TSizeDialogBase(const TSizeDialogBase&) = delete;
  TSizeDialogBase& operator=(const TSizeDialogBase&) = delete;

  // Pixels 8 .. 10000 shown by "%1.0f"; the sides in their units by "%1.5g".
  TNumMngr NumPixelW;
  TNumMngr NumPixelH;
  TNumMngr NumWidth;
  TNumMngr NumHeight;

  [[nodiscard]] int32_t InitW() const { return FInitW; }
  [[nodiscard]] int32_t InitH() const { return FInitH; }
  [[nodiscard]] int32_t WidthUnitIndex() const { return FWidthIndex; }
  [[nodiscard]] int32_t HeightUnitIndex() const { return FHeightIndex; }
  // A unit list's choice (0 to 3); the side's number shows the last entered
  // value in the new unit.
  void SetWidthUnitIndex(int32_t AIndex);
  void SetHeightUnitIndex(int32_t AIndex);

  // The new size in pixels as OK takes it: the entered values at the
  // resolution given, + 0.5 and truncated.
  [[nodiscard]] int32_t NewWidth() const;
  [[nodiscard]] int32_t NewHeight() const;

 protected:
  struct TSide {
    TNumMngr* Pixel;
    TNumMngr* Unit;
    int32_t Init;
    Single Value;
    TUnitType ValueUnit;
    int32_t Index;
  };
  // Runs the change handler of the sender unless one is running.
  void ParamChange(TSizeParam ASender);
  virtual void DoParamChange(TSizeParam ASender) = 0;
  [[nodiscard]] virtual Single Dpi() const = 0;

  // A side's stored value in pixels (floating) and in the unit of its list
  // (percent of its current size).
  [[nodiscard]] Single SidePixels(bool AWidth) const;
  [[nodiscard]] Single SideInListUnit(bool AWidth) const;
  // The range of a side's list unit over 8 .. 10000 pixels.
  void SideUnitRange(bool AWidth, Single& ALow, Single& AHigh) const;

  // Writes a model's range and then its value (no handler runs meanwhile).
  static void SetRange(TNumMngr& AModel, Single ALow, Single AHigh);

  int32_t FInitW = 0;
  int32_t FInitH = 0;
  Single FWidth = 0;
  Single FHeight = 0;
  TUnitType FWidthUnit = utpixel;
  TUnitType FHeightUnit = utpixel;
  int32_t FWidthIndex = 0;
  int32_t FHeightIndex = 0;
  bool FParamChanging = false;
};

// The canvas-size dialog: the new size absolutely or, with the relative
// mode, as the change of the current size, at the document's resolution.
class TImageSizeModel : public TSizeDialogBase {
 public:
  TImageSizeModel();
  // The current size and the document's resolution; the numbers show the
  // size, the units percent.
  void Init(int32_t AWidth, int32_t AHeight, int32_t ADpi);
  [[nodiscard]] bool Relation() const { return FRelation; }
  void SetRelation(bool AValue);
  // "ピクセル ( %.0f × %.0f px )" with the new size.
  [[nodiscard]] std::string PixelGroupCaption() const;
  [[nodiscard]] int32_t Dpi32() const { return FDPI; }

 protected:
  void DoParamChange(TSizeParam ASender) override;
  [[nodiscard]] Single Dpi() const override { return Single(FDPI); }

 private:
  int32_t FDPI = 72;
  bool FRelation = false;
};

// The resolution dialog: a new pixel size, physical size or percentage and
// a new resolution, the aspect ratio locked while Constraint is on.
class TResolutionModel : public TSizeDialogBase {
 public:
  TResolutionModel();
  // "pixels/inch", 72 .. 600, "%1.0f".
  TNumMngr NumResolution;
  // The current size and resolution (clamped to 72 .. 600).
  void Init(int32_t AWidth, int32_t AHeight, int32_t ADpi);
  [[nodiscard]] bool Constraint() const { return FConstraint; }
  void SetConstraint(bool AValue);
  // The resolution entered, + 0.5 and truncated.
  [[nodiscard]] int32_t NewDpi() const;

 protected:
  void DoParamChange(TSizeParam ASender) override;
  [[nodiscard]] Single Dpi() const override { return Single(NewDpi()); }

 private:
  // The other side follows the one given under the lock.
  void FollowAspect(bool AFromWidth);
  bool FConstraint = true;
};
