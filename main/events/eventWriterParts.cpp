#include "main/events/eventWriterParts.h"

#include "main/events/eventFillRecords.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventState.h"
#include "main/text/textData.h"

namespace {

// The events after which the active layer must be recorded afresh: they
// change the layer structure the recorded index refers to.
bool ChangesLayerStructure(uint8_t group, uint8_t code) {
  switch (group) {
    case kEvGroupPaper:
      return detail::CodeIn(code, {{24, 27}});
    case kEvGroupLayer:
      return detail::CodeIn(code,
                            {{0, 1}, {3, 5}, {10, 10}, {14, 14}, {18, 18}, {52, 53}, {85, 85}});
    case kEvGroupLayerSet:
      return true;
    // Inserting, removing, duplicating, activating, moving and binding masks
    // and the selection commands that make or split layers.
    case kEvGroupSelect:
      return detail::CodeIn(code, {{0, 0}, {2, 2}, {4, 5}, {7, 7}, {9, 9}, {11, 11}, {23, 24},
                                   {34, 34}});
    case kEvGroupImage:
    case kEvGroupAlpha:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace detail {

bool CodeIn(uint8_t code, std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](auto r) { return code >= r.first && code <= r.second; });
}

bool FinishEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                 std::span<const uint8_t> var) {
  // Each writer states its fixed length by hand; it must agree with the
  // stream's length rule, or every later read stops at this packet.
  if (QR_BUG_IF(CEventMngr::getPacketFixedLength(SEventHdr{group, code}) != int32_t(fixed.size())))
    return false;
  const bool ok =
      m.writeEvent(group, code, fixed.data(), fixed.size(), var.data(), uint32_t(var.size()));
  if (ChangesLayerStructure(group, code)) m.evEnbStat.exclude(enbTrgtObj);
  return ok;
}

bool RecordBasicEvent(CEventMngr& m, const SEvBasicState& st, uint8_t group, uint8_t code,
                      const CFixedPart& fixed, std::span<const uint8_t> var) {
  if (!m.canRecord()) return false;
  if (!writeBasicStatus(m, st)) return false;
  return FinishEvent(m, group, code, fixed, var);
}

bool RecordPlainEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                      std::span<const uint8_t> var) {
  if (!m.canRecord()) return true;
  return FinishEvent(m, group, code, fixed, var);
}

bool CharsMatchList(const TFontList* list, std::span<const SEvTextChar> chars) {
  return list != nullptr && size_t(list->Count()) == chars.size();
}

bool WriteChars(CEventMngr& m, std::span<const SEvTextChar> chars, uint8_t code) {
  return std::all_of(chars.begin(), chars.end(),
                     [&](const SEvTextChar& ch) { return writeFontText2(m, ch, code); });
}

}  // namespace detail
