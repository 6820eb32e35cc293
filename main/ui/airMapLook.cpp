/*
 * Turns the air-map control's size and a flat/add pair into pixel places, and a pointer position
 * back into flat/add values. Every entry point is a free function of the control's width and
 * height, with no shared state. AirMapCurveRect feeds AirMapHandlePos, which feeds
 * DrawAirMapHandle. The two draw functions return false without drawing when the surface is not
 * ready, and they ignore the results of the primitives they call.
 */
#include "main/ui/airMapLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"

namespace {

// Inside the curve area's margin the marks and the handle stop this far from
// the control's edge.
constexpr int32_t kCurveInset = 7;
// The cross lines and the drag region keep this inset on each side, which is why the handle's
// lines are W - 4 and H - 4 long.
constexpr int32_t kMarkInset = 2;

// Negative input, -0 and NaN all fail V > 0 and give 0.
float Clamp01(float V) {
  // NaN cannot come out of the formulas with divisors of at least 1, but a
  // clamp that kept it would pass it on to the models.
  if (!(V > 0)) return 0;
  return std::min(V, 1.0f);
}

// Truncation toward zero that stays defined: NaN gives 0 and values past
// int32's range its ends.
int32_t TruncToInt32(float V) {
  if (std::isnan(V)) return 0;
  // 2^31 is exact in float, while INT32_MAX is not, so both ends are tested against ±2^31.
  if (V <= -2147483648.0f) return INT32_MIN;
  if (V >= 2147483648.0f) return INT32_MAX;
  return int32_t(std::trunc(V));
}

sRect RectWH(int32_t X, int32_t Y, int32_t W, int32_t H) {
  return sRect{{{X, Y, X + W, Y + H}}};
}

}  // namespace

sRect AirMapCurveRect(int32_t W, int32_t H) {
  return sRect{{{kCurveInset, kCurveInset, W - kCurveInset, H - kCurveInset}}};
}

TPoint AirMapHandlePos(int32_t W, int32_t H, float Flat, float Add) {
  const sRect c = AirMapCurveRect(W, H);
  const float cw = float(c.x1 - c.x0);
  const float ch = float(c.y1 - c.y0);
  Flat = Clamp01(Flat);
  Add = Clamp01(Add);
  // For W = 100, the curve runs from 7 to 93 (cw = 86). Flat 0 gives 43 + 7.5 = 50.5, so x = 50.
  // Flat 1 gives 93.5, so x = 93.
  const float x = cw * (Flat * 0.5f + 0.5f) + float(c.x0) + 0.5f;
  // Add 1 gives 7.5, so y = 7. Add 0 gives 93.5, so y = 93.
  const float y = (1.0f - Add) * ch + float(c.y0) + 0.5f;
  return TPoint{TruncToInt32(x), TruncToInt32(y)};
}

bool AirMapPressStartsDrag(int32_t W, int32_t H, int32_t X, int32_t Y) {
  return X >= kMarkInset && X < W - kMarkInset && Y >= kMarkInset && Y < H - kMarkInset;
}

TAirMapValues AirMapValuesAt(int32_t W, int32_t H, int32_t X, int32_t Y) {
  // For W = 100, dw = 88. X = 48 gives (96 - 8) / 88 - 1 = 0, so every X up to 48 clamps to flat
  // 0.
  const float dw = float(std::max(W - 12, 1));
  const float dh = float(std::max(H - 12, 1));
  TAirMapValues v;
  v.Flat = Clamp01((2.0f * float(X) - 8.0f) / dw - 1.0f);
  // Y = 4 gives add 1, and Y = H - 8 gives add 0.
  v.Add = Clamp01(1.0f - (float(Y) - 4.0f) / dh);
  return v;
}

TAirMapMarkColors AirMapMarkColorsFromTheme() {
  TColor32 marker = SysColor32Highlight;
  marker.a = 128;
  return TAirMapMarkColors{marker, SysColor32Highlight, SysColor32HighlightText};
}

bool DrawAirMapFrame(TMemoryGraphic& G, TColor32 Outline) {
  // A failed Clear stops before the outline is drawn.
  if (!G.Clear()) return false;
  (void)G.DrawRectangle(RectWH(0, 0, G.Width(), G.Height()), 1, Outline, LerpByteSingle, BlendKeep);
  return true;
}

bool DrawAirMapHandle(TMemoryGraphic& G, float Flat, float Add, const TAirMapMarkColors& Colors) {
  // Nothing is drawn on an unprepared surface.
  if (!G.GetPrepared()) return false;
  const int32_t w = G.Width();
  const int32_t h = G.Height();
  const TPoint p = AirMapHandlePos(w, h, Flat, Add);
  (void)G.FillRectangle(RectWH(p.x, kMarkInset, 1, h - 4), Colors.Marker, LerpByteSingle,
                        BlendKeep);
  (void)G.FillRectangle(RectWH(kMarkInset, p.y, w - 4, 1), Colors.Marker, LerpByteSingle,
                        BlendKeep);
  (void)G.FillCircle(TPoint{p.x - 2, p.y - 2}, 5, Colors.Handle, LerpByteSingle, BlendKeep);
  (void)G.FillCircle(TPoint{p.x - 1, p.y - 1}, 3, Colors.HandleText, LerpByteSingle, BlendKeep);
  return true;
}

sRect AirMapKindButtonRect(int32_t Index) {
  // The buttons are 28 wide on a 30-pixel pitch, leaving 2-pixel gaps. Index 5 ends at x = 180.
  return RectWH(2 + 30 * Index, 2, 28, 28);
}

sSize AirMapPopupClientSize(bool WithParams) {
  return WithParams ? sSize{182, 130} : sSize{152, 32};
}

TAirMapPopupLayout AirMapPopupLayout() {
  TAirMapPopupLayout l;
  l.Control = sRect{{{2, 32, 100, 128}}};
  l.FlatGlyph = sRect{{{131, 36, 147, 52}}};
  l.FlatEdit = sRect{{{151, 36, 179, 52}}};
  l.AddGlyph = sRect{{{131, 54, 147, 70}}};
  l.AddEdit = sRect{{{151, 54, 179, 70}}};
  return l;
}

bool SubPaintMenuSeparatorBefore(int32_t Index) {
  return Index == 1 || Index == 4;
}

int32_t SubPaintModeFromMenuId(int32_t Id, int32_t Current, int32_t ModeCount) {
  // Subtracting in 64 bits keeps Id values near INT32_MIN from overflowing before the range test.
  const int64_t mode = int64_t(Id) - kSubPaintMenuIdBase;
  if (mode < 0 || mode >= ModeCount || mode == Current) return -1;
  return int32_t(mode);
}
