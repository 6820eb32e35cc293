/*
 * Fills and edits the screen-tone collection and keeps its working copy in step with the current
 * entry. Each create function returns an owned pattern or nullptr, and each append passes that
 * result to the base's appendPattern, which gives -1 for nullptr, so a failed build never reaches
 * the list. makeModifiedPattern chooses by objType: a pattern is copied or scaled into a potStd
 * copy that is reused when its size matches, and a tone is rebuilt by the collection's toneMaker
 * at its dpi scaled by the zoom. Out-of-memory errors are caught and become nullptr, -1 or false.
 */
#include "main/brush/toneMngr.h"

#include <cmath>
#include <new>
#include <string>

#include "main/raster/channelDraw.h"
#include "main/raster/imkit.h"

namespace {

// The largest side of a working copy: the largest image a record may carry.
constexpr int64_t kMaxZoomedSide = 10000;

// The working copy's side at a zoom, at least one pixel: a damaged zoom of 0
// must not make an empty pattern, nor a huge one a huge copy.
int32_t ZoomedSide(int32_t side, int32_t zoom) {
  // Computed in 64 bits so a large zoom times a side cannot overflow; side 64 at zoom 50 gives 32,
  // and at zoom 0 it gives 0, which becomes 1.
  const int64_t s = int64_t(zoom) * side / 100;
  if (s < 1) return 1;
  return s > kMaxZoomedSide ? kMaxZoomedSide : int32_t(s);
}

// The name a tone takes from its attributes.
std::string ToneNameOf(const SToneAttr& attr) {
  // With genName set the stored name is ignored and the dot shape's name for attr.pattern is used.
  return attr.genName ? GetTonePatternName(attr.pattern) : attr.name;
}

// Restores the thread's 8-bit writer on leaving.
class CPlainChannelWriter {
 public:
  // The current writer is saved before the plain one is installed, so the destructor puts back
  // exactly what was there, even when writers are nested.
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

// The resize result is ignored here; createPattern checks patWork.isEnable and returns nullptr
// when the resize failed.
CToneMngr::CToneMngr() {
  (void)patWork.Resize(kWorkSize, kWorkSize);
}

// A working copy of a tone may use the collection's maker; it goes first.
CToneMngr::~CToneMngr() {
  // Derived members are destroyed before the base's, so without this reset the base's modPat would
  // outlive the toneMaker it points to.
  modPat.reset();
}

CPat8Tone* CToneMngr::getToneObj(int32_t idx) const {
  CPatObj* p = getPattern(idx);
  // The objType tag takes the place of a dynamic_cast; only entries tagged potTone are cast to a
  // tone.
  return p != nullptr && p->objType == potTone ? static_cast<CPat8Tone*>(p) : nullptr;
}

std::unique_ptr<CPat8> CToneMngr::createPattern(Single w, Single h, Single pit, Single r) {
  // The negated comparisons also reject NaN sizes; w = 300 exceeds 256 and gives nullptr.
  if (!(w >= 1.0f && w <= Single(kWorkSize)) || !(h >= 1.0f && h <= Single(kWorkSize)) ||
      !patWork.isEnable())
    return nullptr;
  const int32_t iw = int32_t(w);
  const int32_t ih = int32_t(h);
  try {
    // Flags 2 is kAlphaEnable.
    auto pat = std::make_unique<CPat8>(iw, ih, 2);
    if (!pat->channel().isEnable()) return nullptr;
    // The shared work channel is cleared on every call so the dots of an earlier pattern do not
    // remain in it.
    patWork.PixelFill(0);
    // For pit 8 both offsets are about 5.66.
    const Single ofs = pit * std::sqrt(2.0f) / 2.0f;
    patWork.drawPattern(ofs, ofs, iw, ih, pit, pit, r);
    TChannel part(iw, ih);
    if (!part.isEnable()) return nullptr;
    TPoint dpos{0, 0};
    sBox box{{{0, 0, iw, ih}}};
    // Copies the top-left iw x ih of the work channel into part.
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
    // Zoom and offset are stored unchecked; ZoomedSide clamps the zoom later, when the working
    // copy is made.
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
    // A nullptr maker makes the tone use a maker of its own; the build fails, for example, when
    // the realised pitch falls outside 3..128.
    if (!tone->build(&attr, nullptr, mk, ch)) return nullptr;
    tone->setName(ToneNameOf(attr));
    return tone;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CToneMngr::appendTone(const SToneAttr& attr, bool mk, const TChannel* ch) {
  return appendPattern(std::unique_ptr<CPatObj>(createTone(attr, mk, ch)));
}

int32_t CToneMngr::duplicateTone(int32_t idx) {
  const CPatObj* src = getPattern(idx);
  if (src == nullptr) return -1;
  try {
    std::unique_ptr<CPat8> dup;
    // These copy constructors give the copy a new identity, and a tone copy gets its own copy of
    // the maker when the source owned one.
    if (src->objType == potTone)
      dup = std::make_unique<CPat8Tone>(static_cast<const CPat8Tone&>(*src));
    else if (src->objType == potStd)
      dup = std::make_unique<CPat8>(static_cast<const CPat8&>(*src));
    else
      return -1;
    // The copy of the image failed when the source had one and the copy none.
    if (static_cast<const CPat8&>(*src).channel().isEnable() && !dup->channel().isEnable())
      return -1;
    return appendPattern(std::unique_ptr<CPatObj>(std::move(dup)));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool CToneMngr::changeToneAttr(int32_t idx, const SToneAttr& attr, bool newid) {
  CPat8Tone* tone = getToneObj(idx);
  if (tone == nullptr) return false;
  try {
    // The maker refuses attributes it cannot realise before it changes
    // anything, so a refused change leaves the tone as it was.
    const SToneAttr given = attr;
    if (!tone->build(&given, nullptr, true, nullptr)) return false;
    tone->setName(ToneNameOf(given));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (newid) (void)tone->setNewID();
  FModified = true;
  // Only the current entry's working copy is rebuilt; if that fails, the working copy is released,
  // but the change still counts as done.
  if (tone == curPat) (void)makeModifiedPattern();
  return true;
}

void CToneMngr::createTestTones() {
  // The previous writer is restored when plain goes out of scope after both appends, also when an
  // exception leaves early.
  const CPlainChannelWriter plain;
  (void)appendPattern(64.0f, 64.0f, 8.0f, 2.0f);
  (void)appendPattern(64.0f, 64.0f, 16.0f, 3.0f);
}

bool CToneMngr::makeDefault() {
  createTestTones();
  // setCurPat also builds the working copy; an existing current entry is kept, because the test
  // tones are appended after any entries already present.
  if (curPat == nullptr) (void)setCurPat(0);
  // Cleared after the appends, which set it.
  FModified = false;
  return count() > 0;
}

// ---------------------------------------------------------------------------
// The working copy

bool CToneMngr::makeModifiedStd(const CPat8& src) {
  const TChannel& img = src.channel();
  if (!img.isEnable()) return false;
  // At zoom 100 the sizes stay exact; a 64-pixel side at zoom 150 becomes 96.
  const int32_t w = src.zoom == 100 ? img.Width() : ZoomedSide(img.Width(), src.zoom);
  const int32_t h = src.zoom == 100 ? img.Height() : ZoomedSide(img.Height(), src.zoom);
  CPat8* copy = modPat != nullptr && modPat->objType == potStd
                    ? static_cast<CPat8*>(modPat.get())
                    : nullptr;
  // An existing potStd copy is reused only at the same size; otherwise it is replaced, which also
  // drops a tone copy.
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
    // The whole source box is scaled onto the whole target box.
    if (!scaler.scale(sBox{{{0, 0, img.Width(), img.Height()}}}, sBox{{{0, 0, w, h}}}))
      return false;
    (void)copy->copyImage(scaled);
  }
  copy->setEnable(true);
  return true;
}

bool CToneMngr::makeModifiedTone(const CPat8Tone& src) {
  SToneAttr attr = src.toneAttr;
  // The zoom scales the dpi: dpi 600 at zoom 50 becomes 300, which halves the pitch dpi / line, so
  // the dots shrink.
  if (src.zoom != 100) attr.dpi = attr.dpi * Single(src.zoom) / 100.0f;
  if (modPat == nullptr || modPat->objType != potTone) modPat = std::make_unique<CPat8Tone>();
  // The collection's maker is passed in, not owned by the copy, which is why the destructor resets
  // modPat first.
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
  // Any failure, including no current entry or an unknown type (ok stays false), drops the working
  // copy and notifies.
  if (!ok) {
    releaseModifiedPattern();
    return false;
  }
  updateModifiedPatParam();
  return true;
}

void CToneMngr::updateModifiedPatParam() {
  if (modPat == nullptr || curPat == nullptr) return;
  // Fnega is set before the base call so that the base's notify already sees it.
  static_cast<CPat8&>(*modPat).Fnega = static_cast<const CPat8&>(*curPat).Fnega;
  CPatMngrBase::updateModifiedPatParam();
}
