#include "main/ui/color32.h"

uint8_t BlendKeep(uint8_t BG, uint8_t /*FG*/, float /*A*/) { return BG; }

uint8_t BlendCopy(uint8_t /*BG*/, uint8_t FG, float /*A*/) { return FG; }

uint8_t LerpByteSingle(uint8_t BG, uint8_t FG, float A) {
  const float d = float(int32_t(FG) - int32_t(BG)) * A;
  // |d| <= 255 for a weight in 0..1; anything else is clamped before the
  // conversion so that it stays defined.
  int32_t step = 0;
  if (d >= 255.0f) {
    step = 255;
  } else if (d <= -255.0f) {
    step = -255;
  } else if (d == d) {
    step = int32_t(d);
  }
  const int32_t v = int32_t(BG) + step;
  return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

float ApplyMapProc(TMapProc Map, float X, float Flat, float Add) {
  if (X == 0.0f || Flat >= 1.0f || Add >= 1.0f) return 1.0f;
  float x = X;
  if (Flat != 0.0f) {
    x = (X - Flat) / (1.0f - Flat);
    if (x < 0.0f) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
  }
  float r = Map(x);
  if (Add != 0.0f) r = Add + (1.0f - Add) * r;
  if (!(r >= 0.0f)) return 0.0f;  // NaN too
  if (r > 1.0f) return 1.0f;
  return r;
}
