// Helpers shared by the files of the undo unit (undoUty*.cpp). Only they
// include this header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "main/layers/undoUty.h"

namespace detail::undo {

inline bool IsWholePictureCmd(udCmdName cmd) {
  return getUndoCmdListClass(cmd) == udListClass::PictureCmd;
}

// A table of 32-bit values in a block, in the machine's byte order.
inline TUndoBlock MakeIDBlock(const std::vector<int32_t>& ids) {
  TUndoBlock block(ids.size() * sizeof(int32_t));
  if (!ids.empty())
    std::copy_n(reinterpret_cast<const uint8_t*>(ids.data()), block.size(), block.data());
  return block;
}

inline std::unordered_set<int32_t> ReadIDBlock(const TUndoBlock& block) {
  std::unordered_set<int32_t> ids;
  for (size_t i = 0; i + sizeof(int32_t) <= block.size(); i += sizeof(int32_t)) {
    int32_t id;
    std::copy_n(block.data() + i, sizeof(int32_t), reinterpret_cast<uint8_t*>(&id));
    ids.insert(id);
  }
  return ids;
}

}  // namespace detail::undo
