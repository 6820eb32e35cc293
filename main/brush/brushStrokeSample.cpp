/*
 * Paints one sample stroke of a brush on the preview's own picture. SetSize and SetPaintParam both
 * end in Redraw, which draws the framed background and then lets DrawStroke pick the engine from
 * FBrushType: the old engine (DrawStroke3, OldSegment, OldDab), the version-4 manager or the
 * version-5 manager. All three share FStrokeManager3 as their stroke state, and LimitNib must set
 * FStrokeRadius and FMargin before the path is built. Pencils paint into the coverage channel
 * FAlphaImage, which BlendCoverage then lays onto the picture. Eraser previews are finally mixed
 * over a checkerboard.
 */
#include "main/brush/brushStrokeSample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/brush/channelTransfer.h"
#include "main/brush/dabDiscs.h"
#include "main/brush/oldDabSteps.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

// Pencils of every generation paint into the coverage channel first, so the channel is cleared
// before their stroke and blended afterwards.
bool IsPencil(TPaintMode pm) {
  return pm == pmPencil3 || pm == pmPencil4 || pm == pmPencil5;
}

// Erasers get an opaque black background and the checkerboard pass after the stroke.
bool IsEraser(TPaintMode pm) {
  return pm == pmEraser3 || pm == pmEraser4 || pm == pmEraser5;
}

// Switches the disc drawer's pixel put for a scope.
class ScopedImagePut {
 public:
  // Saves the current put before installing the new one, and the destructor puts the saved one
  // back; copying is deleted so the put is restored only once.
  explicit ScopedImagePut(fptrImagePixelPut put) : saved_(GetImagePixelPutProc()) {
    SetImagePixelPutProc(put);
  }
  ~ScopedImagePut() { SetImagePixelPutProc(saved_); }
  ScopedImagePut(const ScopedImagePut&) = delete;
  ScopedImagePut& operator=(const ScopedImagePut&) = delete;

 private:
  fptrImagePixelPut saved_;
};

// Rounds and clamps to a byte, e.g. 300.4 gives 255 and -2.0 gives 0.
uint8_t ByteOf(Single v) {
  return uint8_t(std::clamp(detail::RoundToInt32(v), 0, 255));
}

}  // namespace

// The first sample is pushed before the width check, so the vector never ends up empty. Example: w
// 200, h 60, m 10, step 5 give halfH 30, eighthH 7, halfW 100 and span 180; the first loop covers
// x 15..100, the second x 105..185.
void BrushStrokeSamplePath(int32_t w, int32_t h, int32_t m, int32_t step,
                           std::vector<SStrokeData>& samples) {
  samples.clear();
  const int32_t halfH = h / 2;
  const int32_t eighthH = h / 8;
  const int32_t halfW = w / 2;
  samples.push_back(SStrokeData{Single(m), Single(halfH), 0.0f});
  const int32_t span = w - 2 * m;
  if (span < 1 || step <= 0) return;
  // One full sine period over span, starting at x = m with t = 0, so the path begins and ends at
  // the centre line and swings eighthH pixels to each side.
  const auto yAt = [&](int32_t x) {
    const double t = 2.0 * std::numbers::pi * double(x - m) / double(span);
    return Single(double(halfH) - double(eighthH) * std::sin(t));
  };
  int32_t x = m + step;
  for (; x <= halfW; x += step) {
    // Pressure climbs from near 0 to exactly 1 at x = halfW; in the example x 15 gives (5 / 90) ^
    // 0.85.
    const Single p = std::pow(Single(x - m) / Single(halfW - m), 0.85f);
    samples.push_back(SStrokeData{Single(x), yAt(x), p});
  }
  for (; x < w - m; x += step) {
    // The divisor is one less than the remaining width, so x = halfW + 1 gives exactly 1; the min
    // keeps float error from going above 1. When the divisor would be 0, x < w - m already fails
    // and this loop never runs.
    const Single p = std::pow(Single(w - m - x) / Single(w - m - halfW - 1), 0.85f);
    samples.push_back(SStrokeData{Single(x), yAt(x), std::min(p, 1.0f)});
  }
}

// The preview has no painting underneath to smear or darken, so these modes are drawn with the air
// brush of the same generation; pmBlur1 falls into generation 3.
TPaintMode BrushStrokeSampleMode(TPaintMode pm) {
  switch (pm) {
    case pmBlur1:
    case pmBlur3:
    case pmFingerTip3:
    case pmBurn3:
    case pmDodge3:
      return pmAirBrush3;
    case pmBlur4:
    case pmFingerTip4:
    case pmSpread4:
    case pmBurn4:
    case pmDodge4:
      return pmAirBrush4;
    default:
      return pm;
  }
}

// A default pencil set exists from the start so that SetPaintParam always has something to compare
// with; FSetParam stays false, so the first set is always drawn.
TBrushStrokeSample::TBrushStrokeSample() : FPaintParam(std::make_unique<TPaintParam>(pmPencil5)) {}

TBrushStrokeSample::~TBrushStrokeSample() = default;

// The picture only grows: a picture that is already large enough keeps its size and only the
// client size changes. On failure the picture drops to 0 x 0 and the client size to 0, so Redraw
// returns at once until a later call succeeds.
bool TBrushStrokeSample::SetSize(int32_t w, int32_t h) {
  if (w < 1 || h < 1) return false;
  if (FPreviewImage.Width() < w || FPreviewImage.Height() < h) {
    if (!FPreviewImage.Resize(w, h) || !CDibCore::IsValid(&FPreviewImage) ||
        !FAlphaImage.Resize(w, h) || !CDibCore::IsValid(&FAlphaImage)) {
      // Nothing valid to show: the sample starts again from no picture.
      FPreviewImage.Resize(0, 0);
      FClientW = FClientH = 0;
      return false;
    }
  }
  FClientW = w;
  FClientH = h;
  Redraw();
  return true;
}

bool TBrushStrokeSample::SetPaintParam(const TPaintParam& param) {
  // Until a set has arrived, the comparison is skipped, so the constructor's default never hides
  // the first real set.
  if (FSetParam && FPaintParam->isSameParameters(param)) return false;
  auto copy = std::make_unique<TPaintParam>(param);
  FBrushType = BrushStrokeSampleMode(param.FMode);
  FPaintParam = std::move(copy);
  FSetParam = true;
  Redraw();
  return true;
}

// Only the stroke state takes the colour; nothing is repainted until the next Redraw.
void TBrushStrokeSample::SetColor(Cardinal colour) {
  FStrokeManager3.setFgCol(colour);
}

// Order matters: background, then stroke, then the checkerboard pass over the whole client area,
// frame included.
void TBrushStrokeSample::Redraw() {
  if (FClientW < 1 || FClientH < 1 || !CDibCore::IsValid(&FPreviewImage)) return;
  DrawBackground();
  if (!FSetParam) return;
  DrawStroke();
  if (IsEraser(FBrushType)) MixOverCheckerboard();
}

void TBrushStrokeSample::DrawBackground() {
  const Cardinal back = IsEraser(FBrushType) && FSetParam ? 0xFF000000u : 0xFFFFFFFFu;
  for (int32_t y = 0; y < FClientH; ++y)
    for (int32_t x = 0; x < FClientW; ++x) {
      const bool edge = x == 0 || y == 0 || x == FClientW - 1 || y == FClientH - 1;
      FPreviewImage.pixelAt(x, y)->all = edge ? kFrameColor : back;
    }
}

void TBrushStrokeSample::MixOverCheckerboard() {
  for (int32_t y = 0; y < FClientH; ++y)
    for (int32_t x = 0; x < FClientW; ++x) {
      // Cells are kCheckCell pixels square; e.g. (9, 3) gives 1 + 0, odd, so kCheckOdd.
      const bool odd = ((x / kCheckCell + y / kCheckCell) & 1) != 0;
      sBGRA out{.all = odd ? kCheckOdd : kCheckEven};
      const Cardinal src = FPreviewImage.getColor(x, y);
      // The picture's colour is mixed into the cell colour using its own alpha byte, and the
      // result is then made opaque.
      MixPixelByHalfTable(&out, src & 0x00FFFFFFu, src >> 24);
      out.A = 255;
      FPreviewImage.pixelAt(x, y)->all = out.all;
    }
}

// A bitmap nib uses a zoom in percent: the smaller of its own zoom and the zoom that fits its
// larger side into h. Example: a 64 x 40 image at scale 1.5 gives zoom 150; h 48 gives fit 75, so
// FStrokeRadius is 75 and the margin is round(64 * 75 / 100) = 48, at most FClientH / 2. A plain
// nib is held between 0.5 and h / 4, so radius 30 with h 60 gives 15.
void TBrushStrokeSample::LimitNib(int32_t h, bool oldEngine) {
  const TPaintParam& src = *FPaintParam;
  if (!oldEngine && src.hasShapeImage()) {
    const int32_t imageRadius = std::max(src.FShapeImageSize.x, src.FShapeImageSize.y);
    const int32_t zoom = detail::RoundToInt32(src.FShapeImageScale * 100.0f);
    const int32_t fit = detail::RoundToInt32(Single(h) * 100.0f / Single(imageRadius));
    FStrokeRadius = Single(std::min(zoom, fit));
    FMargin =
        std::min(detail::RoundToInt32(Single(imageRadius) * FStrokeRadius / 100.0f), FClientH / 2);
    return;
  }
  FStrokeRadius = std::max(std::min(src.FRadius, Single(h) / 4.0f), 0.5f);
  FMargin = std::min(detail::RoundToInt32(FStrokeRadius), FClientH / 2);
}

void TBrushStrokeSample::DrawStroke() {
  // The set written into the preview's own stroke state and records, the
  // nib limited to the picture so that the whole stroke fits.
  TStroke& stroke = FStrokeManager3;
  (void)FPaintParam->Write(&stroke, true);
  // This relies on the paint-mode order: every mode below pmPencil4 belongs to the old engine.
  if (FBrushType < pmPencil4) {
    TDrawMode dm;
    if (PaintModeToDrawMode(FBrushType, dm)) stroke.SetDrawMode(dm);
    LimitNib(FPreviewImage.Height(), true);
    stroke.SetPenWidth(FStrokeRadius);
    DrawStroke3();
    return;
  }
  const bool version5 = FBrushType >= pmPencil5;
  // Version 5 fits the nib to the client height, while the old engine and version 4 fit it to the
  // picture height, which can be larger.
  LimitNib(version5 ? FClientH : FPreviewImage.Height(), false);
  // The limit goes into a copy, so FPaintParam keeps the unlimited set that the next SetPaintParam
  // compares against.
  TPaintParam limited(*FPaintParam);
  if (limited.hasShapeImage()) {
    limited.SetShapeImageScale(FStrokeRadius / 100.0f);
  } else {
    limited.SetRadius(FStrokeRadius);
  }
  (void)limited.Write(FStrokeParam);
  (void)limited.Write(FPenRenderAttr);
  (void)limited.Write(FPenParam);
  (void)limited.Write(FPenAttr);
  (void)limited.Write(FGradeParam);
  (void)limited.Write(&FPenShape);
  // A substituted mode (see BrushStrokeSampleMode) is painted with the standard render mode, not
  // the original mode's renderer.
  if (FBrushType != limited.FMode) {
    FPenRenderAttr.renderMode = PRMODE_Std;
    FPenRenderAttr.subRenderMode = 0;
  }
  if (version5) {
    DrawStroke5();
  } else {
    DrawStroke4();
  }
}

void TBrushStrokeSample::DrawStroke4() {
  // The renderer takes every record before the manager is reset and started. The pixel writers are
  // installed only after a successful start and are reset again at the end, so later strokes do
  // not use them.
  CPenRender& render = FShapeRender4;
  (void)render.setStroke(&FStrokeManager3);
  (void)render.changeRenderAttr(FPenRenderAttr, 7);
  (void)render.changePenParam(FPenParam);
  (void)render.changePenAttr(FPenAttr);
  (void)render.changeGradeParam(FGradeParam);
  (void)render.setPenShapeObj(&FPenShape, true, true, true);
  const bool pencil = IsPencil(FBrushType);
  if (pencil) FAlphaImage.PixelFill(0);
  BrushStrokeSamplePath(FClientW, FClientH, FMargin, 5, FSamples);
  CStrokeMngr& mngr = FStrokeManager4;
  mngr.reset(0, &FPreviewImage, &FAlphaImage, &FBlurSourceImage, &FStrokeManager3);
  mngr.setParam(FStrokeParam);
  ResetStrokePixelWriters();
  if (mngr.start(FSamples.front(), 0x00FFFFFF)) {
    SetupStrokePixelWriters(FStrokeManager3, nullptr);
    for (size_t i = 1; i < FSamples.size(); ++i) {
      mngr.add(FSamples[i]);
      (void)mngr.stroker();
    }
    mngr.endStroke();
  }
  ResetStrokePixelWriters();
  if (pencil) BlendCoverage();
}

void TBrushStrokeSample::DrawStroke5() {
  CPenRender5& render = FShapeRender5;
  (void)render.setStroke(&FStrokeManager3);
  (void)render.changeRenderAttr(FPenRenderAttr, 7);
  (void)render.changePenParam(FPenParam);
  (void)render.changePenAttr(FPenAttr);
  (void)render.changeGradeParam(FGradeParam);
  (void)render.setPenShapeObj(&FPenShape, true, true, true);
  const bool pencil = IsPencil(FBrushType);
  if (pencil) FAlphaImage.PixelFill(0);
  BrushStrokeSamplePath(FClientW, FClientH, FMargin, 4, FSamples);
  CStrokeMngr5& mngr = FStrokeManager5;
  // Smoothing off and linear interpolation make the version-5 stroke follow the path's samples
  // exactly, one every 4 pixels.
  SStrokeParam param = FStrokeParam;
  param.smooth = 0;
  param.interpolateType = iptLinear;
  mngr.setParam(param);
  ResetStrokePixelWriters();
  if (mngr.InitStroke(0, &FPreviewImage, &FAlphaImage, &FStrokeManager3) &&
      mngr.start(FSamples.front(), nullptr, 0, 0, 0x00FFFFFF)) {
    SetupStrokePixelWriters(FStrokeManager3, nullptr);
    for (size_t i = 1; i < FSamples.size(); ++i) {
      mngr.add(FSamples[i]);
      mngr.stroker();
    }
    mngr.endStroke();
  }
  ResetStrokePixelWriters();
  if (pencil) BlendCoverage();
}

void TBrushStrokeSample::BlendCoverage() {
  // The whole client area is blended, using the stroke state's opacity and draw colour.
  const sBox box{0, 0, FClientW, FClientH};
  (void)BlendChannelToImage(FPreviewImage, FAlphaImage, TPoint{0, 0}, true, false,
                            FStrokeManager3.OpaqueDWORD(), FStrokeManager3.m_drawColor, box);
}

// ---- The old engine

void TBrushStrokeSample::DrawStroke3() {
  // The old engine has no manager: each added sample is drawn as one segment by OldSegment.
  TStroke& stroke = FStrokeManager3;
  const bool pencil = FBrushType == pmPencil3;
  if (pencil) FAlphaImage.PixelFill(0);
  BrushStrokeSamplePath(FClientW, FClientH, FMargin, 5, FSamples);
  const SStrokeData& first = FSamples.front();
  ResetStrokePixelWriters();
  stroke.initBeginStroke(FPreviewImage, first.x, first.y, first.p, sBGRA{.all = 0xFFFFFFFFu});
  SetupStrokePixelWriters(stroke, nullptr);
  for (size_t i = 1; i < FSamples.size(); ++i) {
    stroke.AddStroke(FSamples[i].x, FSamples[i].y, FSamples[i].p);
    OldSegment();
  }
  ResetStrokePixelWriters();
  if (pencil) BlendCoverage();
}

// Draws from the previous sample (getSD(2)) to the newest (getSD(1)) in unit steps along the major
// axis. Example: dx 7.5, dy -3 give 8 steps of x 1, y -0.4; a segment shorter than a pixel is one
// step with the full deltas. A width below FineStep halves the step and doubles the count.
void TBrushStrokeSample::OldSegment() {
  TStroke& stroke = FStrokeManager3;
  const SStrokeData from = stroke.getSD(2);
  const SStrokeData to = stroke.getSD(1);
  const Single p1 = std::pow(std::clamp(from.p, 0.0f, 1.0f), stroke.m_penGamma);
  const Single p2 = std::pow(std::clamp(to.p, 0.0f, 1.0f), stroke.m_penGamma);
  const Single dx = to.x - from.x;
  const Single dy = to.y - from.y;
  const Single major = std::max(std::fabs(dx), std::fabs(dy));
  // The negated test also returns for NaN coordinates.
  if (!(major > 0.0f)) return;
  FDirW = std::fabs(dx) >= std::fabs(dy);
  int32_t steps = 1;
  Single ix = dx, iy = dy, ip = p2 - p1;
  if (major >= 1.0f) {
    steps = int32_t(std::ceil(major));
    ix = dx / major;
    iy = dy / major;
    ip = (p2 - p1) / major;
  }
  const Single progressStep = std::sqrt(dx * dx + dy * dy) / Single(steps);

  const Single w = stroke.m_penWidth;
  const Single ratio = stroke.m_penMin / 100.0f;
  const Single wMin = w * ratio;
  const auto widthAt = [&](Single p) { return stroke.m_penIfSize ? wMin + (w - wMin) * p : w; };
  const Single w1 = widthAt(p1);
  const Single w2 = widthAt(p2);
  const TOldDabThresholds limits = OldDabThresholds(stroke.m_drawMode);
  const bool everyStep = w1 < limits.Spacing || w2 < limits.Spacing;
  if (w1 < limits.FineStep || w2 < limits.FineStep) {
    ix /= 2;
    iy /= 2;
    ip /= 2;
    steps *= 2;
  }
  // Dabs fall every interval pen counts, unless a width below the Spacing threshold puts one on
  // every step; the interval is at least 1 so the modulo never divides by 0.
  const int32_t interval = std::max(1, int32_t(std::ceil(stroke.getPenSpacing() * w)));

  // Dabs are centred on pixel centres, half a pixel in from the sample.
  Single x = from.x + 0.5f;
  Single y = from.y + 0.5f;
  Single p = p1;
  for (int32_t i = 0; i < steps; ++i) {
    if (everyStep || stroke.m_penCount % interval == 0) {
      OldDab(x, y, stroke.m_penIfTrans ? p : 1.0f, widthAt(p));
      ++stroke.m_penPutCount;
    }
    x += ix;
    y += iy;
    p = std::clamp(p + ip, 0.0f, 1.0f);
    stroke.IncPenCount();
    // Progress grows with pressure; the water-colour dab reads it for its pickup ramp.
    stroke.AddPenProgress(4.0f * p * progressStep);
  }
}

void TBrushStrokeSample::OldDab(Single x, Single y, Single alpha, Single width) {
  TStroke& stroke = FStrokeManager3;
  switch (FBrushType) {
    case pmPencil3:
      // Thin pencils use both fill routines, the first five dabs a full circle, and after that
      // only the routine chosen by the stroke's main direction.
      if (width < 3.0f) {
        FillDiscChannel(FAlphaImage, 255, x, y, width, alpha);
        FillDiscChannel2(FAlphaImage, 255, x, y, width, alpha);
      } else if (stroke.m_penPutCount < 5) {
        FAlphaImage.DrawCircle8(x, y, width, 255, alpha, true, false);
      } else if (FDirW) {
        FillDiscChannel2(FAlphaImage, 255, x, y, width, alpha);
      } else {
        FillDiscChannel(FAlphaImage, 255, x, y, width, alpha);
      }
      return;
    case pmEraser3: {
      // Both puts are restored when the scope ends, however the disc returns.
      const ScopedImagePut plainPut(nullptr);
      const ScopedPixelMix32 put(PixelEraseAlpha);
      FPreviewImage.exDrawCircle(x, y, width, 0, stroke.getOpaque() * alpha, stroke.m_penIfEdge,
                                 false);
      return;
    }
    case pmWaterColor3:
      OldWaterColorDab(x, y, alpha, width);
      return;
    default:
      DrawSoftCircle(FPreviewImage, stroke.m_drawColor, x, y, width, stroke.getOpaque() * alpha);
      return;
  }
}

// The colour ramps from the stored blend colour toward the draw colour as progress reaches pickup
// (speed * width * 2), so f runs from 0 to 1. The pen colour then moves by penEnv / 10 toward the
// average of four points around the dab, clamped to the picture. That colour is mixed in by penEnv
// * 2.55, kept in blendCol[1] and drawn at 35 percent.
void TBrushStrokeSample::OldWaterColorDab(Single x, Single y, Single alpha, Single w) {
  TStroke& stroke = FStrokeManager3;
  SWaterColorWork& work = stroke.m_wcWork;
  Single f = 1.0f;
  const Single pickup = stroke.m_penSpeed * w * 2.0f;
  if (pickup != 0.0f) f = std::min(stroke.m_penProgress / pickup, 1.0f);
  sBGRA colour{.all = work.blendCol[0]};
  MixPixelByHalfTable(&colour, stroke.m_drawColor, ByteOf(f * 255.0f));

  int32_t sum[3] = {0, 0, 0};  // red, green, blue
  const auto addAt = [&](Single px, Single py) {
    const int32_t cx = std::clamp(int32_t(std::trunc(px)), 0, FPreviewImage.Width() - 1);
    const int32_t cy = std::clamp(int32_t(std::trunc(py)), 0, FPreviewImage.Height() - 1);
    const sBGRA c{.all = FPreviewImage.getColor(cx, cy)};
    sum[0] += c.R;
    sum[1] += c.G;
    sum[2] += c.B;
  };
  addAt(x, y + w + 1.0f);
  addAt(x, y - w + 1.0f);
  addAt(x + w + 1.0f, y);
  addAt(x - w + 1.0f, y);
  const Single step = stroke.m_penEnv / 10.0f;
  sfRGBA& pen = work.penCol;
  pen.r = MoveTowards(pen.r, Single(sum[0]) / 4.0f, step);
  pen.g = MoveTowards(pen.g, Single(sum[1]) / 4.0f, step);
  pen.b = MoveTowards(pen.b, Single(sum[2]) / 4.0f, step);
  const Cardinal picked =
      Cardinal(ByteOf(pen.b)) | Cardinal(ByteOf(pen.g)) << 8 | Cardinal(ByteOf(pen.r)) << 16;
  MixPixelByHalfTable(&colour, picked, Cardinal(std::trunc(stroke.m_penEnv * 2.55f)));
  work.blendCol[1] = colour.all;
  const Single opacity = stroke.m_penIfTrans ? alpha * 0.35f : 0.35f;
  FPreviewImage.exDrawCircle(x, y, w, colour.all, stroke.getOpaque() * opacity, stroke.m_penIfEdge,
                             false);
}
