/*
 * Keeps the list of pattern objects, the index and pointer of the current entry, and the working
 * copy made from it. curPat points into FItems, so every list change adjusts patIdx, and setCurPat
 * clamps the index and rebuilds the working copy through the virtual makeModifiedPattern. Each
 * list change sets FModified, and releasing or refreshing the working copy calls notify.
 */
#include "main/brush/tonePatMngrBase.h"

#include <new>

CPatMngrBase::~CPatMngrBase() = default;

CPatObj* CPatMngrBase::getPattern(int32_t idx) const {
  return isValidIndex(idx) ? FItems[size_t(idx)].get() : nullptr;
}

int32_t CPatMngrBase::setCurPat(int32_t n) {
  if (FItems.empty()) {
    patIdx = -1;
    curPat = nullptr;
    releaseModifiedPattern();
    return -1;
  }
  // Clamped into range: with 3 entries, n = 5 gives 2 and n = -1 gives 0.
  patIdx = n < 0 ? 0 : (n >= count() ? count() - 1 : n);
  curPat = FItems[size_t(patIdx)].get();
  (void)makeModifiedPattern();
  return patIdx;
}

int32_t CPatMngrBase::appendPattern(std::unique_ptr<CPatObj> pat) {
  if (pat == nullptr) return -1;
  try {
    FItems.push_back(std::move(pat));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FModified = true;
  return count() - 1;
}

int32_t CPatMngrBase::insertPattern(int32_t idx, std::unique_ptr<CPatObj> pat) {
  if (pat == nullptr) return -1;
  if (idx < 0 || idx > count()) idx = count();
  try {
    FItems.insert(FItems.begin() + idx, std::move(pat));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // An insert at or before the current entry shifts its index up; curPat stays valid because the
  // owned objects themselves do not move.
  if (patIdx >= idx) ++patIdx;
  FModified = true;
  return idx;
}

bool CPatMngrBase::deletePattern(int32_t idx) {
  if (!isValidIndex(idx)) return false;
  const bool wasCurrent = idx == patIdx;
  FItems.erase(FItems.begin() + idx);
  FModified = true;
  // The entry that moved into idx becomes current, or the last entry when idx was the end; an
  // empty list clears the current entry.
  if (wasCurrent) {
    (void)setCurPat(idx);
  } else if (patIdx > idx) {
    // Keep the current entry current: it moved down by one place.
    --patIdx;
  }
  return true;
}

bool CPatMngrBase::changeName(int32_t idx, const std::string& str) {
  CPatObj* p = getPattern(idx);
  if (p == nullptr) return false;
  p->setName(str);
  if (p == curPat && modPat != nullptr) modPat->setName(str);
  FModified = true;
  return true;
}

void CPatMngrBase::reset() {
  patIdx = -1;
  curPat = nullptr;
  FItems.clear();
  releaseModifiedPattern();
}

void CPatMngrBase::releaseModifiedPattern() {
  modPat.reset();
  notify();
}

void CPatMngrBase::updateModifiedPatParam() {
  if (modPat == nullptr || curPat == nullptr) return;
  modPat->setName(curPat->name());
  modPat->ofs = curPat->ofs;
  // The working copy is already scaled, so its zoom is 100.
  modPat->zoom = 100;
  notify();
}
