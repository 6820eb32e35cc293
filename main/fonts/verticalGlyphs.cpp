/*
 * Answers two questions for vertical text: whether a character stands upright, and which glyph
 * replaces a glyph. A bounds-checked big-endian reader walks the GSUB header to its feature list.
 * For each tag it gathers the lookup indices of the matching feature records, skipping repeats,
 * reads those lookups' single-substitution subtables (reaching through extension subtables), and
 * walks each coverage table into one shared map. A single step budget covers the whole reading,
 * and when it runs dry the map read so far is returned. 'vrt2' is read first and try_emplace keeps
 * a glyph's first mapping, so its entries win.
 */
#include "main/fonts/verticalGlyphs.h"

#include <cstddef>
#include <vector>

// Inclusive code-point ranges tested in turn; any value outside them, including everything above
// the last range, answers false.
bool IsFullWidthChar(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
         (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

namespace {

// Big-endian reads that answer false past the end of the table.
class TTableReader {
 public:
  explicit TTableReader(std::span<const uint8_t> b) : FBytes(b) {}
  [[nodiscard]] bool U16(size_t at, uint16_t& v) const {
    // Tested as size - at rather than at + 2 so a huge offset cannot wrap around; at == size
    // passes the first test and fails the second.
    if (at > FBytes.size() || FBytes.size() - at < 2) return false;
    v = uint16_t((FBytes[at] << 8) | FBytes[at + 1]);
    return true;
  }
  [[nodiscard]] bool U32(size_t at, uint32_t& v) const {
    uint16_t hi = 0, lo = 0;
    // The high half is read first; a value that would end past the table fails as a whole and
    // leaves v untouched.
    if (!U16(at, hi) || !U16(at + 2, lo)) return false;
    v = (uint32_t(hi) << 16) | lo;
    return true;
  }

 private:
  std::span<const uint8_t> FBytes;
};

// The steps one reading of a table may take: glyph visits, subtables and
// lookup indices. A damaged table may point many lookups at one wide
// coverage table or repeat its ranges; a face's vertical forms take a few
// thousand steps, so a million is damage and the reading stops there.
class TVisitBudget {
 public:
  [[nodiscard]] bool Take(uint32_t n) {
    // Asking for more than is left empties the budget, so Spent turns true and every later Take of
    // one or more fails.
    if (n > FLeft) {
      FLeft = 0;
      return false;
    }
    FLeft -= n;
    return true;
  }
  [[nodiscard]] bool Spent() const { return FLeft == 0; }

 private:
  uint32_t FLeft = uint32_t(1) << 20;
};

// Calls f(index, glyph) for every glyph of a coverage table.
template <class F>
void WalkCoverage(const TTableReader& r, size_t at, TVisitBudget& budget, F&& f) {
  uint16_t format = 0, count = 0;
  if (!r.U16(at, format) || !r.U16(at + 2, count)) return;
  if (format == 1) {
    // Format 1 pays for all its glyphs up front; a count of 0 costs nothing.
    if (!budget.Take(count)) return;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t g = 0;
      if (!r.U16(at + 4 + 2 * size_t(i), g)) return;
      f(uint32_t(i), g);
    }
  } else if (format == 2) {
    for (uint16_t i = 0; i < count; ++i) {
      // Range records are 6 bytes each: first glyph, last glyph, coverage index of the first.
      const size_t rec = at + 4 + 6 * size_t(i);
      uint16_t first = 0, last = 0, index = 0;
      if (!r.U16(rec, first) || !r.U16(rec + 2, last) || !r.U16(rec + 4, index)) return;
      // A range 10..12 costs 3 steps and calls f with index, index+1, index+2; a reversed range
      // ends the walk. g is 32-bit so the loop ends even when last is 0xFFFF.
      if (last < first || !budget.Take(uint32_t(last - first) + 1)) return;
      for (uint32_t g = first; g <= last; ++g)
        f(index + (g - first), uint16_t(g));
    }
  }
}

void ReadSingleSubst(const TTableReader& r, size_t at, TVisitBudget& budget,
                     std::unordered_map<uint16_t, uint16_t>& map) {
  uint16_t format = 0, coverage = 0;
  if (!r.U16(at, format) || !r.U16(at + 2, coverage)) return;
  if (format == 1) {
    uint16_t delta = 0;
    if (!r.U16(at + 4, delta)) return;
    WalkCoverage(r, at + coverage, budget, [&](uint32_t, uint16_t g) {
      // The delta wraps modulo 65536: glyph 0xFFF0 with delta 0x20 maps to 0x0010.
      map.try_emplace(g, uint16_t(g + delta));
    });
  } else if (format == 2) {
    uint16_t count = 0;
    if (!r.U16(at + 4, count)) return;
    WalkCoverage(r, at + coverage, budget, [&](uint32_t index, uint16_t g) {
      uint16_t s = 0;
      // Coverage indices at or past the substitute count are skipped; the substitute array starts
      // 6 bytes in.
      if (index < count && r.U16(at + 6 + 2 * size_t(index), s)) map.try_emplace(g, s);
    });
  }
}

void ReadLookup(const TTableReader& r, size_t at, TVisitBudget& budget,
                std::unordered_map<uint16_t, uint16_t>& map) {
  uint16_t type = 0, count = 0;
  // The subtable count sits at offset 4, past the flags at 2.
  if (!r.U16(at, type) || !r.U16(at + 4, count)) return;
  for (uint16_t i = 0; i < count; ++i) {
    // Every subtable offset costs one step, even one that yields nothing.
    if (!budget.Take(1)) return;
    uint16_t off = 0;
    if (!r.U16(at + 6 + 2 * size_t(i), off)) return;
    size_t sub = at + off;
    if (type == 7) {  // extension: the real subtable lies at a 32-bit offset
      uint16_t format = 0, extType = 0;
      uint32_t extOff = 0;
      // Extension records of another format, or wrapping anything but a single substitution, are
      // skipped and the next offset is tried.
      if (!r.U16(sub, format) || format != 1 || !r.U16(sub + 2, extType) ||
          !r.U32(sub + 4, extOff) || extType != 1)
        continue;
      sub += extOff;
    } else if (type != 1) {
      // Any other lookup type ends the lookup after only its first step.
      return;
    }
    ReadSingleSubst(r, sub, budget, map);
  }
}

}  // namespace

std::unordered_map<uint16_t, uint16_t> VerticalSubstitutes(std::span<const uint8_t> gsub) {
  std::unordered_map<uint16_t, uint16_t> map;
  const TTableReader r(gsub);
  // Any major version but 1 gives an empty map.
  uint16_t major = 0, featureList = 0, lookupList = 0;
  if (!r.U16(0, major) || major != 1 || !r.U16(6, featureList) || !r.U16(8, lookupList))
    return map;
  uint16_t featureCount = 0, lookupCount = 0;
  if (!r.U16(featureList, featureCount) || !r.U16(lookupList, lookupCount)) return map;
  TVisitBudget budget;
  for (const char* tag : {"vrt2", "vert"}) {
    // Packs the four tag bytes big-endian, the order U32 reads a record's tag.
    const uint32_t want = (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) |
                          (uint32_t(uint8_t(tag[2])) << 8) | uint8_t(tag[3]);
    std::vector<uint16_t> lookups;
    // Flags are per tag, so a lookup shared by both features is read once under each tag, but a
    // repeat within one tag only once.
    std::vector<bool> seen(0x10000, false);
    for (uint16_t f = 0; f < featureCount; ++f) {
      // Feature records are 6 bytes (tag, then offset) after a 2-byte count.
      const size_t rec = size_t(featureList) + 2 + 6 * size_t(f);
      uint32_t t = 0;
      uint16_t off = 0;
      if (!r.U32(rec, t) || !r.U16(rec + 4, off)) break;
      if (t != want) continue;
      const size_t feature = size_t(featureList) + off;
      uint16_t n = 0;
      if (!r.U16(feature + 2, n)) continue;
      // A feature's lookup indices are paid for before any is read.
      if (!budget.Take(n)) return map;
      for (uint16_t k = 0; k < n; ++k) {
        uint16_t li = 0;
        if (!r.U16(feature + 4 + 2 * size_t(k), li)) break;
        if (!seen[li]) {
          seen[li] = true;
          lookups.push_back(li);
        }
      }
    }
    for (uint16_t li : lookups) {
      uint16_t off = 0;
      // An index at or past the lookup count is skipped.
      if (li >= lookupCount || !r.U16(size_t(lookupList) + 2 + 2 * size_t(li), off)) continue;
      ReadLookup(r, size_t(lookupList) + off, budget, map);
      if (budget.Spent()) return map;
    }
  }
  return map;
}
