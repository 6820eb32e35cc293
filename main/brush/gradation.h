// Gradations: a sequence of colour and opacity stops (CColorSlotGroup), an
// entry of the gradation collection (CGradObj: stops plus own attributes), and
// a gradation placed between two canvas points that answers the colour at any
// pixel (CGradation).
//
// Positions along a gradation are 16.16 fixed point: 0 is the first stop,
// 0x10000 the last. The per-pixel colour is computed in single precision in a
// fixed order of operations, so a replayed gradation fill gives the same
// pixels on every run.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class TMTC;

enum eGradType : uint8_t { gtLinear, gtRot, gtGrade, gtMaxNum };
enum eGradMap : uint8_t { gmNormal, gmReturn, gmMaxNum };
enum eGradRep : uint8_t { grTimes, grEndless, grMaxNum };

// The fourth byte of sCRSlot.col: where the stop takes its red, green and blue
// from. Any value other than these two is a fixed colour.
inline constexpr uint8_t kCRSlotSourceFore = 0;
inline constexpr uint8_t kCRSlotSourceBack = 1;
inline constexpr uint8_t kCRSlotSourceFixed = 255;

// One stop. The same 24 bytes are stored in gradation files and events
// (StoreSCRSlot, LoadSCRSlot), little-endian, at the offsets noted.
struct sCRSlot {
  uint8_t enable;  // offset 0: the stop takes part (0 or 1)
  uint8_t used;    // offset 1: the slot holds a stop (0 or 1)
  uint8_t union_;  // offset 2: 1 in a fresh slot; carried, not interpreted
  uint8_t opaque;  // offset 3: opacity 0..255
  int32_t id;      // offset 4: slot index at creation
  sRGBA col;       // offset 8: R, G, B, then the colour source byte
  int32_t width;   // offset 12: distance to the next stop in 1/65536 of the whole
  int32_t left;    // offset 16: position, 16.16, 0..0x10000 (computed by refresh)
  int32_t rate;    // offset 20: length of the segment to the next stop, 16.16 (computed)
};
static_assert(sizeof(sCRSlot) == 24);

inline constexpr size_t kSCRSlotSize = 24;
// The slot list's byte length travels as 16 bits in events: 2729 * 24 < 65536.
inline constexpr int32_t kCRSlotMaxNum = 2729;

void StoreSCRSlot(const sCRSlot& s, std::span<uint8_t, kSCRSlotSize> b);
sCRSlot LoadSCRSlot(std::span<const uint8_t, kSCRSlotSize> b);
// Not enabled, not used, union 1, opacity 255, id idx, colour 0 with a fixed
// source (255), width, left and rate 0.
sCRSlot FreshCRSlot(int32_t idx);

// The attributes of a gradation: shape, mapping and repetition. Never stored
// as these 8 bytes: files and events widen or narrow each field themselves.
struct SGradAttr {
  bool enbAttr;  // the gradation uses its own attributes, not the collection's
  eGradType gradType;
  eGradMap gradMap;
  eGradRep gradRep;
  int32_t gradRepCnt;
};
static_assert(sizeof(SGradAttr) == 8);

// Clears the flag and the three kinds, count 1.
void InitGradAttr(SGradAttr& attr);

// A sequence of stops. Slots are indexed from 0; the stops that take part are
// those both used and enabled.
//
// Refreshed: enbNum > 0 and topIdx, endIdx lie within 0..slotMaxIdx. Packed:
// refreshed, and every slot from 0 to slotMaxIdx is used and enabled.
// Gradation files, events and rendering work on packed groups.
class CColorSlotGroup {
 public:
  // Empty, capacity step max(gr, 4), named "untitled".
  explicit CColorSlotGroup(int32_t gr);
  CColorSlotGroup(const CColorSlotGroup&) = delete;
  CColorSlotGroup& operator=(const CColorSlotGroup&) = delete;

  // No slots, no stops; capacity step max(gr, 4), or unchanged when gr <= 0.
  // The name is kept.
  void reset(int32_t gr);

  // A copy of slot at idx, growing the list with fresh slots. False (nothing
  // changed) when idx is negative or beyond kCRSlotMaxNum - 1.
  [[nodiscard]] bool setColor(int32_t idx, const sCRSlot& slot);
  // An enabled, used stop of colour c (its fourth byte the source), width w
  // and opacity a, left and rate 0; union and id of the slot are kept.
  [[nodiscard]] bool setColor(int32_t idx, sRGBA c, int32_t w, uint8_t a);
  // With at least two slots: stops of source 0 take f's red, green and blue,
  // stops of source 1 b's (source bytes kept), then refresh. False with fewer
  // slots or when the refresh fails.
  bool setColors(sRGBA f, sRGBA b);

  // Recomputes topIdx, endIdx, enbNum, widthSum and every stop's left and
  // rate. False when no stop takes part or the widths of the stops before the
  // last sum to 0 or less (or beyond what 32 bits hold).
  bool refresh();

  // A new packed group of the stops that take part, in order, with the same
  // name and step, refreshed; none when no stop takes part.
  [[nodiscard]] std::unique_ptr<CColorSlotGroup> makePacked() const;
  // Both refreshed, the same slotMaxIdx and byte-identical slots.
  [[nodiscard]] bool compare(const CColorSlotGroup& obj) const;
  [[nodiscard]] bool isRefreshed() const;
  [[nodiscard]] bool isPacked() const;

  // The slot at idx within 0..slotMaxIdx, else none.
  [[nodiscard]] const sCRSlot* getSlot(int32_t idx) const;
  // (slotMaxIdx + 1) * 24 bytes, each slot as StoreSCRSlot writes it. False
  // (out emptied) when there are no slots.
  bool getSlotImage(std::vector<uint8_t>& out) const;

  // The colour at position n (16.16) with the stop's opacity as fourth byte.
  // Transparent black when the group has no slot at all.
  [[nodiscard]] sRGBA getColor(int32_t n) const;

  // When this group is packed: dst takes this name and exactly these stops
  // at the same indices (whatever it held before is cleared; its capacity
  // step is kept) and is refreshed. False, dst unchanged, otherwise.
  bool CopyAll(CColorSlotGroup& dst) const;

  // The stops as a horizontal strip into the box of a 32-bit image; the box
  // is clipped in place (false when nothing remains).
  bool drawPreview(TMTC& tc, sBox& box) const;

  void setName(const std::u16string& t) { name = t; }

  // The next or previous stop that takes part, -1 when none.
  [[nodiscard]] int32_t findNext(int32_t idx) const;
  [[nodiscard]] int32_t findPrev(int32_t idx) const;

  // Access to the stops from topIdx to endIdx; other indices read 0 and are
  // ignored when written. getSlotColor gives red, green, blue and the
  // opacity; setSlotColor makes the colour fixed (source 255) with opacity =
  // c's alpha when trans, else 255.
  [[nodiscard]] int32_t getWidth(int32_t idx) const;
  void setWidth(int32_t idx, int32_t w);
  [[nodiscard]] int32_t getLeft(int32_t idx) const;
  void setLeft(int32_t idx, int32_t fx);
  [[nodiscard]] sRGBA getSlotColor(int32_t idx) const;
  void setSlotColor(int32_t idx, sRGBA c, bool trans);

  // Moves an inner stop (strictly between topIdx and endIdx) to fx, clamped
  // between its neighbours: the previous stop's width becomes the distance
  // to it, its own the distance to the next stop; then refresh. False for
  // other indices.
  bool changeLeft(int32_t idx, int32_t fx);
  // Inserts a stop of colour c (as setSlotColor) before the stop at idx
  // (topIdx < idx <= endIdx), moves it to fx and refreshes. False when idx
  // is outside that range or the list is full.
  bool InsertSlot(int32_t idx, int32_t fx, sRGBA c, bool trans);
  // Removes an inner stop; the previous stop's width becomes the distance
  // between its neighbours; refreshes. False for other indices.
  bool DeleteSlot(int32_t idx);

  // The last stop whose position lies before fx, the first at or after fx,
  // the nearest to fx (the earlier one on a tie); -1 when none.
  [[nodiscard]] int32_t getPrevIdx_Pos(int32_t fx) const;
  [[nodiscard]] int32_t getNextIdx_Pos(int32_t fx) const;
  [[nodiscard]] int32_t getNearIdx_Pos(int32_t fx) const;
  // The first and last stop whose positions lie within from_fx..to_fx; false
  // when none.
  bool getIdxRange(int32_t from_fx, int32_t to_fx, int32_t& from_idx, int32_t& to_idx) const;

  [[nodiscard]] int32_t getGrowNum() const { return growNum; }
  [[nodiscard]] int32_t getSlotMaxIdx() const { return slotMaxIdx; }
  [[nodiscard]] int32_t getWidthSum() const { return widthSum; }
  [[nodiscard]] int32_t getTopIdx() const { return topIdx; }
  [[nodiscard]] int32_t getEndIdx() const { return endIdx; }
  [[nodiscard]] int32_t getEnbNum() const { return enbNum; }

  std::u16string name;

 private:
  [[nodiscard]] bool isStop(int32_t idx) const;
  [[nodiscard]] bool isInStopRange(int32_t idx) const;
  [[nodiscard]] bool isInnerStop(int32_t idx) const;
  [[nodiscard]] sRGBA stopColor(int32_t idx) const;
  // Grows the list (fresh slots) so that idx is a slot; false beyond the limit.
  bool ensureSlot(int32_t idx);

  int32_t growNum = 4;
  int32_t slotMaxIdx = -1;
  // The capacity: every entry beyond slotMaxIdx is a fresh slot.
  std::vector<sCRSlot> slotList;
  int32_t widthSum = 0;
  int32_t topIdx = -1;
  int32_t endIdx = -1;
  int32_t enbNum = 0;
};

// An entry of the gradation collection.
class CGradObj {
 public:
  // New identity, InitGradAttr, an empty group (step 16).
  CGradObj();
  // New identity, then copy (src).
  explicit CGradObj(const CGradObj& src);
  // New identity, InitGradAttr, two stops c0 and c1 (fourth bytes the
  // sources), each of width 0x10000 and opacity 255, refreshed.
  CGradObj(sRGBA c0, sRGBA c1, const std::u16string& name);
  CGradObj& operator=(const CGradObj&) = delete;

  // The name "untitled" followed by idx.
  void setDefaultName(int32_t idx);
  bool refresh() { return crsg->refresh(); }
  // A repetition count of 0 or less becomes 1.
  void copyGradAttr(const SGradAttr& a);
  // The attributes, then CopyAll of the stops; false when src's stops are
  // not packed (the attributes are copied all the same).
  bool copy(const CGradObj& src);
  // Takes a new identity and returns the old one.
  int32_t setNewID();
  // Sets enbAttr and returns the old value.
  bool switchEnbGradAttr(bool sw);

  // From a process-wide counter that increases by one per new identity.
  int32_t Fid;
  std::unique_ptr<CColorSlotGroup> crsg;
  SGradAttr attr;
};

// A stop sequence placed between two canvas points. The group is not owned;
// without one every colour is transparent black.
class CGradation {
 public:
  // Linear, from (0, 0) to (100, 0) pixels.
  explicit CGradation(const CColorSlotGroup* crsg);
  // Linear, from p0 to p1 (16.16).
  CGradation(const TPoint& p0, const TPoint& p1, const CColorSlotGroup* crsg);
  CGradation(const CGradation&) = delete;
  CGradation& operator=(const CGradation&) = delete;

  // The group, then setPos (the current points), then setGradType (gt,
  // gmNormal, grTimes, 1); returns that last result.
  bool init(eGradType gt, const CColorSlotGroup* crsg);
  bool init(eGradType gt, const TPoint& p0, const TPoint& p1, const CColorSlotGroup* crsg);
  void setGradGroup(const CColorSlotGroup* crsg) { crsGroup = crsg; }
  [[nodiscard]] const CColorSlotGroup* getGradGroup() const { return crsGroup; }

  // Refused (false, nothing changed) unless gt is 0..2, gm and gr 0 or 1 and
  // rep > 0. enbAttr is left as it is.
  bool setGradType(eGradType gt, eGradMap gm, eGradRep gr, int32_t rep);
  [[nodiscard]] const SGradAttr& getGradAttr() const { return gradAttr; }

  // Start and end point, 16.16. The type in force decides unitSz.
  void setPos(const TPoint& p0, const TPoint& p1);
  void getPosFX(TPoint& p0, TPoint& p1) const;

  // The colour at a point (integer points as they are, not pixel centres),
  // with the stop opacity as fourth byte.
  [[nodiscard]] sRGBA getColor(const TPoint& pos) const;
  [[nodiscard]] sRGBA getColor(const sFPos& pos) const;

  // Every pixel (x, y) of the box gets getColor of (x, y) as sBGRA; the box is
  // clipped in place (false when nothing remains).
  bool drawGradation(TMTC& tc, sBox& box) const;

  // The steps of the per-pixel colour: the position t along the gradation
  // from the offset to the start point, the repetition, the mapping.
  using TCalcStep = Single (*)(const CGradation& g, Single dx, Single dy);
  using TRepStep = Single (*)(const CGradation& g, Single t);
  using TMapStep = Single (*)(Single t);

  // Read by the steps.
  [[nodiscard]] Single direction(Single dx, Single dy) const;
  [[nodiscard]] Single getRotUnit() const { return rotUnit; }
  [[nodiscard]] const sFPos& getFV() const { return FV; }
  [[nodiscard]] Single getR2() const { return R2; }
  [[nodiscard]] Single getAngle() const { return angle; }
  [[nodiscard]] const sFSize& getUnitSz() const { return unitSz; }

 private:
  [[nodiscard]] sRGBA colorAt(Single dx, Single dy) const;

  SGradAttr gradAttr;
  Single rotUnit = 1.0f;
  TCalcStep calcStep = nullptr;
  TRepStep repStep = nullptr;
  TMapStep mapStep = nullptr;
  const CColorSlotGroup* crsGroup = nullptr;
  sFXPos fxpos0{0, 0};
  sFXPos fxpos1{0, 0};
  sFPos fpos0{0, 0};
  sFPos fpos1{0, 0};
  sFSize unitSz{0, 0};
  sFXPos V{0, 0};
  sFPos FV{0, 0};
  Single R2 = 0;
  Single angle = 0;
};

// A preview of a collection entry drawn over the whole image with the given
// attributes. False when the attributes are refused, the image is empty or
// too large for 16.16 positions (wider or taller than 32768 pixels).
bool DrawGradation(TMTC& image, const CGradObj& obj, const SGradAttr& attr);
