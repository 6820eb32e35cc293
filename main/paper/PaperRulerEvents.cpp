// The document's rulers: access to its ruler list and the recorded edits of
// it. An edit records its ruler packet, then one undo record; the packets of
// creations, duplicates, renames and visibility carry the ruler as it is
// after the change, the others are written before it.
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventRulerRecords.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperRulerRecords.h"
#include "main/paper/paperUndoPush.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"

using detail::KeepHistoryInStep;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

// The eye level's rotation command of a replayed rotation.
constexpr TPersEditCommand kPersRotCommand = TPersEditCommand(21);

// Writes a ruler packet through AWrite when the recorder takes packets; a
// ruler record that cannot be made counts as a packet not written.
template <class FWrite>
bool WriteRulerPacket(const TPaper& APaper, FWrite&& AWrite) {
  // TakingRecorder gives null when no recorder is taking packets. That case returns true, so the
  // caller goes on as if the packet were written and only the undo step decides what happens to
  // the history.
  CEventMngr* recorder = TakingRecorder(APaper);
  if (recorder == nullptr) return true;
  // Only allocation failure is caught and turned into false. A false from AWrite itself passes
  // through unchanged, and any other exception leaves this function.
  try {
    return AWrite(*recorder);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A copy of the ruler of its own class for an undo record; a perspective
// copy holds no active handle.
std::unique_ptr<TRulerData> UndoCopyOf(const TRulerData& ARuler) {
  // The copy is made inside a try so that an allocation failure gives null. RecordRulerCopyEdit
  // and the option edits treat null as an undo record that cannot be made.
  std::unique_ptr<TRulerData> copy;
  try {
    copy = ARuler.CopyRuler();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Rulers of other classes fail the cast and are returned exactly as CopyRuler made them.
  if (auto* pers = dynamic_cast<TPerspectiveData*>(copy.get())) pers->setActiveStatusAll(false);
  return copy;
}

// Declared here so the create methods above its definition can call it. It is defined in the later
// unnamed-namespace block, together with RecordRulerCopyEdit.
bool EventCreateRuler(TPaper& APaper, TRulerData* (TRulerMngr::*ACreate)(const sRect&, bool),
                      const sRect& ARect, bool AWithRect, bool ARecord);
// The packet AWrite writes, then an undo record ACmd holding the ruler's
// copy from before the edit.
template <class FWrite>
bool RecordRulerCopyEdit(TPaper& APaper, TRulerData& ARuler, int32_t AIndex, udCmdName ACmd,
                         FWrite&& AWrite);

}  // namespace

// ---------------------------------------------------------------------------
// Access

int32_t TPaper::getRulerCount() const {
  // With no ruler manager the paper reports zero rulers. The accessors below answer -1 or null in
  // the same case, so callers need no separate manager check.
  return FRulerMngr != nullptr ? FRulerMngr->Count() : 0;
}

int32_t TPaper::getActiveRulerIndex() const {
  // Gives -1 when there is no manager; otherwise the manager's stored index is returned as it is.
  return FRulerMngr != nullptr ? FRulerMngr->FActiveIndex : -1;
}

TRulerData* TPaper::getActiveRulerData() const {
  return FRulerMngr != nullptr ? FRulerMngr->getActiveData() : nullptr;
}

// Every edit below uses this as its existence check. A null answer, for a missing manager or an
// index the manager rejects, ends the edit with false before anything is recorded or changed.
TRulerData* TPaper::getRulerData(int32_t AIndex) const {
  return FRulerMngr != nullptr ? FRulerMngr->getRulerData(AIndex) : nullptr;
}

// ---------------------------------------------------------------------------
// The list

bool TPaper::eventRulerActivate(int32_t AIndex, bool AVisible, bool ARecord) {
  TRulerData* ruler = getRulerData(AIndex);
  if (ruler == nullptr) return false;
  // A non-null ruler means FRulerMngr is set, so it is dereferenced here without another check.
  TRulerMngr& rulers = *FRulerMngr;
  // Activating the ruler that is already active, with its visibility unchanged, is no change:
  // nothing is recorded and false is returned.
  if (rulers.FActiveIndex == AIndex && ruler->FVisible == AVisible) return false;
  if (ARecord) {
    // The visibility and active index are taken before either changes, because the undo record
    // must be able to return to them.
    const bool visibleBefore = ruler->FVisible;
    const int32_t activeBefore = rulers.FActiveIndex;
    (void)RecordChange(
        *this,
        [&] {
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            // The packet is written while the ruler still has its old state. Its argument carries
            // AVisible as 1 or 0, so the packet still names the requested visibility.
            return m.pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerActivate, AVisible ? 1 : 0, 0);
          });
        },
        [&] {
          return paperundo::PushRulerActivated(*this, AIndex, ruler->FUniqueID, activeBefore,
                                               visibleBefore);
        });
  }
  // The change is applied whatever RecordChange answered, since its result is discarded.
  ruler->setVisible(AVisible);
  rulers.setActiveIndex(AIndex);
  return true;
}

bool TPaper::eventRulerMove(int32_t AFrom, int32_t ATo, bool ARecord) {
  // Both indices must name existing rulers. The ruler at ATo is captured before the move, and it
  // is the one the packet and the undo record describe.
  TRulerData* target = getRulerData(ATo);
  if (getRulerData(AFrom) == nullptr || target == nullptr) return false;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          // The packet holds the source index, then the destination: what a
          // replay passes back here.
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            // The first argument is the active ruler index, not AFrom. AFrom and ATo travel as the
            // two trailing arguments.
            return m.pushEventRuler(getActiveRulerIndex(), EvRulerOf(*target), kRulerMove, AFrom,
                                    ATo);
          });
        },
        [&] { return paperundo::PushRulerMoved(*this, AFrom, ATo, target->FUniqueID); });
  // The move runs only after recording, and moveData's own answer becomes the method's result.
  return FRulerMngr->moveData(AFrom, ATo);
}

bool TPaper::eventRulerDuplicate(int32_t AIndex, bool ARecord) {
  if (getRulerData(AIndex) == nullptr) return false;
  // The duplicate is made first. The record then uses the active ruler and active index as they
  // stand after duplicateData.
  if (!FRulerMngr->duplicateData(AIndex)) return false;
  if (ARecord) {
    TRulerData* copy = getActiveRulerData();
    const int32_t active = getActiveRulerIndex();
    (void)RecordChange(
        *this,
        [&] {
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            // The packet carries AIndex, the source of the duplicate, while the undo record below
            // is given the active index and the copy's id.
            return m.pushEventRuler(AIndex, EvRulerOf(*copy), kRulerDuplicate, 0, 0);
          });
        },
        [&] {
          return paperundo::PushRulerInserted(*this, udcnRulerDuplicate, active, copy->FUniqueID);
        });
  }
  return true;
}

bool TPaper::eventRulerRemove(int32_t AIndex, bool ARecord) {
  if (getRulerData(AIndex) == nullptr) return false;
  // Without recording, the ruler is simply removed and the manager's answer is returned.
  if (!ARecord) return FRulerMngr->removeData(AIndex);
  TRulerData* active = getActiveRulerData();
  const int32_t activeIndex = getActiveRulerIndex();
  // The record describes the active ruler, which callers remove; a call for
  // another ruler records that one.
  TRulerData& ruler = active != nullptr ? *active : *getRulerData(AIndex);
  const int32_t recordedIndex = active != nullptr ? activeIndex : AIndex;
  // The packet is written before removal, while the ruler it describes still exists in the list.
  const bool written = WriteRulerPacket(*this, [&](CEventMngr& m) {
    return m.pushEventRuler(recordedIndex, EvRulerOf(ruler), kRulerRemove, 0, 0);
  });
  std::unique_ptr<TRulerData> taken;
  // If the manager refuses the removal, the packet may already be written. KeepHistoryInStep is
  // told the step failed, and its answer is returned.
  if (!FRulerMngr->removeData(AIndex, taken)) return KeepHistoryInStep(*this, false);
  // The id is read before taken is moved into the undo object. Reading it inside the same call's
  // argument list could see an already moved-from pointer, since argument order is unspecified.
  const int32_t id = taken->FUniqueID;
  bool pushed = false;
  // When the packet failed, no undo record is pushed. pushed stays false, so KeepHistoryInStep
  // treats the step as failed.
  if (written) {
    try {
      pushed = paperundo::PushRulerRemoved(*this, TUndoObject(std::move(taken)), AIndex, id);
    } catch (const std::bad_alloc&) {
      pushed = false;
    }
  }
  (void)KeepHistoryInStep(*this, pushed);
  // The ruler is gone whether or not the history was kept, so the call reports true.
  return true;
}

bool TPaper::eventRulerChangeName(int32_t AIndex, const std::string& AName, bool ARecord) {
  TRulerData* ruler = getRulerData(AIndex);
  if (ruler == nullptr) return false;
  // Both objects stay empty when not recording; only the recorded path fills them before the title
  // changes.
  TUndoObject oldTitle;
  TUndoObject newTitle;
  bool copied = false;
  // The copies and setTitle share one try. If a copy fails, the title is not set, and copied stays
  // false.
  try {
    if (ARecord) {
      oldTitle = TUndoObject::text(ruler->FTitle);
      newTitle = TUndoObject::text(AName);
    }
    ruler->setTitle(AName);
    copied = true;
  } catch (const std::bad_alloc&) {
    // Without recording, the failure is reported as false. With recording, control goes on with
    // copied false, which makes the packet step below fail.
    if (!ARecord) return false;
  }
  if (ARecord) {
    // Without both copies no record can restore the title: the history is
    // cleared as for a failed push.
    (void)RecordChange(
        *this,
        [&] {
          return copied && WriteRulerPacket(*this, [&](CEventMngr& m) {
                   return m.pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerName, 0, 0);
                 });
        },
        [&] {
          // The record restores its object's title on undo, its pointer's on
          // redo.
          return paperundo::PushRulerRenamed(*this, AIndex, ruler->FUniqueID, std::move(oldTitle),
                                             std::move(newTitle));
        });
  }
  return true;
}

bool TPaper::eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool ARecord) {
  TRulerData* ruler = getRulerData(AIndex);
  if (ruler == nullptr) return false;
  if (ARecord) {
    // The old density is kept for the undo record. The packet is written before setDens, with
    // ADens passed as its argument.
    const uint8_t before = ruler->FDens;
    (void)RecordChange(
        *this,
        [&] {
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            return m.pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerDens, ADens, 0);
          });
        },
        [&] {
          return paperundo::PushRulerDensity(*this, AIndex, ruler->FUniqueID, before, ADens);
        });
  }
  ruler->setDens(ADens);
  return true;
}

bool TPaper::eventRulerVisible(int32_t AIndex, bool AVisible, bool ARecord) {
  TRulerData* ruler = getRulerData(AIndex);
  if (ruler == nullptr) return false;
  // The record keeps the visibility the ruler had, so that an undo never
  // changes a ruler this edit left as it was.
  const bool before = ruler->FVisible;
  // Visibility changes before recording, so EvRulerOf in the packet below reads the ruler with its
  // new visibility.
  ruler->setVisible(AVisible);
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            return m.pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerVisible, 0, 0);
          });
        },
        [&] {
          return paperundo::PushRulerVisible(*this, AIndex, ruler->FUniqueID, before, AVisible);
        });
  return true;
}

// ---------------------------------------------------------------------------
// New rulers
namespace {

bool EventCreateRuler(TPaper& APaper, TRulerData* (TRulerMngr::*ACreate)(const sRect&, bool),
                      const sRect& ARect, bool AWithRect, bool ARecord) {
  // As a free function, this reaches the manager through __getRulerMngr; with no manager nothing
  // is created.
  if (APaper.__getRulerMngr() == nullptr) return false;
  // ACreate is a member pointer to one of the manager's create functions, and every call here
  // passes false as its second argument.
  TRulerData* ruler = (APaper.__getRulerMngr()->*ACreate)(ARect, false);
  if (ruler == nullptr) return false;
  // The new ruler is made visible before recording, so its packet and undo record describe a
  // visible ruler.
  ruler->setVisible(true);
  if (ARecord) {
    const int32_t active = APaper.getActiveRulerIndex();
    // When AWithRect is false, the packet carries an empty rectangle. Every caller in this
    // document passes true.
    const sRect recorded = AWithRect ? ARect : sRect{};
    (void)RecordChange(
        APaper,
        [&] {
          return WriteRulerPacket(APaper, [&](CEventMngr& m) {
            return m.pushEventRuler(active, EvRulerOf(*ruler), kRulerCreate, recorded);
          });
        },
        [&] {
          return paperundo::PushRulerInserted(APaper, udcnRulerInsert, active, ruler->FUniqueID);
        });
  }
  return true;
}

}  // namespace

bool TPaper::eventCreateOnePointPers(const sRect& ARect, bool ARecord) {
  return EventCreateRuler(*this, &TRulerMngr::createOnePointPers, ARect, true, ARecord);
}

bool TPaper::eventCreateTwoPointPers(const sRect& ARect, bool ARecord) {
  return EventCreateRuler(*this, &TRulerMngr::createTwoPointPers, ARect, true, ARecord);
}

bool TPaper::eventCreateThreePointPers(const sRect& ARect, bool ARecord) {
  return EventCreateRuler(*this, &TRulerMngr::createThreePointPers, ARect, true, ARecord);
}

bool TPaper::eventCreateParallelRuler(bool ARecord) {
  if (FRulerMngr == nullptr) return false;
  // The parallel ruler's create function takes no rectangle and so does not fit ACreate's type.
  // The steps of EventCreateRuler are repeated here, with an empty rectangle in the packet.
  TRulerData* ruler = FRulerMngr->createParallelRuler(false);
  if (ruler == nullptr) return false;
  ruler->setVisible(true);
  if (ARecord) {
    const int32_t active = getActiveRulerIndex();
    (void)RecordChange(
        *this,
        [&] {
          return WriteRulerPacket(*this, [&](CEventMngr& m) {
            return m.pushEventRuler(active, EvRulerOf(*ruler), kRulerCreate, sRect{});
          });
        },
        [&] {
          return paperundo::PushRulerInserted(*this, udcnRulerInsert, active, ruler->FUniqueID);
        });
  }
  return true;
}

bool TPaper::eventCreateRadiantRuler(const sRect& ARect, bool ARecord) {
  return EventCreateRuler(*this, &TRulerMngr::createRadiantRuler, ARect, true, ARecord);
}

bool TPaper::eventCreateCircleRuler(const sRect& ARect, bool ARecord) {
  return EventCreateRuler(*this, &TRulerMngr::createCircleRuler, ARect, true, ARecord);
}

// ---------------------------------------------------------------------------
// Perspective rulers

// With the ruler's copy before the edit as the undo record: the packet
// AWrite writes, then the record; see RecordChange.
namespace {

template <class FWrite>
bool RecordRulerCopyEdit(TPaper& APaper, TRulerData& ARuler, int32_t AIndex, udCmdName ACmd,
                         FWrite&& AWrite) {
  // The copy is taken before the packet is written and before the caller changes the ruler, so it
  // holds the state before the edit. A null copy makes the packet step fail.
  std::unique_ptr<TRulerData> copy = UndoCopyOf(ARuler);
  return RecordChange(
      APaper, [&] { return copy != nullptr && WriteRulerPacket(APaper, AWrite); },
      [&] {
        // The copy is moved into the undo object only in this second step, so the packet step can
        // still test it for null.
        return paperundo::PushRulerEdited(APaper, ACmd, TUndoObject(std::move(copy)), AIndex,
                                          ARuler.FUniqueID);
      });
}

}  // namespace

bool TPaper::eventPersMove(int32_t ARulerIndex, int32_t APointIndex, uint16_t ACommand,
                           const sFPos& AOffset, bool ARecord) {
  auto* ruler = dynamic_cast<TPerspectiveData*>(getRulerData(ARulerIndex));
  // Command 0 is refused, and rulers that are not perspective rulers fail the cast; both return
  // false with nothing recorded.
  if (ruler == nullptr || ACommand == 0) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, ARulerIndex, udcnRulerPersEdit, [&](CEventMngr& m) {
      return m.pushEventRulerPers(EvRulerOf(*ruler), APointIndex, ACommand, AOffset,
                                  kRulerEditPers);
    });
    // The recorded path calls movePoint alone, while a replay brackets the same call with
    // prepareMovePoint and completeMovePoint.
    ruler->movePoint(AOffset, APointIndex, TPersEditCommand(ACommand));
  } else {
    ruler->prepareMovePoint();
    ruler->movePoint(AOffset, APointIndex, TPersEditCommand(ACommand));
    ruler->completeMovePoint();
  }
  return true;
}

bool TPaper::eventPersMoveFloor(int32_t ARulerIndex, uint16_t ACommand, const sFPos& p1,
                                const sFPos& p2, const sFPos& p3, const sFPos& p4, bool ARecord) {
  auto* ruler = dynamic_cast<TPerspectiveData*>(getRulerData(ARulerIndex));
  if (ruler == nullptr || ACommand == 0) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, ARulerIndex, udcnRulerPersEdit, [&](CEventMngr& m) {
      return m.pushEventRulerPers(EvRulerOf(*ruler), ACommand, p1, p2, p3, p4, kRulerEditPersFloor);
    });
  } else {
    ruler->prepareMovePoint();
  }
  // The call passes p1, p2, the command, then p4 and p3. The last two points are in the reverse of
  // this method's and the packet's order.
  ruler->movePointFloor(p1, p2, TPersEditCommand(ACommand), p4, p3);
  // Only a replay completes the move here, matching the prepareMovePoint it called above.
  if (!ARecord) ruler->completeMovePoint();
  return true;
}

bool TPaper::eventPersRot(int32_t AIndex, Single AAngle, bool ARecord) {
  auto* ruler = dynamic_cast<TPerspectiveData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerPersEdit, [&](CEventMngr& m) {
      return m.pushEventRulerPers(EvRulerOf(*ruler), uint16_t(kPersRotCommand), AAngle,
                                  kRulerRotPers);
    });
  } else {
    ruler->prepareMovePoint();
  }
  // The same fixed command that the packet carries as a number drives the rotation, so a replay
  // rotates with the recorded command.
  ruler->rotEyeLevel(kPersRotCommand, AAngle);
  if (!ARecord) ruler->completeMovePoint();
  return true;
}

bool TPaper::eventPersChangeOption(int32_t AIndex, bool ARecord) {
  auto* ruler = dynamic_cast<TPerspectiveData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerOption, [&](CEventMngr& m) {
      return m.pushEventRuler(AIndex, EvRulerOf(*ruler), kRulerOptionPers, 0, 0);
    });
  }
  // completeMovePoint runs on both paths, after the copy and the packet when recording.
  ruler->completeMovePoint();
  return true;
}

bool TPaper::eventRulerChangeOption(int32_t AIndex, bool ARecord) {
  TRulerData* ruler = getRulerData(AIndex);
  if (ruler == nullptr) return false;
  // Perspective types go to eventPersChangeOption. The other three forward the values the ruler
  // holds in its FTmp fields. A ruler whose object is not of the class its type names, or of any
  // other type, gives false.
  switch (ruler->FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree:
      return eventPersChangeOption(AIndex, ARecord);
    case typeRulerParallel:
      if (auto* p = dynamic_cast<TParallelData*>(ruler))
        return eventParallelChangeOption(AIndex, p->FTmpRulerData.color, p->FTmpDens,
                                         p->FTmpRulerData.space, ARecord);
      return false;
    case typeRulerRadiation:
      if (auto* r = dynamic_cast<TRadiantData*>(ruler))
        return eventRadiantChangeOption(AIndex, r->FTmpRulerData.color, r->FTmpDens,
                                        r->FTmpRulerData.space, ARecord);
      return false;
    case typeRulerCircle:
      if (auto* c = dynamic_cast<TCircleRulerData*>(ruler))
        return eventCircleRulerChangeOption(AIndex, c->FTmpRulerData.color, c->FTmpDens,
                                            c->FTmpRulerData.radius, ARecord);
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Parallel and radiant rulers

bool TPaper::eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool ARecord) {
  auto* ruler = dynamic_cast<TParallelData*>(getRulerData(AIndex));
  // Equal, or not comparable (NaN), is no edit.
  if (ruler == nullptr || !(ruler->FRulerData.angle != AAngle) || std::isnan(AAngle) ||
      std::isnan(ruler->FRulerData.angle))
    return false;
  // The undo copy is taken while the angle is still the old one, and setAngle follows.
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerParallelEdit, [&](CEventMngr& m) {
      return m.pushEventRulerParallel(EvRulerOf(*ruler), AAngle, 0, 0, 0, 0, kRulerEditParallel);
    });
  }
  ruler->setAngle(false, AAngle);
  return true;
}

bool TPaper::eventParallelChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens,
                                       uint16_t ASpace, bool ARecord) {
  auto* ruler = dynamic_cast<TParallelData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    // Unlike RecordRulerCopyEdit, the undo record here is pushed before the packet is written.
    std::unique_ptr<TRulerData> copy = UndoCopyOf(*ruler);
    // The record holds the ruler before the change; the packet carries the
    // density the dialog edited.
    const bool pushed = [&] {
      try {
        return copy != nullptr &&
               paperundo::PushRulerEdited(*this, udcnRulerParallelEdit,
                                          TUndoObject(std::move(copy)), AIndex, ruler->FUniqueID);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }();
    // FTmpDens is applied before the packet, so the packet's density argument, read from FDens,
    // reflects it. ADens then replaces it below.
    ruler->setDens(ruler->FTmpDens);
    const bool written = WriteRulerPacket(*this, [&](CEventMngr& m) {
      return m.pushEventRulerParallel(EvRulerOf(*ruler), ruler->FTmpRulerData.angle,
                                      ruler->FTmpRulerData.color, ruler->FDens,
                                      ruler->FTmpRulerData.space, 0, kRulerOptParallel);
    });
    (void)KeepHistoryInStep(*this, pushed && written);
  }
  // These changes apply whether or not recording succeeded. KeepHistoryInStep above only kept the
  // history when both the record and the packet succeeded.
  ruler->setDens(ADens);
  ruler->setColor(AColor, false);
  ruler->setSpace(ASpace, false);
  return true;
}

bool TPaper::eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay, bool ARecord) {
  auto* ruler = dynamic_cast<TParallelData*>(getRulerData(AIndex));
  // Snap ways above proWay3 are refused before anything is recorded.
  if (ruler == nullptr || ASnapWay > proWay3) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerParallelEdit, [&](CEventMngr& m) {
      return m.pushEventRulerParallel(EvRulerOf(*ruler), 0, 0, 0, 0, ASnapWay, kRulerEditParallel2);
    });
  }
  // The same snap way is set twice, once with true and once with false as the second argument.
  ruler->setSnapWay(TParallelRulerSnapWay(ASnapWay), true);
  ruler->setSnapWay(TParallelRulerSnapWay(ASnapWay), false);
  return true;
}

bool TPaper::eventRadiantRulerMove(int32_t AIndex, const sFPos& APos, bool ARecord) {
  auto* ruler = dynamic_cast<TRadiantData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerRadiantEdit, [&](CEventMngr& m) {
      return m.pushEventRulerRadiant(EvRulerOf(*ruler), APos, 0, 0, 0, kRulerMoveRadiant);
    });
  }
  ruler->setRulerPos(APos);
  return true;
}

bool TPaper::eventRadiantChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens,
                                      uint16_t ASpace, bool ARecord) {
  auto* ruler = dynamic_cast<TRadiantData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    std::unique_ptr<TRulerData> copy = UndoCopyOf(*ruler);
    const bool pushed = [&] {
      try {
        return copy != nullptr &&
               paperundo::PushRulerEdited(*this, udcnRulerRadiantEdit, TUndoObject(std::move(copy)),
                                          AIndex, ruler->FUniqueID);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }();
    // The density argument here is ADens itself, whereas the parallel option edit first sets
    // FTmpDens and sends FDens.
    const bool written = WriteRulerPacket(*this, [&](CEventMngr& m) {
      return m.pushEventRulerRadiant(EvRulerOf(*ruler), ruler->FTmpRulerData.pos,
                                     ruler->FTmpRulerData.color, ADens, ruler->FTmpRulerData.space,
                                     kRulerOptRadiant);
    });
    (void)KeepHistoryInStep(*this, pushed && written);
  }
  ruler->setColor(AColor, false);
  ruler->setSpace(ASpace, false);
  ruler->setDens(ADens);
  return true;
}

// ---------------------------------------------------------------------------
// Circle rulers

bool TPaper::eventCircleRulerEditMove(int32_t AIndex, uint16_t ACommand, const sFSize& AMove,
                                      bool ARecord) {
  auto* ruler = dynamic_cast<TCircleRulerData*>(getRulerData(AIndex));
  // Commands above cmdLeft are refused before anything is recorded.
  if (ruler == nullptr || ACommand > cmdLeft) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerCircleEdit, [&](CEventMngr& m) {
      return m.pushEventRulerMoveCircle(EvRulerOf(*ruler), ACommand, AMove, kRulerMoveCircle);
    });
  } else {
    // Only a replay prepares the edit and sets FEditCommand. The recorded path uses whatever edit
    // command the ruler already holds, and endEdit runs on both paths.
    ruler->prepareEdit();
    ruler->FEditCommand = TCircleRulerEditCommand(ACommand);
  }
  ruler->move(AMove);
  ruler->endEdit();
  return true;
}

bool TPaper::eventCircleRulerEditOpt(int32_t AIndex, Single AAngle, const sFSize& ARadius,
                                     bool ARecord) {
  auto* ruler = dynamic_cast<TCircleRulerData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerCircleEdit, [&](CEventMngr& m) {
      return m.pushEventRulerOptCircle(EvRulerOf(*ruler), AAngle, ARadius, kRulerOptCircle);
    });
  } else {
    // As with the move edit, only a replay calls prepareEdit, and endEdit below closes both paths.
    ruler->prepareEdit();
  }
  ruler->setAngle(true, AAngle);
  ruler->setRadius(ARadius, true);
  ruler->endEdit();
  return true;
}

bool TPaper::eventCircleRulerChangeOption(int32_t AIndex, uint32_t AColor, uint8_t ADens,
                                          const sFSize& ARadius, bool ARecord) {
  auto* ruler = dynamic_cast<TCircleRulerData*>(getRulerData(AIndex));
  if (ruler == nullptr) return false;
  if (ARecord) {
    (void)RecordRulerCopyEdit(*this, *ruler, AIndex, udcnRulerCircleEdit, [&](CEventMngr& m) {
      // Density and colour are packed into one 32-bit word, with density in the top 8 bits and
      // colour in the low 24. For example, ADens 0x80 with AColor 0x12345678 gives 0x80345678.
      return m.pushEventRulerOptCircle2(EvRulerOf(*ruler),
                                        (uint32_t(ADens) << 24) | (AColor & 0xFFFFFFu), ARadius,
                                        kRulerOptCircle2);
    });
  } else {
    ruler->prepareEdit();
  }
  ruler->setDens(ADens);
  // The colour's top byte is dropped here as in the packet, so the live ruler and a replay get the
  // same 24-bit colour.
  ruler->setColor(AColor & 0xFFFFFFu, true);
  ruler->setRadius(ARadius, true);
  ruler->endEdit();
  return true;
}
