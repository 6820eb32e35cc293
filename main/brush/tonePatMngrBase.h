// The base of the pattern collections: an owning ordered list of patterns,
// the current entry, and a working copy of it that strokes apply, looked up
// at canvas positions shifted by ofsPos. How the working copy is made from
// the current entry belongs to the derived collection (makeModifiedPattern).
// The collection also keeps whether it differs from the set file it was last
// loaded from or saved to, and that file's path.
//
// Invariant: patIdx is -1 exactly when curPat is nullptr; otherwise curPat is
// the entry at patIdx. The working copy (modPat) exists only while an entry
// is current and could be built from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/tone.h"
#include "main/raster/geomRecords.h"

class CPatMngrBase {
 public:
  CPatMngrBase() = default;
  CPatMngrBase(const CPatMngrBase&) = delete;
  CPatMngrBase& operator=(const CPatMngrBase&) = delete;
  virtual ~CPatMngrBase();

  // ---- Queries
  [[nodiscard]] int32_t count() const { return int32_t(FItems.size()); }
  [[nodiscard]] virtual bool hasCurPat() const { return curPat != nullptr; }
  [[nodiscard]] bool isValidIndex(int32_t idx) const { return idx >= 0 && idx < count(); }
  // nullptr outside the list.
  [[nodiscard]] CPatObj* getPattern(int32_t idx) const;
  [[nodiscard]] int32_t getCurIndex() const { return patIdx; }

  // ---- The current entry
  // n clamped into the list becomes current and the working copy is made
  // afresh; on an empty list none is current. Returns the current index (-1
  // when none).
  int32_t setCurPat(int32_t n);

  // ---- Editing the list
  // Takes the entry at the end; the new index, or -1 for no entry or when
  // the list cannot take it (the list unchanged).
  int32_t appendPattern(std::unique_ptr<CPatObj> pat);
  // Takes the entry at idx, in front of the entry there; an index outside
  // 0 .. count appends. The current entry stays current, its index
  // following it. The new index, or -1 as appendPattern.
  int32_t insertPattern(int32_t idx, std::unique_ptr<CPatObj> pat);
  // Frees the entry. Deleting the current entry selects the entry now at its
  // index (the one before it when it was the last); deleting one before it
  // keeps the same entry current.
  bool deletePattern(int32_t idx);
  // Renaming the current entry renames the working copy too.
  bool changeName(int32_t idx, const std::string& str);
  // Removes every entry; none is current and the working copy is released.
  virtual void reset();

  // ---- The working copy
  // Frees the working copy and notifies.
  virtual void releaseModifiedPattern();
  // Makes the working copy of the current entry, then updateModifiedPatParam.
  // Without a current entry, or when the copy cannot be made, there is none
  // (false).
  virtual bool makeModifiedPattern() = 0;
  // The copy takes the current entry's name and offset and zoom 100;
  // notifies.
  virtual void updateModifiedPatParam();

  // a * v * 32897 >> 23 (a * v div 255) with v = the working copy's
  // getValue (x + ofsPos.x, y + ofsPos.y); a unchanged without a working copy.
  [[nodiscard]] uint32_t effectScreenTone(int32_t x, int32_t y, uint32_t a) const {
    if (modPat == nullptr) return a;
    // The sums wrap rather than overflow for absurd positions; the pattern
    // repeats, so they only pick another pattern pixel.
    const int32_t px = int32_t(uint32_t(x) + uint32_t(ofsPos.x));
    const int32_t py = int32_t(uint32_t(y) + uint32_t(ofsPos.y));
    const uint32_t v = uint32_t(modPat->getValue(px, py)) & 0xFFu;
    return a * v * 32897u >> 23;
  }

  // The working copy; nullptr when no entry is current.
  [[nodiscard]] const CPatObj* workingPattern() const { return modPat.get(); }

  [[nodiscard]] bool isModified() const { return FModified; }
  void SetModified(bool value) {
    FModified = value;
    notify();
  }
  // The file last loaded or saved.
  [[nodiscard]] const std::string& getLastPath() const { return FLastPath; }
  void SetLastPath(const std::string& value) {
    if (FLastPath == value) return;
    FLastPath = value;
    notify();
  }

  // Told of changes (SetModified, a new last path, the working copy made,
  // updated or released).
  std::function<void(CPatMngrBase&)> FOnChange;

  // Added to canvas positions before the tone is looked up.
  TPoint ofsPos{0, 0};

 protected:
  int32_t patIdx = -1;
  CPatObj* curPat = nullptr;
  std::unique_ptr<CPatObj> modPat;
  bool FModified = false;
  std::string FLastPath;

  void notify() {
    if (FOnChange) FOnChange(*this);
  }

 private:
  std::vector<std::unique_ptr<CPatObj>> FItems;
};
