/*
 * Tests the ruler base TRulerData and the list TRulerMngr. Rulers take identities from a shared
 * counter that NextUniqueID reads without advancing, while copies and duplicates keep their
 * source's identity. RulerList builds a numbered list, and its Order() maps each ruler back to its
 * starting position by identity while checking that every FIndex matches its slot and that
 * FTotalNum matches Count(). Table-driven cases follow the active index through adding, removing,
 * moving and clamping, check that refusals leave the list unchanged, and check that bulk scale and
 * move reach every ruler, in place or in a copy, with PointRuler making the effect visible.
 */
#include "main/rulers/rulerData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// The ruler base declares the tool model's enums on its own; seeing both here
// makes the compiler hold the two declarations together.
#include "main/brush/toolModel.h"
#include "main/system/bugCheck.h"

namespace {

// The float nearest pi lies slightly above the true value; the last angle case depends on that.
constexpr float kPi = std::numbers::pi_v<float>;

// Kept global because the bug handler is a plain function with no context to carry a counter.
int gBugs = 0;
void CountBug(const char*, const char*, int) {
  ++gBugs;
}

// Counts the bugs reported while it lives, instead of aborting.
class BugCounter {
 public:
  // Installs CountBug, keeps the previous handler and resets the count, so bugs reported in a test
  // are counted instead of aborting; the destructor puts the previous handler back for later
  // tests.
  BugCounter() : previous_(platform::SetBugHandler(&CountBug)) { gBugs = 0; }
  ~BugCounter() { platform::SetBugHandler(previous_); }
  // A copy would restore the previous handler a second time.
  BugCounter(const BugCounter&) = delete;
  BugCounter& operator=(const BugCounter&) = delete;
  [[nodiscard]] int Reported() const { return gBugs; }

 private:
  platform::BugHandler previous_;
};

// A kind of ruler of the tests' own: its geometry is one point, which it
// scales and moves, so the list's bulk operations can be seen reaching it.
class PointRuler : public TRulerData {
 public:
  explicit PointRuler(TRulerType type) : TRulerData(type, false) {}
  // Goes through the protected copy constructor, so a copy keeps the point and the base values,
  // identity included.
  [[nodiscard]] std::unique_ptr<TRulerData> CopyRuler() const override {
    return std::unique_ptr<TRulerData>(new PointRuler(*this));
  }
  // Multiplies each coordinate: (10, 20) scaled by (2, 0.5) gives (20, 10).
  void ScaleBy(const sFSize& ratio) override {
    x_ *= ratio.x;
    y_ *= ratio.y;
  }
  // Adds the offset: (10, 20) moved by (-3, 4) gives (7, 24).
  void MoveBy(TPoint offset) override {
    x_ += float(offset.x);
    y_ += float(offset.y);
  }

  float x_ = 10;
  float y_ = 20;

 protected:
  // Protected, so that copies are made only through CopyRuler.
  PointRuler(const PointRuler&) = default;
};

std::unique_ptr<TRulerData> NewRuler(TRulerType type = typeRulerParallel) {
  return std::unique_ptr<TRulerData>(new TRulerData(type, false));
}

// A list of count rulers titled r0, r1, ... in order, none active.
struct RulerList {
  // Each ruler goes in at its own index, so insertData returns i + 1; ids records each identity in
  // its starting order.
  explicit RulerList(int count) {
    for (int i = 0; i < count; ++i) {
      auto ruler = NewRuler();
      ruler->setTitle("r" + std::to_string(i));
      ids.push_back(ruler->FUniqueID);
      EXPECT_EQ(list.insertData(i, ruler), i + 1);
    }
  }

  // The rulers in list order by where they started ("r1 r0"); a ruler that was
  // not there at the start shows as "new". Checks the list's invariants too.
  [[nodiscard]] std::string Order() const {
    std::string out;
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TRulerData* ruler = list.getRulerData(i);
      EXPECT_EQ(ruler->FIndex, i);
      std::string name = "new";
      for (size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] == ruler->FUniqueID) name = "r" + std::to_string(k);
      }
      out += (out.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(list.FTotalNum, list.Count());
    return out;
  }

  TRulerMngr list;
  std::vector<int32_t> ids;
};

// Absolute tolerance of 1e-6, enough for results near pi in float.
bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-6f;
}

// normalizeRad changes its argument in place; the copy taken here is returned.
float Normalized(float angle) {
  normalizeRad(angle);
  return angle;
}

TEST(RulerData, ANewRulerTakesTheNextIdentityAndTheDefaults) {
  // Reading the counter does not advance it: two constructions move it on by exactly two.
  const int32_t next = TRulerData::NextUniqueID();
  TRulerData first(typeRulerCircle, true);
  TRulerData second(typeRulerPersTwo, false);
  EXPECT_EQ(first.FUniqueID, next);
  EXPECT_EQ(second.FUniqueID, next + 1);
  EXPECT_EQ(TRulerData::NextUniqueID(), next + 2);
  EXPECT_EQ(first.FRulerType, typeRulerCircle);
  EXPECT_EQ(first.FIndex, 0);
  EXPECT_EQ(first.FTitle, "");
  // The density and its working copy both start at 153.
  EXPECT_EQ(first.FDens, 153);
  EXPECT_EQ(first.FTmpDens, 153);
  EXPECT_FALSE(first.FVisible);
}

TEST(RulerData, ACopyKeepsEveryValueAndTheIdentityWithoutTakingANewOne) {
  TRulerData source(typeRulerRadiation, false);
  source.setIndex(4);
  source.setTitle("放射線");
  source.setDens(10);
  source.setTmpDens(20);
  source.setVisible(true);
  // Copying takes no identity from the counter.
  const int32_t next = TRulerData::NextUniqueID();
  std::unique_ptr<TRulerData> copy = source.CopyRuler();
  EXPECT_EQ(TRulerData::NextUniqueID(), next);
  EXPECT_EQ(copy->FIndex, 4);
  EXPECT_EQ(copy->FUniqueID, source.FUniqueID);
  EXPECT_EQ(copy->FTitle, "放射線");
  EXPECT_EQ(copy->FRulerType, typeRulerRadiation);
  EXPECT_EQ(copy->FDens, 10);
  EXPECT_EQ(copy->FTmpDens, 20);
  EXPECT_TRUE(copy->FVisible);
}

TEST(RulerData, TheBaseNeverSnaps) {
  const TRulerData ruler(typeRulerParallel, false);
  // A sample of tools across drawing, fill, selection and view, each tried with every listed
  // sub-kind.
  for (TToolDetail tool : {tdPencil5, tdDodge3, tdFillRectangle, tdSelectPolygon, tdZoom}) {
    for (TToolSubKind sub : {tskDrawLocus, tskDrawLine, tskRuler}) {
      EXPECT_FALSE(ruler.canSnap(tool, sub)) << int(tool) << " " << int(sub);
    }
  }
}

// The list's edge cases. Each row starts from a list of `rulers` rulers
// (r0, r1, ...), runs its operation and checks the operation's result, the
// active index, the order of the rulers afterwards and whether the active
// ruler is absent.
struct EdgeCase {
  const char* name;
  int rulers;
  std::function<int32_t(RulerList&)> op;
  int32_t result;
  int32_t active;
  const char* order;
  bool noActiveRuler;
};

TEST(RulerMngr, EdgeCases) {
  // Each row starts from a fresh list with no active ruler (-1). Adding activates the new ruler.
  // An index past the count is reported as bad, yet the ruler is still inserted at the front and
  // made active. Removing activates the ruler before the removed one, or index 0 when the first or
  // only ruler goes. The angle rows use an empty list only so that the list checks still hold.
  const EdgeCase cases[] = {
      {.name = "a new list has no active ruler",
       .rulers = 0,
       .op = [](RulerList&) { return 0; },
       .result = 0,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
      {.name = "an active index past the end is clamped to the last ruler",
       .rulers = 3,
       .op = [](RulerList& l) { return l.list.setActiveIndex(7), 0; },
       .result = 0,
       .active = 2,
       .order = "r0 r1 r2",
       .noActiveRuler = false},
      {.name = "a negative active index is clamped to the first ruler",
       .rulers = 3,
       .op = [](RulerList& l) { return l.list.setActiveIndex(-5), 0; },
       .result = 0,
       .active = 0,
       .order = "r0 r1 r2",
       .noActiveRuler = false},
      {.name = "an empty list stores the active index as given",
       .rulers = 0,
       .op = [](RulerList& l) { return l.list.setActiveIndex(-1), 0; },
       .result = 0,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
      {.name = "the index count is past the end",
       .rulers = 3,
       .op = [](RulerList& l) { return int32_t(l.list.getRulerData(3) == nullptr); },
       .result = 1,
       .active = -1,
       .order = "r0 r1 r2",
       .noActiveRuler = true},
      {.name = "adding at count appends, activates and titles by identity",
       .rulers = 3,
       .op =
           [](RulerList& l) {
             auto ruler = NewRuler();
             const TRulerData* added = ruler.get();
             const bool valid = l.list.addData(3, std::move(ruler));
             // The default title ends in the ruler's identity less 4, matching the next - 5 that
             // DefaultRulerTitle shows below.
             return int32_t(valid && added->FIndex == 3 &&
                            added->FTitle == "定規" + std::to_string(added->FUniqueID - 4));
           },
       .result = 1,
       .active = 3,
       .order = "r0 r1 r2 new",
       .noActiveRuler = false},
      {.name = "adding past count inserts at the front and says the index was bad",
       .rulers = 3,
       .op = [](RulerList& l) { return int32_t(l.list.addData(4, NewRuler())); },
       .result = 0,
       .active = 0,
       .order = "new r0 r1 r2",
       .noActiveRuler = false},
      {.name = "a duplicate follows its source, takes its title and identity, and is active",
       .rulers = 5,
       .op =
           [](RulerList& l) {
             // The duplicate goes in directly after its source, at index 3.
             const bool done = l.list.duplicateData(2);
             return int32_t(done && l.list.getRulerData(3)->FTitle == "r2");
           },
       .result = 1,
       .active = 3,
       .order = "r0 r1 r2 r2 r3 r4",
       .noActiveRuler = false},
      {.name = "removing the first ruler activates the one that followed it",
       .rulers = 3,
       .op = [](RulerList& l) { return int32_t(l.list.removeData(0)); },
       .result = 1,
       .active = 0,
       .order = "r1 r2",
       .noActiveRuler = false},
      {.name = "removing the last ruler activates the one before it",
       .rulers = 3,
       .op = [](RulerList& l) { return int32_t(l.list.removeData(2)); },
       .result = 1,
       .active = 1,
       .order = "r0 r1",
       .noActiveRuler = false},
      {.name = "removing the only ruler leaves index 0 on an empty list",
       .rulers = 1,
       .op = [](RulerList& l) { return int32_t(l.list.removeData(0)); },
       .result = 1,
       .active = 0,
       .order = "",
       .noActiveRuler = true},
      {.name = "moving the first ruler to the end shifts the others and activates the end",
       .rulers = 3,
       .op = [](RulerList& l) { return int32_t(l.list.moveData(0, 2)); },
       .result = 1,
       .active = 2,
       .order = "r1 r2 r0",
       .noActiveRuler = false},
      {.name = "a scaled copy leaves the list's rulers as they were",
       .rulers = 3,
       .op =
           [](RulerList& l) {
             l.list.setActiveIndex(1);
             std::unique_ptr<TRulerMngr> copy = l.list.changeSizeAll({2, 3}, true);
             // Packs the copy's count and active index into one number: three rulers with index 1
             // active give 31; -1 stands for a null copy.
             return copy == nullptr ? -1 : copy->Count() * 10 + copy->FActiveIndex;
           },
       .result = 31,
       .active = 1,
       .order = "r0 r1 r2",
       .noActiveRuler = false},
      {.name = "an angle above pi loses 2 pi",
       .rulers = 0,
       .op = [](RulerList&) { return int32_t(Near(Normalized(3.5f), 3.5f - 2 * kPi)); },
       .result = 1,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
      {.name = "an angle below -pi gains 2 pi",
       .rulers = 0,
       .op = [](RulerList&) { return int32_t(Near(Normalized(-4.0f), -4.0f + 2 * kPi)); },
       .result = 1,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
      {.name = "an angle within range is kept exactly",
       .rulers = 0,
       .op = [](RulerList&) { return int32_t(Normalized(3.0f) == 3.0f); },
       .result = 1,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
      {.name = "the float nearest pi lies above pi and becomes about -pi",
       .rulers = 0,
       .op = [](RulerList&) { return int32_t(Near(Normalized(kPi), -kPi)); },
       .result = 1,
       .active = -1,
       .order = "",
       .noActiveRuler = true},
  };
  // Checks each row's result, then the active index, the order (which also checks FIndex and
  // FTotalNum) and whether there is an active ruler.
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    RulerList l(c.rulers);
    EXPECT_EQ(c.op(l), c.result);
    EXPECT_EQ(l.list.FActiveIndex, c.active);
    EXPECT_EQ(l.Order(), c.order);
    // getActiveData is null whenever the active index is outside the list, including index 0 on an
    // empty list.
    EXPECT_EQ(l.list.getActiveData() == nullptr, c.noActiveRuler);
  }
}

// Every refusal leaves the list exactly as it was.
struct Refusal {
  const char* name;
  std::function<bool(TRulerMngr&)> refused;
};

// Each refusal runs on three rulers with r1 active, after which the order and the active index
// must be unchanged. Inserting at 4 is refused although inserting at the count, 3, is accepted.
TEST(RulerMngr, ABadIndexOrANullRulerChangesNothing) {
  const Refusal cases[] = {
      {"get before the start", [](TRulerMngr& m) { return m.getRulerData(-1) == nullptr; }},
      {"insert before the start",
       [](TRulerMngr& m) {
         auto ruler = NewRuler();
         // A refused insert returns -1 and leaves the ruler with the caller.
         return m.insertData(-1, ruler) == -1 && ruler != nullptr;
       }},
      {"insert past the end",
       [](TRulerMngr& m) {
         auto ruler = NewRuler();
         return m.insertData(4, ruler) == -1 && ruler != nullptr;
       }},
      {"insert no ruler",
       [](TRulerMngr& m) {
         std::unique_ptr<TRulerData> none;
         return m.insertData(0, none) == -1;
       }},
      {"duplicate before the start", [](TRulerMngr& m) { return !m.duplicateData(-1); }},
      {"duplicate at count", [](TRulerMngr& m) { return !m.duplicateData(3); }},
      {"remove before the start", [](TRulerMngr& m) { return !m.removeData(-1); }},
      {"remove at count", [](TRulerMngr& m) { return !m.removeData(3); }},
      {"extract at count",
       [](TRulerMngr& m) {
         // A failed extraction leaves out empty.
         std::unique_ptr<TRulerData> out;
         return !m.removeData(3, out) && out == nullptr;
       }},
      {"move from past the end", [](TRulerMngr& m) { return !m.moveData(3, 0); }},
      {"move to past the end", [](TRulerMngr& m) { return !m.moveData(0, 3); }},
      {"move to before the start", [](TRulerMngr& m) { return !m.moveData(1, -1); }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    RulerList l(3);
    l.list.setActiveIndex(1);
    EXPECT_TRUE(c.refused(l.list));
    EXPECT_EQ(l.Order(), "r0 r1 r2");
    EXPECT_EQ(l.list.FActiveIndex, 1);
  }
}

// addData with no ruler returns false and changes nothing; the bug report is counted only in
// builds without NDEBUG.
TEST(RulerMngr, AddingNoRulerIsABugThatChangesNothing) {
  BugCounter bugs;
  RulerList l(2);
  l.list.setActiveIndex(1);
  EXPECT_FALSE(l.list.addData(0, nullptr));
  EXPECT_EQ(l.Order(), "r0 r1");
  EXPECT_EQ(l.list.FActiveIndex, 1);
#ifndef NDEBUG
  EXPECT_EQ(bugs.Reported(), 1);
#endif
}

// insertData takes the ruler, leaving the caller's pointer null, and returns the position plus
// one. Unlike addData it keeps the given title and leaves the active index alone.
TEST(RulerMngr, InsertingLeavesTheTitleAndTheActiveIndexAlone) {
  RulerList l(2);
  l.list.setActiveIndex(1);
  auto ruler = NewRuler();
  ruler->setTitle("kept");
  EXPECT_EQ(l.list.insertData(0, ruler), 1);
  EXPECT_EQ(ruler, nullptr);
  EXPECT_EQ(l.list.getRulerData(0)->FTitle, "kept");
  EXPECT_EQ(l.list.FActiveIndex, 1);
  EXPECT_EQ(l.Order(), "new r0 r1");
}

TEST(RulerMngr, DefaultTitlesFollowTheCounterAndADuplicateTakesNoIdentity) {
  RulerList l(1);
  const int32_t next = TRulerData::NextUniqueID();
  // The default title's number is the next identity less 5, that is, the last identity taken less
  // 4.
  EXPECT_EQ(DefaultRulerTitle(), "定規" + std::to_string(next - 5));
  ASSERT_TRUE(l.list.duplicateData(0));
  // Duplicating takes no new identity, yet the duplicate is a distinct object.
  EXPECT_EQ(TRulerData::NextUniqueID(), next);
  EXPECT_EQ(l.list.getRulerData(1)->FUniqueID, l.ids[0]);
  EXPECT_NE(l.list.getRulerData(1), l.list.getRulerData(0));
}

TEST(RulerMngr, ExtractingHandsTheRulerBackAlive) {
  RulerList l(3);
  TRulerData* middle = l.list.getRulerData(1);
  std::unique_ptr<TRulerData> out;
  // Extracting hands ownership of the ruler to out. The active index becomes 0, the ruler before
  // the removed one.
  ASSERT_TRUE(l.list.removeData(1, out));
  EXPECT_EQ(out.get(), middle);
  EXPECT_EQ(out->FTitle, "r1");
  EXPECT_EQ(l.Order(), "r0 r2");
  EXPECT_EQ(l.list.FActiveIndex, 0);
  // Put back as undo does: insert, then activate.
  EXPECT_EQ(l.list.insertData(1, out), 2);
  l.list.setActiveIndex(1);
  EXPECT_EQ(l.list.getActiveData(), middle);
  EXPECT_EQ(l.Order(), "r0 r1 r2");
}

// A list of point rulers of the given kinds, titled by position.
std::unique_ptr<TRulerMngr> PointRulers(std::initializer_list<TRulerType> types) {
  auto list = std::make_unique<TRulerMngr>();
  for (TRulerType type : types) {
    std::unique_ptr<TRulerData> ruler(new PointRuler(type));
    ruler->setTitle("p" + std::to_string(list->Count()));
    // Each ruler is appended, so insertData returns the new count, which is always above 0.
    EXPECT_GT(list->insertData(list->Count(), ruler), 0);
  }
  return list;
}

const PointRuler& PointAt(const TRulerMngr& list, int32_t index) {
  // The static_cast is valid only for lists built by PointRulers.
  return static_cast<const PointRuler&>(*list.getRulerData(index));
}

// A scaled copy holds distinct objects with the same identities, renumbered from 0 with the active
// index kept, and every point (10, 20) becomes (20, 10) while the originals stay at (10, 20).
TEST(RulerMngr, BulkChangesReachEveryRulerInPlaceOrInACopy) {
  auto list = PointRulers({typeRulerCircle, typeRulerPersOne});
  list->setActiveIndex(1);

  std::unique_ptr<TRulerMngr> scaled = list->changeSizeAll({2, 0.5f}, true);
  ASSERT_NE(scaled, nullptr);
  ASSERT_EQ(scaled->Count(), 2);
  EXPECT_EQ(scaled->FTotalNum, 2);
  EXPECT_EQ(scaled->FActiveIndex, 1);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_NE(scaled->getRulerData(i), list->getRulerData(i));
    EXPECT_EQ(scaled->getRulerData(i)->FUniqueID, list->getRulerData(i)->FUniqueID);
    EXPECT_EQ(scaled->getRulerData(i)->FIndex, i);
    EXPECT_EQ(PointAt(*scaled, i).x_, 20);
    EXPECT_EQ(PointAt(*scaled, i).y_, 10);
    EXPECT_EQ(PointAt(*list, i).x_, 10);
    EXPECT_EQ(PointAt(*list, i).y_, 20);
  }

  // The moved copy holds (10, 20) + (-3, 4) = (7, 24).
  std::unique_ptr<TRulerMngr> moved = list->movePosAll({-3, 4}, true);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(PointAt(*moved, 1).x_, 7);
  EXPECT_EQ(PointAt(*moved, 1).y_, 24);
  EXPECT_EQ(PointAt(*list, 1).x_, 10);

  // With false, the bulk operations change the list itself and return null: (10, 20) is scaled to
  // (20, 10) and then moved to (17, 14).
  EXPECT_EQ(list->changeSizeAll({2, 0.5f}, false), nullptr);
  EXPECT_EQ(list->movePosAll({-3, 4}, false), nullptr);
  EXPECT_EQ(PointAt(*list, 0).x_, 17);
  EXPECT_EQ(PointAt(*list, 0).y_, 14);
  EXPECT_EQ(list->Count(), 2);
}

TEST(RulerMngr, ARulerOfUnknownKindIsPassedOverWithoutLosingTheRulersAfterIt) {
  // Rulers of typeRulerUnknown and of kind 9 are left out of a copy and left unchanged in place,
  // while the rulers after them are still processed.
  auto list = PointRulers({typeRulerParallel, typeRulerUnknown, TRulerType(9), typeRulerCircle});
  list->setActiveIndex(3);

  std::unique_ptr<TRulerMngr> copy = list->movePosAll({1, 1}, true);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->getRulerData(0)->FTitle, "p0");
  EXPECT_EQ(copy->getRulerData(1)->FTitle, "p3");
  EXPECT_EQ(copy->getRulerData(1)->FIndex, 1);
  EXPECT_EQ(copy->FTotalNum, 2);
  // The copy renumbers its two rulers but keeps the active index unadjusted, so no ruler is
  // active.
  EXPECT_EQ(copy->FActiveIndex, 3);  // kept as it was, past the end of the copy
  EXPECT_EQ(copy->getActiveData(), nullptr);

  EXPECT_EQ(list->movePosAll({1, 1}, false), nullptr);
  EXPECT_EQ(PointAt(*list, 0).x_, 11);
  EXPECT_EQ(PointAt(*list, 1).x_, 10);
  EXPECT_EQ(PointAt(*list, 2).x_, 10);
  EXPECT_EQ(PointAt(*list, 3).x_, 11);
}

TEST(RulerMngr, AnEmptyListCopiesToAnEmptyListWithItsActiveIndex) {
  TRulerMngr list;
  // Even an empty list gives a non-null copy, which keeps the active index -1.
  std::unique_ptr<TRulerMngr> copy = list.changeSizeAll({1, 1}, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_EQ(copy->FActiveIndex, -1);
}

// TRulerData's constructor is public, its copy protected: a kind of ruler of
// the tests' own.
class TestRuler final : public TRulerData {
 public:
  explicit TestRuler(TRulerType type) : TRulerData(type, true) {}
};

// A derived class gets the same defaults and takes consecutive identities.
TEST(RulerData, ARulerOfADerivedKindHoldsItsIdentityKindAndDisplayValues) {
  TestRuler a(typeRulerParallel);
  TestRuler b(typeRulerCircle);
  EXPECT_EQ(a.FRulerType, typeRulerParallel);
  EXPECT_EQ(b.FRulerType, typeRulerCircle);
  EXPECT_EQ(b.FUniqueID, a.FUniqueID + 1);
  EXPECT_EQ(a.FIndex, 0);
  EXPECT_EQ(a.FTitle, "");
  EXPECT_EQ(a.FDens, 153);
  EXPECT_EQ(a.FTmpDens, 153);
  EXPECT_FALSE(a.FVisible);
}

// Inserting at 0 returns 1 both times and pushes the first ruler to index 1. The active index
// stays -1 because inserting never activates. Inserts at 3 or -1 on a two-ruler list, and an
// insert of no ruler, return -1 and leave the count at 2.
TEST(RulerMngr, InsertingCountsAndFindsRulersAndRefusesAnIndexOutside) {
  TRulerMngr list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FActiveIndex, -1);
  EXPECT_EQ(list.getActiveData(), nullptr);

  std::unique_ptr<TRulerData> first = std::make_unique<TestRuler>(typeRulerPersOne);
  std::unique_ptr<TRulerData> second = std::make_unique<TestRuler>(typeRulerPersTwo);
  TRulerData* rawFirst = first.get();
  TRulerData* rawSecond = second.get();
  EXPECT_EQ(list.insertData(0, first), 1);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(list.insertData(0, second), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FTotalNum, 2);
  EXPECT_EQ(list.getRulerData(0), rawSecond);
  EXPECT_EQ(list.getRulerData(1), rawFirst);
  EXPECT_EQ(rawFirst->FIndex, 1);
  EXPECT_EQ(list.getRulerData(2), nullptr);
  EXPECT_EQ(list.getRulerData(-1), nullptr);
  EXPECT_EQ(list.getActiveData(), nullptr);

  std::unique_ptr<TRulerData> outside = std::make_unique<TestRuler>(typeRulerRadiation);
  EXPECT_EQ(list.insertData(3, outside), -1);
  EXPECT_EQ(list.insertData(-1, outside), -1);
  EXPECT_NE(outside, nullptr);
  std::unique_ptr<TRulerData> none;
  EXPECT_EQ(list.insertData(0, none), -1);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
