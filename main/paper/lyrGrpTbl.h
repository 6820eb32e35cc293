// The old-style group opacity table the document walks its layer stack with.
#pragma once

#include <array>
#include <cstdint>

// One entry of the old-style group opacity table: per group level, the last
// layer seen at that level while walking the stack upward.
struct SLyrGrpAttr {
  int32_t index;
  int32_t group;
  int32_t trans;
};
// One entry per group level (0..250 used).
using TLyrGrpTbl = std::array<SLyrGrpAttr, 255>;
