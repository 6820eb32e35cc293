// The rulers of a document: the common base of every kind of ruler, the list
// that owns a document's rulers, and the angle rule every kind shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

// The kind of a ruler; the numbers are stored in files and event records.
// Wherever a kind is dispatched, 1 to 3 are one case (the perspective ruler).
enum TRulerType : uint8_t {
  typeRulerUnknown = 0,
  typeRulerPersOne = 1,
  typeRulerPersTwo = 2,
  typeRulerPersThree = 3,
  typeRulerParallel = 4,
  typeRulerRadiation = 5,
  typeRulerCircle = 6,
};

// True for the kinds 1 to 6; every list operation that dispatches by kind
// passes over anything else.
[[nodiscard]] constexpr bool IsKnownRulerType(TRulerType AType) {
  return AType >= typeRulerPersOne && AType <= typeRulerCircle;
}

// Brings an angle in radians into (-pi, pi] by one step of 2 pi: above pi it
// loses 2 pi, below -pi it gains 2 pi. Inputs within (-3 pi, 3 pi] land in
// range. The comparison is made against pi at extended precision, so the float
// nearest to pi, which lies just above it, becomes about -pi.
void normalizeRad(Single& angle);

// The base of every ruler. Rulers are owned through this class and freed
// through its virtual destructor; each kind derives from it and adds its own
// values, an editing copy of them and its editing, drawing and snapping.
class TRulerData {
 public:
  // A ruler of the kind with a new identity from the process-wide ruler
  // counter; density 153 for both copies, hidden, index 0, no title. The
  // initial-ruler flag is for the kinds; the base does not use it.
  TRulerData(TRulerType ARulerType, bool initialRuler);
  TRulerData& operator=(const TRulerData&) = delete;
  virtual ~TRulerData() = default;

  // Whether pen input of the tool variant in the pointer mode snaps to this
  // ruler. A ruler without a kind of its own never snaps.
  [[nodiscard]] virtual bool canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const;

  // A copy of this ruler of its own class, with the same identity; the
  // counter is not touched.
  [[nodiscard]] virtual std::unique_ptr<TRulerData> CopyRuler() const;
  // The kind's geometry scaled for a resized document, or moved by whole
  // pixels for a crop or a canvas-size change. A ruler without geometry of its
  // own, like the parallel ruler, keeps it as it is.
  virtual void ScaleBy(const sFSize& ARatio);
  virtual void MoveBy(TPoint AOffset);

  void setIndex(int32_t AIndex) { FIndex = AIndex; }
  void setTitle(std::string ATitle) { FTitle = std::move(ATitle); }
  void setDens(uint8_t AValue) { FDens = AValue; }
  void setTmpDens(uint8_t AValue) { FTmpDens = AValue; }
  void setVisible(bool AValue) { FVisible = AValue; }

  // The identity the next ruler created by kind will take. It starts at 0 with
  // the process, is shared by every document and is never reset; main thread
  // only.
  [[nodiscard]] static int32_t NextUniqueID();

  // Rewritten by the list after every insertion, removal and move.
  int32_t FIndex = 0;
  // Undo records compare it to make sure the ruler at a stored index is the
  // one they expect.
  int32_t FUniqueID;
  // UTF-8, like every title of the document model.
  std::string FTitle;
  TRulerType FRulerType;
  uint8_t FDens = 153;
  // The editing copy of FDens while the ruler is edited or its option window
  // is open.
  uint8_t FTmpDens = 153;
  bool FVisible = false;

 protected:
  // The copy keeps its source's identity; each kind's copy calls it and then
  // copies its own values.
  TRulerData(const TRulerData&) = default;

 private:
  static int32_t newUniqueID();
};

// The rulers of one document in list order, and the active one; owns them.
// After every operation the rulers' FIndex fields are 0, 1, 2, ... in list
// order and FTotalNum is the count. FActiveIndex may point past the end (after
// the last ruler is removed); getActiveData then answers nullptr.
//
// No operation throws: when memory runs out the operation fails as for a bad
// index and the list stays as it was.
class TRulerMngr {
 public:
  TRulerMngr() = default;
  TRulerMngr(const TRulerMngr&) = delete;
  TRulerMngr& operator=(const TRulerMngr&) = delete;

  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }
  // nullptr for an index outside 0 .. count - 1.
  [[nodiscard]] TRulerData* getRulerData(int32_t AIndex) const;
  [[nodiscard]] TRulerData* getActiveData() const { return getRulerData(FActiveIndex); }

  // Titles the new ruler "定規" and a number (see DefaultRulerTitle), inserts
  // it at 0 <= index <= count (count appends) and makes it active. An index
  // outside inserts at the front; the result says whether the index was valid.
  // A null ruler, or no memory, answers false and changes nothing.
  bool addData(int32_t AIndex, std::unique_ptr<TRulerData> ARuler);
  // Inserts at 0 <= index <= count and returns index + 1; the title and the
  // active index are left alone. -1, the ruler left with the caller, for an
  // index outside, a null ruler or no memory.
  int32_t insertData(int32_t AIndex, std::unique_ptr<TRulerData>& ARuler);
  // Inserts a copy of the ruler at the index right after it, with the source's
  // title and identity, and makes the copy active. False, nothing changed, for
  // an index outside the list.
  bool duplicateData(int32_t AIndex);
  // Removes the ruler at the index and frees it, or hands it to the caller.
  // The ruler that followed a removed first ruler becomes active; otherwise the
  // one before the removed ruler. Removing the last remaining ruler leaves the
  // active index 0 on the empty list. False, nothing changed, for an index
  // outside the list.
  bool removeData(int32_t AIndex);
  bool removeData(int32_t AIndex, std::unique_ptr<TRulerData>& AExtracted);
  // Clamped into 0 .. count - 1; on an empty list stored as given.
  void setActiveIndex(int32_t AIndex);
  // Moves the ruler at from to position to, the rulers in between shifting by
  // one, and makes to active. False, nothing changed, unless both are in the
  // list.
  bool moveData(int32_t AFrom, int32_t ATo);

  // Each creates a ruler of its kind with initialRuler, over the document
  // rectangle where the kind has a position, adds it with addData (active
  // index + 1) and returns it; nullptr, the list unchanged, when memory runs
  // out.
  TRulerData* createOnePointPers(const sRect& ARect, bool initialRuler);
  TRulerData* createTwoPointPers(const sRect& ARect, bool initialRuler);
  TRulerData* createThreePointPers(const sRect& ARect, bool initialRuler);
  TRulerData* createParallelRuler(bool initialRuler);
  TRulerData* createRadiantRuler(const sRect& ARect, bool initialRuler);
  TRulerData* createCircleRuler(const sRect& ARect, bool initialRuler);

  // Scales every ruler for a resized document. With intoCopy the list is left
  // untouched and a list of scaled copies in the same order, with the same
  // active index, is returned (nullptr when memory runs out); without it the
  // rulers change in place and the result is nullptr. Rulers of an unknown
  // kind are passed over and get no copy.
  std::unique_ptr<TRulerMngr> changeSizeAll(const sFSize& ARatio, bool intoCopy);
  // The same with a move by whole pixels: a crop passes the negated top-left
  // corner of the crop rectangle, a canvas-size change the offset of the old
  // canvas in the new one.
  std::unique_ptr<TRulerMngr> movePosAll(TPoint AOffset, bool intoCopy);

  // Stored in the ruler-set header of a document.
  int32_t FTotalNum = 0;
  int32_t FActiveIndex = -1;

 private:
  template <typename Apply>
  std::unique_ptr<TRulerMngr> ApplyToAll(bool intoCopy, const Apply& apply);
  void Renumber();
  // addData at the active index + 1; the ruler, or nullptr when it was not
  // added.
  TRulerData* AddCreated(std::unique_ptr<TRulerData> ARuler);

  std::vector<std::unique_ptr<TRulerData>> FItems;
};

// "定規" followed by the ruler counter less 5: for a ruler just created by
// kind, its identity less 4. The number keeps rising across the documents of
// the process.
[[nodiscard]] std::string DefaultRulerTitle();
