// The imaging layer's map of 32-bit keys to 32-bit values.
//
// A map is named by a 32-bit handle (never 0 for a live map) so that callers can
// keep it in a plain 32-bit field. Handles are not reused while the process runs
// (until 2^32 maps have been made), so a stale handle is refused rather than
// reaching another caller's map. All calls may be made from any thread.
//
// Iteration follows the usual position protocol:
//   MapDDPosition pos = mapDDGetStartPosition(h);
//   while (pos != 0) { mapDDGetNextAssoc(h, pos, key, value); ... }
// Entries are visited in ascending key order, each exactly once. Removing the
// entry just returned (or any other) during an iteration is allowed; an entry
// added during an iteration is visited only when its key lies ahead of the
// position.
#pragma once

#include <cstdint>

#include "main/imaging/imkDllErr.h"

using MapDDHandle = uint32_t;
// 0: no (further) entry.
using MapDDPosition = uint64_t;

// Makes an empty map. nBlockSize is the allocation granularity the callers have
// always passed (10); it must be positive. handle is 0 on failure.
[[nodiscard]] ImkDllErr mapDDCreate(MapDDHandle& handle, int nBlockSize);
// Frees the map; the handle becomes invalid. IMKDLLERR_INVALID_HANDLE for a
// handle that is not a live map.
ImkDllErr mapDDDestroy(MapDDHandle handle);
[[nodiscard]] bool mapDDIsValid(MapDDHandle handle);

// Non-zero when the key is present; value is then its value, else left as is.
[[nodiscard]] int mapDDLookup(MapDDHandle handle, uint32_t key, uint32_t& value);
// Adds the key or replaces its value.
ImkDllErr mapDDSetAt(MapDDHandle handle, uint32_t key, uint32_t value);
// IMKDLLERR_NOT_FOUND when the key is absent.
ImkDllErr mapDDRemoveKey(MapDDHandle handle, uint32_t key);
ImkDllErr mapDDRemoveAll(MapDDHandle handle);
// 0 for an invalid handle.
[[nodiscard]] uint32_t mapDDGetCount(MapDDHandle handle);

// Position of the first entry, 0 when the map is empty or the handle invalid.
[[nodiscard]] MapDDPosition mapDDGetStartPosition(MapDDHandle handle);
// Hands out the entry at pos (or, when that entry was removed, the next one
// after it) and moves pos to the following entry, 0 after the last.
// IMKDLLERR_NOT_FOUND, with pos set to 0 and key and value untouched, when no
// entry remains at or after pos; IMKDLLERR_INVALID_PARAM for pos 0.
ImkDllErr mapDDGetNextAssoc(MapDDHandle handle, MapDDPosition& pos, uint32_t& key, uint32_t& value);
