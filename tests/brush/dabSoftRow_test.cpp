#include "main/brush/dabSoftRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "main/brush/gradeMap5.h"
#include "main/brush/penRender5.h"
#include "main/raster/pixelMix.h"

namespace brush5_detail {
namespace {

using RowFn = int32_t (*)(const SSoftRow&, int32_t, int32_t, uint8_t*);

// Every lane form on this processor beside the scalar reference.
std::vector<std::pair<const char*, RowFn>> LaneForms() {
  std::vector<std::pair<const char*, RowFn>> forms{{"sse2", &SoftRowValuesSse2},
                                                   {"dispatched", &SoftRowValues}};
  if (detail::CpuHasAvx2()) forms.emplace_back("avx2", &SoftRowValuesAvx2);
  return forms;
}

// The row through the reference and each lane form: the same count and the
// same values up to it. Bytes past the count are the lane forms' scratch.
void ExpectSameRow(const SSoftRow& row, int32_t x0, int32_t n, const std::string& where) {
  std::vector<uint8_t> want(size_t(n) + 8, 0xCD);
  const int32_t wantCount = SoftRowValuesScalar(row, x0, n, want.data());
  ASSERT_GE(wantCount, 0);
  ASSERT_LE(wantCount, n);
  for (const auto& [name, fn] : LaneForms()) {
    std::vector<uint8_t> got(size_t(n) + 8, 0xCD);
    ASSERT_EQ(fn(row, x0, n, got.data()), wantCount) << name << ", " << where;
    ASSERT_EQ(std::memcmp(got.data(), want.data(), size_t(wantCount)), 0) << name << ", " << where;
  }
}

// The distance rows the renderer reads and the density maps it builds.
const Single* DistanceRow(int32_t column) {
  return PenDistanceTable() + size_t(column) * kPenDistanceTableSize;
}

TEST(DabSoftRow, LaneFormsEqualTheScalarOnEdgeValues) {
  CGradeMapObj5 linear(1024);
  SGradeMapParam plateau{};
  plateau.reset();
  plateau.flatRate = 200;
  CGradeMapObj5 withCore(1024);
  withCore.setParam(plateau);
  const Single inf = std::numeric_limits<Single>::infinity();
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  struct Case {
    const CGradeMapObj5* map;
    int32_t column;
    Single m, scaleU, pres;
    int32_t x0, n;
  };
  // Centres on whole and half pixels (index ties), scales that put the row past
  // the table's end or at 0, pressures of 0, tiny, full and above full (values
  // at 0 and 255), NaN and infinite constants, rows of 0 to a few groups with
  // full density at the start, inside a group or nowhere, and the far column.
  const Case cases[] = {
      {&linear, 0, 10.0f, 51.2f, 1.0f, 0, 21},     {&linear, 0, 10.5f, 51.2f, 0.8f, 0, 21},
      {&linear, 512, 10.5f, 51.2f, 0.8f, 0, 21},   {&withCore, 0, 100.25f, 5.12f, 1.0f, 0, 200},
      {&withCore, 3, 100.25f, 5.12f, 1.0f, 97, 9}, {&withCore, 0, 8.0f, 64.0f, 0.0f, 0, 16},
      {&linear, 7, 8.0f, 64.0f, 1e-3f, 0, 16},     {&linear, 7, 8.0f, 64.0f, 1.7f, 0, 16},
      {&linear, 7, 8.0f, 1e6f, 1.0f, 0, 16},       {&linear, 7, 8.0f, 0.0f, 1.0f, 0, 16},
      {&linear, 7, nan, 1.0f, 1.0f, 0, 9},         {&linear, 7, 8.0f, inf, 1.0f, 0, 9},
      {&linear, 7, 8.0f, 1.0f, nan, 0, 9},         {&linear, 7, 8.0f, 1.0f, 0.5f, 0, 0},
      {&linear, 7, 8.0f, 1.0f, 0.5f, 0, 1},        {&linear, 7, 4000.5f, 0.5f, 1.0f, 3990, 31},
  };
  for (const Case& c : cases) {
    // Each row read from the table and computed from its column.
    for (const int32_t column : {-1, c.column}) {
      const SSoftRow row{DistanceRow(c.column), c.map->entries(), c.map->getMaxIndex(), c.m,
                         c.scaleU, c.pres, column};
      ExpectSameRow(row, c.x0, c.n,
                    "column " + std::to_string(c.column) + (column < 0 ? " read" : " computed") +
                        " m " + std::to_string(c.m) + " x0 " + std::to_string(c.x0) + " n " +
                        std::to_string(c.n));
      if (HasFatalFailure()) return;
    }
  }
}

// Seeded random rows: real distance rows, read or computed, and maps of every
// type, and random tables whose densities reach 255 anywhere; the seed of each
// row is its number.
TEST(DabSoftRow, LaneFormsEqualTheScalarOnRandomRows) {
  std::vector<Single> dist(kPenDistanceTableSize);
  std::vector<int32_t> table(1024);
  for (uint32_t seed = 0; seed < 3000; ++seed) {
    std::mt19937 rng(seed);
    SSoftRow row{};
    if (rng() % 2 == 0) {
      const int32_t column = int32_t(rng() % kPenDistanceTableSize);
      row.distAlong = DistanceRow(column);
      if (rng() % 2 == 0) row.column = column;
    } else {
      for (Single& d : dist)
        d = Single(rng() % 1500) / 1000.0f;
      row.distAlong = dist.data();
    }
    CGradeMapObj5 map(2 + int32_t(rng() % 1100));
    if (rng() % 2 == 0) {
      SGradeMapParam p{};
      p.mapType = eGradeMap(rng() % GMAP_MAX_NUM);
      p.flatRate = int32_t(rng() % 1001);
      p.addRate = int32_t(rng() % 1001);
      map.setParam(p);
      row.map = map.entries();
      row.maxIndex = map.getMaxIndex();
    } else {
      row.maxIndex = 1 + int32_t(rng() % 1023);
      for (int32_t i = 0; i <= row.maxIndex; ++i)
        table[size_t(i)] = rng() % 16 == 0 ? 255 : int32_t(rng() % 255);
      row.map = table.data();
    }
    const Single a1 = 0.5f + Single(rng() % 50000) / 100.0f;
    row.scaleU = 512.0f / a1;
    const int32_t x0 = int32_t(rng() % 4096);
    row.m = Single(x0) + Single(int32_t(rng() % 4000) - 2000) / 8.0f;
    row.pres = rng() % 4 == 0 ? 1.0f : Single(rng() % 1300) / 1000.0f;
    ExpectSameRow(row, x0, int32_t(rng() % 300), "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace brush5_detail
