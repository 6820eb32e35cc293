/*
 * Keeps numbered cursors in one function-local map, made on first use; registering a number again
 * overwrites its cursor, and a lookup copies the cursor out only when the number is found.
 */
#include "gui/base/cursorTable.h"

#include <map>

namespace {

std::map<int32_t, QCursor>& Table() {
  static std::map<int32_t, QCursor> table;
  return table;
}

}  // namespace

void RegisterCursor(int32_t ANumber, const QCursor& ACursor) { Table()[ANumber] = ACursor; }

bool FindRegisteredCursor(int32_t ANumber, QCursor& ACursor) {
  const auto it = Table().find(ANumber);
  if (it == Table().end()) return false;
  ACursor = it->second;
  return true;
}

void ClearRegisteredCursors() { Table().clear(); }

int32_t RegisteredCursorCount() { return int32_t(Table().size()); }
