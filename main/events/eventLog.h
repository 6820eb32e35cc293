// The log of a playback as the event list shows it: one row per run of
// events of one kind, the newest last, at most Capacity rows (the oldest go
// first). Headless: the list view asks it what an appended event did and
// lays itself out accordingly.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "main/events/eventCode.h"
#include "main/ui/QrGlyphType.h"

// One row: an event kind and how many events of it came in a row.
struct TEventItem {
  explicit TEventItem(TEventCode ACode);

  TEventCode FCode;
  std::string FName;  // EventCodeName, UTF-8
  TQrGlyphType FGlyph;
  bool FStroke;  // the kind is ecLayer_Draw_Stroke
  int32_t FCount = 1;
};

inline constexpr int32_t kEventLogMaxCapacity = 50;
inline constexpr int32_t kEventLogInitialCapacity = 10;

// What Append did with an event.
enum class TEventLogAppend : uint8_t {
  elRefused,          // no room at all (capacity 0), or the row could not be made
  elSkipped,          // a kind the log does not list; nothing changed
  elCounted,          // the last row stands for one more event
  elCountedRelayout,  // the same, and the view is due a new layout
  elAdded,            // a new last row
};

class TEventLog {
 public:
  TEventLog() = default;
  TEventLog(const TEventLog&) = delete;
  TEventLog& operator=(const TEventLog&) = delete;

  // ecNop, ecEvent_Undo, ecLayer_Property_Activate and
  // ecMask_Property_Activate are not listed. A stroke after a stroke row
  // counts into it and asks for a layout only at every tenth; another kind
  // equal to the last row's counts into it and asks for one each time.
  // Anything else is a new row, after the oldest rows made one place free.
  TEventLogAppend Append(TEventCode ACode);
  // Every row goes; the next event starts a new row.
  void Clear();

  [[nodiscard]] int32_t Capacity() const { return FCapacity; }
  // Value held to 0 .. 50. When it differs, rows go from the front until at
  // most Value remain (a dropped last row is forgotten: nothing merges with
  // it later). Answers whether the capacity changed.
  bool SetCapacity(int32_t Value);

  [[nodiscard]] int32_t Count() const { return int32_t(FList.size()); }
  // nullptr outside the rows.
  [[nodiscard]] const TEventItem* Item(int32_t AIndex) const;
  // The row the next event may count into; nullptr when none.
  [[nodiscard]] const TEventItem* LastItem() const { return FLastItem; }
  // The row's name, with " × count" for a run of two or more; empty outside
  // the rows.
  [[nodiscard]] std::string RowName(int32_t AIndex) const;

 private:
  void DropFront(size_t Keep);

  std::deque<std::unique_ptr<TEventItem>> FList;
  TEventItem* FLastItem = nullptr;
  int32_t FCapacity = kEventLogInitialCapacity;
};
