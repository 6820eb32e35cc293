#pragma once

#include <cstdint>

#include "main/imaging/mapDD.h"

// A map of 32-bit keys to 32-bit values over the imaging layer's map; the
// recorder names the objects already written to its stream in two. Each
// operation forwards to the call of the same name and keeps its result in
// lastErr where it returns one; Boolean results are true for IMKDLLERR_NOTHING.
class CMapDD {
 public:
  CMapDD() = default;
  ~CMapDD() { Destroy(); }
  CMapDD(const CMapDD&) = delete;
  CMapDD& operator=(const CMapDD&) = delete;

  bool Create(int nBlockSize);
  void Destroy();
  [[nodiscard]] bool isValid() const;
  // True when found; value is then the key's value.
  bool lookup(uint32_t key, uint32_t& value);
  bool setAt(uint32_t key, uint32_t value);
  bool removeKey(uint32_t key);
  bool removeAll();
  [[nodiscard]] uint32_t getCount() const;
  [[nodiscard]] MapDDPosition getStartPosition() const;
  bool getNextAssoc(MapDDPosition& position, uint32_t& key, uint32_t& value);

  MapDDHandle handle = 0;
  ImkDllErr lastErr = IMKDLLERR_NOTHING;
};
