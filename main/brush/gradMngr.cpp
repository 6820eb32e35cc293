/*
 * Keeps an ordered list of gradation entries, each owned by a unique_ptr in FItems. curGrad is a
 * plain pointer to one of them, and modGrad is a separate working copy that makeModifiedGrad
 * refills whenever the current entry, its stops or the colours change. Every insert and delete
 * shifts gradIdx and specialIdx so they keep naming the same entries. Common attributes go only to
 * entries whose enbAttr is false, and saveProfile copies them into the preferences. Allocation
 * failures are caught and reported through return values, and notify runs FOnChange after
 * SetModified, a changed last path and setCurGrad.
 */
#include "main/brush/gradMngr.h"

#include <new>

namespace {

// A colour of fixed source (the fourth byte 255, not the foreground or
// background colour).
constexpr sRGBA Fixed(uint8_t r, uint8_t g, uint8_t b) {
  sRGBA c{};
  c.R = r;
  c.G = g;
  c.B = b;
  c.A = kCRSlotSourceFixed;
  return c;
}

}  // namespace

// comAttr is taken before the special entry exists; useSpecialIndex copies prefAttr itself, and
// from then on GetCommonAttr prefers the special entry's attributes.
CGradMngr::CGradMngr(bool sp, SGradAttr* prefs) : FPrefs(prefs) {
  comAttr = prefAttr();
  if (sp) (void)useSpecialIndex(true);
}

CGradMngr::~CGradMngr() = default;

SGradAttr CGradMngr::prefAttr() const {
  SGradAttr a;
  InitGradAttr(a);
  if (FPrefs != nullptr) {
    a = *FPrefs;
    // The preferences replace the defaults whole, but enbAttr is forced false so the common
    // attributes never count as an entry's own.
    a.enbAttr = false;
  }
  return a;
}

CGradObj* CGradMngr::getGrad(int32_t idx) const {
  return isValidIndex(idx) ? FItems[size_t(idx)].get() : nullptr;
}

void CGradMngr::notify() {
  if (FOnChange) FOnChange(*this);
}

void CGradMngr::SetModified(bool value) {
  FModified = value;
  notify();
}

void CGradMngr::SetLastPath(const std::string& value) {
  if (FLastPath == value) return;
  FLastPath = value;
  notify();
}

bool CGradMngr::useSpecialIndex(bool sw) {
  if (!sw) {
    // deleteGrad clears specialIdx and shifts gradIdx; true is returned even when there was no
    // special entry.
    if (specialIdx >= 0) (void)deleteGrad(specialIdx);
    return true;
  }
  if (specialIdx >= 0) return true;
  try {
    sRGBA fore{};
    fore.A = kCRSlotSourceFore;
    auto grad = std::make_unique<CGradObj>(fore, Fixed(255, 255, 255), kSpecialName);
    grad->copyGradAttr(prefAttr());
    grad->attr.enbAttr = false;
    // The pointed-to objects do not move, so curGrad stays valid; only the indexes after 0 need
    // the shift below. On bad_alloc the list is unchanged.
    FItems.insert(FItems.begin(), std::move(grad));
  } catch (const std::bad_alloc&) {
    return false;
  }
  specialIdx = 0;
  if (gradIdx >= 0) ++gradIdx;
  return true;
}

void CGradMngr::GetCommonAttr(SGradAttr& out) const {
  const CGradObj* sp = getSpecialGrad();
  out = sp != nullptr ? sp->attr : comAttr;
}

void CGradMngr::SetCommonAttr(const SGradAttr& value) {
  SGradAttr v = value;
  v.enbAttr = false;
  // With a special entry, comAttr stays as it is: the special entry has enbAttr false, so the loop
  // updates it, and it is what GetCommonAttr reads.
  if (!hasSpecialGrad()) comAttr = v;
  for (const auto& g : FItems) {
    if (!g->attr.enbAttr) g->copyGradAttr(v);
  }
  // The working copy takes the new attributes only while the current entry has none of its own.
  if (modGrad != nullptr && curGrad != nullptr && !curGrad->attr.enbAttr)
    modGrad->copyGradAttr(v);
  saveProfile();
}

void CGradMngr::saveProfile() const {
  if (FPrefs == nullptr) return;
  SGradAttr a;
  GetCommonAttr(a);
  FPrefs->gradType = a.gradType;
  FPrefs->gradMap = a.gradMap;
  FPrefs->gradRep = a.gradRep;
  FPrefs->gradRepCnt = a.gradRepCnt;
}

bool CGradMngr::setColors(sRGBA fore, sRGBA back) {
  if (FItems.empty()) return false;
  for (const auto& g : FItems) (void)g->crsg->setColors(fore, back);
  (void)makeModifiedGrad();
  return true;
}

int32_t CGradMngr::setCurGrad(int32_t n) {
  if (FItems.empty()) {
    gradIdx = -1;
    curGrad = nullptr;
    modGrad.reset();
  } else {
    // For example, with 3 entries n = 7 gives 2 and n = -1 gives 0.
    gradIdx = n < 0 ? 0 : (n >= count() ? count() - 1 : n);
    curGrad = FItems[size_t(gradIdx)].get();
    (void)makeModifiedGrad();
  }
  notify();
  return gradIdx;
}

int32_t CGradMngr::appendGrad(std::unique_ptr<CGradObj> grad) {
  if (grad == nullptr) return -1;
  try {
    FItems.push_back(std::move(grad));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FModified = true;
  return count() - 1;
}

int32_t CGradMngr::insertGrad(int32_t idx, std::unique_ptr<CGradObj> grad) {
  if (grad == nullptr) return -1;
  if (idx < 0 || idx > count()) idx = count();
  try {
    FItems.insert(FItems.begin() + idx, std::move(grad));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Example: with the current entry at 2, inserting at 2 moves it to 3, so gradIdx becomes 3.
  // insertGrad does not notify.
  if (gradIdx >= idx) ++gradIdx;
  if (specialIdx >= idx) ++specialIdx;
  FModified = true;
  return idx;
}

int32_t CGradMngr::appendGrad(sRGBA c0, sRGBA c1) {
  try {
    return appendGrad(std::make_unique<CGradObj>(c0, c1, std::u16string()));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool CGradMngr::deleteGrad(int32_t idx) {
  if (!isValidIndex(idx)) return false;
  // Read before the erase: the current entry's object is destroyed by it, and setCurGrad(idx) then
  // picks the entry now at idx, or idx - 1 when the last one was removed.
  const bool wasCurrent = idx == gradIdx;
  FItems.erase(FItems.begin() + idx);
  if (idx == specialIdx) {
    specialIdx = -1;
  } else if (specialIdx > idx) {
    --specialIdx;
  }
  FModified = true;
  if (wasCurrent) {
    (void)setCurGrad(idx);
  } else if (gradIdx > idx) {
    // The current entry moved down by one place and stays current.
    --gradIdx;
  }
  return true;
}

int32_t CGradMngr::duplicateGrad(int32_t idx) {
  const CGradObj* src = getGrad(idx);
  if (src == nullptr) return -1;
  try {
    return appendGrad(std::make_unique<CGradObj>(*src));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

CGradObj* CGradMngr::makeModifiedGrad() {
  if (curGrad == nullptr) return nullptr;
  try {
    // Made once and then reused; each call refills it from the current entry.
    if (modGrad == nullptr) modGrad = std::make_unique<CGradObj>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  (void)modGrad->copy(*curGrad);
  return modGrad.get();
}

bool CGradMngr::changeGradAttr(int32_t idx, const SGradAttr& attr, bool newid) {
  CGradObj* g = getGrad(idx);
  if (g == nullptr) return false;
  g->copyGradAttr(attr);
  if (newid) (void)g->setNewID();
  // Entries that follow the common attributes do not mark the collection modified.
  if (g->attr.enbAttr) FModified = true;
  if (g == curGrad) (void)makeModifiedGrad();
  return true;
}

bool CGradMngr::changeModGradAttr(const SGradAttr& attr, bool newid) {
  if (modGrad == nullptr) return false;
  modGrad->copyGradAttr(attr);
  if (newid) (void)modGrad->setNewID();
  return true;
}

bool CGradMngr::changeGradCrsg(int32_t idx, const CColorSlotGroup& crsg, bool newid) {
  CGradObj* g = getGrad(idx);
  if (g == nullptr || !crsg.CopyAll(*g->crsg)) return false;
  if (newid) (void)g->setNewID();
  FModified = true;
  if (g == curGrad) (void)makeModifiedGrad();
  return true;
}

void CGradMngr::reset() {
  gradIdx = -1;
  curGrad = nullptr;
  specialIdx = -1;
  modGrad.reset();
  FItems.clear();
}

void CGradMngr::createTestGrad() {
  const sRGBA black = Fixed(0, 0, 0);
  const sRGBA white = Fixed(255, 255, 255);
  const sRGBA yellow = Fixed(255, 255, 0);
  const sRGBA blue = Fixed(0, 0, 255);
  const sRGBA green = Fixed(0, 255, 0);
  const sRGBA red = Fixed(255, 0, 0);
  struct SStop {
    sRGBA c;
    int32_t w;
  };
  // Widths are 16.16 weights that add up to 0x10000 over every stop but the last. Set three blends
  // blue, green and red in two halves. In set four each colour is repeated with a zero-width stop,
  // giving three flat thirds (21845 + 21845 + 21846) with hard edges.
  const std::vector<std::vector<SStop>> sets = {
      {{black, 0x10000}, {white, 0x10000}},
      {{black, 0x10000}, {yellow, 0x10000}},
      {{blue, 0x8000}, {green, 0x8000}, {red, 0x10000}},
      {{blue, 21845}, {blue, 0}, {green, 21845}, {green, 0}, {red, 21846}, {red, 0x10000}},
  };
  int32_t n = 1;
  for (const auto& stops : sets) {
    try {
      auto g = std::make_unique<CGradObj>();
      for (size_t i = 0; i < stops.size(); ++i)
        (void)g->crsg->setColor(int32_t(i), stops[i].c, stops[i].w, 255);
      (void)g->refresh();
      g->setDefaultName(n++);
      (void)appendGrad(std::move(g));
    } catch (const std::bad_alloc&) {
      // Entries already appended stay; the rest of the set is skipped.
      return;
    }
  }
}

bool CGradMngr::makeDefault() {
  createTestGrad();
  // appendGrad does not select anything, so entry 0 is made current here; SetModified(false) then
  // clears the flag the appends set and notifies.
  if (curGrad == nullptr) (void)setCurGrad(0);
  SetModified(false);
  return !FItems.empty();
}
