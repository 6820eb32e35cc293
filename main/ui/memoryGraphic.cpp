#include "main/ui/memoryGraphic.h"

#include <algorithm>
#include <new>
#include <stdexcept>

TMemoryGraphic::TMemoryGraphic() = default;

TMemoryGraphic::TMemoryGraphic(TColor32 AColor) : FColor(AColor) {}

TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight) {
  SetSize(AWidth, AHeight);
}

TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight, TColor32 AColor) : FColor(AColor) {
  SetSize(AWidth, AHeight);
}

bool TMemoryGraphic::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  if (AWidth == FWidth && AHeight == FHeight && GetPrepared()) return true;
  FImage.clear();
  FImage.shrink_to_fit();
  FWidth = AWidth;
  FHeight = AHeight;
  if (int64_t(AWidth) * AHeight > kMaxPixels) return false;
  try {
    FImage.assign(size_t(AWidth) * size_t(AHeight), FColor);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool TMemoryGraphic::Clear() {
  if (!GetPrepared()) return false;
  std::fill(FImage.begin(), FImage.end(), FColor);
  return true;
}

TColor32 TMemoryGraphic::GetPixelClamped(int32_t X, int32_t Y) const {
  if (!GetPrepared()) return Color32Clear;
  return *Seek(std::clamp(X, 0, FWidth - 1), std::clamp(Y, 0, FHeight - 1));
}

void TMemoryGraphic::SetPixel(int32_t X, int32_t Y, TColor32 C) {
  if (GetContains(X, Y)) *Seek(X, Y) = C;
}

PColor32 TMemoryGraphic::ScanLine(int32_t Y) {
  return GetContains(0, Y) ? Seek(0, Y) : nullptr;
}

bool TMemoryGraphic::Copy(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Src,
                          int32_t SX, int32_t SY, int32_t SMaxW, int32_t SMaxH) {
  if (!GetPrepared() || Src == nullptr) return false;
  // In 64 bits: the caller's positions and sizes may be anything.
  int64_t dx = DX, dy = DY, sx = SX, sy = SY, w = W, h = H;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  w = std::min({w, int64_t(FWidth) - dx, int64_t(SMaxW) - sx});
  h = std::min({h, int64_t(FHeight) - dy, int64_t(SMaxH) - sy});
  if (w <= 0 || h <= 0) return false;
  for (int64_t y = 0; y < h; ++y) {
    const TColor32* s = Src + ((sy + y) * SMaxW + sx);
    std::copy(s, s + w, Seek(int32_t(dx), int32_t(dy + y)));
  }
  return true;
}
