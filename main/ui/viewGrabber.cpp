/*
 * Lays out, hit-tests and paints the view grabber: a ring whose knob sets the rotation, a bar
 * whose knob sets the scale, six buttons around them and three icons below. MakeGrabberLayout
 * derives every rectangle from the appearance manager's knob side, and the free functions turn
 * knob places into scale and rotation and back. TGrabberModel keeps the still picture in FImage
 * and redraws only the parts whose highlight changes. The knobs are never drawn into FImage:
 * PaintTo composites them over it at places taken from FScale and FRotation, so SetScale and
 * SetRotation need no redraw.
 */
#include "main/ui/viewGrabber.h"

#include <algorithm>
#include <cmath>

#include "main/raster/floatGeometry.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/toolkitImages.h"
#include "main/ui/zoomSteps.h"

namespace {

constexpr float kPiSingle = 3.14159265358979f;

// Right and bottom are exclusive.
bool Inside(const sRect& r, int32_t x, int32_t y) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// A negative by shrinks the rectangle: DrawPart fills Grown(box, -1) inside the icon frame.
sRect Grown(const sRect& r, int32_t by) {
  return sRect{{{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}}};
}

// trunc toward zero into 32 bits, held inside the range; NaN gives 0. The
// knob places and zoom units come from values owners may set to anything.
int32_t TruncToInt(double v) {
  // v == v fails only for NaN; the two limits keep the cast from overflowing.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
  return int32_t(v);
}

sRect Square(TPoint at, int32_t side) {
  return sRect{{{at.x, at.y, at.x + side, at.y + side}}};
}

// Every size other than small and large, gsMiddle among them, takes 1.2.
float SizeFactor(TGrabberSize s) {
  switch (s) {
    case gsSmall:
      return 1.0f;
    case gsLarge:
      return 1.5f;
    default:
      return 1.2f;
  }
}

}  // namespace

TGrabberLayout MakeGrabberLayout(TGrabberSize ASize) {
  TGrabberLayout L;
  const int32_t d = TAppearanceManager::GetGrabberSize(ASize);
  L.KnobSide = d;
  // Round ties to even: 151.5 gives 152.
  const int32_t n = int32_t(std::nearbyint(101.0f * SizeFactor(ASize)));
  // The ring's square starts d + 3 in, which leaves room for the left and top buttons (side d) and
  // a 3-pixel gap; n is 101, 121 or 152 depending on the size.
  L.CircleRect = sRect{{{d + 3, d + 3, n + d + 3, n + d + 3}}};
  const int32_t cw = n;
  // The bar starts d + 11 below the ring: the bottom button of side d sits 3 pixels below the
  // ring, and 8 more pixels follow it.
  const int32_t barTop = d + L.CircleRect.y1 + 11;
  L.BarRect = sRect{{{d + 3, barTop, n + d + 3, barTop + d}}};
  // The width ends at the right edge of the zoom-in button (BarRect.x1 + 3 + d). The height leaves
  // 8 pixels above the icons and 2 below them, the margin that the icon boxes grown by 2 take.
  L.Size = sSize{d + L.BarRect.x1 + 3, L.BarRect.y1 + kGrabberIconSide + 10};
  // a and b put the buttons on the ring's vertical and horizontal middle lines. GrabberAreaType's
  // kButtons and the index in DrawPart rely on this order: top, right, bottom, left, zoom out,
  // zoom in.
  const int32_t a = L.CircleRect.x0 + cw / 2 - d / 2;
  const int32_t b = L.CircleRect.y0 + cw / 2 - d / 2;
  L.ButtonRect = {Square({a, 0}, d),
                  Square({L.CircleRect.x1 + 3, b}, d),
                  Square({a, L.CircleRect.y1 + 3}, d),
                  Square({0, b}, d),
                  Square({0, L.BarRect.y0}, d),
                  Square({L.BarRect.x1 + 3, L.BarRect.y0}, d)};
  // The middle icon is centred on the bar; the first sits 10 pixels to its left and the third 11
  // pixels to its right.
  const int32_t e = L.BarRect.x0 + (L.BarRect.x1 - L.BarRect.x0) / 2;
  const int32_t f = kGrabberIconSide / 2;
  const int32_t top = L.BarRect.y1 + 8;
  L.IconRect = {Square({e - f - kGrabberIconSide - 10, top}, kGrabberIconSide),
                Square({e - f, top}, kGrabberIconSide),
                Square({e + f + 11, top}, kGrabberIconSide)};
  return L;
}

TPoint GrabberRingKnobPos(const TGrabberLayout& L, float ARotation, bool AReverse) {
  const float cw = float(L.CircleRect.x1 - L.CircleRect.x0);
  // The knob's top-left runs on a circle of radius r, centred r in from the ring's corner, so the
  // whole knob stays within CircleRect. Rotation 0 gives alpha -90 degrees, which puts the knob at
  // the top, and 90 puts it at the right; AReverse mirrors dx.
  const float r = cw / 2.0f - float(L.KnobSide) / 2.0f;
  const float alpha = (ARotation - 90.0f) * kPiSingle / 180.0f;
  int32_t dx = TruncToInt(std::trunc(r * std::cos(alpha)));
  const int32_t dy = TruncToInt(std::trunc(r * std::sin(alpha)));
  if (AReverse) dx = -dx;
  const int32_t tr = int32_t(std::trunc(r));
  return TPoint{L.CircleRect.x0 + tr + dx, L.CircleRect.y0 + tr + dy};
}

TPoint GrabberBarKnobPos(const TGrabberLayout& L, float AScale) {
  const float s = AScale;
  // w is the run of the knob's left edge. The curve maps 1/32 to 0, 1 to w / 2 and 32 to w;
  // GrabberScaleAt maps the other way along the same curve.
  const float w = float(L.BarRect.x1 - L.BarRect.x0 - L.KnobSide);
  // Only scales from 1/32 to 32 keep the knob on the bar; others, which the
  // owner may set, put it anywhere short of overflowing.
  int32_t l = TruncToInt(std::trunc(w * (32.0f * s - 1.0f) / (31.0f * s + 31.0f) + 0.5f));
  // The clamp keeps BarRect.x0 + l within 32 bits.
  l = std::clamp(l, -(1 << 20), 1 << 20);
  return TPoint{L.BarRect.x0 + l, L.BarRect.y0};
}

TGrabberControlPart GrabberAreaType(const TGrabberLayout& L, int32_t X, int32_t Y, float AScale,
                                    float ARotation, bool AReverse) {
  constexpr TGrabberControlPart kButtons[] = {gcButton000, gcButton090,     gcButton180,
                                              gcButton270, gcButtonZoomOut, gcButtonZoomIn};
  // The tests run in this order and the first match wins: buttons, then icons with a 2-pixel
  // margin, then the scale knob, then the ring knob, each knob also with 2 pixels around it. Where
  // a knob covers a button, the button is reported.
  for (size_t i = 0; i < L.ButtonRect.size(); ++i)
    if (Inside(L.ButtonRect[i], X, Y)) return kButtons[i];
  constexpr TGrabberControlPart kIcons[] = {gcZoomCancel, gcActualPixel, gcFlipHorizon};
  for (size_t i = 0; i < L.IconRect.size(); ++i)
    if (Inside(Grown(L.IconRect[i], 2), X, Y)) return kIcons[i];
  if (Inside(Grown(Square(GrabberBarKnobPos(L, AScale), L.KnobSide), 2), X, Y)) return gcRoundScale;
  if (Inside(Grown(Square(GrabberRingKnobPos(L, ARotation, AReverse), L.KnobSide), 2), X, Y)) {
    return gcRoundRotation;
  }
  return gcNone;
}

float GrabberScaleAt(const TGrabberLayout& L, int32_t X, bool ASnap) {
  // The knob's centre runs over the bar less 6 pixels at the left and 5 at
  // the right, whatever the size.
  float f = float(X - L.BarRect.x0 - 6) / float(L.BarRect.x1 - L.BarRect.x0 - 11);
  if (f < 0.0f) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  // f = 0, 0.5 and 1 give the scales 1/32, 1 and 32.
  float s = (31.0f * f + 1.0f) / (32.0f - 31.0f * f);
  // Snapping works in kZoomScale100 units: up and down start one unit outside floor(v) and ceil(v)
  // and are then moved by the step functions. When v lies at or past their midpoint, up is taken;
  // otherwise down is.
  if (ASnap) {
    const float v = s * float(kZoomScale100);
    int32_t up = int32_t(std::floor(v)) - 1;
    int32_t down = int32_t(std::ceil(v)) + 1;
    NextZoomStep(up);
    PrevZoomStep(down);
    s = 2.0f * v >= float(up) + float(down) ? float(up) / float(kZoomScale100)
                                            : float(down) / float(kZoomScale100);
  }
  return s;
}

float GrabberRotationAt(const TGrabberLayout& L, int32_t X, int32_t Y, bool AReverse, bool ASnap) {
  // Mirroring X about the control's width matches the negated dx in GrabberRingKnobPos.
  const int32_t x = AReverse ? L.Size.x - X : X;
  const sFPos c{float(L.CircleRect.x0) + float(L.CircleRect.x1 - L.CircleRect.x0) / 2.0f,
                float(L.CircleRect.y0) + float(L.CircleRect.y1 - L.CircleRect.y0) / 2.0f};
  // The +90 matches the -90 that GrabberRingKnobPos takes off.
  float a = AngleOf(c, sFPos{float(x), float(Y)}) * 180.0f / kPiSingle + 90.0f;
  // Snapping rounds to 15 degrees: 37 gives 30 and 38 gives 45. The result is not folded here.
  if (ASnap) a = 15.0f * std::trunc(a / 15.0f + 0.5f);
  return a;
}

float FoldGrabberRotation(float AValue) {
  if (!std::isfinite(AValue)) return 0.0f;
  // Far values fold in one step; the loops then only mend the last turn.
  if (std::fabs(AValue) > 3600.0f) AValue = std::fmod(AValue, 360.0f);
  while (AValue >= 180.0f)
    AValue -= 360.0f;
  while (AValue < -180.0f)
    AValue += 360.0f;
  return AValue;
}

float GrabberZoomInScale(float AScale) {
  // The scale in kZoomScale100 units, raised to a whole unit and one unit past it, goes to
  // NextZoomStep and is then divided back; GrabberZoomOutScale does the same downward.
  int32_t v = TruncToInt(std::ceil(double(AScale * float(kZoomScale100))) + 1.0);
  NextZoomStep(v);
  return float(v) / float(kZoomScale100);
}

float GrabberZoomOutScale(float AScale) {
  int32_t v = TruncToInt(std::floor(double(AScale * float(kZoomScale100))) - 1.0);
  PrevZoomStep(v);
  return float(v) / float(kZoomScale100);
}

float GrabberButtonRotation(TGrabberControlPart APart, bool AReverse) {
  switch (APart) {
    case gcButton090:
      return AReverse ? -90.0f : 90.0f;
    case gcButton180:
      // Mirroring swaps only the quarter turns; the half turn is -180 either way, a value that
      // FoldGrabberRotation keeps.
      return -180.0f;
    case gcButton270:
      return AReverse ? 90.0f : -90.0f;
    default:
      return 0.0f;
  }
}

std::string_view GrabberPartHint(TGrabberControlPart APart, bool AReverse) {
  constexpr std::string_view kPlus90 = "90° 回転|クリック: 時計回りに 90° 回転";
  constexpr std::string_view kMinus90 = "-90° 回転|クリック: 反時計回りに 90° 回転";
  switch (APart) {
    case gcRotation:
    case gcRoundRotation:
      return "表示回転|ドラッグ: 表示角度を変更, Shift + ドラッグ: アジャスト";
    case gcScale:
    case gcRoundScale:
      return "表示倍率|ドラッグ: 表示倍率を変更, Shift + ドラッグ: アジャスト";
    case gcButton000:
      return "角度をリセット|クリック: 表示角度をリセット";
    case gcButton090:
      // Under AReverse the two quarter-turn hints swap, just as the rotations do in
      // GrabberButtonRotation.
      return AReverse ? kMinus90 : kPlus90;
    case gcButton180:
      return "180° 回転|クリック: 180° 回転";
    case gcButton270:
      return AReverse ? kPlus90 : kMinus90;
    case gcButtonZoomIn:
      return "拡大表示|クリック: 一段階拡大表示";
    case gcButtonZoomOut:
      return "縮小表示|クリック: 一段階縮小表示";
    case gcZoomCancel:
      return "等倍表示|クリック: 表示倍率を100%に変更";
    case gcActualPixel:
      return "ウィンドウサイズに合わせる|クリック: 表示倍率をウィンドウサイズに合わせる";
    case gcFlipHorizon:
      return "左右反転表示|クリック: 左右反転表示";
    default:
      return {};
  }
}

// ---- The model ----

TGrabberModel::TGrabberModel() : FLayout(MakeGrabberLayout(gsMiddle)) {
  (void)FImage.SetSize(FLayout.Size.x, FLayout.Size.y);
  // FImage is sized before DrawImages, which draws into it part by part.
  DrawImages();
}

TGrabberModel::TGrabberModel(const TGrabberIcons& Icons)
    : FIcons(Icons), FLayout(MakeGrabberLayout(gsMiddle)) {
  (void)FImage.SetSize(FLayout.Size.x, FLayout.Size.y);
  DrawImages();
}

bool TGrabberModel::changeSize(TGrabberSize ASize) {
  // gsLarge is the largest size accepted, and asking for the current size changes nothing. A new
  // FImage drops the pixels of the old layout, and FActivePart goes back to gcNone because its
  // highlight was on the old surface.
  if (ASize == FGrabberSizeType || ASize > gsLarge) return false;
  FGrabberSizeType = ASize;
  FLayout = MakeGrabberLayout(ASize);
  FImage = TMemoryGraphic(Color32Clear);
  (void)FImage.SetSize(FLayout.Size.x, FLayout.Size.y);
  FActivePart = gcNone;
  DrawImages();
  return true;
}

bool TGrabberModel::SetScale(float AValue) {
  // Equal and non-finite values are refused, and the return value tells whether the scale changed.
  // Nothing is redrawn, because the knob is composited only in PaintTo.
  if (AValue == FScale || !std::isfinite(AValue)) return false;
  FScale = AValue;
  return true;
}

bool TGrabberModel::SetRotation(float AValue) {
  // Folding comes first, so 370 and 10 count as the same rotation.
  const float v = FoldGrabberRotation(AValue);
  if (v == FRotation) return false;
  FRotation = v;
  return true;
}

void TGrabberModel::DrawImages() {
  // Draws each part in its plain state: the enum range gcRotation..gcButtonZoomOut, then the three
  // icons.
  for (int p = gcRotation; p <= gcButtonZoomOut; ++p)
    DrawPart(TGrabberControlPart(p), false);
  DrawPart(gcZoomCancel, false);
  DrawPart(gcActualPixel, false);
  DrawPart(gcFlipHorizon, false);
}

bool TGrabberModel::SetActivePart(TGrabberControlPart APart) {
  if (APart == FActivePart) return false;
  // gcNone, whether old or new, reaches DrawPart's default and draws nothing.
  DrawPart(FActivePart, false);
  DrawPart(APart, true);
  FActivePart = APart;
  return true;
}

void TGrabberModel::DrawPart(TGrabberControlPart APart, bool AHighlight) {
  const TColor32 half = AHighlight ? SysColor32HighlightHalf : SysColor32GrayTextHalf;
  const TColor32 edge = AHighlight ? SysColor32Highlight : SysColor32BtnShadow;
  const TColor32 face = AHighlight ? SysColor32HighlightText : SysColor32BtnFace;
  const int32_t d = FLayout.KnobSide;
  TAppearanceManager& look = AppearanceManager();
  switch (APart) {
    case gcRotation:
    case gcRoundRotation: {
      // The ring's square, grown by 2, is first cleared to a clear button face so that the
      // previous state does not show through. Then come two thin outlines, the inner one d + 5 in
      // from each side, and the half-tone band on CircleRect.
      const sRect outer = Grown(FLayout.CircleRect, 2);
      (void)FImage.FillRectangle(outer, SysColor32BtnFaceClear, BlendCopy, BlendCopy);
      const int32_t side = outer.x1 - outer.x0;
      // Colours copied, coverage in the alpha: on the cleared square a
      // blend of colours would mix in the clear colour's.
      (void)FImage.DrawCircle(TPoint{outer.x0, outer.y0}, side, 1, SysColor32BtnFace, BlendCopy,
                              LerpByteSingle);
      (void)FImage.DrawCircle(TPoint{outer.x0 + d + 5, outer.y0 + d + 5}, side - 2 * (d + 5), 1,
                              SysColor32BtnFace, BlendCopy, LerpByteSingle);
      const sRect& c = FLayout.CircleRect;
      (void)FImage.DrawCircle(TPoint{c.x0, c.y0}, c.x1 - c.x0, d + 2, half, BlendCopy,
                              LerpByteSingle);
      break;
    }
    case gcScale:
    case gcRoundScale:
      // Copied, not blended: the half-tone must not build up on each hover.
      (void)FImage.FillRectangle(FLayout.BarRect, half, BlendCopy, BlendCopy);
      (void)FImage.DrawRectangle(Grown(FLayout.BarRect, 2), 1, SysColor32BtnFace, BlendCopy,
                                 BlendCopy);
      break;
    case gcButton000:
    case gcButton090:
    case gcButton180:
    case gcButton270:
    case gcButtonZoomOut:
    case gcButtonZoomIn: {
      // Kinds 0..3 are the dots of the four angles, 4 minus, 5 plus.
      const int32_t index = APart == gcButtonZoomOut  ? 4
                            : APart == gcButtonZoomIn ? 5
                                                      : int32_t(APart - gcButton000);
      const sRect& r = FLayout.ButtonRect[size_t(index)];
      const TMemoryGraphic& img =
          look.GetGrabberImage(index, FGrabberSizeType, AHighlight ? gsActive : gsNone);
      // On the clear surface a plain copy is the blend; the copy also wipes
      // what the other state left.
      (void)FImage.FillRectangle(r, Color32Clear, BlendCopy, BlendCopy);
      (void)FImage.BlendImage(r.x0, r.y0, img.Width(), img.Height(), img, 0, 0, BlendCopy,
                              BlendCopy);
      break;
    }
    case gcZoomCancel:
    case gcActualPixel:
    case gcFlipHorizon: {
      const size_t index = size_t(APart - gcZoomCancel);
      // Only the mirror icon has a pressed state, lit while FIsReverse holds. The picture indices
      // are 0..2 plain, 4..6 highlighted and 7 for the pressed mirror; a highlighted gcActualPixel
      // takes 5.
      const bool pressed = APart == gcFlipHorizon && FIsReverse;
      const bool lit = AHighlight || pressed;
      const sRect box = Grown(FLayout.IconRect[index], 2);
      (void)FImage.DrawRectangle(box, 1, lit ? SysColor32Highlight : edge, BlendCopy, BlendCopy);
      (void)FImage.FillRectangle(Grown(box, -1), lit ? SysColor32HighlightText : face, BlendCopy,
                                 BlendCopy);
      // The pressed mirror shows its highlighted picture in both states.
      const size_t icon = pressed ? 7 : index + (AHighlight ? 4 : 0);
      // FIcons, when set, replaces the toolkit's default set; a null or disabled picture leaves
      // the framed box empty.
      const TMTC* pic = (FIcons ? *FIcons : GrabberIconImages())[icon];
      if (pic != nullptr && pic->isEnable()) {
        const sRect& r = FLayout.IconRect[index];
        (void)FImage.BlendImage(r.x0, r.y0, pic->Width(), pic->Height(),
                                reinterpret_cast<const TColor32*>(pic->pixelAt(0, 0)), 0, 0,
                                pic->Width(), pic->Height(), LerpByteSingle, BlendKeep);
      }
      break;
    }
    default:
      break;
  }
}

namespace {

// The part of a box that lies on a context of the given size; false when
// none does.
bool ClipToContext(sBox& b, sSize size) {
  // The 64-bit sums keep b.x + b.w from overflowing.
  const int64_t x0 = std::max<int64_t>(b.x, 0), y0 = std::max<int64_t>(b.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(b.x) + b.w, size.x);
  const int64_t y1 = std::min<int64_t>(int64_t(b.y) + b.h, size.y);
  if (x1 <= x0 || y1 <= y0) return false;
  b = sBox{{{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)}}};
  return true;
}

sBox Union(const sBox& a, const sBox& b) {
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return sBox{{{x0, y0, x1 - x0, y1 - y0}}};
}

// Src with its top-left at (AtX, AtY) of the context, composited onto the
// pixels read back from Box: colour by LerpByteSingle with the weight alpha
// / 255, alpha kept, as the surface's Draw composites. A clear source pixel
// leaves its pixel as it is (a weight of 0), so it is skipped.
void CompositeInto(TMTC& Pixels, const sBox& Box, const TMemoryGraphic& Src, int32_t AtX,
                   int32_t AtY) {
  if (!Src.GetPrepared()) return;
  // Only the overlap of Box and Src is walked; when the overlap is empty, the loops do nothing.
  const int32_t x0 = std::max(Box.x, AtX), x1 = std::min(Box.x + Box.w, AtX + Src.Width());
  const int32_t y0 = std::max(Box.y, AtY), y1 = std::min(Box.y + Box.h, AtY + Src.Height());
  for (int32_t y = y0; y < y1; ++y) {
    const TColor32* s = Src.Seek(x0 - AtX, y - AtY);
    sBGRA* d = Pixels.pixelAt(x0 - Box.x, y - Box.y);
    for (int32_t x = x0; x < x1; ++x, ++s, ++d) {
      if (s->a == 0) continue;
      const float w = float(s->a) / 255.0f;
      d->R = LerpByteSingle(d->R, s->r, w);
      d->G = LerpByteSingle(d->G, s->g, w);
      d->B = LerpByteSingle(d->B, s->b, w);
    }
  }
}

}  // namespace

bool TGrabberModel::PaintTo(TDisplayDC& DC, int32_t X, int32_t Y) const {
  if (!FImage.GetPrepared()) return false;
  const TMemoryGraphic& knob = AppearanceManager().GetGrabberImage(6, FGrabberSizeType, gsNone);
  const TPoint ring = GrabberRingKnobPos(FLayout, FRotation, FIsReverse);
  const TPoint bar = GrabberBarKnobPos(FLayout, FScale);
  const sSize dcSize = DC.getSize();
  sBox own{{{X, Y, FImage.Width(), FImage.Height()}}};
  // The picture itself must reach the context; when it does not, nothing is painted, even where a
  // knob would reach it.
  if (!ClipToContext(own, dcSize)) return false;
  // One read-back and one write for the picture and both knobs: the same
  // pixels as three composites one after the other, at a third of the
  // traffic with the context.
  sBox box = sBox{{{X, Y, FImage.Width(), FImage.Height()}}};
  // The knobs join the box because a knob from an out-of-range scale can lie outside the picture.
  for (const TPoint k : {ring, bar})
    box = Union(box, sBox{{{X + k.x, Y + k.y, knob.Width(), knob.Height()}}});
  if (!ClipToContext(box, dcSize)) return false;
  TMTC pixels;
  // A failed allocation or read-back gives false.
  if (!pixels.Resize(box.w, box.h) || !DC.readPixels(box, *pixels.TCDS())) return false;
  // The picture goes first, then the ring knob, then the bar knob, each composited over what came
  // before.
  CompositeInto(pixels, box, FImage, X, Y);
  CompositeInto(pixels, box, knob, X + ring.x, Y + ring.y);
  CompositeInto(pixels, box, knob, X + bar.x, Y + bar.y);
  return DC.stretchImage(box, *pixels.TCDS()) > 0;
}
