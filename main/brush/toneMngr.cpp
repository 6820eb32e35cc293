#include "main/brush/toneMngr.h"

#include <cmath>
#include <new>

#include "main/raster/channelDraw.h"
#include "main/raster/imkit.h"

namespace {

// The largest side of a working copy: the largest image a record may carry.
constexpr int64_t kMaxZoomedSide = 10000;

// The working copy's side at a zoom, at least one pixel: a damaged zoom of 0
// must not make an empty pattern, nor a huge one a huge copy.
int32_t ZoomedSide(int32_t side, int32_t zoom) {
  const int64_t s = int64_t(zoom) * side / 100;
  if (s < 1) return 1;
  return s > kMaxZoomedSide ? kMaxZoomedSide : int32_t(s);
}

// Restores the thread's 8-bit writer on leaving.
class CPlainChannelWriter {
 public:
  CPlainChannelWriter() : previous_(GetChannelPixelPutProc()) {
    SetChannelPixelPutProc(&ChannelPixelPutPlain);
  }
  ~CPlainChannelWriter() { SetChannelPixelPutProc(previous_); }
  CPlainChannelWriter(const CPlainChannelWriter&) = delete;
  CPlainChannelWriter& operator=(const CPlainChannelWriter&) = delete;

 private:
  fptrChannelPixelPut previous_;
};

}  // namespace

CToneMngr::CToneMngr() {
  (void)patWork.Resize(kWorkSize, kWorkSize);
}

CToneMngr::~CToneMngr() = default;

CPatObj* CToneMngr::getPattern(int32_t idx) const {
  return isValidIndex(idx) ? FItems[size_t(idx)].get() : nullptr;
}

CPat8Tone* CToneMngr::getToneObj(int32_t idx) const {
  CPatObj* p = getPattern(idx);
  return p != nullptr && p->objType == potTone ? static_cast<CPat8Tone*>(p) : nullptr;
}

int32_t CToneMngr::setCurPat(int32_t n) {
  if (FItems.empty()) {
    patIdx = -1;
    curPat = nullptr;
    releaseModifiedPattern();
    return -1;
  }
  patIdx = n < 0 ? 0 : (n >= count() ? count() - 1 : n);
  curPat = FItems[size_t(patIdx)].get();
  (void)makeModifiedPattern();
  return patIdx;
}

int32_t CToneMngr::appendPattern(std::unique_ptr<CPatObj> pat) {
  if (pat == nullptr) return -1;
  try {
    FItems.push_back(std::move(pat));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FModified = true;
  return count() - 1;
}

bool CToneMngr::deletePattern(int32_t idx) {
  if (!isValidIndex(idx)) return false;
  const bool wasCurrent = idx == patIdx;
  FItems.erase(FItems.begin() + idx);
  FModified = true;
  if (wasCurrent) {
    (void)setCurPat(idx);
  } else if (patIdx > idx) {
    // Keep the current entry current: it moved down by one place.
    --patIdx;
  }
  return true;
}

bool CToneMngr::changeName(int32_t idx, const std::string& str) {
  CPatObj* p = getPattern(idx);
  if (p == nullptr) return false;
  p->setName(str);
  if (p == curPat && modPat != nullptr) modPat->setName(str);
  FModified = true;
  return true;
}

std::unique_ptr<CPat8> CToneMngr::createPattern(Single w, Single h, Single pit, Single r) {
  if (!(w >= 1.0f && w <= Single(kWorkSize)) || !(h >= 1.0f && h <= Single(kWorkSize)) ||
      !patWork.isEnable())
    return nullptr;
  const int32_t iw = int32_t(w);
  const int32_t ih = int32_t(h);
  try {
    auto pat = std::make_unique<CPat8>(iw, ih, 2);
    if (!pat->channel().isEnable()) return nullptr;
    patWork.PixelFill(0);
    const Single ofs = pit * std::sqrt(2.0f) / 2.0f;
    patWork.drawPattern(ofs, ofs, iw, ih, pit, pit, r);
    TChannel part(iw, ih);
    if (!part.isEnable()) return nullptr;
    TPoint dpos{0, 0};
    sBox box{{{0, 0, iw, ih}}};
    if (!patWork.BltPart(part, dpos, box)) return nullptr;
    (void)pat->copyImage(part);
    pat->setEnable(true);
    return pat;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CToneMngr::appendPattern(Single w, Single h, Single pit, Single r) {
  return appendPattern(std::unique_ptr<CPatObj>(createPattern(w, h, pit, r)));
}

std::unique_ptr<CPat8> CToneMngr::createPattern(const TChannel& ch, int32_t zoom,
                                                const TPoint& ofs) {
  if (!ch.isEnable()) return nullptr;
  try {
    auto pat = std::make_unique<CPat8>(ch.Width(), ch.Height(), 2);
    if (!pat->channel().isEnable()) return nullptr;
    (void)pat->copyImage(ch);
    pat->zoom = zoom;
    pat->ofs = ofs;
    pat->setEnable(true);
    return pat;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CToneMngr::appendPattern(const TChannel& ch, int32_t zoom, const TPoint& ofs) {
  return appendPattern(std::unique_ptr<CPatObj>(createPattern(ch, zoom, ofs)));
}

std::unique_ptr<CPat8Tone> CToneMngr::createTone(const SToneAttr& attr, bool mk,
                                                 const TChannel* ch) {
  try {
    auto tone = std::make_unique<CPat8Tone>();
    if (!tone->build(&attr, nullptr, mk, ch)) return nullptr;
    tone->setName(attr.genName ? GetTonePatternName(attr.pattern) : attr.name);
    return tone;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CToneMngr::appendTone(const SToneAttr& attr, bool mk, const TChannel* ch) {
  return appendPattern(std::unique_ptr<CPatObj>(createTone(attr, mk, ch)));
}

void CToneMngr::reset() {
  patIdx = -1;
  curPat = nullptr;
  FItems.clear();
  releaseModifiedPattern();
}

void CToneMngr::createTestTones() {
  const CPlainChannelWriter plain;
  (void)appendPattern(64.0f, 64.0f, 8.0f, 2.0f);
  (void)appendPattern(64.0f, 64.0f, 16.0f, 3.0f);
}

bool CToneMngr::makeDefault() {
  createTestTones();
  if (curPat == nullptr) (void)setCurPat(0);
  FModified = false;
  return !FItems.empty();
}

// ---------------------------------------------------------------------------
// The working copy

bool CToneMngr::makeModifiedStd(const CPat8& src) {
  const TChannel& img = src.channel();
  if (!img.isEnable()) return false;
  const int32_t w = src.zoom == 100 ? img.Width() : ZoomedSide(img.Width(), src.zoom);
  const int32_t h = src.zoom == 100 ? img.Height() : ZoomedSide(img.Height(), src.zoom);
  CPat8* copy = modPat != nullptr && modPat->objType == potStd
                    ? static_cast<CPat8*>(modPat.get())
                    : nullptr;
  if (copy == nullptr || copy->size.x != w || copy->size.y != h) {
    modPat = std::make_unique<CPat8>(w, h, src.flags);
    copy = static_cast<CPat8*>(modPat.get());
    if (!copy->channel().isEnable()) return false;
  }
  if (src.zoom == 100) {
    (void)copy->copyImage(img);
  } else {
    TChannel scaled(w, h);
    if (!scaled.isEnable()) return false;
    CScaleImageCH scaler(img, &scaled);
    if (!scaler.scale(sBox{{{0, 0, img.Width(), img.Height()}}}, sBox{{{0, 0, w, h}}}))
      return false;
    (void)copy->copyImage(scaled);
  }
  copy->setEnable(true);
  return true;
}

bool CToneMngr::makeModifiedTone(const CPat8Tone& src) {
  SToneAttr attr = src.toneAttr;
  if (src.zoom != 100) attr.dpi = attr.dpi * Single(src.zoom) / 100.0f;
  if (modPat == nullptr || modPat->objType != potTone) modPat = std::make_unique<CPat8Tone>();
  return static_cast<CPat8Tone*>(modPat.get())->build(&attr, &toneMaker, true, nullptr);
}

bool CToneMngr::makeModifiedPattern() {
  bool ok = false;
  try {
    if (curPat != nullptr && curPat->objType == potStd)
      ok = makeModifiedStd(static_cast<const CPat8&>(*curPat));
    else if (curPat != nullptr && curPat->objType == potTone)
      ok = makeModifiedTone(static_cast<const CPat8Tone&>(*curPat));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    releaseModifiedPattern();
    return false;
  }
  updateModifiedPatParam();
  return true;
}

void CToneMngr::updateModifiedPatParam() {
  if (modPat == nullptr || curPat == nullptr) return;
  modPat->setName(curPat->name());
  modPat->ofs = curPat->ofs;
  modPat->zoom = 100;
  static_cast<CPat8&>(*modPat).Fnega = static_cast<const CPat8&>(*curPat).Fnega;
  notify();
}
