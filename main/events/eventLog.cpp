/*
 * Keeps a bounded list of the event codes recorded for display, each row holding a name, an icon,
 * a stroke mark and a repeat count. Append merges a repeat of the last row's code into that row's
 * count, and otherwise adds a row while dropping the oldest rows to stay within the capacity.
 * FLastItem points at the row that repeats merge into and is cleared whenever that row is dropped.
 * RowName turns a row into its displayed text.
 */
#include "main/events/eventLog.h"

#include <algorithm>
#include <new>

namespace {

// The multiplication sign that joins a row's name and its count.
constexpr char kTimesSign[] = "\u00d7";

// These codes never get a row.
bool IsUnlisted(TEventCode ACode) {
  return ACode == ecNop || ACode == ecEvent_Undo || ACode == ecLayer_Property_Activate ||
         ACode == ecMask_Property_Activate;
}

}  // namespace

TEventItem::TEventItem(TEventCode ACode)
    : FCode(ACode),
      FName(EventCodeName(ACode)),
      FGlyph(EventCodeIcon(ACode)),
      FStroke(ACode == ecLayer_Draw_Stroke) {}

// A capacity of zero refuses every code. Otherwise unlisted codes are skipped, repeats are
// counted, and other codes are added.
TEventLogAppend TEventLog::Append(TEventCode ACode) {
  if (FCapacity <= 0) return TEventLogAppend::elRefused;
  if (IsUnlisted(ACode)) return TEventLogAppend::elSkipped;
  if (FLastItem != nullptr) {
    TEventItem* last = FLastItem;
    // Stroke rows count every stroke, and only every tenth asks for a relayout; for example, going
    // from a count of 9 to 10 returns elCountedRelayout.
    if (ACode == ecLayer_Draw_Stroke && last->FStroke) {
      ++last->FCount;
      // A playback sends thousands of strokes: the count is redrawn with the
      // next layout, which comes at every tenth.
      return last->FCount % 10 == 0 ? TEventLogAppend::elCountedRelayout
                                    : TEventLogAppend::elCounted;
    }
    if (ACode == last->FCode) {
      ++last->FCount;
      return TEventLogAppend::elCountedRelayout;
    }
  }
  // The item is made before any row is dropped, so a failed allocation leaves the list as it was.
  std::unique_ptr<TEventItem> item;
  try {
    item = std::make_unique<TEventItem>(ACode);
  } catch (const std::bad_alloc&) {
    return TEventLogAppend::elRefused;
  }
  // Keeping capacity-1 rows leaves room for the new row. For example, with a capacity of 5 and 5
  // rows, the oldest row is dropped.
  DropFront(size_t(FCapacity - 1));
  try {
    FList.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return TEventLogAppend::elRefused;
  }
  FLastItem = FList.back().get();
  return TEventLogAppend::elAdded;
}

void TEventLog::Clear() {
  while (!FList.empty())
    FList.pop_back();
  FLastItem = nullptr;
}

bool TEventLog::SetCapacity(int32_t Value) {
  // The value is clamped to the range 0 to kEventLogMaxCapacity. An unchanged capacity returns
  // false and trims nothing.
  Value = std::clamp(Value, 0, kEventLogMaxCapacity);
  if (Value == FCapacity) return false;
  DropFront(size_t(Value));
  FCapacity = Value;
  return true;
}

void TEventLog::DropFront(size_t Keep) {
  while (FList.size() > Keep) {
    // Clearing FLastItem keeps the next Append from merging into a row that has been freed.
    if (FList.front().get() == FLastItem) FLastItem = nullptr;
    FList.pop_front();
  }
}

const TEventItem* TEventLog::Item(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FList[size_t(AIndex)].get();
}

std::string TEventLog::RowName(int32_t AIndex) const {
  const TEventItem* item = Item(AIndex);
  if (item == nullptr) return {};
  // A count of 3 gives the name followed by " × 3"; a count below 2 gives the bare name.
  if (item->FCount < 2) return item->FName;
  return item->FName + " " + kTimesSign + " " + std::to_string(item->FCount);
}
