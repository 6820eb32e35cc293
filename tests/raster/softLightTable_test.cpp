// The soft-light table is constant data compiled in; here every entry is computed
// again from its formula (layerMode.h) in extended precision, as the table was
// made. QR_UPDATE_GOLDENS=1 writes main/raster/softLightTable.inc anew from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "main/raster/layerMode.h"

namespace {

std::array<uint8_t, 65536> SoftLightFromFormula() {
  std::array<uint8_t, 65536> t{};
  for (int32_t c = 0; c < 256; ++c) {
    const long double exponent =
        c < 128 ? (255.0L - static_cast<long double>(c)) / 128.0L : 128.0L / c;
    for (int32_t d = 0; d < 256; ++d) {
      const long double power =
          d == 0 ? 0.0L : std::pow(static_cast<long double>(d) / 255.0L, exponent);
      const long double v = std::floor(power * 255.0L + 0.5L);
      t[size_t(c) * 256 + size_t(d)] = static_cast<uint8_t>(std::min(v, 255.0L));
    }
  }
  return t;
}

// The .inc text: a comment line per source channel c, then its 256 entries 32 a line.
std::string IncludeText(const std::array<uint8_t, 65536>& t) {
  std::string out =
      "// The soft-light table [c * 256 + d] (the formula is in layerMode.h), made by\n"
      "// QR_UPDATE_GOLDENS=1 ./raster_tests --gtest_filter=SoftLightTable.*\n";
  for (int32_t c = 0; c < 256; ++c) {
    out += "// c = " + std::to_string(c) + "\n";
    for (int32_t d = 0; d < 256; ++d) {
      out += std::to_string(t[size_t(c) * 256 + size_t(d)]);
      out += d % 32 == 31 ? ",\n" : ",";
    }
  }
  return out;
}

TEST(SoftLightTable, EveryEntryIsTheFormula) {
  const std::array<uint8_t, 65536> want = SoftLightFromFormula();
  const char* update = std::getenv("QR_UPDATE_GOLDENS");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::ofstream(QR_SOURCE_DIR "/main/raster/softLightTable.inc", std::ios::binary)
        << IncludeText(want);
  }
  int32_t wrong = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (SoftLightTable[i] == want[i]) continue;
    if (++wrong <= 10) {
      ADD_FAILURE() << "c " << i / 256 << " d " << i % 256 << ": table "
                    << int(SoftLightTable[i]) << ", formula " << int(want[i]);
    }
  }
  EXPECT_EQ(wrong, 0) << "entries differing from the formula";
}

}  // namespace
