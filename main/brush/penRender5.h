// The dab renderer of the version-5 brushes (pencil, eraser, watercolour and
// air brush). The version-5 stroke manager hands it one dab at a time: a sample
// (position, pressure) and a radius. The renderer works out the dab's footprint
// (an ellipse from radius, flat rate and angle, or a bitmap nib), its
// anti-aliased coverage and its density, and writes one value 0..255 per
// touched pixel through the current per-pixel writer of the target's depth:
// into an 8-bit channel (the flow coverage of the pencils) or into a 32-bit
// image. The render mode decides the colour the 32-bit writer receives: the
// stroke colour, a colour that picks up the canvas (watercolour) or the erase
// colour.
//
// Arithmetic is single precision throughout, as replays depend on it: every
// run and every optimisation level gives the same pixels.
//
// Main thread only: the writer hooks and the 32-bit mix swapped in erase mode
// belong to the painting thread (paintSlots.h, strokeWriters.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "main/brush/brushRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CGradeMapObj5;
class CPenBitmapShape5;
class CPenShapeObj;
class ICoverageMask;
class TChannel;
class TMTC;
class TStroke;

// The colours a renderer draws with, copied from its stroke.
struct SPenColor {
  Cardinal fgCol;
  Cardinal bgCol;
};

// The dab being drawn.
struct SPenRenderParam5 {
  sFPos pos;    // dab centre in image pixels
  sFSize size;  // half width and half height of the bounding box, at least 0.1
  Single pres;  // 0..1
  sRect rect;   // touched pixels, clipped to the target
  TPoint ofs;   // how far clipping moved the rectangle's origin
  sBGRA color;  // colour handed to the writer
};

// The ellipse of a dab. Row form: the points with ((x - shear*y)/A1)^2 +
// (y/A2)^2 <= 1 around the centre (A1 half the horizontal chord through the
// centre, A2 half the height, shear the horizontal shift of the chord midpoints
// per unit of y). Column form: ((y - shear*x)/A2)^2 + (x/A1)^2 <= 1 (A1 half
// the width, A2 half the vertical chord through the centre).
struct SPenEllipse5 {
  bool columns;
  Single A1;
  Single A2;
  Single shear;
};

// The ellipse of radius r for an SPenParam's flat rate and angle. The angle
// 1/10 degree is taken in whole degrees (div 10) and folded into -179..180;
// columns are used for flat ellipses within 45 degrees of the horizontal.
[[nodiscard]] SPenEllipse5 CalcPenEllipse5(Single r, int32_t flatRate, int32_t degree);

// What CalcPenEllipse5 takes from the flat rate and the angle alone: the
// ellipse of a slanted flat nib is its trigonometry's axis factors and shear
// scaled by the radius, so a renderer works them out once for a run of dabs
// with one nib and scales them per dab.
struct SPenEllipseForm5 {
  bool columns;
  bool scaled;  // A1 = unitA1 * r, A2 = unitA2 * r; otherwise axis-aligned
  bool minorAcross;  // axis-aligned: A1 the minor axis (vertical), else A2
  int32_t flatPercent;  // axis-aligned: the minor axis is flatPercent * r / 100
  Single unitA1, unitA2, shear;
};
[[nodiscard]] SPenEllipseForm5 CalcPenEllipseForm5(int32_t flatRate, int32_t degree);
// The ellipse of the form at radius r: CalcPenEllipse5(r, flatRate, degree)
// for the form's flat rate and angle.
[[nodiscard]] SPenEllipse5 ScalePenEllipseForm5(const SPenEllipseForm5& form, Single r);

// Entries of the distance table per axis: [i][j] = sqrt(i^2 + j^2) / 512.
inline constexpr int32_t kPenDistanceTableSize = 513;

namespace brush5_detail {
// The distance table every renderer reads, [i][j] at i * kPenDistanceTableSize
// + j. The large ellipse reads a column of it as a row, which holds because the
// table is symmetric.
[[nodiscard]] const Single* PenDistanceTable();
// The nearest integer, ties to even, saturated into the 32-bit range, NaN
// giving 0: detail::RoundToInt32 for a Single, without its library call.
[[nodiscard]] int32_t RoundSingleToInt32(Single v);
// detail::FloorToInt32 and detail::CeilToInt32 the same way.
[[nodiscard]] int32_t FloorSingleToInt32(Single v);
[[nodiscard]] int32_t CeilSingleToInt32(Single v);
}  // namespace brush5_detail

class CPenRender5 {
 public:
  // A linear density map, renderVersion prVersion5 and every other render
  // attribute 0. The stroke is borrowed and may be nullptr.
  CPenRender5(TStroke* stroke, bool AUseStdOnly);
  ~CPenRender5();
  CPenRender5(const CPenRender5&) = delete;
  CPenRender5& operator=(const CPenRender5&) = delete;

  // ---- Set-up. Each returns true when a stored value changed.

  // Binds another stroke (nullptr: none); returns the previous one.
  TStroke* setStroke(TStroke* stroke);
  [[nodiscard]] TStroke* getStroke() const { return FStroke; }
  // A nib with an image switches to the bitmap nib (built afresh); any other
  // nib, or nullptr, to the ellipse. With a nib given, map, prm and atr say
  // whether its grade-map parameter, SPenParam and SPenAttr are copied. The nib
  // is borrowed and must outlive its use here.
  bool setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr);
  bool changePenParam(const SPenParam& prm);
  bool changePenAttr(const SPenAttr& prm);
  // The density map rebuilds when the parameter changed.
  bool changeGradeParam(const SGradeMapParam& prm);
  // Render mode unless ren is 255, sub mode unless sub is negative, the render
  // type always, shape mode unless shp is 255.
  bool changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype);
  bool changeRenderMode(const SPenRenderAttr& attr);
  // param1 when f has bit 1, param2 for bit 2, param3 for bit 4.
  bool changeRenderParam(const SPenRenderAttr& attr, uint32_t f);
  bool changeRenderAttr(const SPenRenderAttr& attr, uint32_t f);
  // The stroke's drawing and background colours; false without a stroke.
  bool updatePenColor();

  // ---- Queries

  // Bit 0 of the render type: dabs go into the 8-bit channel (render1chPen).
  [[nodiscard]] bool isEnbRender1() const { return (FRenderAttr.renderType & 1u) != 0; }
  // A bitmap nib: the zoom saved at stroke start; else the radius in pixels.
  [[nodiscard]] Single getRadius() const;
  [[nodiscard]] Single getMinRadius() const;
  // A bitmap nib: space * (image radius * zoom) / 100; else space * r.
  [[nodiscard]] Single calcPenSpace(Single r, Single space) const;
  [[nodiscard]] Single getRenderSizeWidth() const { return FRenderParam.size.x; }
  [[nodiscard]] Single getRenderSizeHeight() const { return FRenderParam.size.y; }
  // The current dab's half size rounded up to whole pixels.
  void getRenderingSize(sSize& sz) const;

  [[nodiscard]] const SPenParam& getPenParam() const { return FPenParam; }
  [[nodiscard]] const SPenAttr& getPenAttr() const { return FPenAttr; }
  [[nodiscard]] const SPenRenderAttr& getRenderAttr() const { return FRenderAttr; }
  [[nodiscard]] ePenRenderMode getRenderMode() const { return FRenderAttr.renderMode; }
  [[nodiscard]] const SPenColor& getPenColor() const { return FPenColor; }
  [[nodiscard]] Cardinal getFgColor() const { return FPenColor.fgCol; }
  [[nodiscard]] bool isUseBitmap() const { return FUseBitmap; }
  [[nodiscard]] const SPenRenderParam5& getRenderParam() const { return FRenderParam; }
  [[nodiscard]] const CGradeMapObj5& getMapObj() const { return *FMapObj; }

  // ---- Stroke

  // Saves the nib's zoom (0 without a bitmap nib), stores the erase colour,
  // the mask (borrowed, may be nullptr) and its offset (image pixel (x, y)
  // reads mask pixel (x + AMaskOffsetX, y + AMaskOffsetY)), then initRender.
  void startRender(const TMTC* dst, Single x, Single y, Single p, const ICoverageMask* AMaskData,
                   int32_t AMaskOffsetX, int32_t AMaskOffsetY, Cardinal AEraseColor);
  // Watercolour: picks up the start colour under (x, y). Nothing in other
  // modes or without an image.
  void initRender(const TMTC* dst, Single x, Single y, Single p);
  // One dab into an 8-bit channel with value col (low byte). Returns whether
  // the dab reached the target.
  bool render1chPen(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col);
  // One dab into a 32-bit image with colour col, by render mode.
  bool render4chPen(TMTC& tc, const SStrokeData& locus, Single r, Cardinal col);
  // Puts the nib's zoom back.
  void endRender();

 private:
  // The shape of one dab: the bitmap nib's or the ellipse's, and the dab
  // rectangle. False when the dab draws nothing.
  bool prepareDab(const SStrokeData& locus, Single r, const sSize& target, Cardinal col,
                  SPenEllipse5& ellipse);
  // Writes the dab prepared by prepareDab through put (x, y, value). With rows,
  // the interior of each row of a large elliptic dab in row form goes out in row
  // writes instead: runs at one value through span (x, y, n, value), the soft
  // parts through run (x, y, n, values); each must write what the calls of put
  // would (put is not called for a value of 0).
  template <class Put, class Span, class Run>
  void drawDab(const SPenEllipse5& ellipse, const SStrokeData& locus, Single r, Single smallLimit,
               const sSize& target, bool rows, Put&& put, Span&& span, Run&& run) const;
  void selectWriters();
  // Watercolour: the dab colour for this dab (steps 1 to 5 of the mix).
  Cardinal waterColorDab(const TMTC& tc, const SStrokeData& locus, Cardinal col);
  // (255 - alpha) * base + alpha * pixel per channel, alpha reduced by mask
  // (FMaskData where it has content, else nullptr); the pixel at (x, y)
  // clamped into the image.
  void addCanvasSample(const TMTC& tc, const ICoverageMask* mask, int32_t x, int32_t y,
                       sBGRA base, sdRGBA& sum) const;

  TStroke* FStroke = nullptr;
  const ICoverageMask* FMaskData = nullptr;
  TPoint FMaskOffset{0, 0};
  SPenParam FPenParam{};
  SPenAttr FPenAttr{};
  SPenColor FPenColor{0, 0xFFFFFFFF};
  std::unique_ptr<CGradeMapObj5> FMapObj;
  CPenShapeObj* FShapeObj = nullptr;
  std::unique_ptr<CPenBitmapShape5> FBitmapShape;
  bool FUseBitmap = false;
  int32_t FBitmapZoom = 0;
  SPenRenderAttr FRenderAttr{};
  SPenRenderParam5 FRenderParam{};
  Cardinal FEraseColor = 0;
  bool FUseStdOnly = false;
  // The ellipse form of the last dab's flat rate and angle.
  SPenEllipseForm5 FEllipseForm{};
  int32_t FEllipseFlatRate = 0;
  int32_t FEllipseDegree = 0;
  bool FEllipseFormValid = false;
  // Chosen at every dab (the 8-bit and the 32-bit writer).
  void (*FSetPixel1Function)(uint8_t*, int32_t, int32_t, uint8_t, uint8_t) = nullptr;
  void (*FSetPixel4Function)(psBGRA, int32_t, int32_t, Cardinal, Cardinal) = nullptr;
};
