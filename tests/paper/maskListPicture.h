// A document's mask list as the tests compare it: every mask's identity,
// place, title and values, and the current index.
#pragma once

#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "tests/layers/mask2TestGrids.h"

namespace testsupport {

// One mask as the tests compare it: identity, place, title and every value.
struct SMaskPicture {
  int32_t uniqueID;
  TPoint viewPos;
  std::string title;
  int32_t width, height;
  Grid values;
  bool operator==(const SMaskPicture& o) const {
    return uniqueID == o.uniqueID && viewPos.x == o.viewPos.x && viewPos.y == o.viewPos.y &&
           title == o.title && width == o.width && height == o.height && values == o.values;
  }
};

struct SMaskListPicture {
  std::vector<SMaskPicture> masks;
  int32_t current;
  bool operator==(const SMaskListPicture&) const = default;
};

inline SMaskListPicture MaskList(const TPaper& APaper) {
  SMaskListPicture p{{}, APaper.getActiveMaskIndex()};
  for (int32_t i = 0; i < APaper.getMaskCount(); ++i) {
    const CMaskData& m = *APaper.getMaskData(i);
    SMaskPicture s{m.getUniqueID(), m.viewPos, m.Caption(), 0, 0, {}};
    if (m.Image() != nullptr) {
      s.width = m.Image()->Width();
      s.height = m.Image()->Height();
      s.values = ValuesOnPaper(m);
    }
    p.masks.push_back(std::move(s));
  }
  return p;
}

// The same list without the IDs, which differ between two documents.
inline SMaskListPicture WithoutIDs(SMaskListPicture APicture) {
  for (auto& m : APicture.masks)
    m.uniqueID = 0;
  return APicture;
}

}  // namespace testsupport
