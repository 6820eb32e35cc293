// The pen tips of the version-4 renderer: the density profile (CGradeMapObj)
// and the tip shape (CPenShape) that turns a round, elliptic or image tip into
// a coverage map around the dab centre.
//
// Lengths are 16.16 fixed point (0x10000 is one pixel); densities are 16.16
// values 0..255.0 (0xFF0000). A map cell holds density times the share of the
// pixel the tip covers. Static maps are built once per size, shape and angle
// and read by nearest cell; position-exact maps are rebuilt for the exact
// sub-pixel position of every dab.
#pragma once

#include <cstdint>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CPenShapeObj;
class TMTC;

// The density curve of a profile at the normalised distance x (0 centre, 1
// rim), single precision; the low seven bits of type select it, unknown types
// are linear.
[[nodiscard]] Single GradeCurve4(uint8_t type, Single x);

class CGradeMapObj {
 public:
  // max entries (at least 2), built from GMAP_LINEAR with both rates 0.
  explicit CGradeMapObj(int32_t max = 2048);

  // Reallocates both tables and rebuilds; false (and enable unchanged) when
  // they cannot be allocated.
  bool start(int32_t max);
  // Copies and rebuilds when a value differs; true then.
  bool setParam(const SGradeMapParam& prm);
  [[nodiscard]] const SGradeMapParam& getParam() const { return mapParam; }
  // Entry i = trunc((L * (1 - add) + add) * 65536 * 255) with L the curve at
  // the distance past the flat core, i / max index; sqMapAry the same with the
  // curve at the square root of that distance.
  void buildMap();

  [[nodiscard]] const int32_t* getMapTable() const { return mapAry.data(); }
  [[nodiscard]] const int32_t* getSqMapTable() const { return sqMapAry.data(); }
  [[nodiscard]] int32_t getMaxIdx() const { return mapMaxIdx; }
  [[nodiscard]] bool isEnable() const { return enable; }

  // The profile as vertical lines rising from the bottom row of box (the
  // whole image when box is nullptr), mirrored about the middle.
  void makeImage(TMTC& tc, const sBox* box, Cardinal col) const;

 private:
  bool enable = false;
  std::vector<int32_t> mapAry;
  std::vector<int32_t> sqMapAry;
  SGradeMapParam mapParam{GMAP_LINEAR, 0, 0};
  int32_t mapMaxIdx = 0;
};

// The rotated ellipse AA x^2 + BB x y + CC y^2 = DD of an elliptic tip.
struct SEllipseParam {
  Single a, b, rad, sn, cn;
  Single AA, BB, CC, DD, det;
  Single w, h;  // half width and half height of the bounding box
  Single IR, Flat, IFlat;
};

// The coverage (0..1) of an axis-aligned pixel square of half sizes (hw, hh)
// centred at (dx, dy) by the circle of radius r around the origin, the rim
// replaced by its tangent nearest the square. All in pixels.
[[nodiscard]] double CircleSquareCoverage(double dx, double dy, double hw, double hh, double r);

// The quantised tip radius (16.16): multiples of 0.5 pixel from 10 pixels,
// 0.25 from 3, else 0.125; 0 (and below) gives 0.0625. -1 above 512 pixels.
[[nodiscard]] int32_t QuantizePenRadius4(int32_t r);

// The supersampling factor for a map whose larger side is m pixels.
[[nodiscard]] int32_t CalcPenShapeRate4(int32_t m);

class CPenShape {
 public:
  // Radius and grade maps on, area map off, round, factor 1, then buildRound
  // with the smallest radius. map must outlive the shape.
  explicit CPenShape(const CGradeMapObj& map);

  // Each sets its switch; a change clears enable (the next build recomputes)
  // and returns true.
  bool switchAreaMap(bool sw);
  bool switchRadiusMap(bool sw);
  bool switchGradeMap(bool sw);
  // Recombines dataAry from the distance and coverage maps.
  void updateGradeMap();

  // Static tips. False (maps unchanged) above the radius limit or when the
  // maps cannot be allocated.
  bool buildRound(int32_t r);
  // flt percent (1..100; damaged values are brought into that range), deg
  // whole degrees.
  bool buildEllipse(int32_t r, int32_t flt, int32_t deg);
  // The nib's image at its zoom, flat rate and angle; false without an image.
  bool buildImage(CPenShapeObj* obj, bool init);

  // Position-exact tips for a dab centred at (x, y), built by rows (dirX) or
  // by columns.
  bool makeCircleMap(int32_t x, int32_t y, int32_t r, bool dirX);
  bool makeEllipseMap(int32_t x, int32_t y, int32_t r, int32_t flt, int32_t deg, bool dirX);

  // The dataAry cell of the pixel whose centre lies (dx, dy) (16.16) from the
  // dab centre; 0 outside the map.
  [[nodiscard]] int32_t getValueCenter(int32_t dx, int32_t dy) const;

  [[nodiscard]] bool isEnable() const { return enable; }
  [[nodiscard]] int32_t getRadius() const { return radius; }
  [[nodiscard]] const sFXSize& getSizeR() const { return szR; }
  [[nodiscard]] const sFXPos& getCenter() const { return center; }
  [[nodiscard]] int32_t getRate() const { return rate; }
  [[nodiscard]] const sSize& getImageSize() const { return isize; }
  [[nodiscard]] const sSize& getMapSize() const { return zsize; }
  [[nodiscard]] const SEllipseParam& getEllipse() const { return elps; }
  // Cells of the three maps, row by row (zsize.x per row).
  [[nodiscard]] const int32_t* shapeCells() const { return shapeAry.data(); }
  [[nodiscard]] const int32_t* areaCells() const { return areaAry.data(); }
  [[nodiscard]] const int32_t* dataCells() const { return dataAry.data(); }
  // How many static builds did work (tests of the reuse).
  [[nodiscard]] int32_t buildCount() const { return builds_; }

 private:
  // Sizes and clears the maps for the half size (hx, hy); with rotate (image
  // tips) zoomed and rotated first. Position-exact maps (exact) have one cell
  // per pixel.
  bool setupSize(int32_t hx, int32_t hy, bool rotate, bool exact = false);
  void fillEllipseParam(Single r, int32_t flt, int32_t deg);
  void combine();
  // The chord coverage of a position-exact tip: chordAt(v) gives the chord
  // [lo, hi] on the line at v across it (relative to the centre), false where
  // there is none; distAt(du, dv) the normalised distance.
  template <class Chord, class Dist>
  void fillExactMap(Single px, Single py, Single extU, Single extV, bool dirX, bool thin,
                    Chord&& chordAt, Dist&& distAt);

  bool enable = false;
  bool enbRadiusMap = true;
  bool enbAreaMap = false;
  bool enbGradeMap = true;
  int32_t radius = 0;
  int32_t flatrate = 100;
  int32_t degree = 0;
  Single radian = 0;
  int32_t fsin = 0;
  int32_t fcos = 0x10000;
  sFXSize szR{0, 0};
  sFXSize szRreq{0, 0};
  sFXPos center{0x8000, 0x8000};
  sRect penRect{};
  const CGradeMapObj* mapObj;
  CPenShapeObj* shapeObj = nullptr;
  int32_t shapeId_ = -1;
  std::vector<int32_t> shapeAry;
  std::vector<int32_t> areaAry;
  std::vector<int32_t> dataAry;
  int32_t rate = 1;
  sSize isize{0, 0};
  sSize zsize{0, 0};
  SEllipseParam elps{};
  int32_t builds_ = 0;
  // Which builder made the maps, so that one builder never reuses another's.
  uint8_t kind_ = 0;
};
