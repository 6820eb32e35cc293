// Screen tones and patterns: a repeating 8-bit coverage that screens a stroke
// or fill pixel by pixel. A pattern (CPat8) is a small 8-bit image repeated
// over the canvas; a generated tone (CPat8Tone) is a halftone screen that
// CToneMaker computes from a pitch, an angle, a dot percentage and one of ten
// dot shapes.
//
// CToneMaker works on a lattice: one screen cell is a square of pitch d turned
// by the angle; n cells make the lattice vector (A, B) with integer components,
// and the plane is tiled by copies of one (A + B) x max(A, B) tile shifted by
// the lattice. The tile holds, per pixel, 255 minus the tone, so getTone turns
// a canvas pixel into lattice coordinates, folds it into the tile and reads one
// byte.
//
// Arithmetic: the maker's fields are singles; every expression is evaluated in
// extended precision (long double) and narrowed where it is stored, so a tone
// is the same on every run and at every optimisation level.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class TMTC;

// The dot shapes of generated tones.
enum eTonePatType : int32_t {
  tptRound = 0,
  tptSimpleDot = 1,
  tptCosDot = 2,
  tptLine = 3,
  tptLineX = 4,
  tptLineY = 5,
  tptSquare = 6,
  tptCross = 7,
  tptDiamond = 8,
  tptRhomboid = 9,
};
inline constexpr int32_t kTonePatTypeCount = 10;

// The display name of a dot shape (the low 7 bits of type); "???" for others.
[[nodiscard]] std::string GetTonePatternName(int32_t type);

// The spot value s(u, v) of a dot shape for a position (u, v) in a cell, each
// from -1 to 1; types outside 0..9 use tptRhomboid.
[[nodiscard]] long double ToneSpotValue(int32_t type, long double u, long double v);

// The attributes of a generated tone.
struct SToneAttr {
  int32_t pattern;  // eTonePatType
  Single dpi;       // resolution the tone is made for, dots per inch
  Single line;      // screen ruling, lines per inch
  Single percent;   // dot coverage, 0 to 100
  Single degree;    // screen angle in degrees
  int32_t band;     // softness, in percent steps
  bool genName;     // the name is generated from the attributes
  std::string name;
};

// Numbers zeroed, name empty, genName set.
void ToneAttrInit(SToneAttr& attr);

// One entry of the percent table: the threshold of a dot percentage.
struct SToneMapEntry {
  int32_t percent;
  Single value;        // the sorted spot value at count * percent div 100
  int32_t run;         // how many spot values equal it
  int32_t prevCount;   // consecutive entries just before with the same value
  int32_t prevRunSum;  // the sum of their runs
  int32_t nextCount;   // consecutive entries just after with the same value
  int32_t nextRunSum;
};

// The halftone generator.
class CToneMaker {
 public:
  // Pitch limits of the realised cell, in pixels.
  static constexpr Single kMinPitch = 3;
  static constexpr Single kMaxPitch = 128;

  CToneMaker() = default;
  // A deep copy: geometry, spot values, percent table and tile.
  CToneMaker(const CToneMaker& src);
  CToneMaker& operator=(const CToneMaker&) = delete;

  // Builds (or rebuilds what changed) a tone of pattern type pat, pitch _d in
  // pixels, angle deg in degrees, dot percentage per (clamped to 0..100) and
  // band. False, changing nothing, when the realised pitch falls outside 3..128
  // or the lattice vector has a negative component (angles outside 0..90 up to
  // rounding).
  [[nodiscard]] bool buildTone(int32_t pat, Single _d, Single deg, Single per, int32_t ba);
  // Whether a tone has been built.
  [[nodiscard]] bool isBuilt() const { return tileCH.isEnable(); }
  // The tone coverage at a canvas pixel: 255 over the dots, 0 elsewhere, with
  // a ramp band steps wide. 0 before a tone is built.
  [[nodiscard]] uint8_t getTone(int32_t x, int32_t y) const;
  // Every pixel (i, j) of ch becomes getTone(dx + i, dy + j). False, leaving ch
  // alone, before a tone is built.
  bool fill(TChannel& ch, int32_t dx, int32_t dy) const;

  // The tile: 255 minus the tone, (A + B) x max(A, B) pixels.
  [[nodiscard]] const TChannel& tile() const { return tileCH; }
  // The normalised spot value of tile pixel (x, y) (no bounds check).
  [[nodiscard]] Single spotValue(int32_t x, int32_t y) const {
    return valAry[size_t(y) * size_t(tileW) + size_t(x)];
  }
  [[nodiscard]] const std::array<SToneMapEntry, 101>& percentTable() const { return mapTbl; }

  // ---- Fields (read by the tone objects and the tests)
  Single d = 0;       // cell pitch in pixels (realised)
  Single degree = 0;  // requested angle
  Single radian = 0;
  Single sn = 0, cn = 0;  // sine and cosine of the realised angle
  Single fa = 0, fb = 0;  // cell edge components
  sFPos cp{0, 0};         // cell centre
  Single U = 0;           // length of the lattice vector
  int32_t A = 0, B = 0;   // the lattice vector's components
  int32_t n = 0;          // cells per lattice vector
  Single k = 0;           // row shift of the tile
  Single trueDeg = 0;     // realised angle in degrees
  int32_t patType = -1;   // the pattern type the spot values were made for
  Single percent = 0;
  int32_t band = 0;
  Single limitL = 0, limitR = 0, range = 0;  // the threshold window

 private:
  TChannel tileCH;
  std::vector<Single> valAry;  // tileW x tileH spot values, row by row
  int32_t tileW = 0, tileH = 0;
  std::array<SToneMapEntry, 101> mapTbl{};
  // The requested pitch and angle of the geometry in place (haveGeometry).
  Single reqPitch = 0, reqDegree = 0;
  bool haveGeometry = false;
  bool haveValues = false;

  void makeSpotValues();
  void makePercentTable();
  void makeTilePixels(Single per, int32_t ba);
};

// The kinds of pattern object.
enum ePatObjType : int32_t { potStd = 0, potTone = 1 };

// The base of every pattern.
class CPatObj {
 public:
  // Flag bits.
  static constexpr int32_t kColorEnable = 0x1;
  static constexpr int32_t kAlphaEnable = 0x2;

  // Create (x, y, f): size x x y, flags f; not enabled, a new identity, potStd,
  // zoom 100, no image.
  CPatObj(int32_t x, int32_t y, int32_t f);
  // Create (src): enable, kind, offset, size, zoom, flags and name of src; a new
  // identity; no image.
  explicit CPatObj(const CPatObj& src);
  CPatObj& operator=(const CPatObj&) = delete;
  virtual ~CPatObj() = default;

  // ---- Virtual operations (in slot order)
  // The address of pattern pixel (x, y); nullptr outside the image.
  [[nodiscard]] virtual uint8_t* seek(int32_t x, int32_t y) const = 0;
  // The tone value 0..255 at a canvas pixel.
  [[nodiscard]] virtual int32_t getValue(int32_t x, int32_t y) const = 0;
  virtual void getOfsSize(sSize& sz) const;
  // Minimum 1000 div the smaller side (a side below 1 counts as 1), maximum 200.
  virtual void getZoomRange(sRange& rng) const;
  virtual void setName(const std::string& str);
  virtual bool copyImage(const TChannel& ch);
  // Draws the pattern into the box of a 32-bit image (blue, green and red only).
  virtual void drawImage(TMTC& tc, const sBox& reqBox) const;
  // Covers the box (clipped to the image) with copies of the pattern, row by
  // row of pattern-high blocks, each row block by block, each through drawImage.
  virtual void drawImageRepeat(TMTC& tc, const sBox& reqBox) const;
  virtual void drawPreview(TMTC& tc, const sBox& reqBox) const;

  // Takes sw when the image is usable; without one the pattern is disabled.
  // Returns the resulting state.
  bool setEnable(bool sw);
  // Gives the pattern a new identity; returns the old one.
  int32_t setNewID();
  [[nodiscard]] bool isColorEnable() const { return (flags & kColorEnable) != 0; }
  [[nodiscard]] bool isAlphaEnable() const { return (flags & kAlphaEnable) != 0; }
  // seek at ((x + ofs.x) mod width, (y + ofs.y) mod height), remainders taken
  // positive; nullptr for a pattern without pixels.
  [[nodiscard]] uint8_t* seekPattern(int32_t x, int32_t y) const;
  // Advances a pixel address and its x by one, back to the row's start when x
  // reaches the width.
  void nextScreenTone(uint8_t*& dat, int32_t& x) const;

  [[nodiscard]] const std::string& name() const { return Fname; }
  [[nodiscard]] int32_t id() const { return Fid; }

  bool enable = false;
  int32_t Fid = 0;
  ePatObjType objType = potStd;
  TPoint ofs{0, 0};
  sSize size{0, 0};
  int32_t zoom = 100;
  int32_t flags = 0;
  std::string Fname;
  // The pattern's image (not owned here; the derived class owns it).
  CDibCore* imgObj = nullptr;
};

// A pattern held as an 8-bit image.
class CPat8 : public CPatObj {
 public:
  // Create (x, y, f): an x x y channel filled with 0.
  CPat8(int32_t x, int32_t y, int32_t f);
  // Create (src): the same size, a copy of the image and of Fnega.
  explicit CPat8(const CPat8& src);
  ~CPat8() override = default;

  [[nodiscard]] uint8_t* seek(int32_t x, int32_t y) const override;
  // The pixel at seekPattern (x, y), inverted when Fnega; 0 without pixels.
  [[nodiscard]] int32_t getValue(int32_t x, int32_t y) const override;
  // ch copied into the channel at (0, 0); true.
  bool copyImage(const TChannel& ch) override;
  // The pattern image placed at the box's position, cut to the box and the
  // image; each pixel becomes grey 255 - value.
  void drawImage(TMTC& tc, const sBox& reqBox) const override;

  // Makes this pattern a copy of src (image, size, offset, zoom, flags, name,
  // Fnega and enable), keeping its own identity. False when memory runs out.
  bool copy(const CPat8& src);
  // The channel resized to ch and ch copied; false, changing nothing, when the
  // resizing fails.
  bool update(const TChannel& ch);

  [[nodiscard]] const TChannel& channel() const { return memCH; }

  bool Fnega = false;

 protected:
  TChannel memCH;
};

// A generated tone.
class CPat8Tone : public CPat8 {
 public:
  static constexpr int32_t kImageSize = 64;

  // Create: a 64 x 64 potTone pattern with flags 0x12 and no maker.
  CPat8Tone();
  // Create (src): the attributes, image and Fnega of src; a maker of its own (a
  // copy of the source's) when the source owned one, else the source's maker,
  // shared.
  explicit CPat8Tone(const CPat8Tone& src);
  ~CPat8Tone() override = default;

  // Builds the tone: false without attributes. Uses maker (not owned) or a
  // maker of its own. Without a channel, or with mk, the maker builds the tone
  // from the attributes (pitch dpi / line); false when that fails. Then the
  // attributes are copied and the pattern enabled; with a channel the image
  // becomes ch (the tone shows it), else the 64 x 64 image is filled from the
  // maker at (0, 0).
  bool build(const SToneAttr* attr, CToneMaker* maker, bool mk, const TChannel* ch);

  // getTone (x - ofs.x, y - ofs.y), 255 minus it when Fnega; 0 without a maker.
  [[nodiscard]] int32_t getValue(int32_t x, int32_t y) const override;
  // 100 x 100 when enabled, else the size.
  void getOfsSize(sSize& sz) const override;
  // Minimum trunc(line * 3.5 * 100 / dpi), maximum trunc(line * 127.5 * 100 /
  // dpi); the pattern's range when dpi or line is not a positive number.
  void getZoomRange(sRange& rng) const override;
  // Also the attributes' name.
  void setName(const std::string& str) override;
  // drawImageWithOffset with offset 0.
  void drawImage(TMTC& tc, const sBox& reqBox) const override;
  void drawImageRepeat(TMTC& tc, const sBox& reqBox) const override;
  // The box (clipped) covered with copies of the tone image, each pixel grey
  // 255 - value.
  void drawPreview(TMTC& tc, const sBox& reqBox) const override;
  // Needs an enabled tone with a maker: pixel (x, y) of the box (clipped)
  // becomes grey 255 - getTone (x + dx, y + dy).
  void drawImageWithOffset(TMTC& tc, const sBox& reqBox, int32_t dx, int32_t dy) const;

  [[nodiscard]] const CToneMaker* maker() const { return toneMaker; }

  SToneAttr toneAttr{};

 private:
  CToneMaker* toneMaker = nullptr;
  std::unique_ptr<CToneMaker> ownedMaker;
  bool ownMaker = false;
};
