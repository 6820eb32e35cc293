/*
 * Keeps every map in one process-wide registry under a single mutex: each call takes the lock,
 * resolves the handle with FindMap and works on the ordered map under it, so calls from different
 * threads never overlap. Handles come from a counter that skips 0 and handles still alive. A
 * position is the next key to visit plus one, so GetNextAssoc resumes with lower_bound and goes on
 * correctly when entries are removed between calls.
 */
#include "main/imaging/mapDD.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// An ordered map keeps iteration deterministic (ascending keys) and lets a
// position survive removals: the position is the next key to visit plus one, so
// a removed entry simply makes the walk continue at its successor.
using KeyMap = std::map<uint32_t, uint32_t>;

// nextHandle is the first candidate for the next mapDDCreate; it may wrap to 0, which Create
// skips.
struct MapRegistry {
  std::mutex lock;
  std::unordered_map<MapDDHandle, std::unique_ptr<KeyMap>> maps;
  MapDDHandle nextHandle = 1;
};

MapRegistry& Registry() {
  // Built on first use; C++ makes that first construction thread-safe.
  static MapRegistry registry;
  return registry;
}

// Caller holds the registry lock.
KeyMap* FindMap(MapRegistry& r, MapDDHandle handle) {
  if (handle == 0) return nullptr;
  auto it = r.maps.find(handle);
  return it == r.maps.end() ? nullptr : it->second.get();
}

// Widened to 64 bits so key 0xFFFFFFFF gives 2^32 rather than wrapping to 0, the end marker.
MapDDPosition PositionOf(KeyMap::const_iterator it, const KeyMap& map) {
  return it == map.end() ? 0 : MapDDPosition(it->first) + 1;
}

}  // namespace

ImkDllErr mapDDCreate(MapDDHandle& handle, int nBlockSize) {
  handle = 0;
  // nBlockSize is only checked for sign and is otherwise unused.
  if (nBlockSize <= 0) return ImkFail(IMKDLLERR_INVALID_PARAM);
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  try {
    // Skip 0 and any handle still alive after the counter wrapped.
    MapDDHandle h = r.nextHandle;
    // For example, with handles 1 and 2 alive and the counter wrapped back to 1, this picks 3.
    while (h == 0 || r.maps.contains(h))
      ++h;
    r.maps.emplace(h, std::make_unique<KeyMap>());
    r.nextHandle = h + 1;
    handle = h;
    return IMKDLLERR_NOTHING;
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}

ImkDllErr mapDDDestroy(MapDDHandle handle) {
  MapRegistry& r = Registry();
  // Declared before the guard so that the map is freed after the lock is released, since locals
  // are destroyed in reverse order.
  std::unique_ptr<KeyMap> doomed;
  std::lock_guard guard(r.lock);
  auto it = handle == 0 ? r.maps.end() : r.maps.find(handle);
  if (it == r.maps.end()) return ImkFail(IMKDLLERR_INVALID_HANDLE);
  doomed = std::move(it->second);
  r.maps.erase(it);
  return IMKDLLERR_NOTHING;
}

bool mapDDIsValid(MapDDHandle handle) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  return FindMap(r, handle) != nullptr;
}

int mapDDLookup(MapDDHandle handle, uint32_t key, uint32_t& value) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  if (!map) return 0;
  auto it = map->find(key);
  if (it == map->end()) return 0;
  value = it->second;
  return 1;
}

ImkDllErr mapDDSetAt(MapDDHandle handle, uint32_t key, uint32_t value) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  if (!map) return ImkFail(IMKDLLERR_INVALID_HANDLE);
  try {
    map->insert_or_assign(key, value);
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  return IMKDLLERR_NOTHING;
}

ImkDllErr mapDDRemoveKey(MapDDHandle handle, uint32_t key) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  if (!map) return ImkFail(IMKDLLERR_INVALID_HANDLE);
  return map->erase(key) ? IMKDLLERR_NOTHING : ImkFail(IMKDLLERR_NOT_FOUND);
}

ImkDllErr mapDDRemoveAll(MapDDHandle handle) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  if (!map) return ImkFail(IMKDLLERR_INVALID_HANDLE);
  map->clear();
  return IMKDLLERR_NOTHING;
}

uint32_t mapDDGetCount(MapDDHandle handle) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  return map ? uint32_t(map->size()) : 0;
}

MapDDPosition mapDDGetStartPosition(MapDDHandle handle) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  return map ? PositionOf(map->cbegin(), *map) : 0;
}

ImkDllErr mapDDGetNextAssoc(MapDDHandle handle, MapDDPosition& pos, uint32_t& key,
                            uint32_t& value) {
  MapRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  KeyMap* map = FindMap(r, handle);
  if (!map) {
    pos = 0;
    return ImkFail(IMKDLLERR_INVALID_HANDLE);
  }
  // Valid positions run from 1 to 2^32.
  if (pos == 0 || pos > MapDDPosition(UINT32_MAX) + 1) {
    pos = 0;
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  }
  // Finds the entry at the position's key or the next larger one: pos 6 means key 5, and if 5 was
  // removed, key 7 is handed out.
  auto it = map->lower_bound(uint32_t(pos - 1));
  if (it == map->end()) {
    pos = 0;
    return ImkFail(IMKDLLERR_NOT_FOUND);
  }
  key = it->first;
  value = it->second;
  pos = PositionOf(std::next(it), *map);
  return IMKDLLERR_NOTHING;
}
