// The sample stroke of a brush preview: one sine-shaped stroke painted with a
// brush's own parameter set by the brush engines (the old engine, version 4
// or version 5, as the set's paint mode says) on a small picture of its own,
// never through a document. The window-system control that shows it only
// copies the picture.
//
// Main thread only (the engines' per-pixel writers belong to the thread).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/paintParam.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/raster/channel.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"

// The samples of the preview stroke across a client area of width w and
// height h with margin m, a sample every step pixels: (m, h div 2) at
// pressure 0, then x = m + step, m + 2 step, ... first while x <= w div 2
// (pressure ((x - m) / (w div 2 - m)) ^ 0.85), then while x < w - m
// (pressure ((w - m - x) / (w - m - w div 2 - 1)) ^ 0.85), each at
// y = h div 2 - (h div 8) sin(2 pi (x - m) / (w - 2m)). Only the first sample
// when the width leaves no room (w - 2m < 1) or step is not positive.
void BrushStrokeSamplePath(int32_t w, int32_t h, int32_t m, int32_t step,
                           std::vector<SStrokeData>& samples);

// The paint mode a set of mode pm is previewed with: the modes that need a
// picture underneath (blur, finger tip, spread, burn, dodge) become the air
// brush of their generation; every other mode stays.
[[nodiscard]] TPaintMode BrushStrokeSampleMode(TPaintMode pm);

class TBrushStrokeSample {
 public:
  // The version-5 pencil's default set as the last one shown; nothing drawn.
  TBrushStrokeSample();
  ~TBrushStrokeSample();
  TBrushStrokeSample(const TBrushStrokeSample&) = delete;
  TBrushStrokeSample& operator=(const TBrushStrokeSample&) = delete;

  // The client size. A picture at least that large is only redrawn; else the
  // picture and the coverage channel take the size first. False, the sample
  // as it was, for a size below 1 x 1 or when memory runs out.
  bool SetSize(int32_t w, int32_t h);
  [[nodiscard]] int32_t ClientWidth() const { return FClientW; }
  [[nodiscard]] int32_t ClientHeight() const { return FClientH; }

  // Nothing when the set equals the last one shown (isSameParameters);
  // otherwise the set becomes the preview's stroke state, nib, stroke
  // parameters and render attributes, and the picture is redrawn. The answer
  // is whether it was redrawn.
  bool SetPaintParam(const TPaintParam& param);
  // The stroke's foreground colour for the next redraw; the picture stays.
  void SetColor(Cardinal colour);

  // The picture, at least the client size; the client area is its top-left.
  [[nodiscard]] const TTC& Picture() const { return FPreviewImage; }
  // The mode the stroke was painted with (after BrushStrokeSampleMode).
  [[nodiscard]] TPaintMode GetBrushType() const { return FBrushType; }
  [[nodiscard]] bool HasParam() const { return FSetParam; }
  // What the last redraw used: the nib radius after the size limit (the
  // bitmap nib's zoom in percent), the margin, and the samples of the path.
  [[nodiscard]] Single GetStrokeRadius() const { return FStrokeRadius; }
  [[nodiscard]] int32_t GetMargin() const { return FMargin; }
  [[nodiscard]] const std::vector<SStrokeData>& GetSamples() const { return FSamples; }

  // Background by mode group, the frame and, once a set has arrived, the
  // stroke.
  void Redraw();

  static constexpr Cardinal kFrameColor = 0xFFA0A0A0;
  static constexpr Cardinal kCheckOdd = 0xFFE0E0E0;
  static constexpr Cardinal kCheckEven = 0xFFC8C8C8;
  static constexpr int32_t kCheckCell = 8;

 private:
  void DrawBackground();
  void DrawStroke();
  void DrawStroke3();
  void DrawStroke4();
  void DrawStroke5();
  void OldSegment();
  void OldDab(Single x, Single y, Single alpha, Single width);
  void OldWaterColorDab(Single x, Single y, Single alpha, Single width);
  void BlendCoverage();
  void MixOverCheckerboard();
  // Limits the nib to the height h; sets FStrokeRadius and FMargin.
  void LimitNib(int32_t h, bool oldEngine);

  TTC FPreviewImage;
  TChannel FAlphaImage;
  CBlockVMTC FBlurSourceImage{32, 32};
  TStroke FStrokeManager3{2};
  CPenShapeObj FPenShape;
  CPenRender FShapeRender4{&FStrokeManager3, false};
  CPenRender5 FShapeRender5{&FStrokeManager3, false};
  CStrokeMngr FStrokeManager4{&FStrokeManager3, &FShapeRender4};
  CStrokeMngr5 FStrokeManager5{&FStrokeManager3, &FShapeRender5};
  SStrokeParam FStrokeParam{};
  SPenRenderAttr FPenRenderAttr{};
  SPenParam FPenParam{};
  SPenAttr FPenAttr{};
  SGradeMapParam FGradeParam{};
  TPaintMode FBrushType = pmPencil5;
  std::unique_ptr<TPaintParam> FPaintParam;
  bool FSetParam = false;
  bool FDirW = false;
  int32_t FClientW = 0;
  int32_t FClientH = 0;
  Single FStrokeRadius = 0;
  int32_t FMargin = 0;
  std::vector<SStrokeData> FSamples;
};
