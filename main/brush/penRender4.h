// The dab renderer of the version-4 brushes (pencil to dodge). The version-4
// stroke manager hands it one dab at a time, a sample and a radius; the
// renderer builds or reuses the tip's coverage map (CPenShape with its density
// profile), multiplies it by the dab pressure and writes one value 0..255 per
// pixel through the per-pixel writers: into the flow coverage channel (pencil)
// or into the 32-bit flow image. The render mode decides what a write does:
// plain colour, watercolour that picks up the canvas, blur of the layer
// underneath, erase, the two finger rubs, and burn or dodge through the gamma
// table applied to the lightness.
//
// Geometry and values are 16.16 integers; replays depend on them.
//
// Main thread only: the writer hooks, the 32-bit mix swapped for one dab and
// the gamma table belong to the painting thread (paintSlots.h,
// strokeWriters.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/penRender5.h"  // SPenColor
#include "main/brush/penShape4.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CPenShapeObj;
class CPenTC;
class TChannel;
class TMTC;
class TStroke;

// The dab being drawn; lengths in 16.16.
struct SPenRenderParam4 {
  sFXPos pos;     // dab centre
  sFXSize sizeR;  // half width and half height, at least 0.1 pixel
  int32_t pres;   // 0..1.0
  sRect rect;     // touched pixels, clipped to the target
  TPoint ofs;     // how far clipping moved the rectangle's origin
  sBGRA color;
};

// Column sums of the blur window: blue, green, red and alpha.
struct SBlurColumnSum {
  uint32_t b, g, r, a;
};

// The warning shown when a blur window cannot be allocated.
inline constexpr const char* kBlurMemoryWarning = "メモリ不足によりぼかしの実行に失敗しました";

namespace pen4_detail {

// The dab values of one row of pixels: pixel i reads cell col0 + i * stride of
// cells (0 outside 0..cellCount - 1); with antiOff non-zero a cell below
// antiOff counts 0 and any other 255.0; q = cell * pres >> 16 (16.16); the
// value is q >> 16 when q is at least 1.0, else 0. The reference form.
void DabRowValues_scalar(const int32_t* cells, int32_t cellCount, int64_t col0, int32_t stride,
                         int32_t n, uint32_t pres, int32_t antiOff, uint8_t* out);
// The same for n cells read one after another, all inside the row, antiOff 0
// and pres at most 1.0: the product split into 32-bit halves, which the
// compiler turns into vector code. Equal to the reference for every cell
// 0..255.0.
void DabRowValues_contig(const int32_t* cells, int32_t n, uint32_t pres, uint8_t* out);

}  // namespace pen4_detail

class CPenRender {
 public:
  // A profile of 2048 entries, the nib reset with radius 10, white foreground,
  // renderVersion prVersion4; the tip's area, radius and grade switches on.
  // The stroke is borrowed and may be nullptr.
  CPenRender(TStroke* strk, bool AUseStdOnly);
  ~CPenRender();
  CPenRender(const CPenRender&) = delete;
  CPenRender& operator=(const CPenRender&) = delete;

  // ---- Set-up. Each returns true when a stored value changed.
  TStroke* setStroke(TStroke* strk);
  [[nodiscard]] TStroke* getStroke() const { return Fstroke; }
  bool changePenParam(const SPenParam& prm);
  bool changePenAttr(const SPenAttr& prm);
  bool changePenColor(const SPenColor& prm);
  // The profile rebuilds, and the tip recombines, when the parameter changed.
  bool changeGradeParam(const SGradeMapParam& prm);
  bool setPenShapeData(const SPenShapeData& data);
  // A nib with an image becomes the bitmap nib; any other nib, or nullptr,
  // clears it. With a nib given, prm, atr and map say whether its SPenParam,
  // SPenAttr and profile are copied. The nib is borrowed.
  bool setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr);
  // Render mode unless ren is 255, sub mode unless sub is negative, the render
  // type always, shape mode unless shp is 255.
  bool changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype);
  bool changeRenderMode(const SPenRenderAttr& attr);
  bool changeRenderParam(const SPenRenderAttr& attr, uint32_t f);
  bool changeRenderAttr(const SPenRenderAttr& attr, uint32_t f);
  // The stroke's drawing and background colours; false without a stroke.
  bool updatePenColor();

  [[nodiscard]] const SPenRenderAttr& getRenderAttr() const { return renderAttr; }
  [[nodiscard]] const SGradeMapParam& getGradeParam() const { return mapObj->getParam(); }
  [[nodiscard]] const SPenColor& getPenColor() const { return penColor; }
  [[nodiscard]] const SPenParam& getPenParam() const { return penParam; }
  [[nodiscard]] const SPenAttr& getPenAttr() const { return penAttr; }
  void getPenShapeData(SPenShapeData& data) const;
  [[nodiscard]] const SPenRenderParam4& getRenderParam() const { return renderParam; }
  [[nodiscard]] const CPenShape& getShapeMap() const { return *shapeMap; }
  // Builds the tip round at radius r (16.16), as the player's renderer starts.
  bool buildRoundShape(int32_t r) { return shapeMap->buildRound(r); }
  [[nodiscard]] const CGradeMapObj& getMapObj() const { return *mapObj; }

  // ---- Queries of the stroke manager
  [[nodiscard]] bool isEnbRender1() const { return (renderAttr.renderType & 1u) != 0; }
  // A bitmap nib: its zoom saved at stroke start; else the radius in pixels
  // (at least the editors' 0.1).
  [[nodiscard]] Single getPenRadius() const;
  [[nodiscard]] Single getPenMinRadius(Single r) const;
  // A bitmap nib: spc * image radius * zoom / 100; else spc * r.
  [[nodiscard]] Single calcPenSpacing(Single r, Single spc) const;
  // A bitmap nib: the tip map's half size in whole pixels; else ceil(r).
  void calcEffectivePenSize(Single r, sSize& sz) const;
  // Position-exact maps are built by rows (true) or columns.
  bool bShapeDirX = true;

  // ---- Stroke
  // Saves the nib's zoom, runs the render mode's start step (watercolour
  // start colour, blur window, rub pen, gamma table) and stores the erase
  // colour. dst may be nullptr (no start colour, no rub pen).
  void startRender(TMTC* dst, Single x, Single y, Single p, Cardinal AEraseColor);
  // The blur window half size round(effect 1 * r / 100) and the layer image
  // it reads (borrowed).
  void setBlurParam(Single r, const CBlockVMTC* img);
  // One four-channel dab by render mode; one one-channel dab; the pencil dab.
  // Each returns whether the dab was drawn.
  bool render(TMTC& tc, const SStrokeData& locus, Single r, Cardinal col);
  bool render1(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col);
  bool renderPen1(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col);
  void endRender();

  [[nodiscard]] int32_t getBlurLen() const { return blurLen; }
  [[nodiscard]] size_t getSumCapacity() const { return sumAry.size(); }

 private:
  // Builds the tip and the dab rectangle; false when the dab draws nothing.
  bool prepareDab(const SStrokeData& locus, Single r, const sSize& target, Cardinal col);
  // Calls put (x, y, value) for every pixel of the dab with a value >= 1.
  template <class Put>
  void forEachDabPixel(Put&& put) const;
  // Calls putRow (x0, y, n, values) for every row of the dab that crosses the
  // map: values[i] for pixel x0 + i, 0 where the dab puts nothing.
  template <class PutRow>
  void forEachDabRow(PutRow&& putRow) const;
  void standard4(TMTC& tc, Cardinal colour);
  Cardinal waterColorDab(const TMTC& tc, Cardinal col);
  void pickStartColor(const TMTC& tc, Single x, Single y);
  bool blurDab(TMTC& tc);
  bool paintCarry(TMTC& tc, const CPenTC* carry, Single r);
  [[nodiscard]] bool protectsAlpha() const;

  TStroke* Fstroke = nullptr;
  std::unique_ptr<CGradeMapObj> mapObj;
  CPenShapeObj* shapeObj = nullptr;
  SPenParam penParam{};
  SPenAttr penAttr{};
  SPenColor penColor{0xFFFFFF, 0};
  std::unique_ptr<CPenShape> shapeMap;
  bool bShapeImg = false;
  int32_t shapeImgR = 0;
  SPenRenderAttr renderAttr{};
  SPenRenderParam4 renderParam{};
  std::vector<SBlurColumnSum> sumAry;
  Cardinal FEraseColor = 0;
  bool FUseStdOnly = false;
  const CBlockVMTC* refImage = nullptr;
  int32_t blurLen = 0;
};
