// The screen-tone collection: the patterns and generated tones that the tone
// list shows (the list, the current entry and its working copy are the
// base's, tonePatMngrBase.h). The working copy of a pattern is the pattern
// scaled by its zoom; that of a tone is the tone rebuilt by the collection's
// own maker at its zoom. The stroke writers read the working copy, the
// canvas offset and effectScreenTone. The tool window owns one collection;
// the event player keeps its own for replay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/brush/tone.h"
#include "main/brush/tonePatMngrBase.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class CToneMngr : public CPatMngrBase {
 public:
  // The work channel the dot patterns are drawn in.
  static constexpr int32_t kWorkSize = 256;

  // Create: an empty collection with its own tone maker and work channel.
  CToneMngr();
  ~CToneMngr() override;

  // ---- Queries
  // The current entry; nullptr when none.
  [[nodiscard]] CPatObj* getActiveTone() const { return curPat; }
  // The entry at idx when it is a generated tone, else nullptr.
  [[nodiscard]] CPat8Tone* getToneObj(int32_t idx) const;

  // ---- Editing the list. Appends return the new index, -1 when the entry
  // cannot be made or taken (the list unchanged).
  using CPatMngrBase::appendPattern;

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

  // Appends a copy of the pattern or tone at idx under a new identity: its
  // image, name, zoom, offset, flags and Fnega, and for a tone its attributes
  // and a maker of its own. The current entry stays current. The new index;
  // -1, the list unchanged, when idx is invalid or the copy cannot be made.
  int32_t duplicateTone(int32_t idx);
  // Rebuilds the tone at idx from attr with its own maker: its image is made
  // anew from the attributes and it is named from them (the dot shape's name
  // when genName is set, else attr.name); with newid it takes a new
  // identity. The working copy follows when it is the current entry. False,
  // changing nothing, when idx is not a generated tone or attr cannot make a
  // tone (a pitch dpi / line that no cell can realise, an angle outside 0 to
  // 90 degrees).
  bool changeToneAttr(int32_t idx, const SToneAttr& attr, bool newid);

  // The built-in set: two 64 x 64 dot patterns, pitch 8 radius 2 and pitch 16
  // radius 3, drawn with the plain 8-bit writer.
  void createTestTones();
  // createTestTones, entry 0 current when none is, the modified flag
  // cleared. Returns whether the list holds entries.
  bool makeDefault();

  // ---- The working copy
  // A pattern scaled by its zoom (copied at zoom 100) or a tone rebuilt by
  // the collection's maker at dpi * zoom / 100; then updateModifiedPatParam.
  bool makeModifiedPattern() override;
  // The base's, and the current entry's Fnega.
  void updateModifiedPatParam() override;

 private:
  bool makeModifiedStd(const CPat8& src);
  bool makeModifiedTone(const CPat8Tone& src);

  CToneMaker toneMaker;
  TChannel patWork;
};
