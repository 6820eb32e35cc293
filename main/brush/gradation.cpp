#include "main/brush/gradation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "main/raster/fixedPoint.h"
#include "main/raster/numeric.h"
#include "main/raster/numericSafe.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"
#include "main/system/leBytes.h"

namespace {

// round(num / den) with halves to even, exactly, for den > 0. Every "round" of
// a ratio of integers below means this; it is the value an extended-precision
// division followed by rounding gives for all valid stops, without depending on
// how the division is evaluated.
int64_t RoundDivHalfEven(int64_t num, int64_t den) {
  int64_t q = num / den;
  int64_t r = num % den;
  if (r < 0) {  // floor division
    q -= 1;
    r += den;
  }
  const int64_t twice = 2 * r;
  if (twice > den || (twice == den && (q & 1) != 0)) q += 1;
  return q;
}

// The fraction of a turn as the stops see it: x minus its integer part
// (truncated toward zero).
Single Frac(Single x) {
  return x - std::trunc(x);
}

std::atomic<uint32_t> gGradObjIdCounter{0};

int32_t NewGradObjID() {
  return int32_t(gGradObjIdCounter.fetch_add(1, std::memory_order_relaxed) + 1);
}

// ---- The per-pixel steps of CGradation. All in single precision.

// A gradation whose end point is its start point has no length: every point
// lies at its start (t = 0), so it shows its first stop.
Single CalcLinear(const CGradation& g, Single dx, Single dy) {
  const Single r2 = g.getR2();
  if (r2 == 0.0f) return 0.0f;
  const sFPos& fv = g.getFV();
  const Single along = fv.x * dx + fv.y * dy;
  return along / r2;
}

Single CalcRot(const CGradation& g, Single dx, Single dy) {
  Single t = g.direction(dx, dy) - g.getAngle();
  while (t < 0.0f)
    t += 1.0f;
  while (t > 1.0f)
    t -= 1.0f;
  return t;
}

Single CalcGrade(const CGradation& g, Single dx, Single dy) {
  const sFSize& u = g.getUnitSz();
  if (u.x == 0.0f || u.y == 0.0f) return 0.0f;
  const Single a = dx / u.x;
  const Single b = dy / u.y;
  return std::sqrt(a * a + b * b);
}

Single RepRot(const CGradation& g, Single t) {
  return Frac(t / g.getRotUnit());
}

Single RepTimes(const CGradation& g, Single t) {
  if (0.0f < t && t < Single(g.getGradAttr().gradRepCnt)) return Frac(t);
  return t;
}

Single RepEndless(const CGradation&, Single t) {
  if (t >= 0.0f) return Frac(t);
  return 1.0f - Frac(-t);
}

Single MapNormal(Single t) {
  return t;
}

Single MapReturn(Single t) {
  if (0.0f < t && t <= 0.5f) return 2.0f * t;
  if (0.5f < t && t < 1.0f) return 2.0f * (1.0f - t);
  return 0.0f;
}

sBGRA ToBGRA(sRGBA c) {
  sBGRA p;
  p.B = c.B;
  p.G = c.G;
  p.R = c.R;
  p.A = c.A;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

void StoreSCRSlot(const sCRSlot& s, std::span<uint8_t, kSCRSlotSize> b) {
  b[0] = s.enable;
  b[1] = s.used;
  b[2] = s.union_;
  b[3] = s.opaque;
  le::Store32(&b[4], uint32_t(s.id));
  b[8] = s.col.R;
  b[9] = s.col.G;
  b[10] = s.col.B;
  b[11] = s.col.A;
  le::Store32(&b[12], uint32_t(s.width));
  le::Store32(&b[16], uint32_t(s.left));
  le::Store32(&b[20], uint32_t(s.rate));
}

sCRSlot LoadSCRSlot(std::span<const uint8_t, kSCRSlotSize> b) {
  sCRSlot s;
  s.enable = b[0];
  s.used = b[1];
  s.union_ = b[2];
  s.opaque = b[3];
  s.id = int32_t(le::Load32(&b[4]));
  s.col.R = b[8];
  s.col.G = b[9];
  s.col.B = b[10];
  s.col.A = b[11];
  s.width = int32_t(le::Load32(&b[12]));
  s.left = int32_t(le::Load32(&b[16]));
  s.rate = int32_t(le::Load32(&b[20]));
  return s;
}

sCRSlot FreshCRSlot(int32_t idx) {
  sCRSlot s;
  s.enable = 0;
  s.used = 0;
  s.union_ = 1;
  s.opaque = 255;
  s.id = idx;
  s.col.all = 0;
  s.col.A = kCRSlotSourceFixed;
  s.width = 0;
  s.left = 0;
  s.rate = 0;
  return s;
}

void InitGradAttr(SGradAttr& attr) {
  attr.enbAttr = false;
  attr.gradType = gtLinear;
  attr.gradMap = gmNormal;
  attr.gradRep = grTimes;
  attr.gradRepCnt = 1;
}

// ---------------------------------------------------------------------------
// CColorSlotGroup

CColorSlotGroup::CColorSlotGroup(int32_t gr) : name(u"untitled"), growNum(std::max(gr, 4)) {}

void CColorSlotGroup::reset(int32_t gr) {
  if (gr > 0) growNum = std::max(gr, 4);
  slotList.clear();
  slotMaxIdx = -1;
  widthSum = 0;
  topIdx = -1;
  endIdx = -1;
  enbNum = 0;
}

bool CColorSlotGroup::ensureSlot(int32_t idx) {
  if (idx < 0 || idx >= kCRSlotMaxNum) return false;
  if (idx < int32_t(slotList.size())) return true;
  const int64_t want = (int64_t(idx) / growNum + 1) * growNum;
  const auto count = int32_t(std::min<int64_t>(want, kCRSlotMaxNum));
  slotList.reserve(size_t(count));
  for (auto i = int32_t(slotList.size()); i < count; ++i)
    slotList.push_back(FreshCRSlot(i));
  return true;
}

bool CColorSlotGroup::setColor(int32_t idx, const sCRSlot& slot) {
  if (!ensureSlot(idx)) return false;
  slotList[size_t(idx)] = slot;
  slotMaxIdx = std::max(slotMaxIdx, idx);
  return true;
}

bool CColorSlotGroup::setColor(int32_t idx, sRGBA c, int32_t w, uint8_t a) {
  if (!ensureSlot(idx)) return false;
  sCRSlot& s = slotList[size_t(idx)];
  s.enable = 1;
  s.used = 1;
  s.col = c;
  s.width = w;
  s.opaque = a;
  s.left = 0;
  s.rate = 0;
  slotMaxIdx = std::max(slotMaxIdx, idx);
  return true;
}

bool CColorSlotGroup::setColors(sRGBA f, sRGBA b) {
  if (slotMaxIdx + 1 < 2) return false;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    sCRSlot& s = slotList[size_t(i)];
    const sRGBA* src = nullptr;
    if (s.col.A == kCRSlotSourceFore) src = &f;
    if (s.col.A == kCRSlotSourceBack) src = &b;
    if (src == nullptr) continue;
    s.col.R = src->R;
    s.col.G = src->G;
    s.col.B = src->B;
  }
  return refresh();
}

bool CColorSlotGroup::isStop(int32_t idx) const {
  if (idx < 0 || idx > slotMaxIdx) return false;
  const sCRSlot& s = slotList[size_t(idx)];
  return s.enable != 0 && s.used != 0;
}

bool CColorSlotGroup::isInStopRange(int32_t idx) const {
  return topIdx >= 0 && topIdx <= idx && idx <= endIdx && idx <= slotMaxIdx;
}

bool CColorSlotGroup::isInnerStop(int32_t idx) const {
  return topIdx >= 0 && topIdx < idx && idx < endIdx && isStop(idx);
}

int32_t CColorSlotGroup::findNext(int32_t idx) const {
  if (idx >= slotMaxIdx) return -1;
  for (int32_t i = std::max(idx + 1, 0); i <= slotMaxIdx; ++i) {
    if (isStop(i)) return i;
  }
  return -1;
}

int32_t CColorSlotGroup::findPrev(int32_t idx) const {
  if (idx <= 0) return -1;
  for (int32_t i = std::min(idx - 1, slotMaxIdx); i >= 0; --i) {
    if (isStop(i)) return i;
  }
  return -1;
}

bool CColorSlotGroup::refresh() {
  int32_t top = -1;
  int32_t end = -1;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (!isStop(i)) continue;
    if (top < 0) top = i;
    end = i;
  }
  topIdx = top;
  endIdx = end;
  if (top < 0) {
    enbNum = 0;
    widthSum = 0;
    return false;
  }
  if (top == end) {
    enbNum = 1;
    widthSum = 0x10000;
    slotList[size_t(top)].left = 0;
    slotList[size_t(top)].rate = 0x10000;
    return true;
  }

  // Summed in 64 bits: up to 2728 widths of a damaged file would wrap 32.
  int64_t sum = 0;
  int32_t count = 1;
  for (int32_t i = top; i != end; i = findNext(i)) {
    sum += slotList[size_t(i)].width;
    ++count;
  }
  enbNum = count;
  if (sum <= 0 || sum > INT32_MAX) {
    widthSum = 0;
    return false;
  }
  widthSum = int32_t(sum);

  // Negative widths only come from damaged data; the rates and positions they
  // produce are saturated instead of wrapping.
  int64_t total = 0;
  for (int32_t i = top; i != end; i = findNext(i)) {
    sCRSlot& s = slotList[size_t(i)];
    s.left = detail::SaturateToInt32(total);
    s.rate = detail::SaturateToInt32(RoundDivHalfEven(int64_t(s.width) * 0x10000, sum));
    total += s.rate;
  }
  slotList[size_t(end)].left = 0x10000;
  slotList[size_t(end)].rate = 0;
  return true;
}

std::unique_ptr<CColorSlotGroup> CColorSlotGroup::makePacked() const {
  int32_t count = 0;
  for (int32_t i = 0; i <= slotMaxIdx; ++i)
    count += isStop(i) ? 1 : 0;
  if (count == 0) return nullptr;
  auto packed = std::make_unique<CColorSlotGroup>(growNum);
  packed->name = name;
  int32_t k = 0;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (!isStop(i)) continue;
    // The stops come from a list that held them, so they fit.
    (void)packed->setColor(k++, slotList[size_t(i)]);
  }
  packed->refresh();
  return packed;
}

bool CColorSlotGroup::isRefreshed() const {
  return enbNum > 0 && InRange(topIdx, 0, slotMaxIdx) && InRange(endIdx, 0, slotMaxIdx);
}

bool CColorSlotGroup::isPacked() const {
  if (!isRefreshed()) return false;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (!isStop(i)) return false;
  }
  return true;
}

bool CColorSlotGroup::compare(const CColorSlotGroup& obj) const {
  if (!isRefreshed() || !obj.isRefreshed() || slotMaxIdx != obj.slotMaxIdx) return false;
  std::array<uint8_t, kSCRSlotSize> a{};
  std::array<uint8_t, kSCRSlotSize> b{};
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    StoreSCRSlot(slotList[size_t(i)], a);
    StoreSCRSlot(obj.slotList[size_t(i)], b);
    if (a != b) return false;
  }
  return true;
}

const sCRSlot* CColorSlotGroup::getSlot(int32_t idx) const {
  if (idx < 0 || idx > slotMaxIdx) return nullptr;
  return &slotList[size_t(idx)];
}

bool CColorSlotGroup::getSlotImage(std::vector<uint8_t>& out) const {
  out.clear();
  if (slotMaxIdx < 0) return false;
  out.resize(size_t(slotMaxIdx + 1) * kSCRSlotSize);
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    StoreSCRSlot(slotList[size_t(i)], std::span<uint8_t, kSCRSlotSize>(
                                          out.data() + size_t(i) * kSCRSlotSize, kSCRSlotSize));
  }
  return true;
}

sRGBA CColorSlotGroup::stopColor(int32_t idx) const {
  sRGBA c;
  c.all = 0;
  if (idx < 0 || idx >= int32_t(slotList.size())) return c;
  const sCRSlot& s = slotList[size_t(idx)];
  c.R = s.col.R;
  c.G = s.col.G;
  c.B = s.col.B;
  c.A = s.opaque;
  return c;
}

// Between stop i and the next stop, with t = round((n - left) / rate * 65536)
// in 0..0x10000, each of red, green, blue and opacity is
//   c_i + floor(t * (c_next - c_i) / 65536),
// the floor being an arithmetic shift by 16. A segment without length (a rate
// of 0 or less, as on the last stop, whose position 0x10000 may lie a little
// past the rounded rates before it) answers its own stop's colour, and t is
// kept within its segment, so a damaged group still gives bytes.
sRGBA CColorSlotGroup::getColor(int32_t n) const {
  const int32_t first = isInStopRange(topIdx) ? topIdx : 0;
  const int32_t last = isInStopRange(endIdx) ? endIdx : first;
  if (enbNum < 2 || n <= 0) return stopColor(first);
  if (n >= 0x10000) return stopColor(last);

  if (isInStopRange(topIdx)) {
    for (int32_t i = topIdx; i >= 0 && i <= endIdx; i = findNext(i)) {
      const sCRSlot& s = slotList[size_t(i)];
      if (int64_t(s.left) + s.rate < n) continue;
      const int32_t next = i < endIdx ? findNext(i) : -1;
      if (next < 0 || next > endIdx || s.rate <= 0) return stopColor(i);
      const int64_t t = std::clamp<int64_t>(
          RoundDivHalfEven((int64_t(n) - s.left) * 0x10000, s.rate), 0, 0x10000);
      const sRGBA c0 = stopColor(i);
      const sRGBA c1 = stopColor(next);
      const auto mix = [t](uint8_t a, uint8_t b) {
        return uint8_t(int32_t(a) + int32_t((t * (int32_t(b) - int32_t(a))) >> 16));
      };
      sRGBA c;
      c.R = mix(c0.R, c1.R);
      c.G = mix(c0.G, c1.G);
      c.B = mix(c0.B, c1.B);
      c.A = mix(c0.A, c1.A);
      return c;
    }
  }
  return stopColor(last);
}

bool CColorSlotGroup::CopyAll(CColorSlotGroup& dst) const {
  if (!isPacked()) return false;
  if (&dst == this) return true;
  // Every stop of dst goes, not only its inner ones: a source with fewer stops
  // than dst's first and last must not leave dst's last stop behind.
  dst.reset(0);
  dst.name = name;
  for (int32_t i = 0; i <= slotMaxIdx; ++i)
    (void)dst.setColor(i, slotList[size_t(i)]);
  dst.refresh();
  return true;
}

// Column x of a box w wide shows the position round(x / (w - 1) * 65536). A
// strip one column wide shows its start, the first stop.
bool CColorSlotGroup::drawPreview(TMTC& tc, sBox& box) const {
  if (!tc.isEnable() || !tc.clipping(box)) return false;
  const int64_t span = int64_t(box.w) - 1;
  for (int32_t x = 0; x < box.w; ++x) {
    const int64_t n = span == 0 ? 0 : RoundDivHalfEven(int64_t(x) * 0x10000, span);
    const sBGRA p = ToBGRA(getColor(int32_t(n)));
    for (int32_t y = 0; y < box.h; ++y)
      *tc.pixelAt(box.x + x, box.y + y) = p;
  }
  return true;
}

int32_t CColorSlotGroup::getWidth(int32_t idx) const {
  return isInStopRange(idx) ? slotList[size_t(idx)].width : 0;
}

void CColorSlotGroup::setWidth(int32_t idx, int32_t w) {
  if (isInStopRange(idx)) slotList[size_t(idx)].width = w;
}

int32_t CColorSlotGroup::getLeft(int32_t idx) const {
  return isInStopRange(idx) ? slotList[size_t(idx)].left : 0;
}

void CColorSlotGroup::setLeft(int32_t idx, int32_t fx) {
  if (isInStopRange(idx)) slotList[size_t(idx)].left = fx;
}

sRGBA CColorSlotGroup::getSlotColor(int32_t idx) const {
  if (!isInStopRange(idx)) {
    sRGBA c;
    c.all = 0;
    return c;
  }
  return stopColor(idx);
}

void CColorSlotGroup::setSlotColor(int32_t idx, sRGBA c, bool trans) {
  if (!isInStopRange(idx)) return;
  sCRSlot& s = slotList[size_t(idx)];
  s.col.R = c.R;
  s.col.G = c.G;
  s.col.B = c.B;
  s.col.A = kCRSlotSourceFixed;
  s.opaque = trans ? c.A : 255;
}

// The stop moves only between its neighbours, so no width turns negative. The
// group is refreshed every time: the rates of the stop and of the one before
// it must follow the new position even when the two widths still add up to
// what they did.
bool CColorSlotGroup::changeLeft(int32_t idx, int32_t fx) {
  if (!isInnerStop(idx)) return false;
  const int32_t prev = findPrev(idx);
  const int32_t next = findNext(idx);
  if (prev < 0 || next < 0) return false;
  const int32_t lo = slotList[size_t(prev)].left;
  const int32_t hi = std::max(lo, slotList[size_t(next)].left);
  fx = std::clamp(fx, lo, hi);
  slotList[size_t(idx)].left = fx;
  slotList[size_t(prev)].width = fx - lo;
  slotList[size_t(idx)].width = hi - fx;
  return refresh();
}

bool CColorSlotGroup::InsertSlot(int32_t idx, int32_t fx, sRGBA c, bool trans) {
  if (topIdx < 0 || idx <= topIdx || idx > endIdx || idx > slotMaxIdx) return false;
  if (!ensureSlot(slotMaxIdx + 1)) return false;
  std::copy_backward(slotList.begin() + idx, slotList.begin() + slotMaxIdx + 1,
                     slotList.begin() + slotMaxIdx + 2);
  ++slotMaxIdx;
  ++endIdx;
  sCRSlot s = FreshCRSlot(idx);
  s.enable = 1;
  s.used = 1;
  const int32_t prev = findPrev(idx);
  s.left = prev >= 0 ? slotList[size_t(prev)].left : 0;
  slotList[size_t(idx)] = s;
  setSlotColor(idx, c, trans);
  if (!changeLeft(idx, fx)) refresh();
  return true;
}

bool CColorSlotGroup::DeleteSlot(int32_t idx) {
  if (!isInnerStop(idx)) return false;
  const int32_t prev = findPrev(idx);
  const int32_t next = findNext(idx);
  if (prev < 0 || next < 0) return false;
  sCRSlot& p = slotList[size_t(prev)];
  p.width = detail::SaturateToInt32(int64_t(slotList[size_t(next)].left) - p.left);
  std::copy(slotList.begin() + idx + 1, slotList.begin() + slotMaxIdx + 1, slotList.begin() + idx);
  slotList[size_t(slotMaxIdx)] = FreshCRSlot(slotMaxIdx);
  --slotMaxIdx;
  refresh();
  return true;
}

int32_t CColorSlotGroup::getPrevIdx_Pos(int32_t fx) const {
  int32_t found = -1;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (isStop(i) && slotList[size_t(i)].left < fx) found = i;
  }
  return found;
}

int32_t CColorSlotGroup::getNextIdx_Pos(int32_t fx) const {
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (isStop(i) && slotList[size_t(i)].left >= fx) return i;
  }
  return -1;
}

int32_t CColorSlotGroup::getNearIdx_Pos(int32_t fx) const {
  int32_t found = -1;
  int64_t best = 0;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (!isStop(i)) continue;
    const int64_t d = std::abs(int64_t(slotList[size_t(i)].left) - fx);
    if (found < 0 || d < best) {
      found = i;
      best = d;
    }
  }
  return found;
}

bool CColorSlotGroup::getIdxRange(int32_t from_fx, int32_t to_fx, int32_t& from_idx,
                                  int32_t& to_idx) const {
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t i = 0; i <= slotMaxIdx; ++i) {
    if (!isStop(i)) continue;
    const int32_t left = slotList[size_t(i)].left;
    if (left < from_fx || left > to_fx) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return false;
  from_idx = first;
  to_idx = last;
  return true;
}

// ---------------------------------------------------------------------------
// CGradObj

CGradObj::CGradObj() : Fid(NewGradObjID()), crsg(std::make_unique<CColorSlotGroup>(16)) {
  InitGradAttr(attr);
}

CGradObj::CGradObj(const CGradObj& src) : CGradObj() {
  copy(src);
}

CGradObj::CGradObj(sRGBA c0, sRGBA c1, const std::u16string& name) : CGradObj() {
  // Slots 0 and 1 are always within the list's limit.
  (void)crsg->setColor(0, c0, 0x10000, 255);
  (void)crsg->setColor(1, c1, 0x10000, 255);
  crsg->refresh();
  crsg->setName(name);
}

void CGradObj::setDefaultName(int32_t idx) {
  std::u16string t = u"untitled";
  for (const char ch : std::to_string(idx))
    t.push_back(char16_t(ch));
  crsg->setName(t);
}

void CGradObj::copyGradAttr(const SGradAttr& a) {
  attr = a;
  if (attr.gradRepCnt <= 0) attr.gradRepCnt = 1;
}

bool CGradObj::copy(const CGradObj& src) {
  copyGradAttr(src.attr);
  return src.crsg->CopyAll(*crsg);
}

int32_t CGradObj::setNewID() {
  const int32_t old = Fid;
  Fid = NewGradObjID();
  return old;
}

bool CGradObj::switchEnbGradAttr(bool sw) {
  const bool old = attr.enbAttr;
  attr.enbAttr = sw;
  return old;
}

// ---------------------------------------------------------------------------
// CGradation

CGradation::CGradation(const CColorSlotGroup* crsg)
    : CGradation(TPoint{0, 0}, TPoint{100 << 16, 0}, crsg) {}

CGradation::CGradation(const TPoint& p0, const TPoint& p1, const CColorSlotGroup* crsg) {
  InitGradAttr(gradAttr);
  init(gtLinear, p0, p1, crsg);
}

bool CGradation::init(eGradType gt, const CColorSlotGroup* crsg) {
  setGradGroup(crsg);
  setPos(TPoint{fxpos0.x, fxpos0.y}, TPoint{fxpos1.x, fxpos1.y});
  return setGradType(gt, gmNormal, grTimes, 1);
}

bool CGradation::init(eGradType gt, const TPoint& p0, const TPoint& p1,
                      const CColorSlotGroup* crsg) {
  setGradGroup(crsg);
  setPos(p0, p1);
  return setGradType(gt, gmNormal, grTimes, 1);
}

bool CGradation::setGradType(eGradType gt, eGradMap gm, eGradRep gr, int32_t rep) {
  if (gt > gtGrade || gm > gmReturn || gr > grEndless || rep <= 0) return false;
  gradAttr.gradType = gt;
  gradAttr.gradMap = gm;
  gradAttr.gradRep = gr;
  gradAttr.gradRepCnt = rep;
  rotUnit = 1.0f / Single(rep);
  static constexpr TCalcStep kCalc[] = {CalcLinear, CalcRot, CalcGrade};
  calcStep = kCalc[gt];
  mapStep = gm == gmReturn ? MapReturn : MapNormal;
  if (gt == gtRot) {
    repStep = RepRot;
  } else {
    repStep = gr == grEndless ? RepEndless : RepTimes;
  }
  return true;
}

void CGradation::setPos(const TPoint& p0, const TPoint& p1) {
  fxpos0 = {p0.x, p0.y};
  fxpos1 = {p1.x, p1.y};
  fpos0 = PointToFPosScaled(fxpos0);
  fpos1 = PointToFPosScaled(fxpos1);
  V = {detail::WrapSub(p1.x, p0.x), detail::WrapSub(p1.y, p0.y)};
  FV = PointToFPosScaled(V);
  R2 = FV.x * FV.x + FV.y * FV.y;
  // The direction reads the size the previous position left (see direction).
  angle = direction(FV.x, FV.y);
  if (gradAttr.gradType == gtGrade) {
    unitSz.x = FV.x != 0.0f ? FV.x : FV.y;
    unitSz.y = FV.y != 0.0f ? FV.y : FV.x;
  } else {
    const Single m = std::max(std::fabs(FV.x), std::fabs(FV.y));
    unitSz = {m, m};
  }
}

void CGradation::getPosFX(TPoint& p0, TPoint& p1) const {
  p0 = {fxpos0.x, fxpos0.y};
  p1 = {fxpos1.x, fxpos1.y};
}

// A fraction of a turn in 0..1. The arctangent and its division by a full turn
// are evaluated in double and stored as a single; the turn is added to the
// single. Straight up and down are a quarter and three quarters, exchanged
// while the radial size's y is negative.
Single CGradation::direction(Single dx, Single dy) const {
  if (dx != 0.0f) {
    auto a = Single(std::atan2(double(dy), double(dx)) / (2.0 * std::numbers::pi));
    if (a < 0.0f) a += 1.0f;
    return a;
  }
  const bool down = dy >= 0.0f;
  if (unitSz.y < 0.0f) return down ? 0.75f : 0.25f;
  return down ? 0.25f : 0.75f;
}

sRGBA CGradation::colorAt(Single dx, Single dy) const {
  Single t = calcStep(*this, dx, dy);
  t = repStep(*this, t);
  t = mapStep(t);
  if (crsGroup == nullptr) {
    sRGBA c;
    c.all = 0;
    return c;
  }
  // Saturating; a NaN (only from infinite offsets) gives position 0.
  return crsGroup->getColor(RoundFloat(t * 65536.0f));
}

sRGBA CGradation::getColor(const TPoint& pos) const {
  return colorAt(Single(pos.x) - fpos0.x, Single(pos.y) - fpos0.y);
}

sRGBA CGradation::getColor(const sFPos& pos) const {
  return colorAt(pos.x - fpos0.x, pos.y - fpos0.y);
}

bool CGradation::drawGradation(TMTC& tc, sBox& box) const {
  if (!tc.isEnable() || !tc.clipping(box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const Single dy = Single(y) - fpos0.y;
    psBGRA row = tc.pixelAt(box.x, y);
    for (int32_t x = 0; x < box.w; ++x)
      row[x] = ToBGRA(colorAt(Single(box.x + x) - fpos0.x, dy));
  }
  return true;
}

// ---------------------------------------------------------------------------

// The preview shows a handful of repetitions across the image: ten for an
// endless gradation, otherwise the count, at most ten except around a point.
// Positions are 16.16: (w - 1) / repetition is (w - 1) * 65536 div repetition.
bool DrawGradation(TMTC& image, const CGradObj& obj, const SGradAttr& attr) {
  if (attr.gradType > gtGrade || attr.gradMap > gmReturn || attr.gradRep > grEndless ||
      attr.gradRepCnt <= 0) {
    return false;
  }
  if (!image.isEnable()) return false;
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return false;

  int32_t rep = attr.gradRepCnt;
  if (attr.gradRep == grEndless) {
    rep = 10;
  } else if (attr.gradType != gtRot && rep > 9) {
    rep = 10;
  }
  const int64_t right = int64_t(w - 1) << 16;
  const int64_t cx = int64_t(w - 1) << 15;
  const int64_t cy = int64_t(h - 1) << 15;
  TPoint p0{0, 0};
  TPoint p1{0, 0};
  switch (attr.gradType) {
    case gtLinear:
      p1 = {int32_t(right / rep), 0};
      break;
    case gtRot:
      p0 = {int32_t(cx), int32_t(cy)};
      p1 = {int32_t(right), int32_t(cy)};
      break;
    default:
      p0 = {int32_t(cx), int32_t(cy)};
      p1 = {int32_t(cx + std::max(cx, cy) / rep), int32_t(cy)};
      break;
  }
  CGradation grad(p0, p1, obj.crsg.get());
  if (!grad.setGradType(attr.gradType, attr.gradMap, attr.gradRep, attr.gradRepCnt)) return false;
  sBox box{0, 0, w, h};
  return grad.drawGradation(image, box);
}
