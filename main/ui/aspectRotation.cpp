/*
 * Geometry and value rules for a control showing a nib preview with draggable radius,
 * minimum-radius and aspect-rotation handles. The layout and centre come from the control's width
 * and height. GetAspectRotationPart maps a point to a part from the handle positions and that
 * layout, and the hint and cursor functions answer for that part. The drag helpers turn mouse
 * movement into new values, and the clamp functions bound them.
 */
#include "main/ui/aspectRotation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Limits V to Lo .. Hi; no number gives Lo.
float ClampOrLow(float V, float Lo, float Hi) {
  // The negated test sends NaN to Lo, since every comparison with NaN is false.
  if (!(V >= Lo)) return Lo;
  return V > Hi ? Hi : V;
}

bool InRect(const sRect& R, TPoint P) {
  return P.x >= R.x0 && P.x < R.x1 && P.y >= R.y0 && P.y < R.y1;
}

// The 12 x 12 square that takes a handle, the handle rounded (ties to even).
bool OnHandle(TPointSingle H, TPoint P) {
  const auto x = static_cast<int32_t>(std::nearbyint(H.x));
  const auto y = static_cast<int32_t>(std::nearbyint(H.y));
  // The square runs from 4 left of and above the rounded handle to 8 right of and below it,
  // exclusive; handle (10.5, 3.5) rounds to (10, 4) and covers x 6..17, y 0..11.
  return InRect(sRect{x - 4, y - 4, x + 8, y + 8}, P);
}

}  // namespace

TPointSingle AspectRotationCenter(int32_t AWidth, int32_t AHeight) {
  // A 100 x 117 control gives the centre (49.5, 50.5) and so a handle radius of 45.5.
  return TPointSingle{float(AWidth - 2) / 2.0f + 0.5f, float(AHeight - 17) / 2.0f + 0.5f};
}

float AspectRotationHandleRadius(int32_t AWidth, int32_t AHeight) {
  const TPointSingle c = AspectRotationCenter(AWidth, AHeight);
  return std::min(c.x, c.y) - 4.0f;
}

void CalcAspectRotationEllipse(TPointSingle* APoints, int32_t ACount, TPointSingle C, float A,
                               float B, float ARotation) {
  if (APoints == nullptr || ACount <= 0) return;
  const double r = double(ARotation) * kPi / 180.0;
  const double cr = std::cos(r);
  const double sr = std::sin(r);
  // Dividing by ACount - 1 makes the last point repeat the first, which closes the outline; a
  // single point gets only t = 0.
  const int32_t steps = std::max(ACount - 1, 1);
  for (int32_t k = 0; k < ACount; ++k) {
    const double t = 2.0 * kPi * double(k) / double(steps);
    const double x = double(A) * std::cos(t);
    const double y = double(B) * std::sin(t);
    APoints[k] = TPointSingle{static_cast<float>(x * cr - y * sr + double(C.x)),
                              static_cast<float>(x * sr + y * cr + double(C.y))};
  }
}

float FoldNibRotation(float ADegrees) {
  if (!std::isfinite(ADegrees)) return 0.0f;
  // Folds into [-180, 180): 190 gives -170 and -190 gives 170; fmod keeps the sign, so negative
  // remainders are shifted up by 360.
  double r = std::fmod(double(ADegrees) + 180.0, 360.0);
  if (r < 0) r += 360.0;
  return static_cast<float>(r - 180.0);
}

TNibValues ClampNibValues(const TNibValues& AValues, float AMaxRadius) {
  TNibValues v = AValues;
  v.Radius = ClampOrLow(v.Radius, 0.1f, std::max(AMaxRadius, 0.1f));
  v.MinRadius = ClampOrLow(v.MinRadius, 1.0f, 100.0f);
  v.Aspect = ClampOrLow(v.Aspect, 0.0f, 99.0f);
  v.Flat = ClampOrLow(v.Flat, 0.0f, 100.0f);
  v.Add = ClampOrLow(v.Add, 0.0f, 100.0f);
  v.Rotation = FoldNibRotation(v.Rotation);
  return v;
}

float ClampNibMaxRadius(float AValue) {
  return ClampOrLow(AValue, 0.1f, 500.0f);
}

void CalcShapeScaleRange(sSize ASize, float& AMin, float& AMax) {
  if (ASize.x <= 0 || ASize.y <= 0) {
    AMin = AMax = 1.0f;
    return;
  }
  const float shorter = float(std::min(ASize.x, ASize.y));
  const float longer = float(std::max(ASize.x, ASize.y));
  // The bounds keep the shorter side at least 4 pixels and the longer at most 512; 100 x 400 gives
  // 0.04 .. 1.28.
  AMin = std::max(4.0f / shorter, 0.01f);
  AMax = std::min(512.0f / longer, 5.0f);
  // A bitmap too large for even the smallest scale keeps one scale.
  if (AMax < AMin) AMax = AMin;
}

float ClampShapeScale(float AScale, sSize ASize) {
  float lo = 1.0f;
  float hi = 1.0f;
  CalcShapeScaleRange(ASize, lo, hi);
  // The scale is in percent here, so a 100 x 400 bitmap clamps to 4 .. 128.
  return ClampOrLow(AScale, 100.0f * lo, 100.0f * hi);
}

float NibRadiusDragStep(float AValue, int32_t ADx, bool AScale) {
  const float dx = float(ADx);
  float step = dx / 10.0f;
  // The step per pixel grows with the value: 30 dragged by 3 moves by 6 to 36, below 2 the step is
  // a tenth of dx, and the 10-per-pixel band needs AScale.
  if (AScale && AValue >= 100.0f) {
    step = 10.0f * dx;
  } else if (AValue >= 50.0f) {
    step = 5.0f * dx;
  } else if (AValue >= 20.0f) {
    step = 2.0f * dx;
  } else if (AValue >= 10.0f) {
    step = dx;
  } else if (AValue >= 5.0f) {
    step = dx / 2.0f;
  } else if (AValue >= 2.0f) {
    step = dx / 5.0f;
  }
  return AValue + step;
}

float NibMinRadiusDragStep(float AValue, int32_t ADx, bool AShift) {
  if (!AShift) return AValue + float(ADx);
  const auto m = static_cast<int64_t>(std::trunc(double(AValue) + 0.5));
  // Rounds, floors to a multiple of 5, then moves by ADx fives: 23.6 dragged by 1 gives 25.
  return static_cast<float>((m / 5 + ADx) * 5);
}

void NibAspectRotationAt(TPointSingle AP, TPointSingle AC, float AR, bool AShift, float& AAspect,
                         float& ARotation) {
  const double dx = double(AP.x) - double(AC.x);
  const double dy = double(AP.y) - double(AC.y);
  // Aspect is 100 at the centre and falls linearly to 0 at distance AR; a point AR / 2 away gives
  // 50.
  double aspect = AR > 0 ? 100.0 - 100.0 * std::sqrt(dx * dx + dy * dy) / double(AR) : 0.0;
  aspect = std::clamp(aspect, 0.0, 99.0);
  if (AShift) aspect = double(int64_t(std::trunc(aspect + 0.5)) / 5 * 5);
  double angle = std::atan2(dy, dx) * 180.0 / kPi;
  // Turns the atan2 angle so that straight down (positive y) is 0, right -90, left 90 and up 180.
  angle = angle > -90.0 ? angle - 90.0 : angle + 270.0;
  if (AShift) angle = double(int64_t(std::trunc(angle + 0.5)) / 15 * 15);
  AAspect = static_cast<float>(aspect);
  ARotation = static_cast<float>(angle);
}

TAspectRotationLayout AspectRotationLayout(int32_t AWidth, int32_t AHeight, sSize AAspectLabelSize,
                                           sSize ARotationLabelSize, int32_t AAspectUnitWidth) {
  TAspectRotationLayout l;
  // For 100 x 117 the preview is (2,2)-(98,100), the drop arrow (87,89)-(98,100) and the gradient
  // (2,89)-(13,100), so both buttons lie inside the preview's rectangle.
  l.Preview = sRect{2, 2, 2 + (AWidth - 4), 2 + (AHeight - 19)};
  l.DropArrow = sRect{AWidth - 13, AHeight - 28, AWidth - 2, AHeight - 17};
  l.Gradient = sRect{2, AHeight - 28, 13, AHeight - 17};
  l.AspectLabel = sRect{6, AHeight - 15, 6 + AAspectLabelSize.x, AHeight - 15 + AAspectLabelSize.y};
  const int32_t rx = l.AspectLabel.x1 + AAspectUnitWidth + 8;
  l.RotationLabel =
      sRect{rx, AHeight - 15, rx + ARotationLabelSize.x, AHeight - 15 + ARotationLabelSize.y};
  return l;
}

TAspectRotationPart GetAspectRotationPart(const TAspectRotationHitState& AState, TPoint AP) {
  // The order sets priority where areas overlap: handles first, radius before the others, then the
  // buttons, so a point over the drop arrow or gradient is never reported as the preview.
  if (OnHandle(AState.RadiusHandle, AP)) return AState.UseShapeImage ? arShapeScale : arRadius;
  if (OnHandle(AState.MinRadiusHandle, AP)) return arMinRadius;
  if (AState.SupportAspect && OnHandle(AState.AspectHandle, AP)) return arAspectRotation;
  if (AState.SupportDrop && InRect(AState.Layout.DropArrow, AP)) return arDrop;
  if (!AState.GradientDisabled && InRect(AState.Layout.Gradient, AP)) return arGradient;
  // The labels take hits only when aspect is supported.
  if (AState.SupportAspect) {
    if (InRect(AState.Layout.AspectLabel, AP)) return arAspectLabel;
    if (InRect(AState.Layout.RotationLabel, AP)) return arRotationLabel;
  }
  if (InRect(AState.Layout.Preview, AP)) return arPreview;
  return arNone;
}

const char* AspectRotationPartHint(TAspectRotationPart APart) {
  switch (APart) {
    case arNone:
      // Each hint is a static string with a '|' between its parts; values outside the enum also
      // give the empty string.
      return "";
    case arPreview:
      return "|ダブルクリック: 扁平率と回転角をリセット";
    case arRadius:
      return "最大半径|左方向にドラッグ: 最大半径を減少, 右方向にドラッグ: 最大半径を増加";
    case arShapeScale:
      return "拡大縮小率|左方向にドラッグ: 拡大縮小率を減少, 右方向にドラッグ: 拡大縮小率を増加";
    case arMinRadius:
      return "最小半径|左方向にドラッグ: 最小半径を減少, 右方向にドラッグ: 最小半径を増加, Shift + "
             "ドラッグ: アジャスト";
    case arAspectRotation:
      return "扁平率と回転角|ドラッグ: 扁平率と回転角を変更, Ctrl + ドラッグ: 扁平率のみ変更, Alt "
             "+ "
             "ドラッグ: 回転角のみ変更, Shift + ドラッグ: アジャスト";
    case arGradient:
      return "表示切替|クリック: 最大・最小半径表示とマッピング表示を切り替え";
    case arDrop:
      return "ペン先リスト|クリック: ペン先リストを表示";
    case arAspectLabel:
      return "扁平率|扁平率を変更";
    case arRotationLabel:
      return "回転角|回転角を変更";
  }
  return "";
}

TAspectRotationCursor AspectRotationPartCursor(TAspectRotationPart APart) {
  // arShapeScale, arPreview, arDrop and arGradient fall to the default cursor.
  switch (APart) {
    case arRadius:
    case arMinRadius:
    case arAspectRotation:
      return TAspectRotationCursor::Hand;
    case arAspectLabel:
    case arRotationLabel:
      return TAspectRotationCursor::Text;
    default:
      return TAspectRotationCursor::Default;
  }
}
