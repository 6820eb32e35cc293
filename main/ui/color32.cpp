#include "main/ui/color32.h"

#include <algorithm>
#include <cmath>

uint8_t PercentToAlphaByte(double APercent) {
  // Below 0 truncating and flooring differ, but both end below 0 and are
  // held to 0.
  const double v = std::trunc(APercent * 255.0 / 100.0 + 0.5);
  if (!(v > 0)) return 0;
  return v >= 255 ? uint8_t(255) : uint8_t(v);
}

float AlphaByteToPercent(int32_t AByte) {
  return float(AByte) * 100.0f / 255.0f;
}

uint8_t BlendKeep(uint8_t BG, uint8_t /*FG*/, float /*A*/) {
  return BG;
}

uint8_t BlendCopy(uint8_t /*BG*/, uint8_t FG, float /*A*/) {
  return FG;
}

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

uint8_t BlendMultiply(uint8_t BG, uint8_t FG, float A) {
  // BG * FG / 255 by the program-wide multiply-shift.
  const uint32_t product = (uint32_t(BG) * uint32_t(FG) * 32897u) >> 23;
  return LerpByteSingle(BG, uint8_t(product), A);
}

TColor32 LerpColor32(TColor32 C0, TColor32 C1, float T) {
  return TColor32{LerpByteSingle(C0.b, C1.b, T), LerpByteSingle(C0.g, C1.g, T),
                  LerpByteSingle(C0.r, C1.r, T), LerpByteSingle(C0.a, C1.a, T)};
}

namespace {

constexpr float kPiOver3 = float(M_PI / 3.0);
// Steps of the 1536-step hue circle per radian.
constexpr float kHueStepsPerRadian = float(1536.0 / (2.0 * M_PI));

// trunc(H * 1536 / 2pi) taken modulo 1536 into 0..1535. fmod is exact, so
// reducing first gives the same step as truncating the whole product, and
// keeps hues of any size (and NaN, read as 0) defined.
int32_t HueStep(float H) {
  const float t = std::fmod(H * kHueStepsPerRadian, 1536.0f);
  if (!(t == t)) return 0;
  int32_t k = int32_t(t);
  if (k < 0) k += 1536;
  return k;
}

int32_t WrapStep(int32_t k) {
  k %= 1536;
  return k < 0 ? k + 1536 : k;
}

float Clamp01(float v) {
  if (!(v >= 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

uint8_t ClampByte(int32_t v) {
  return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// trunc(v * 255 + 0.5), clamped into the byte.
uint8_t UnitToByte(float v) {
  const float t = v * 255.0f + 0.5f;
  if (!(t >= 0.0f)) return 0;
  if (t >= 255.0f) return 255;
  return uint8_t(int32_t(t));
}

// The hue angle of an RGB triple whose maximum mx is above its minimum by d.
float HueOf(float R, float G, float B, float mx, float d) {
  float h;
  if (mx == R) {
    h = G - B;
  } else if (mx == G) {
    h = (B - R) + 2.0f * d;
  } else {
    h = (R - G) - 2.0f * d;
  }
  return h * kPiOver3 / d;
}

// The lightness model's channel at a hue step: rising over the first sector,
// full for two, falling over the fourth, at the floor m1 for the rest.
float HueChannel(float m1, float m2, int32_t k) {
  const int32_t step = WrapStep(k);
  float v;
  if (step < 256) {
    v = m1 + (m2 - m1) * float(step) / 256.0f;
  } else if (step < 768) {
    v = m2;
  } else if (step < 1024) {
    v = m1 + (m2 - m1) * (4.0f - float(step) / 256.0f);
  } else {
    v = m1;
  }
  return Clamp01(v);
}

void HSLBounds(float S, float L, float& m1, float& m2) {
  m2 = L <= 0.5f ? L * (1.0f + S) : L + S * (1.0f - L);
  m1 = 2.0f * L - m2;
}

}  // namespace

void RGBToHSVSingle(float R, float G, float B, float& H, float& S, float& V) {
  if (R == G && G == B) {
    H = 0.0f;
    S = 0.0f;
    V = B;
    return;
  }
  V = std::max({R, G, B});
  const float d = V - std::min({R, G, B});
  S = d / V;
  H = HueOf(R, G, B, V, d);
}

void RGBToHSLSingle(float R, float G, float B, float& H, float& S, float& L) {
  const float mx = std::max({R, G, B});
  const float mn = std::min({R, G, B});
  if (mx <= 0.0f) {
    H = S = L = 0.0f;
    return;
  }
  if (mn >= 1.0f) {
    H = 0.0f;
    S = 0.0f;
    L = 1.0f;
    return;
  }
  L = (mx + mn) / 2.0f;
  const float d = mx - mn;
  S = L <= 0.5f ? d / (mx + mn) : d / (2.0f - (mx + mn));
  H = d < 0.0001f ? 0.0f : HueOf(R, G, B, mx, d);
}

void HSVToRGBSingle(float H, float S, float V, float& R, float& G, float& B) {
  V = Clamp01(V);
  S = Clamp01(S);
  R = G = B = V;
  if (!(S > 0.0f)) return;
  const float c = S * V;
  const int32_t k = HueStep(H);
  if (k < 256) {
    G += float(k - 255) * c / 255.0f;
    B -= c;
  } else if (k < 512) {
    R -= float(k - 256) * c / 255.0f;
    B -= c;
  } else if (k < 768) {
    R -= c;
    B += float(k - 767) * c / 255.0f;
  } else if (k < 1024) {
    R -= c;
    G -= float(k - 768) * c / 255.0f;
  } else if (k < 1280) {
    R += float(k - 1279) * c / 255.0f;
    G -= c;
  } else {
    G -= c;
    B -= float(k - 1280) * c / 255.0f;
  }
}

void HSVToRGBBytes(float H, float S, float V, uint8_t& R, uint8_t& G, uint8_t& B) {
  V = Clamp01(V);
  S = Clamp01(S);
  const int32_t v = int32_t(V * 255.0f + 0.5f);
  int32_t r = v, g = v, b = v;
  const float c = S * V;
  const int32_t D = int32_t(c * 255.0f + 0.5f);
  const int32_t k = HueStep(H);
  // A partial step goes to the nearest whole value, halves away from zero.
  if (k < 256) {
    g += int32_t(float(k - 255) * c - 0.5f);
    b -= D;
  } else if (k < 512) {
    r -= int32_t(float(k - 256) * c + 0.5f);
    b -= D;
  } else if (k < 768) {
    r -= D;
    b += int32_t(float(k - 767) * c - 0.5f);
  } else if (k < 1024) {
    r -= D;
    g -= int32_t(float(k - 768) * c + 0.5f);
  } else if (k < 1280) {
    r += int32_t(float(k - 1279) * c - 0.5f);
    g -= D;
  } else {
    g -= D;
    b -= int32_t(float(k - 1280) * c + 0.5f);
  }
  R = ClampByte(r);
  G = ClampByte(g);
  B = ClampByte(b);
}

void HSLToRGBSingle(float H, float S, float L, float& R, float& G, float& B) {
  R = G = B = L;
  if (!(S > 0.0f)) return;
  float m1, m2;
  HSLBounds(S, L, m1, m2);
  const int32_t k = HueStep(H);
  R = HueChannel(m1, m2, k + 512);
  G = HueChannel(m1, m2, k);
  B = HueChannel(m1, m2, k - 512);
}

void SingleToRGBBytes(float H, float S, float L, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = G = B = UnitToByte(L);
  if (!(S > 0.0f)) return;
  float m1, m2;
  HSLBounds(S, L, m1, m2);
  const int32_t k = HueStep(H);
  R = UnitToByte(HueChannel(m1, m2, k + 512));
  G = UnitToByte(HueChannel(m1, m2, k));
  B = UnitToByte(HueChannel(m1, m2, k - 512));
}
