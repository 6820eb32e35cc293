// The rulers of a document: the common base of every kind of ruler and the
// list that owns a document's rulers, as far as undo records hold, hand back
// and free a ruler or a whole ruler list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The kind of a ruler; the numbers are stored in files and event records.
enum TRulerType : uint8_t {
  typeRulerUnknown = 0,
  typeRulerPersOne = 1,
  typeRulerPersTwo = 2,
  typeRulerPersThree = 3,
  typeRulerParallel = 4,
  typeRulerRadiation = 5,
  typeRulerCircle = 6,
};

// The base of every ruler. Rulers are owned through this class and freed
// through its virtual destructor.
// NOT BUILT YET: the kinds of ruler (perspective, parallel, radiation,
// circle) with their geometry, drawing and snapping; a TRulerData holds only
// identity, kind, index, title, densities and visibility.
class TRulerData {
 public:
  // A ruler of the kind with a new identity from the process-wide ruler
  // counter; density 153 for both copies, hidden, index 0, no title.
  TRulerData(TRulerType ARulerType, bool /*initialRuler*/)
      : FUniqueID(newUniqueID()), FRulerType(ARulerType) {}
  TRulerData& operator=(const TRulerData&) = delete;
  virtual ~TRulerData() = default;

  void setIndex(int32_t AIndex) { FIndex = AIndex; }
  void setTitle(std::string ATitle) { FTitle = std::move(ATitle); }
  void setDens(uint8_t AValue) { FDens = AValue; }
  void setTmpDens(uint8_t AValue) { FTmpDens = AValue; }
  void setVisible(bool AValue) { FVisible = AValue; }

  int32_t FIndex = 0;
  // Undo records compare it to make sure the ruler at a stored index is the
  // one they expect.
  int32_t FUniqueID;
  // UTF-8, like every title of the document model.
  std::string FTitle;
  TRulerType FRulerType;
  uint8_t FDens = 153;
  uint8_t FTmpDens = 153;
  bool FVisible = false;

 protected:
  // The copy keeps its source's identity; the counter is not touched.
  TRulerData(const TRulerData&) = default;

 private:
  // 0 at start-up, shared by every document, never reset; main thread only.
  static int32_t newUniqueID() {
    static int32_t counter = 0;
    return counter++;
  }
};

// The rulers of one document in list order; owns them.
// NOT BUILT YET: the ruler tool's operations on the list (removing, moving,
// activating, snapping); a TRulerMngr only counts, finds and inserts rulers.
class TRulerMngr {
 public:
  TRulerMngr() = default;
  TRulerMngr(const TRulerMngr&) = delete;
  TRulerMngr& operator=(const TRulerMngr&) = delete;

  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }
  // nullptr for an index outside 0 .. count - 1.
  [[nodiscard]] TRulerData* getRulerData(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
  }
  [[nodiscard]] TRulerData* getActiveData() const { return getRulerData(FActiveIndex); }

  // Inserts at 0 <= index <= count, renumbers and returns index + 1; -1, the
  // ruler not taken, for an index outside. The active index is left alone.
  int32_t insertData(int32_t AIndex, std::unique_ptr<TRulerData>& ARuler) {
    if (AIndex < 0 || AIndex > Count() || ARuler == nullptr) return -1;
    FItems.insert(FItems.begin() + AIndex, std::move(ARuler));
    renumber();
    return AIndex + 1;
  }

  int32_t FTotalNum = 0;
  int32_t FActiveIndex = -1;

 private:
  void renumber() {
    for (size_t i = 0; i < FItems.size(); ++i)
      FItems[i]->setIndex(int32_t(i));
    FTotalNum = Count();
  }

  std::vector<std::unique_ptr<TRulerData>> FItems;
};
