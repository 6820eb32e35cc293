// PSD files built byte by byte for the reader's tests: a plan of the header,
// resources, layers and merged image, and the bytes it makes. Channels are
// given as planes of width x height bytes and coded raw or with PackBits
// here, independently of the codec under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using PsdBytes = std::vector<uint8_t>;

inline void PsdPut16(PsdBytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void PsdPut32(PsdBytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void PsdPutText(PsdBytes& b, const char* s, size_t n) { b.insert(b.end(), s, s + n); }

// PackBits of one row the simplest correct way: literals of up to 128 bytes.
inline PsdBytes PsdLiteralRow(const uint8_t* row, size_t width) {
  PsdBytes out;
  for (size_t i = 0; i < width; i += 128) {
    const size_t n = std::min<size_t>(128, width - i);
    out.push_back(uint8_t(n - 1));
    out.insert(out.end(), row + i, row + i + n);
  }
  return out;
}

struct SPsdChannelPlan {
  int16_t id = 0;
  uint16_t compression = 0;  // 0 raw, 1 PackBits
  PsdBytes plane;            // width x height bytes of the layer rectangle
  // When not empty, the channel's bytes after the compression field as they
  // are (for damaged channels).
  PsdBytes rawOverride;
};

struct SPsdLayerPlan {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<SPsdChannelPlan> channels;
  std::string key = "norm";
  uint8_t opacity = 255;
  uint8_t clipping = 0;
  uint8_t flags = 0;
  std::string legacyName;
  std::u16string unicodeName;
  bool withUnicode = false;
  int32_t setKind = -1;  // -1: no section divider block
  int32_t id = -1;       // -1: no layer ID block
};

struct SPsdFilePlan {
  uint16_t version = 1;
  uint16_t channels = 3;
  uint32_t width = 4, height = 2;
  uint16_t depth = 8;
  uint16_t mode = 3;  // the file's colour mode: 0 bitmap, 1 gray, 3 RGB
  std::vector<std::pair<uint16_t, PsdBytes>> resources;
  std::vector<SPsdLayerPlan> layers;
  bool mergedAlpha = false;   // negative layer count
  uint16_t mergedCompression = 0;
  std::vector<PsdBytes> merged;  // one plane per channel (rows of rowBytes)
};

inline PsdBytes PsdChannelBytes(const SPsdChannelPlan& c, uint32_t width, uint32_t height) {
  PsdBytes b;
  PsdPut16(b, c.compression);
  if (!c.rawOverride.empty()) {
    b.insert(b.end(), c.rawOverride.begin(), c.rawOverride.end());
    return b;
  }
  if (c.compression == 0) {
    b.insert(b.end(), c.plane.begin(), c.plane.end());
    return b;
  }
  std::vector<PsdBytes> rows;
  for (uint32_t y = 0; c.plane.size() >= uint64_t(width) * height && y < height; ++y) rows.push_back(PsdLiteralRow(c.plane.data() + y * width, width));
  for (const PsdBytes& r : rows) PsdPut16(b, uint32_t(r.size()));
  for (const PsdBytes& r : rows) b.insert(b.end(), r.begin(), r.end());
  return b;
}

inline PsdBytes MakePsd(const SPsdFilePlan& p) {
  PsdBytes b;
  PsdPutText(b, "8BPS", 4);
  PsdPut16(b, p.version);
  b.insert(b.end(), 6, 0);
  PsdPut16(b, p.channels);
  PsdPut32(b, p.height);
  PsdPut32(b, p.width);
  PsdPut16(b, p.depth);
  PsdPut16(b, p.mode);
  PsdPut32(b, 0);
  PsdBytes res;
  for (const auto& [id, data] : p.resources) {
    PsdPutText(res, "8BIM", 4);
    PsdPut16(res, id);
    PsdPut16(res, 0);
    PsdPut32(res, uint32_t(data.size()));
    res.insert(res.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) res.push_back(0);
  }
  PsdPut32(b, uint32_t(res.size()));
  b.insert(b.end(), res.begin(), res.end());

  PsdBytes info;
  if (!p.layers.empty()) {
    const int32_t n = int32_t(p.layers.size());
    PsdPut16(info, uint32_t(uint16_t(int16_t(p.mergedAlpha ? -n : n))));
    std::vector<PsdBytes> data;
    for (const SPsdLayerPlan& l : p.layers) {
      PsdPut32(info, uint32_t(l.top));
      PsdPut32(info, uint32_t(l.left));
      PsdPut32(info, uint32_t(l.bottom));
      PsdPut32(info, uint32_t(l.right));
      PsdPut16(info, uint32_t(l.channels.size()));
      const auto w = uint32_t(int64_t(l.right) - l.left);
      const auto h = uint32_t(int64_t(l.bottom) - l.top);
      for (const SPsdChannelPlan& c : l.channels) {
        data.push_back(PsdChannelBytes(c, w, h));
        PsdPut16(info, uint32_t(uint16_t(c.id)));
        PsdPut32(info, uint32_t(data.back().size()));
      }
      PsdPutText(info, "8BIM", 4);
      PsdPutText(info, l.key.data(), 4);
      info.push_back(l.opacity);
      info.push_back(l.clipping);
      info.push_back(l.flags);
      info.push_back(0);
      PsdBytes extra;
      PsdPut32(extra, 0);
      PsdPut32(extra, 0);
      extra.push_back(uint8_t(l.legacyName.size()));
      PsdPutText(extra, l.legacyName.data(), l.legacyName.size());
      while ((extra.size() - 8) % 4 != 0) extra.push_back(0);
      if (l.withUnicode) {
        PsdPutText(extra, "8BIMluni", 8);
        PsdPut32(extra, uint32_t(4 + 2 * l.unicodeName.size()));
        PsdPut32(extra, uint32_t(l.unicodeName.size()));
        for (char16_t ch : l.unicodeName) PsdPut16(extra, ch);
      }
      if (l.setKind >= 0) {
        PsdPutText(extra, "8BIMlsct", 8);
        PsdPut32(extra, 4);
        PsdPut32(extra, uint32_t(l.setKind));
      }
      if (l.id >= 0) {
        PsdPutText(extra, "8BIMlyid", 8);
        PsdPut32(extra, 4);
        PsdPut32(extra, uint32_t(l.id));
      }
      PsdPut32(info, uint32_t(extra.size()));
      info.insert(info.end(), extra.begin(), extra.end());
    }
    for (const PsdBytes& d : data) info.insert(info.end(), d.begin(), d.end());
    if (info.size() % 2 != 0) info.push_back(0);
  }
  PsdBytes section;
  if (!info.empty()) {
    PsdPut32(section, uint32_t(info.size()));
    section.insert(section.end(), info.begin(), info.end());
    PsdPut32(section, 0);
  }
  PsdPut32(b, uint32_t(section.size()));
  b.insert(b.end(), section.begin(), section.end());

  PsdPut16(b, p.mergedCompression);
  const uint32_t rowBytes = p.depth == 1 ? (p.width + 7) / 8 : p.width;
  if (p.mergedCompression == 1) {
    std::vector<PsdBytes> rows;
    // A plane too small for the header's size (a damaged file's) is left out.
    for (const PsdBytes& plane : p.merged)
      for (uint32_t y = 0; plane.size() >= uint64_t(rowBytes) * p.height && y < p.height; ++y)
        rows.push_back(PsdLiteralRow(plane.data() + y * rowBytes, rowBytes));
    for (const PsdBytes& r : rows) PsdPut16(b, uint32_t(r.size()));
    for (const PsdBytes& r : rows) b.insert(b.end(), r.begin(), r.end());
  } else {
    for (const PsdBytes& plane : p.merged) b.insert(b.end(), plane.begin(), plane.end());
  }
  return b;
}

// Resource 1006: a length byte and that many bytes for each name.
inline PsdBytes PsdAlphaNames(const std::vector<std::string>& names) {
  PsdBytes b;
  for (const std::string& n : names) {
    b.push_back(uint8_t(n.size()));
    PsdPutText(b, n.data(), n.size());
  }
  return b;
}

}  // namespace testsupport
