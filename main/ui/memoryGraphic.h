// The toolkit's off-screen drawing surface, as far as it runs without a
// window system: top-down rows of TColor32 without gaps, a clear colour that
// every resize and Clear writes over the whole surface, clipped copies of raw
// pixel arrays. Owner-drawn controls paint into one and copy it to the screen.
//
// A surface is "prepared" when it has pixels and both sides are at least 1;
// every drawing operation checks that first and answers false otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/ui/color32.h"

class TMemoryGraphic {
 public:
  // No pixels, sizes 0, clear colour Color32WhiteClear (or AColor).
  TMemoryGraphic();
  explicit TMemoryGraphic(TColor32 AColor);
  // The same, then SetSize: the new surface is filled with the clear colour.
  TMemoryGraphic(int32_t AWidth, int32_t AHeight);
  TMemoryGraphic(int32_t AWidth, int32_t AHeight, TColor32 AColor);

  // Sides below 1 become 1. The same size keeps the content and answers
  // true; any other size drops the content, takes the new sizes and clears
  // with the clear colour, answering whether the pixels could be allocated
  // (without them the surface keeps the sizes and is not prepared).
  bool SetSize(int32_t AWidth, int32_t AHeight);
  // Every pixel becomes the clear colour, alpha included.
  bool Clear();

  [[nodiscard]] bool GetPrepared() const { return !FImage.empty() && FWidth > 0 && FHeight > 0; }
  [[nodiscard]] bool GetContains(int32_t X, int32_t Y) const {
    return GetPrepared() && X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
  }
  // The address of pixel (X, Y) without any check; callers clip first.
  [[nodiscard]] PColor32 Seek(int32_t X, int32_t Y) {
    return FImage.data() + (size_t(Y) * size_t(FWidth) + size_t(X));
  }
  [[nodiscard]] const TColor32* Seek(int32_t X, int32_t Y) const {
    return FImage.data() + (size_t(Y) * size_t(FWidth) + size_t(X));
  }
  // Color32Clear when not prepared; else the pixel with X and Y clamped
  // into the surface.
  [[nodiscard]] TColor32 GetPixelClamped(int32_t X, int32_t Y) const;
  // Writes C when (X, Y) lies inside.
  void SetPixel(int32_t X, int32_t Y, TColor32 C);
  // The first pixel of row Y; nullptr outside.
  [[nodiscard]] PColor32 ScanLine(int32_t Y);

  // Copies the W x H block at (SX, SY) of a raw row-major array of SMaxW x
  // SMaxH pixels to (DX, DY) without blending. A negative destination
  // position moves the source start, a negative source position the
  // destination start; the block is then cut to both arrays. False, nothing
  // written, when nothing is left or the surface is not prepared.
  bool Copy(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Src, int32_t SX,
            int32_t SY, int32_t SMaxW, int32_t SMaxH);

  // ---- Clipping, compositing, copying out, display contexts and text ----

  // ---- Drawing primitives ----

  // NOT BUILT YET: the anti-aliased ellipses of the toolkit's drawing
  // primitives (a flat one, one with a core and a rim band of two colours, one
  // shaded by a density curve). They answer false and draw nothing.
  bool FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                   TBlendProc BlendRGB, TBlendProc BlendA);
  bool FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad, float Radian,
                   TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB, TBlendProc BlendA);
  bool GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                       TMapProc Map, float AFlat, float AAdd, TBlendProc BlendRGB,
                       TBlendProc BlendA);

  // ---- Tab images ----

  // ---- Accessors ----

  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] TColor32 Color() const { return FColor; }
  // Stores the clear colour; callers follow it with Clear.
  void SetColor(TColor32 AColor) { FColor = AColor; }
  // nullptr when there are no pixels.
  [[nodiscard]] PColor32 Image() { return FImage.empty() ? nullptr : FImage.data(); }

  // The largest surface this program makes: far beyond any control, small
  // enough that its size never overflows.
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TColor32 FColor = Color32WhiteClear;
  std::vector<TColor32> FImage;
};
