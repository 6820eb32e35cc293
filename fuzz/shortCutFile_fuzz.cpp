// Feeds arbitrary bytes to the shortcut file reader, appending to a list that
// already holds a binding. Whatever the bytes, the reader answers 0, 9 or 72;
// an unreadable file leaves the list and its version as they were; a read
// one appends only storable bindings (no modifier key alone) without groups.
// What was read is written again and reads back the same, version 1.01; the
// repaired list names every command of the table and nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "fuzzSupport.h"
#include "gui/forms/shortCutFile.h"
#include "main/shell/shortCutManager.h"

namespace {

using fuzzsupport::check;

bool SameBinding(const CShortCutObj& a, const CShortCutObj& b) {
  return a.FCommand == b.FCommand && a.FKey == b.FKey && a.FShift == b.FShift &&
         a.FCtrl == b.FCtrl && a.FAlt == b.FAlt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  const CShortCutObj first{smMenu, sbEdit, 48, 'Z', false, true, false, false};
  CShortCutMngr m;
  check(m.setData(0, first.FMainType, first.FSubType, first.FCommand, first.FKey, first.FShift,
                  first.FCtrl, first.FAlt, false) == 0);
  // A version no file can give: the reader never yields a NaN.
  m.FVersion = std::numeric_limits<float>::quiet_NaN();
  const TShortCutFileResult code =
      ReadShortCutData(std::string_view(reinterpret_cast<const char*>(data), size), m);
  check(code == kShortCutFileOk || code == kShortCutFileUnreadable ||
        code == kShortCutFilePartlyRead);
  check(m.getCount() >= 1 && SameBinding(*m.getObj(0), first) && m.getObj(0)->FMainType == smMenu);
  if (code == kShortCutFileUnreadable) {
    check(m.getCount() == 1 && std::isnan(m.FVersion));
    return 0;
  }
  check(!std::isnan(m.FVersion));
  for (int32_t i = 1; i < m.getCount(); ++i) {
    const CShortCutObj& o = *m.getObj(i);
    check(o.FKey < 16 || o.FKey > 18);
    check(o.FMainType == smOther && o.FSubType == sbOther && !o.FDeleteFlag);
  }

  std::string text;
  check(ShortCutFileText(m, text) == kShortCutFileOk);
  CShortCutMngr back;
  check(ReadShortCutData(text, back) == kShortCutFileOk);
  check(back.FVersion == kShortCutFileVersion && back.getCount() == m.getCount());
  for (int32_t i = 0; i < m.getCount(); ++i)
    check(SameBinding(*back.getObj(i), *m.getObj(i)));

  m.normalize();
  std::set<uint16_t> named, table;
  for (int32_t i = 0; i < m.getCount(); ++i)
    named.insert(m.getObj(i)->FCommand);
  for (const SShortCutSet& e : ShortCutCommandTable)
    table.insert(e.command);
  check(named == table);
  return 0;
}
