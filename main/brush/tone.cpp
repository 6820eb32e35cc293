/*
 * Builds halftone screen tones and the pattern objects that hold them. CToneMaker turns a
 * requested pitch and angle into an integer lattice vector (A, B) repeated over n cells, fills a
 * tile of (A + B) by max(A, B) pixels with normalised spot values, and thresholds them by percent
 * into an 8-bit tile; getTone then folds any image position into that tile. buildTone must succeed
 * before getTone or fill give anything but 0 or false. CPatObj supplies ids, offsets and tiled
 * drawing; CPat8 keeps its pattern in its own channel; CPat8Tone fills that channel from a
 * CToneMaker it either owns or borrows, and reads tone values straight from the maker.
 */
#include "main/brush/tone.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "main/raster/tmtc.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// Pitch requests this far outside 3..128 can never realise an accepted pitch:
// the lattice components are n * fa and n * fb moved by less than 0.85 each,
// so the realised pitch lies within 0.85 * sqrt(2) / n of the requested one.
constexpr Single kMinRequestPitch = 1.5f;
constexpr Single kMaxRequestPitch = 130.0f;
// Valid geometries need at most trunc(512 / (3 / sqrt(2))) - 1 = 240 trials;
// more only happen for angles whose lattice vector turns out negative.
constexpr int32_t kMaxCellTrials = 4096;

// floor for the lattice coordinates. The plain conversion of a long double to
// an integer switches the x87 rounding mode twice per call, which costs more
// than the whole rest of getTone; rounding to nearest under the default mode
// and stepping down gives the same integer.
int64_t FloorToInt64(long double v) {
  long double r = std::rint(v);
  // rint rounds half to even, so it can land above v: v = -2.5 gives r = -2, which is stepped down
  // to -3.
  if (r > v) r -= 1;
  return std::llrint(r);
}

// Distance to the nearest integer: 3.97 gives 0.03 and 4.5 gives 0.5.
long double DistToInteger(long double v) {
  return std::fabs(v - std::round(v));
}

std::atomic<int32_t> gPatternIdCounter{0};

// The first id is 1. Relaxed ordering is enough because each caller only needs a value no other
// caller gets.
int32_t NewPatternId() {
  return gPatternIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Positive remainder of a by m (m > 0).
int32_t PositiveMod(int64_t a, int32_t m) {
  // a % m keeps the sign of a: a = -3, m = 5 gives -3, which becomes 2.
  int64_t r = a % m;
  if (r < 0) r += m;
  return int32_t(r);
}

void PutGrey(TMTC& tc, int32_t x, int32_t y, uint8_t grey) {
  psBGRA p = tc.pixelAt(x, y);
  // Only blue, green and red are written; the alpha byte is left as it was.
  p->B = p->G = p->R = grey;
}

}  // namespace

// ---- Dot shapes -----------------------------------------------------------------

std::string GetTonePatternName(int32_t type) {
  static const char* const kNames[kTonePatTypeCount] = {
      "円(網)", "円(単)", "円(Cos)", "線", "線(X)", "線(Y)", "スクエア", "クロス", "ダイヤ", "菱形",
  };
  const int32_t t = type & 0x7F;
  return t < kTonePatTypeCount ? kNames[t] : "???";
}

// The spot height at cell coordinates u, v in -1..1, with the cell centre at 0, 0. tptRound gives
// 1 at the centre and -1 at a corner (u = v = 1), changing formula on the line |u| + |v| = 1.
// Unknown types take the rhomboid formula.
long double ToneSpotValue(int32_t type, long double u, long double v) {
  const long double a = std::fabs(u), b = std::fabs(v);
  switch (type) {
    case tptRound:
      if (a + b <= 1) return 1 - u * u - v * v;
      return (a - 1) * (a - 1) + (b - 1) * (b - 1) - 1;
    case tptSimpleDot:
      return 1 - u * u - v * v;
    case tptCosDot:
      return (std::cos(kPi * u) + std::cos(kPi * v)) / 2;
    case tptLine:
      return -b;
    case tptLineX:
      return u;
    case tptLineY:
      return v;
    case tptSquare:
      return -std::max(a, b);
    case tptCross:
      return -std::min(a, b);
    case tptDiamond:
      // The diamond uses three zones: a round dot up to |u| + |v| = 0.75, a linear slope up to
      // 1.23, then the same corner formula as tptRound.
      if (a + b <= 0.75L) return 1 - a * a - b * b;
      if (a + b <= 1.23L) return 1 - (b + 0.85L * a);
      return (a - 1) * (a - 1) + (b - 1) * (b - 1) - 1;
    case tptRhomboid:
    default:
      return (0.9L * a + b) / 2;
  }
}

void ToneAttrInit(SToneAttr& attr) {
  attr.pattern = 0;
  attr.dpi = 0;
  attr.line = 0;
  attr.percent = 0;
  attr.degree = 0;
  attr.band = 0;
  attr.genName = true;
  attr.name.clear();
}

// ---- CToneMaker -----------------------------------------------------------------

CToneMaker::CToneMaker(const CToneMaker& src)
    : d(src.d),
      degree(src.degree),
      radian(src.radian),
      sn(src.sn),
      cn(src.cn),
      fa(src.fa),
      fb(src.fb),
      cp(src.cp),
      U(src.U),
      A(src.A),
      B(src.B),
      n(src.n),
      k(src.k),
      trueDeg(src.trueDeg),
      patType(src.patType),
      percent(src.percent),
      band(src.band),
      limitL(src.limitL),
      limitR(src.limitR),
      range(src.range),
      tileCH(src.tileCH),
      valAry(src.valAry),
      tileW(src.tileW),
      tileH(src.tileH),
      mapTbl(src.mapTbl),
      reqPitch(src.reqPitch),
      reqDegree(src.reqDegree),
      haveGeometry(src.haveGeometry),
      haveValues(src.haveValues) {
  // A tile that could not be copied leaves the copy unbuilt rather than
  // answering from a tile it does not have.
  if (src.tileCH.isEnable() && !tileCH.isEnable()) {
    haveGeometry = haveValues = false;
    tileW = tileH = 0;
    valAry.clear();
  }
}

// Work is cached in three levels. Geometry is redone only when nothing is built yet or the pitch
// or angle differs exactly from the last accepted request. Spot values and the percent table are
// redone when the pattern changes or the geometry was rebuilt. Tile pixels are redone on every
// call. A rejection before the Resize leaves the previous tone untouched.
bool CToneMaker::buildTone(int32_t pat, Single _d, Single deg, Single per, int32_t ba) {
  // NaN percent is refused, but an infinite one is allowed, since makeTilePixels clamps it into
  // 0..100.
  if (!std::isfinite(_d) || !std::isfinite(deg) || std::isnan(per)) return false;

  if (!haveGeometry || _d != reqPitch || deg != reqDegree) {
    if (!(_d >= kMinRequestPitch && _d <= kMaxRequestPitch)) return false;
    // 1. The requested cell.
    const Single gRadian = Single((long double)deg * kPi / 180);
    const Single gSn0 = Single(std::sin((long double)gRadian));
    const Single gCn0 = Single(std::cos((long double)gRadian));
    const Single gFa0 = Single((long double)_d * gSn0);
    const Single gFb0 = Single((long double)_d * gCn0);
    // 2. The smallest number of cells whose edge components come close to
    // integers.
    int32_t limit = 0;
    // limit = trunc(512 / max component) - 1, capped at kMaxCellTrials. For fb0 = 8.5 that is 60 -
    // 1 = 59. When both components are 0 or less, limit stays 0 and n is 1.
    const long double mx = std::max(gFa0, gFb0);
    if (mx > 0) {
      const long double q = 512.0L / mx;
      limit = q >= kMaxCellTrials + 1 ? kMaxCellTrials : int32_t(q) - 1;
    }
    int32_t gN = 1;
    if (limit >= 1) {
      long double best = 0;
      gN = 0;
      // Takes the first cell count whose summed distance to integers is below 0.05. Failing that,
      // it takes the count with the smallest sum, the earliest one on ties. For fb0 = 8.5: m = 1
      // gives 0.5, and m = 2 gives 0, so n = 2.
      for (int32_t m = 1; m <= limit; ++m) {
        const long double e =
            DistToInteger(m * (long double)gFa0) + DistToInteger(m * (long double)gFb0);
        if (e < 0.05L) {
          gN = m;
          break;
        }
        if (gN == 0 || e < best) {
          best = e;
          gN = m;
        }
      }
    }
    // 3. The lattice vector.
    const int32_t gA = int32_t(std::trunc(gN * (long double)gFa0 + 0.15L));
    const int32_t gB = int32_t(std::trunc(gN * (long double)gFb0 + 0.15L));
    // 4. The realised geometry.
    const Single gU = Single(std::sqrt((long double)gA * gA + (long double)gB * gB));
    // 5. Acceptance. A negative component would give a tile of negative or
    // shrunken size that the fold of getTone cannot address.
    if (gA < 0 || gB < 0 || gU <= 0) return false;
    // The realised pitch is the vector length over the cell count. For A = 0, B = 17, n = 2 it is
    // 8.5, and the tile is 17 by 17.
    const Single gD = Single((long double)gU / gN);
    if (!(gD >= kMinPitch && gD <= kMaxPitch) || gN <= 0) return false;
    const int32_t w = gA + gB, h = std::max(gA, gB);
    if (!tileCH.Resize(w, h)) {
      haveGeometry = haveValues = false;
      tileW = tileH = 0;
      return false;
    }
    valAry.assign(size_t(w) * size_t(h), 0.0f);
    tileW = w;
    tileH = h;

    d = gD;
    degree = deg;
    radian = gRadian;
    // sn and cn come from the realised integer vector, not the requested angle, so tiles follow
    // trueDeg.
    sn = Single((long double)gA / gU);
    cn = Single((long double)gB / gU);
    fa = Single((long double)gA / gN);
    fb = Single((long double)gB / gN);
    cp = sFPos{Single(((long double)fa + fb) / 2), Single(((long double)fb - fa) / 2)};
    U = gU;
    A = gA;
    B = gB;
    n = gN;
    // (B - A) / 2 is integer division, truncated before the conversion: A = 3, B = 8 gives 2.
    // getTone relies on k holding a whole number.
    k = Single((gB - gA) / 2);
    trueDeg = Single(std::atan2((long double)gA, (long double)gB) * 180 / kPi);
    // The requested values, not the realised ones, are the cache keys, so repeating a request
    // skips the geometry.
    reqPitch = _d;
    reqDegree = deg;
    haveGeometry = true;
    haveValues = false;
  }

  if (!haveValues || pat != patType) {
    patType = pat;
    makeSpotValues();
    makePercentTable();
    haveValues = true;
  }
  makeTilePixels(per, ba);
  return true;
}

// Each tile pixel centre, lifted by k rows, is rotated into lattice coordinates in units of d. Its
// fractional parts are mapped to -1..1 and the negated spot value is stored. An out-of-range
// pattern type uses the rhomboid shape.
void CToneMaker::makeSpotValues() {
  const int32_t type = patType >= 0 && patType < kTonePatTypeCount ? patType : tptRhomboid;
  for (int32_t y = 0; y < tileH; ++y) {
    for (int32_t x = 0; x < tileW; ++x) {
      const long double p = x + 0.5L, q = y + (long double)k + 0.5L;
      const long double s1 = ((long double)cn * p - (long double)sn * q) / d;
      const long double s2 = ((long double)sn * p + (long double)cn * q) / d;
      const long double u = 2 * (s1 - std::floor(s1)) - 1;
      const long double v = 2 * (s2 - std::floor(s2)) - 1;
      valAry[size_t(y) * size_t(tileW) + size_t(x)] = Single(-ToneSpotValue(type, u, v));
    }
  }
  // Normalise to 0..1. The scan keeps the order of the original tone
  // generator (a new maximum is never also taken as the minimum), which
  // replays rely on.
  Single mx = 0, mn = 10000;
  for (const Single v : valAry) {
    if (v > mx)
      mx = v;
    else if (v < mn)
      mn = v;
  }
  // When every value is equal, the span is 0 and the whole tile becomes 0.
  const long double span = (long double)mx - mn;
  for (Single& v : valAry)
    v = span != 0 ? Single(((long double)v - mn) / span) : 0.0f;
}

// Entry i holds the tile value at sorted position count * i / 100, capped at the last position,
// and the number of tile values equal to it. With 289 values, entry 50 takes position 144. The
// second pass counts how many adjacent entries on each side hold the same value, and sums their
// runs.
void CToneMaker::makePercentTable() {
  std::vector<Single> sorted(valAry);
  std::sort(sorted.begin(), sorted.end());
  const int64_t count = int64_t(sorted.size());
  for (int32_t i = 0; i <= 100; ++i) {
    SToneMapEntry& e = mapTbl[size_t(i)];
    const int64_t idx = std::min(count * i / 100, count - 1);
    e.percent = i;
    e.value = sorted[size_t(idx)];
    const auto [lo, hi] = std::equal_range(sorted.begin(), sorted.end(), e.value);
    e.run = int32_t(hi - lo);
  }
  for (int32_t i = 0; i <= 100; ++i) {
    SToneMapEntry& e = mapTbl[size_t(i)];
    e.prevCount = e.prevRunSum = e.nextCount = e.nextRunSum = 0;
    for (int32_t j = i - 1; j >= 0 && mapTbl[size_t(j)].value == e.value; --j) {
      ++e.prevCount;
      e.prevRunSum += mapTbl[size_t(j)].run;
    }
    for (int32_t j = i + 1; j <= 100 && mapTbl[size_t(j)].value == e.value; ++j) {
      ++e.nextCount;
      e.nextRunSum += mapTbl[size_t(j)].run;
    }
  }
}

// The thresholds widen around entry trunc(percent) by at least band entries each way, or further
// while neighbours share its value, staying within 0..100. Values at or below limitL become 0,
// values at or above limitR become 255, and values between are scaled linearly. When limitL equals
// limitR, every value falls into the first two cases, so range is never divided by zero.
void CToneMaker::makeTilePixels(Single per, int32_t ba) {
  percent = std::clamp(per, 0.0f, 100.0f);
  band = ba;
  const int32_t i = int32_t(percent);
  const SToneMapEntry& e = mapTbl[size_t(i)];
  const int32_t below = std::max(e.prevCount, ba);
  const int32_t above = std::max(ba, e.nextCount);
  limitL = mapTbl[size_t(i - std::min(below, i))].value;
  limitR = mapTbl[size_t(i + std::min(above, 100 - i))].value;
  range = Single((long double)limitR - limitL);
  for (int32_t y = 0; y < tileH; ++y) {
    uint8_t* row = tileCH.seek(0, y);
    const Single* vals = &valAry[size_t(y) * size_t(tileW)];
    for (int32_t x = 0; x < tileW; ++x) {
      const Single v = vals[x];
      if (v <= limitL)
        row[x] = 0;
      else if (v >= limitR)
        row[x] = 255;
      else
        row[x] = uint8_t(std::trunc(((long double)v - limitL) * 255 / range));
    }
  }
}

// Returns 0 until a tile exists. Otherwise it returns 255 minus the tile pixel, so tile pixels at
// or below limitL read as 255.
uint8_t CToneMaker::getTone(int32_t x, int32_t y) const {
  if (tileW <= 0) return 0;
  const int64_t kInt = int64_t(k);  // an integer held as a single
  // 1. The lattice cell and the position within it.
  const long double p = x + 0.5L, q = y + 0.5L;
  // The pixel centre is projected onto the two lattice directions and divided by U to give the
  // cell indices i and j. The cell's corner is i * (B, -A) + j * (A, B).
  const int64_t i = FloorToInt64((p * cn - q * sn) / U);
  const int64_t j = FloorToInt64((p * sn + q * cn) / U);
  const int64_t cornerX = i * B + j * A;
  const int64_t cornerY = -i * A + j * B;
  int64_t a = x - cornerX;
  int64_t e = y - cornerY - kInt;
  // 2. Fold into the tile by lattice translations.
  if (e < 0) {
    if (a < B) {
      if (B < -e) {
        a += A - B;
        e += B + A;
      } else {
        a += A;
        e += B;
      }
    } else if (A < -e) {
      a += A - B;
      e += B + A;
    } else {
      a -= B;
      e += A;
    }
  } else if (a >= A && e >= B) {
    a -= A;
    e -= B;
  } else if (a < A && e >= A) {
    a += B;
    e -= A;
  }
  // 3. The tile pixel, the nearest edge pixel outside.
  const int32_t tx = int32_t(std::clamp<int64_t>(a, 0, tileW - 1));
  const int32_t ty = int32_t(std::clamp<int64_t>(e, 0, tileH - 1));
  return uint8_t(255 - *DibPixelAddr8(*tileCH.TCDS(), tx, ty));
}

// False when there is no tile. Positions are summed in unsigned arithmetic so that overflow wraps
// modulo 2^32.
bool CToneMaker::fill(TChannel& ch, int32_t dx, int32_t dy) const {
  if (!tileCH.isEnable()) return false;
  for (int32_t j = 0; j < ch.Height(); ++j) {
    uint8_t* row = ch.seek(0, j);
    for (int32_t i = 0; i < ch.Width(); ++i)
      row[i] = getTone(int32_t(uint32_t(dx) + uint32_t(i)), int32_t(uint32_t(dy) + uint32_t(j)));
  }
  return true;
}

// ---- CPatObj --------------------------------------------------------------------

CPatObj::CPatObj(int32_t x, int32_t y, int32_t f) : Fid(NewPatternId()), size{x, y}, flags(f) {}

// A copy gets a fresh id of its own; every other listed field is taken from the source.
CPatObj::CPatObj(const CPatObj& src)
    : enable(src.enable),
      Fid(NewPatternId()),
      objType(src.objType),
      ofs(src.ofs),
      size(src.size),
      zoom(src.zoom),
      flags(src.flags),
      Fname(src.Fname) {}

void CPatObj::getOfsSize(sSize& sz) const {
  sz = size;
}

void CPatObj::getZoomRange(sRange& rng) const {
  // A pattern without pixels would divide by zero; it counts as 1 pixel.
  const int32_t side = std::max(std::min(size.x, size.y), 1);
  // Example: a 50 by 40 pattern gives a minimum of 1000 / 40 = 25 and a maximum of 200.
  rng.min = 1000 / side;
  rng.max = 200;
}

void CPatObj::setName(const std::string& str) {
  Fname = str;
}

bool CPatObj::copyImage(const TChannel&) {
  return false;
}

void CPatObj::drawImage(TMTC&, const sBox&) const {}

// Walks the clipped box from its corner in steps of the pattern size, cutting the last column and
// row to what remains. A width of 250 with size.x = 100 draws widths 100, 100 and 50.
void CPatObj::drawImageRepeat(TMTC& tc, const sBox& reqBox) const {
  sBox box = reqBox;
  if (!tc.clipping(box) || size.x <= 0 || size.y <= 0) return;
  const int32_t x1 = box.x + box.w, y1 = box.y + box.h;
  for (int32_t y = box.y; y < y1; y += size.y) {
    const int32_t h = std::min(size.y, y1 - y);
    for (int32_t x = box.x; x < x1; x += size.x) {
      const int32_t w = std::min(size.x, x1 - x);
      drawImage(tc, sBox{x, y, w, h});
    }
  }
}

void CPatObj::drawPreview(TMTC& tc, const sBox& reqBox) const {
  drawImageRepeat(tc, reqBox);
}

bool CPatObj::setEnable(bool sw) {
  // The flag can only be set while imgObj is a valid image; otherwise it is forced off.
  enable = CDibCore::IsValid(imgObj) ? sw : false;
  return enable;
}

// Returns the id being replaced.
int32_t CPatObj::setNewID() {
  const int32_t old = Fid;
  Fid = NewPatternId();
  return old;
}

uint8_t* CPatObj::seekPattern(int32_t x, int32_t y) const {
  if (size.x <= 0 || size.y <= 0) return nullptr;
  // Positions wrap into the pattern with the offset added in 64 bits: x = -1 with ofs.x = 0 and
  // size.x = 100 reads column 99.
  return seek(PositiveMod(int64_t(x) + ofs.x, size.x), PositiveMod(int64_t(y) + ofs.y, size.y));
}

// Steps to the next pixel of the row; after the last column, x equals size.x and the pointer moves
// back to the row start.
void CPatObj::nextScreenTone(uint8_t*& dat, int32_t& x) const {
  ++dat;
  if (++x >= size.x) {
    dat -= x;
    x = 0;
  }
}

// ---- CPat8 ----------------------------------------------------------------------

CPat8::CPat8(int32_t x, int32_t y, int32_t f) : CPatObj(x, y, f) {
  // imgObj points at this object's own channel. If the Resize fails, size takes whatever size the
  // channel actually has.
  imgObj = &memCH;
  if (memCH.Resize(x, y)) memCH.PixelFill(0);
  size = sSize{memCH.Width(), memCH.Height()};
}

CPat8::CPat8(const CPat8& src) : CPatObj(src), Fnega(src.Fnega), memCH(src.memCH) {
  // imgObj is rebound to this copy's channel, not left on the source's. A channel that failed to
  // copy disables the pattern.
  imgObj = &memCH;
  size = sSize{memCH.Width(), memCH.Height()};
  if (!memCH.isEnable()) enable = false;
}

uint8_t* CPat8::seek(int32_t x, int32_t y) const {
  // The unsigned comparison rejects negative coordinates as well as those past the edge.
  if (uint32_t(x) >= uint32_t(memCH.Width()) || uint32_t(y) >= uint32_t(memCH.Height()))
    return nullptr;
  return memCH.seek(x, y);
}

int32_t CPat8::getValue(int32_t x, int32_t y) const {
  const uint8_t* p = seekPattern(x, y);
  if (p == nullptr) return 0;
  return Fnega ? 255 - *p : *p;
}

bool CPat8::copyImage(const TChannel& ch) {
  // Copies into the existing channel at the origin without resizing it.
  ch.Blt(memCH, 0, 0);
  return true;
}

// Draws at most one pattern-sized block, clipped to the target, each pixel as grey 255 minus the
// channel value.
void CPat8::drawImage(TMTC& tc, const sBox& reqBox) const {
  if (!memCH.isEnable() || reqBox.w <= 0 || reqBox.h <= 0) return;
  sBox src{0, 0, std::min(reqBox.w, memCH.Width()), std::min(reqBox.h, memCH.Height())};
  TPoint dpos = reqBox._pos;
  if (!ClipBlitBox(*tc.PSZ(), *memCH.PSZ(), dpos, src)) return;
  for (int32_t j = 0; j < src.h; ++j)
    for (int32_t i = 0; i < src.w; ++i)
      PutGrey(tc, dpos.x + i, dpos.y + j, uint8_t(255 - memCH.getColor(src.x + i, src.y + j)));
}

bool CPat8::copy(const CPat8& src) {
  // A self-copy is a no-op. A failed Resize leaves the pattern empty and disabled.
  if (this == &src) return true;
  if (!memCH.Resize(src.memCH.Width(), src.memCH.Height())) {
    size = sSize{0, 0};
    enable = false;
    return false;
  }
  src.memCH.Blt(memCH, 0, 0);
  size = sSize{memCH.Width(), memCH.Height()};
  objType = src.objType;
  ofs = src.ofs;
  zoom = src.zoom;
  flags = src.flags;
  Fname = src.Fname;
  Fnega = src.Fnega;
  // setEnable is called after the image is in place, so the source's flag only sticks if this
  // image is valid.
  setEnable(src.enable);
  return true;
}

bool CPat8::update(const TChannel& ch) {
  // Unlike copyImage, the channel is resized to the source's size first, and size follows it.
  if (!memCH.Resize(ch.Width(), ch.Height())) {
    size = sSize{0, 0};
    enable = false;
    return false;
  }
  ch.Blt(memCH, 0, 0);
  size = sSize{memCH.Width(), memCH.Height()};
  if (!memCH.isEnable()) enable = false;
  return true;
}

// ---- CPat8Tone ------------------------------------------------------------------

CPat8Tone::CPat8Tone() : CPat8(kImageSize, kImageSize, 0x12) {
  objType = potTone;
  ToneAttrInit(toneAttr);
}

CPat8Tone::CPat8Tone(const CPat8Tone& src) : CPat8(src), toneAttr(src.toneAttr) {
  // A maker the source owns is deep-copied; a borrowed one stays shared with the source.
  if (src.ownMaker && src.toneMaker != nullptr) {
    ownedMaker = std::make_unique<CToneMaker>(*src.toneMaker);
    toneMaker = ownedMaker.get();
    ownMaker = true;
  } else {
    toneMaker = src.toneMaker;
  }
}

// attr must not be null. A given maker is borrowed, and any owned one is released. Otherwise the
// owned maker is kept, or created when missing. The tone is built when there is no channel or mk
// is set, with pitch dpi / line. When a channel is given, its image is copied in; otherwise a
// kImageSize square is filled from the maker at the origin.
bool CPat8Tone::build(const SToneAttr* attr, CToneMaker* maker, bool mk, const TChannel* ch) {
  if (attr == nullptr) return false;
  if (maker != nullptr) {
    ownedMaker.reset();
    toneMaker = maker;
    ownMaker = false;
  } else if (!ownMaker || ownedMaker == nullptr) {
    ownedMaker = std::make_unique<CToneMaker>();
    toneMaker = ownedMaker.get();
    ownMaker = true;
  }
  if (ch == nullptr || mk) {
    if (!toneMaker->buildTone(attr->pattern, attr->dpi / attr->line, attr->degree, attr->percent,
                              attr->band))
      return false;
  }
  // attr may be this object's own toneAttr, in which case the copy is skipped.
  if (attr != &toneAttr) toneAttr = *attr;
  setEnable(true);
  if (ch != nullptr) return update(*ch);
  if (memCH.Width() != kImageSize || memCH.Height() != kImageSize) {
    if (!memCH.Resize(kImageSize, kImageSize)) {
      size = sSize{0, 0};
      enable = false;
      return false;
    }
    size = sSize{kImageSize, kImageSize};
  }
  return toneMaker->fill(memCH, 0, 0);
}

// Reads the maker directly, with the offset subtracted under wrapping arithmetic, so the result
// does not depend on the stored image or its size.
int32_t CPat8Tone::getValue(int32_t x, int32_t y) const {
  if (toneMaker == nullptr) return 0;
  const int32_t v = toneMaker->getTone(int32_t(uint32_t(x) - uint32_t(ofs.x)),
                                       int32_t(uint32_t(y) - uint32_t(ofs.y)));
  return Fnega ? 255 - v : v;
}

void CPat8Tone::getOfsSize(sSize& sz) const {
  // While enabled, the reported size is 100 by 100 whatever the image size.
  sz = enable ? sSize{100, 100} : size;
}

void CPat8Tone::getZoomRange(sRange& rng) const {
  const long double dpi = toneAttr.dpi, line = toneAttr.line;
  // A non-positive or non-finite dpi, or a negative or non-finite line, falls back to the
  // size-based range.
  if (!(dpi > 0) || !std::isfinite(dpi) || !(line >= 0) || !std::isfinite(line)) {
    CPat8::getZoomRange(rng);
    return;
  }
  auto toInt = [](long double v) {
    return int32_t(std::clamp(std::trunc(v), (long double)INT32_MIN, (long double)INT32_MAX));
  };
  rng.min = toInt(line * 3.5L * 100 / dpi);
  rng.max = toInt(line * 127.5L * 100 / dpi);
}

void CPat8Tone::setName(const std::string& str) {
  CPat8::setName(str);
  // Both the object's name and the tone attributes' name are kept equal.
  toneAttr.name = str;
}

void CPat8Tone::drawImage(TMTC& tc, const sBox& reqBox) const {
  drawImageWithOffset(tc, reqBox, 0, 0);
}

void CPat8Tone::drawImageRepeat(TMTC& tc, const sBox& reqBox) const {
  // drawImage already covers the whole box from the maker, so no block-by-block repeat is needed.
  drawImage(tc, reqBox);
}

// Unlike drawImage, reads the stored image rather than the maker, repeating it with modulo
// indexing.
void CPat8Tone::drawPreview(TMTC& tc, const sBox& reqBox) const {
  sBox box = reqBox;
  const int32_t pw = memCH.Width(), ph = memCH.Height();
  if (!tc.clipping(box) || pw <= 0 || ph <= 0) return;
  // Copies of the tone image block by block from the box's corner, each pixel
  // copied as grey and then inverted: grey 255 - value.
  for (int32_t j = 0; j < box.h; ++j)
    for (int32_t i = 0; i < box.w; ++i)
      PutGrey(tc, box.x + i, box.y + j, uint8_t(255 - memCH.getColor(i % pw, j % ph)));
}

void CPat8Tone::drawImageWithOffset(TMTC& tc, const sBox& reqBox, int32_t dx, int32_t dy) const {
  // Draws nothing while disabled or without a maker. Each clipped pixel gets grey 255 - getTone at
  // its position shifted by dx, dy.
  if (!enable || toneMaker == nullptr) return;
  sBox box = reqBox;
  if (!tc.clipping(box)) return;
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    for (int32_t x = box.x; x < box.x + box.w; ++x)
      PutGrey(tc, x, y,
              uint8_t(255 - toneMaker->getTone(int32_t(uint32_t(x) + uint32_t(dx)),
                                               int32_t(uint32_t(y) + uint32_t(dy)))));
}
