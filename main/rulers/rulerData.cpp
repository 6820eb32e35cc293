/*
 * Keeps a document's rulers in an owning list and gives new rulers identities from one
 * process-wide counter. Each list change first does everything that can allocate (title, reserve,
 * copy) inside a try and only then touches the vector, so a bad_alloc leaves the list as it was.
 * Renumber then rewrites every index and FTotalNum. The create methods build one kind and go
 * through AddCreated to addData; changeSizeAll and movePosAll route ScaleBy or MoveBy through
 * ApplyToAll, in place or into a new list.
 */
#include "main/rulers/rulerData.h"

#include <algorithm>
#include <new>
#include <numbers>
#include <utility>

#include "main/raster/numeric.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/system/bugCheck.h"

namespace {

constexpr char kRulerTitleWord[] = "定規";

// Process-wide, main thread only. Counted in unsigned so that the step past
// the largest value wraps instead of overflowing.
uint32_t gRulerCounter = 0;

}  // namespace

// The angle is widened to long double, so both the comparison and the 2 pi step happen before
// rounding back; 4.0 becomes about -2.2832 and -4.0 about 2.2832.
void normalizeRad(Single& angle) {
  constexpr long double kPi = std::numbers::pi_v<long double>;
  const long double a = angle;
  if (a > kPi) {
    angle = Single(a - 2 * kPi);
  } else if (a < -kPi) {
    angle = Single(a + 2 * kPi);
  }
}

// Runs after the new ruler took its identity, so the counter is already one past it: identity 9
// leaves the counter at 10 and gives the number 5. The subtraction is done in 64 bits so it cannot
// overflow.
std::string DefaultRulerTitle() {
  return kRulerTitleWord + std::to_string(int64_t(TRulerData::NextUniqueID()) - 5);
}

TRulerData::TRulerData(TRulerType ARulerType, bool /*initialRuler*/)
    : FUniqueID(newUniqueID()), FRulerType(ARulerType) {}

bool TRulerData::canSnap(TToolDetail, TToolSubKind) const {
  return false;
}

std::unique_ptr<TRulerData> TRulerData::CopyRuler() const {
  return std::unique_ptr<TRulerData>(new TRulerData(*this));
}

void TRulerData::ScaleBy(const sFSize&) {}

void TRulerData::MoveBy(TPoint) {}

int32_t TRulerData::NextUniqueID() {
  return int32_t(gRulerCounter);
}

int32_t TRulerData::newUniqueID() {
  return int32_t(gRulerCounter++);
}

TRulerData* TRulerMngr::getRulerData(int32_t AIndex) const {
  return InRange(AIndex, 0, Count() - 1) ? FItems[size_t(AIndex)].get() : nullptr;
}

// An index outside the range still inserts, at the front, yet answers false. The title and the
// extra capacity are made before the vector changes, so the insert below cannot reallocate; on
// bad_alloc the ruler is freed with the parameter.
bool TRulerMngr::addData(int32_t AIndex, std::unique_ptr<TRulerData> ARuler) {
  if (QR_BUG_IF(ARuler == nullptr)) return false;
  const bool valid = InRange(AIndex, 0, Count());
  if (!valid) AIndex = 0;
  try {
    std::string title = DefaultRulerTitle();
    FItems.reserve(FItems.size() + 1);
    ARuler->setTitle(std::move(title));
  } catch (const std::bad_alloc&) {
    return false;
  }
  FItems.insert(FItems.begin() + AIndex, std::move(ARuler));
  Renumber();
  FActiveIndex = AIndex;
  return valid;
}

int32_t TRulerMngr::insertData(int32_t AIndex, std::unique_ptr<TRulerData>& ARuler) {
  if (!InRange(AIndex, 0, Count()) || ARuler == nullptr) return -1;
  try {
    FItems.reserve(FItems.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FItems.insert(FItems.begin() + AIndex, std::move(ARuler));
  Renumber();
  // The ruler leaves the caller's pointer only here, after the reserve succeeded.
  return AIndex + 1;
}

// addData gives the copy a default title, so the source's title is taken first and put back after.
// The raw pointer stays good because only the owner moves into the vector. AIndex + 1 is at most
// count, so addData sees a valid index.
bool TRulerMngr::duplicateData(int32_t AIndex) {
  const TRulerData* source = getRulerData(AIndex);
  if (source == nullptr) return false;
  std::unique_ptr<TRulerData> copy;
  std::string title;
  try {
    copy = source->CopyRuler();
    title = source->FTitle;
  } catch (const std::bad_alloc&) {
    return false;
  }
  TRulerData* added = copy.get();
  if (QR_BUG_IF(added == nullptr)) return false;
  if (!addData(AIndex + 1, std::move(copy))) return false;
  added->setTitle(std::move(title));
  return true;
}

bool TRulerMngr::removeData(int32_t AIndex) {
  std::unique_ptr<TRulerData> removed;
  return removeData(AIndex, removed);
}

bool TRulerMngr::removeData(int32_t AIndex, std::unique_ptr<TRulerData>& AExtracted) {
  if (!InRange(AIndex, 0, Count() - 1)) return false;
  AExtracted = std::move(FItems[size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  // The list still holds at least AIndex rulers, so the one before stays valid.
  FActiveIndex = std::max(AIndex - 1, 0);
  Renumber();
  return true;
}

void TRulerMngr::setActiveIndex(int32_t AIndex) {
  // ClampInt to 0 .. -1 has no valid result, so an empty list keeps the value; ApplyToAll relies
  // on this to carry the active index unclamped.
  FActiveIndex = Count() == 0 ? AIndex : ClampInt(AIndex, 0, Count() - 1);
}

bool TRulerMngr::moveData(int32_t AFrom, int32_t ATo) {
  if (!InRange(AFrom, 0, Count() - 1) || !InRange(ATo, 0, Count() - 1)) return false;
  // Moving from 0 to 2 in A, B, C gives B, C, A.
  std::unique_ptr<TRulerData> moving = std::move(FItems[size_t(AFrom)]);
  FItems.erase(FItems.begin() + AFrom);
  // The size is back to what it was, so this insert cannot reallocate.
  FItems.insert(FItems.begin() + ATo, std::move(moving));
  FActiveIndex = ATo;
  Renumber();
  return true;
}

TRulerData* TRulerMngr::AddCreated(std::unique_ptr<TRulerData> ARuler) {
  TRulerData* ruler = ARuler.get();
  // The count, not addData's answer, decides success: on an empty list with active index 0, index
  // 1 is outside, so the ruler goes in at the front and false comes back. The pointer is taken
  // before the move and still names the same object.
  const int32_t before = Count();
  (void)addData(FActiveIndex + 1, std::move(ARuler));
  return Count() > before ? ruler : nullptr;
}

namespace {

// Any kind other than 1 or 2 gets the three-point set-up; bad_alloc reaches the create methods'
// catch.
std::unique_ptr<TRulerData> NewPerspective(const sRect& ARect, bool initialRuler,
                                           TRulerType AKind) {
  auto ruler = std::make_unique<TPerspectiveData>(initialRuler);
  if (AKind == typeRulerPersOne) {
    ruler->initOnePointParam(ARect);
  } else if (AKind == typeRulerPersTwo) {
    ruler->initTwoPointParam(ARect);
  } else {
    ruler->initThreePointParam(ARect);
  }
  return ruler;
}

}  // namespace

TRulerData* TRulerMngr::createOnePointPers(const sRect& ARect, bool initialRuler) {
  try {
    return AddCreated(NewPerspective(ARect, initialRuler, typeRulerPersOne));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TRulerData* TRulerMngr::createTwoPointPers(const sRect& ARect, bool initialRuler) {
  try {
    return AddCreated(NewPerspective(ARect, initialRuler, typeRulerPersTwo));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TRulerData* TRulerMngr::createThreePointPers(const sRect& ARect, bool initialRuler) {
  try {
    return AddCreated(NewPerspective(ARect, initialRuler, typeRulerPersThree));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
TRulerData* TRulerMngr::createParallelRuler(bool initialRuler) {
  try {
    return AddCreated(std::make_unique<TParallelData>(initialRuler));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TRulerData* TRulerMngr::createRadiantRuler(const sRect& ARect, bool initialRuler) {
  try {
    return AddCreated(std::make_unique<TRadiantData>(ARect, initialRuler));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TRulerData* TRulerMngr::createCircleRuler(const sRect& ARect, bool initialRuler) {
  try {
    return AddCreated(std::make_unique<TCircleRulerData>(ARect, initialRuler));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Copies are appended in list order, so a ruler passed over for its unknown
// kind does not push the ones after it out of the copy; the copy keeps the
// active index as it was.
template <typename Apply>
std::unique_ptr<TRulerMngr> TRulerMngr::ApplyToAll(bool intoCopy, const Apply& apply) {
  if (!intoCopy) {
    for (const std::unique_ptr<TRulerData>& ruler : FItems) {
      if (IsKnownRulerType(ruler->FRulerType)) apply(*ruler);
    }
    return nullptr;
  }
  try {
    auto list = std::make_unique<TRulerMngr>();
    // Set while the new list is empty, so the active index is copied even when no ruler gets a
    // copy.
    list->setActiveIndex(FActiveIndex);
    list->FItems.reserve(FItems.size());
    for (const std::unique_ptr<TRulerData>& ruler : FItems) {
      if (!IsKnownRulerType(ruler->FRulerType)) continue;
      std::unique_ptr<TRulerData> copy = ruler->CopyRuler();
      if (QR_BUG_IF(copy == nullptr)) return nullptr;
      apply(*copy);
      list->FItems.push_back(std::move(copy));
    }
    list->Renumber();
    return list;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<TRulerMngr> TRulerMngr::changeSizeAll(const sFSize& ARatio, bool intoCopy) {
  return ApplyToAll(intoCopy, [&ARatio](TRulerData& ruler) { ruler.ScaleBy(ARatio); });
}

std::unique_ptr<TRulerMngr> TRulerMngr::movePosAll(TPoint AOffset, bool intoCopy) {
  return ApplyToAll(intoCopy, [AOffset](TRulerData& ruler) { ruler.MoveBy(AOffset); });
}

// Runs after every change to FItems, restoring the index and count rule.
void TRulerMngr::Renumber() {
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->setIndex(int32_t(i));
  FTotalNum = Count();
}
