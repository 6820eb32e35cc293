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
#include <string_view>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"

class TDisplayDC;
struct TUIFont;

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

  // Clipping of a box to the surface: a negative left or top edge moves to 0
  // and the box shrinks by as much; the width is then limited to Width - DX,
  // the height to Height - DY. True, with the clipped box in DX, DY, DW, DH
  // (or DRect), when both sides are at least 1; false, the outputs untouched,
  // when the surface is not prepared or nothing is left.
  bool CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH, int32_t SX, int32_t SY,
                    int32_t SW, int32_t SH) const;
  // The box of a rectangle by its corners (right and bottom exclusive).
  bool CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH, const sRect& ARect) const;
  bool CalcDrawRect(sRect& DRect, const sRect& SRect) const;
  // The box spanned by two points: left the smaller x, width the difference
  // of the x; the same for y.
  bool CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH, TPoint P0, TPoint P1) const;

  // Composites the W x H block at (SX, SY) of Src onto (DX, DY), clipped as
  // Copy clips, each pixel by the blend contract with the source pixel as the
  // drawn colour and full coverage: colour channels BlendRGB(pixel, source,
  // source alpha / 255), alpha BlendA(pixel alpha, source alpha, 1). False,
  // nothing written, when either surface is not prepared, a blend is missing
  // or nothing is left. Src may be this surface, also overlapping.
  bool BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H, const TMemoryGraphic& Src,
                  int32_t SX, int32_t SY, TBlendProc BlendRGB, TBlendProc BlendA);
  // The same from a raw row-major array of SMaxW x SMaxH pixels.
  bool BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Ptr, int32_t SX,
                  int32_t SY, int32_t SMaxW, int32_t SMaxH, TBlendProc BlendRGB, TBlendProc BlendA);
  // The reverse of Copy: the W x H block at (SX, SY) of the surface into a
  // raw row-major array of DMaxW x DMaxH pixels at (DX, DY), whole pixels,
  // with the same clipping.
  bool CopyTo(TColor32* Dst, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t DMaxW,
              int32_t DMaxH, int32_t SX, int32_t SY) const;

  // Shows the W x H block at (SX, SY) (cut to the surface) at (DX, DY) of DC
  // as a plain copy; the context shows it opaque, whatever the alpha. The
  // answer is whether the context took it.
  bool Draw(TDisplayDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX,
            int32_t SY) const;
  // Composites the block over what DC holds there: the context's pixels are
  // read back, blended as BlendImage blends and written again, everything
  // clipped to the context and the surface. False, the context unchanged,
  // when it cannot be read back or written or nothing is left.
  bool Draw(TDisplayDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX, int32_t SY,
            TBlendProc BlendRGB, TBlendProc BlendA) const;

  // With DT_CALCRECT in DTFormat: measures Str into ARect (its left and top
  // stay), no pixel changes. Otherwise lays Str out in ARect with the DT_
  // format and mixes the glyphs' coverage into the colour channels towards
  // AColor (its alpha unused); then every pixel of ARect inside the surface
  // becomes opaque, text or not. ARect is not changed by drawing. False when
  // the surface is not prepared, there is no text layer (headless) or the
  // layer refuses.
  bool DrawText(std::u16string_view Str, sRect& ARect, const TUIFont& AFont, TColor32 AColor,
                uint32_t DTFormat);

  // ---- Drawing primitives ----
  //
  // Every primitive clips its box to the surface first and answers false when
  // the surface is not prepared or nothing is left. For each touched pixel of
  // coverage c and drawn colour K, red, green and blue become BlendRGB(pixel,
  // K channel, c * K alpha / 255) and alpha BlendA(pixel alpha, K alpha, c),
  // unless a primitive says otherwise. Rectangles are by corners, right and
  // bottom exclusive; the integer circles' Pos is the top-left of their box.

  bool FillRectangle(const sRect& ARect, TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA);
  bool FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1, TAppearanceDirection Dir,
                     TBlendProc BlendRGB, TBlendProc BlendA);
  // C0 top-left, C1 top-right, C2 bottom-right, C3 bottom-left.
  bool FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2, TColor32 C3,
                     TBlendProc BlendRGB, TBlendProc BlendA);
  // Cells of ASize anchored at the clipped box's top-left pixel, which takes
  // ACol1; false for a cell side below 1.
  bool FillCheckBoard(const sRect& ARect, sSize ASize, TColor32 ACol1, TColor32 ACol2,
                      TBlendProc BlendRGB, TBlendProc BlendA);

  // Edges EdgeWidth thick, each leaving out the corner pixel the next one
  // draws. Nothing is drawn (the answer is still true) when the clipped box is
  // narrower or lower than EdgeWidth (2 * EdgeWidth for the forms with more
  // than one colour) or EdgeWidth is below 1.
  bool DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 AColor, TBlendProc BlendRGB,
                     TBlendProc BlendA);
  bool DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 CLeft, TColor32 CTop,
                     TColor32 CRight, TColor32 CBottom, TBlendProc BlendRGB, TBlendProc BlendA);
  // A bevel: CTopLeft for the left and top edges, CBottomRight for the others.
  bool DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 CTopLeft,
                     TColor32 CBottomRight, TBlendProc BlendRGB, TBlendProc BlendA);
  // Straight edges stopping two pixels short of each corner, rounded by three
  // pixels at colour weight 0.5 and alpha weight 1; false below 4 x 4.
  bool DrawRoundRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                          TBlendProc BlendRGB, TBlendProc BlendA);

  // Colour-model ramps; HSV picks HSVToRGBBytes, else SingleToRGBBytes (the
  // third value then read as lightness). D is the opacity 0..1: the colour's
  // alpha byte, and its colour weight (times the coverage of anti-aliased
  // edges) while the alpha weight is 1 (or the coverage). The hue turns once
  // over the box, the other quantities run 0 to 1, both backwards for
  // adRightLeft and adBottomTop. Horizontal one-way ramps answer false when
  // their row of colours cannot be allocated.
  bool FillHueRectangle(const sRect& ARect, float H, float S, float V, float D,
                        TAppearanceDirection Dir, TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillSaturationRectangle(const sRect& ARect, float H, float V, float D,
                               TAppearanceDirection Dir, TBlendProc BlendRGB, TBlendProc BlendA,
                               bool HSV);
  bool FillValueRectangle(const sRect& ARect, float H, float S, float D, TAppearanceDirection Dir,
                          TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillHueValueRectangle(const sRect& ARect, float H, float S, float D,
                             TAppearanceDirection DirH, TAppearanceDirection DirV,
                             TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillHueSaturationRectangle(const sRect& ARect, float H, float V, float D,
                                  TAppearanceDirection DirH, TAppearanceDirection DirS,
                                  TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillSaturationValueRectangle(const sRect& ARect, float H, float D, TAppearanceDirection DirS,
                                    TAppearanceDirection DirV, TBlendProc BlendRGB,
                                    TBlendProc BlendA, bool HSV);

  // The disc in the square (Pos, Diameter), or in the clipped square when
  // the box is cut; coverage c + 1 - distance, c = (side - 1) / 2.
  bool FillCircle(TPoint Pos, int32_t Diameter, TColor32 AColor, TBlendProc BlendRGB,
                  TBlendProc BlendA);
  // Coverage Radius + 1 - the distance of a pixel's position from Center.
  bool FillCircle(TPointSingle Center, float Radius, TColor32 AColor, TBlendProc BlendRGB,
                  TBlendProc BlendA);
  // A ring EdgeWidth wide; the disc when that leaves no hole.
  bool DrawCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, TColor32 AColor,
                  TBlendProc BlendRGB, TBlendProc BlendA);
  // Colour wheels: the hue is H plus the angle about the box's middle,
  // counter-clockwise with y up; saturation or value grow from the centre to
  // the rim (these two need more than one pixel each way).
  bool FillHueCircle(TPoint Pos, int32_t Diameter, float H, float S, float V, float D,
                     TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillHueSaturationCircle(TPoint Pos, int32_t Diameter, float H, float V, float D,
                               TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool FillHueValueCircle(TPoint Pos, int32_t Diameter, float H, float S, float D,
                          TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
  bool DrawHueCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, float H, float S, float V,
                     float D, TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);

  // Ellipses: the larger radius is the major semi-axis, along Radian. The
  // two-colour form draws a core of MinRad times the radii in ACol1 and the
  // rim band in ACol2, mixed between by the caller's blends; the gradient
  // forms shade the ellipse by a density curve (with flat and add) or
  // linearly from the centre.
  bool FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                   TBlendProc BlendRGB, TBlendProc BlendA);
  bool FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad, float Radian,
                   TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB, TBlendProc BlendA);
  bool GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                       TMapProc Map, float AFlat, float AAdd, TBlendProc BlendRGB,
                       TBlendProc BlendA);
  bool GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                       TBlendProc BlendRGB, TBlendProc BlendA);
  // The hexagon through the ellipse's points every 60 degrees (Radius.x along
  // Angle, in radians), drawn with DrawLine; a wider edge adds hexagons one
  // pixel further in. False for an edge below 1 or when no side was drawn.
  bool DrawEllipseGDI(TPointSingle Center, TPointSingle Radius, float Angle, int32_t EdgeWidth,
                      TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA);

  // The triangle with its base on one side of the box and its apex at the
  // middle of the opposite side, pointing in Direction, its slanted edges
  // anti-aliased. The three-colour form (more than one pixel each way) shades
  // from C0 and C1 at the base's ends (top and bottom, or left and right) to
  // C2 at the apex.
  bool FillIsoscelesTriangle(const sRect& ARect, TColor32 AColor, TAppearanceDirection Direction,
                             TBlendProc BlendRGB, TBlendProc BlendA);
  bool FillIsoscelesTriangle(const sRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2,
                             TAppearanceDirection Direction, TBlendProc BlendRGB,
                             TBlendProc BlendA);
  // In the box spanned by the points: the right angle at (P1.x, P0.y), the
  // anti-aliased slanted edge from P0 to P1.
  bool FillRightTriangle(TPoint P0, TPoint P1, TColor32 AColor, TBlendProc BlendRGB,
                         TBlendProc BlendA);

  // Anti-aliased in 16.16 fixed point: one pixel and the next across the line
  // share each step's weight, the last step a quarter of it; the weight times
  // the colour's alpha weighs colour and alpha alike. A line with nothing
  // across it is drawn when it is more than one pixel long and its row or
  // column lies on the surface.
  bool DrawLine(TPointSingle Pos0, TPointSingle Pos1, TColor32 AColor, TBlendProc BlendRGB,
                TBlendProc BlendA);
  // A line from each point to the next, stopping at the first that fails;
  // false for fewer than 2 points.
  bool DrawPolyLine(const TPointSingle* Pos, int32_t Count, TColor32 AColor, TBlendProc BlendRGB,
                    TBlendProc BlendA);

  // AColor becomes the sums of the channels / 255 under a shape with
  // fractional edges, each pixel weighted by its covered fraction; the answer
  // is the covered area (0 unprepared). The shapes: a rectangle, the half of
  // it at the given corner (cut along the diagonal that misses the corner),
  // and a quadrilateral by its corners in order.
  float GetSumColor(TColorSingle& AColor, const TRectSingle& ARect);
  float GetSumColor(TColorSingle& AColor, const TRectSingle& ARect, TSumColorDirection ADirection);
  float GetSumColor(TColorSingle& AColor, TPointSingle Pos0, TPointSingle Pos1, TPointSingle Pos2,
                    TPointSingle Pos3);

  // ---- Tab images ----

  // One tab of the toolkit's tab strips, 18 pixels high from the surface's
  // top edge. With DT_CALCRECT in DTFormat it only measures: ARect becomes
  // the tab for Str, the text's width plus 21 by 18, at (0, 0). Otherwise it
  // paints the tab whose right edge is ARect's (clipped to the surface): the
  // body between the two ends, the text (with DTFormat) from x = 11, the tab
  // ends of the appearance manager at both sides and, for an inactive tab,
  // the base line. The interface face for the Japanese character set. False
  // when a step fails: an unprepared surface, no text layer, a tab too narrow
  // for its body; a failed measurement leaves ARect as it was.
  bool DrawTabImage(std::u16string_view Str, sRect& ARect, uint32_t DTFormat, TTabState Active);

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
