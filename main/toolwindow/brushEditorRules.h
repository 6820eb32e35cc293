// The brush and nib editor as far as it runs without a screen: the value
// models of its three frames (general brush settings, nib, stroke
// correction), how each frame shows a parameter set and writes its values
// back, which controls a paint mode enables, the nib's density-profile
// buttons, and how an edit rebuilds the editor's working copy.
//
// The frames keep nothing of the brush beyond their controls. An edit of a
// brush rebuilds the working copy: while the type in the type box is the
// selected brush's own, from that brush (so what no frame shows, such as
// the gradation and tone switches, stays the brush's); after a change of
// type, from the new mode's defaults.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/ui/numMngr.h"

class CPenShapeObj;
class TMTC;

enum TBrushEditorType : uint8_t { beCreatePenMtd, beCreatePenNib, beEditPenMtd, beEditPenNib };
// The editor's type before its first ChangeEditorType.
inline constexpr uint8_t kBrushEditorTypeNone = 255;

// ---- The type box of the general frame ----

// The type box's items for a paint level (none for pl1).
[[nodiscard]] std::vector<std::string> PenMtdTypeItems(TPaintLevel ALevel);
// The item of a mode in its level's list; -1 for a mode without one (pmBlur1).
[[nodiscard]] int32_t PenMtdTypeIndex(TPaintMode AMode);
// The mode of item AIndex at ALevel; false for an index outside the list.
[[nodiscard]] bool PenMtdTypeMode(TPaintLevel ALevel, int32_t AIndex, TPaintMode& AMode);

// ---- General brush settings ----

// What the general frame enables and shows for a mode.
struct TPenMtdControls {
  bool Space = false;
  std::array<bool, 3> Effect{};
  // The effect captions with their accelerators ("(&1)" .. "(&3)").
  std::array<std::string, 3> EffectCaption;
  bool IconRemove = false;
};

class TPenMtdEditorModel {
 public:
  TPenMtdEditorModel();
  TPenMtdEditorModel(const TPenMtdEditorModel&) = delete;
  TPenMtdEditorModel& operator=(const TPenMtdEditorModel&) = delete;
  ~TPenMtdEditorModel();

  // Density 1..100 %, spacing 1..200 %, the effects 0..100, the pressure
  // gamma 0.05..6 bending at 1 (steps 0.01 below, 0.05 from it up).
  TNumMngr NumDensity;
  TNumMngr NumSpace;
  TNumMngr NumEffect1;
  TNumMngr NumEffect2;
  TNumMngr NumEffect3;
  TNumMngr NumGamma;
  std::u16string Name;
  TPaintLevel PaintLevel = pl5;
  // The type box's item; -1 for none.
  int32_t TypeIndex = 0;
  bool PrsDensity = false;
  bool PrsRadius = false;
  // The brush has an icon of its own (IconTC).
  bool UserIcon = false;
  std::unique_ptr<TMTC> IconTC;

  // Shows AParam; false (nothing changed) for nullptr.
  bool SetPaintParam(const TPaintParam* AParam);
  // Writes the frame into AParam. Its mode becomes the type box's; when
  // that is not ABase's mode (or there is no ABase) AParam starts from the
  // mode's defaults, else from ABase, so what no frame shows keeps ABase's
  // values. False (nothing changed) for nullptr.
  bool GetPaintParam(TPaintParam* AParam, const TPaintParam* ABase) const;
  // The mode of the type box; the brush's own for a level without a list.
  [[nodiscard]] TPaintMode Mode() const;
  [[nodiscard]] TPenMtdControls Controls() const;
  // The picture the icon box shows: the own icon, else the mode's.
  [[nodiscard]] const TMTC* ShownIcon() const;
  // A copy of AImage as the own icon; false (nothing changed) when it
  // cannot be copied.
  bool LoadIcon(const TMTC& AImage);
  void RemoveIcon();

 private:
  TPaintMode FMode = pmPencil5;
  // The mode's icon, for ShownIcon.
  std::unique_ptr<TPaintParam> FModeParam;
};

// ---- Nib ----

// What the nib frame enables and shows for a parameter set.
struct TPenNibControls {
  bool Radius = false;
  bool MinRadius = false;
  bool Aspect = false;
  bool Rotation = false;
  bool Flat = false;
  bool Add = false;
  // 500 for the pencil, eraser, water-colour and air-brush modes, else 200.
  float RadiusMax = 200;
  bool Load = false;
  bool Create = false;
  bool Remove = false;
  // The scale edit ("%") instead of the radius ("px").
  bool ShowScale = false;
  bool AntiAlias = false;
  // Without ppDigitize the anti-alias box is disabled and ticked.
  bool ForceAntiAlias = false;
  TPaintAirMapType Family = pamtNo;
  // The profile buttons from the left.
  std::vector<TPaintAirMap> Buttons;
};

// The profile family and buttons of a parameter set.
void NibProfileButtons(const TPaintParam& AParam, TPaintAirMapType& AFamily,
                       std::vector<TPaintAirMap>& AButtons);
// The profile kind fitted to the family of AParam; AFlat and AAdd are the
// frame's numbers (0..100) and may change with it.
[[nodiscard]] TPaintAirMap AdjustNibProfile(const TPaintParam& AParam, TPaintAirMap AKind,
                                            float& AFlat, float& AAdd);

// The nib radius slider: value position (0..1) to slider position and back
// on the tool window's mapping.
[[nodiscard]] float NibRadiusTrackPosition(float AValuePosition);
[[nodiscard]] float NibRadiusValuePosition(float ATrackPosition);

// A bitmap nib's picture: the luminance of every pixel (dark = ink), rows
// top to bottom.
struct TNibPicture {
  std::vector<uint8_t> Luma;
  sSize Size{0, 0};
  [[nodiscard]] bool empty() const { return Luma.empty(); }
};
// The luminance of AImage; false (APicture unchanged) for an image without
// pixels or without memory.
bool NibPictureFromImage(const TMTC& AImage, TNibPicture& APicture);
// The scale range of a picture, in percent, taken exactly: max(4 / shorter
// side, 0.01) to min(512 / longer side, 5), times 100.
void NibPictureScaleRange(sSize ASize, float& AMin, float& AMax);

class TPenNibEditorModel {
 public:
  TPenNibEditorModel();
  TPenNibEditorModel(const TPenNibEditorModel&) = delete;
  TPenNibEditorModel& operator=(const TPenNibEditorModel&) = delete;

  // Radius 0.1..500 px, scale 4..500 %, minimum radius 1..100 %, aspect
  // 0..99 % (aspect 1 - value / 100), angle -360..360 folded into
  // -180..180, flat and add 0..100 %.
  TNumMngr NumRadius;
  TNumMngr NumScale;
  TNumMngr NumMinRad;
  TNumMngr NumAspect;
  TNumMngr NumDegree;
  TNumMngr NumFlat;
  TNumMngr NumAdd;
  TPaintAirMap AirMap = pamCircle;
  bool AntiAlias = true;
  TNibPicture Picture;
  // A document window with a document is active (the create button).
  bool CanCreate = false;

  // Shows AParam, then UpdateControls for it; false for nullptr.
  bool SetPaintParam(const TPaintParam* AParam);
  bool GetPaintParam(TPaintParam* AParam) const;
  // Enables for AParam, sets the radius limit and fits the profile kind.
  TPenNibControls UpdateControls(const TPaintParam& AParam);
  [[nodiscard]] const TPenNibControls& Controls() const { return FControls; }
  // The picture becomes the nib's: the scale range is the picture's and the
  // scale 100 %.
  void SetPicture(TNibPicture APicture);
  // Back to a round nib of radius 1.
  void RemovePicture();

 private:
  TPenNibControls FControls;
  bool FSupportsShape = false;
};

// ---- Stroke correction ----

class TStrokeOptModel {
 public:
  TStrokeOptModel();
  TStrokeOptModel(const TStrokeOptModel&) = delete;
  TStrokeOptModel& operator=(const TStrokeOptModel&) = delete;

  // 0..24, default 2.
  TNumMngr NumSmoothLevel;
  bool Interpolate = false;
  // Only for pl5.
  bool Enabled = true;

  bool SetPaintParam(const TPaintParam* AParam);
  bool GetPaintParam(TPaintParam* AParam) const;
  void UpdateControls(TPaintLevel ALevel) { Enabled = ALevel == pl5; }
};

// ---- The working copy ----

// An edit in brush mode: AWork rebuilt from the three frames over ABrush
// (the selected brush as it was loaded) as GetPaintParam of the general
// frame says, the nib frame's controls updated for the new set and its
// values written, the stroke frame's written for pl5 only.
bool RebuildBrushParam(TPaintParam& AWork, const TPaintParam& ABrush,
                       const TPenMtdEditorModel& AMtd, TPenNibEditorModel& ANib,
                       TStrokeOptModel& AStroke);
// An edit in nib mode: the nib frame's values into AWork.
bool RebuildNibParam(TPaintParam& AWork, const TPenNibEditorModel& ANib);
// A copy of ASrc into ADst (every value, ADst's mode becomes ASrc's).
bool CopyPaintParam(TPaintParam& ADst, const TPaintParam& ASrc);
