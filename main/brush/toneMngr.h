// The screen-tone collection: the ordered list of patterns and generated tones
// that the tone list shows, with the current entry and a working copy of it
// scaled by the entry's zoom, which is what strokes apply. The stroke writers
// read the working copy, the canvas offset and effectScreenTone. The tool
// window owns one collection; the event player keeps its own for replay.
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
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class CToneMngr {
 public:
  // The work channel the dot patterns are drawn in.
  static constexpr int32_t kWorkSize = 256;

  // Create: an empty collection with its own tone maker and work channel.
  CToneMngr();
  CToneMngr(const CToneMngr&) = delete;
  CToneMngr& operator=(const CToneMngr&) = delete;
  virtual ~CToneMngr();

  // ---- Queries
  [[nodiscard]] int32_t count() const { return int32_t(FItems.size()); }
  [[nodiscard]] bool hasCurPat() const { return curPat != nullptr; }
  [[nodiscard]] bool isValidIndex(int32_t idx) const { return idx >= 0 && idx < count(); }
  // nullptr outside the list.
  [[nodiscard]] CPatObj* getPattern(int32_t idx) const;
  // The current entry; nullptr when none.
  [[nodiscard]] CPatObj* getActiveTone() const { return curPat; }
  // The entry at idx when it is a generated tone, else nullptr.
  [[nodiscard]] CPat8Tone* getToneObj(int32_t idx) const;
  [[nodiscard]] int32_t getCurIndex() const { return patIdx; }

  // ---- The current entry
  // n clamped into the list becomes current and the working copy is made
  // afresh; on an empty list none is current. Returns the current index (-1
  // when none).
  int32_t setCurPat(int32_t n);

  // ---- Editing the list. Appends return the new index, -1 when the entry
  // cannot be made or taken (the list unchanged).
  int32_t appendPattern(std::unique_ptr<CPatObj> pat);
  // Frees the entry. Deleting the current entry selects the entry now at its
  // index (the one before it when it was the last).
  bool deletePattern(int32_t idx);
  // Renaming the current entry renames the working copy too.
  bool changeName(int32_t idx, const std::string& str);

  // A trunc(w) x trunc(h) dot pattern (flags 2): dots of radius r at pitch pit
  // in both directions, both offsets pit * sqrt(2) / 2, drawn into the work
  // channel, whose top-left w x h the pattern takes. nullptr for a size
  // outside 1..kWorkSize or when memory runs out.
  [[nodiscard]] std::unique_ptr<CPat8> createPattern(Single w, Single h, Single pit, Single r);
  int32_t appendPattern(Single w, Single h, Single pit, Single r);
  // A pattern holding a copy of an 8-bit image, with zoom and offset; nullptr
  // for an image without pixels or when memory runs out.
  [[nodiscard]] std::unique_ptr<CPat8> createPattern(const TChannel& ch, int32_t zoom,
                                                     const TPoint& ofs);
  int32_t appendPattern(const TChannel& ch, int32_t zoom, const TPoint& ofs);
  // A generated tone built from attr (CPat8Tone::build with a maker of its
  // own, mk and ch), named from the attributes when genName is set.
  [[nodiscard]] std::unique_ptr<CPat8Tone> createTone(const SToneAttr& attr, bool mk,
                                                      const TChannel* ch);
  int32_t appendTone(const SToneAttr& attr, bool mk, const TChannel* ch);

  // Removes every entry; none is current.
  void reset();
  // The built-in set: two 64 x 64 dot patterns, pitch 8 radius 2 and pitch 16
  // radius 3, drawn with the plain 8-bit writer.
  void createTestTones();
  // createTestTones, entry 0 current when none is, the modified flag
  // cleared. Returns whether the list holds entries.
  bool makeDefault();

  // ---- The working copy
  // Makes the working copy of the current entry: a pattern scaled by its zoom
  // (copied at zoom 100) or a tone rebuilt by the collection's maker at dpi *
  // zoom / 100; then updateModifiedPatParam. Without a current entry, or when
  // the copy cannot be made, there is none (false).
  bool makeModifiedPattern();
  // The copy takes the current entry's name, offset and Fnega, zoom 100.
  void updateModifiedPatParam();
  void releaseModifiedPattern() {
    modPat.reset();
    notify();
  }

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
  std::function<void(CToneMngr&)> FOnChange;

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
  bool makeModifiedStd(const CPat8& src);
  bool makeModifiedTone(const CPat8Tone& src);

  std::vector<std::unique_ptr<CPatObj>> FItems;
  CToneMaker toneMaker;
  TChannel patWork;
};
