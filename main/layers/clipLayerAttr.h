// The attributes that travel with a copied layer: the 72-byte layer header
// the native document writes for a layer (kept as its bytes, since pastes
// record it unchanged) and the layer's title, and their application to a
// pasted layer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "main/raster/geomRecords.h"

class CLayerData;

struct SClipLayerAttr {
  static constexpr uint32_t kHeaderSize = 72;
  // Offsets within the header, little-endian.
  static constexpr uint32_t kFlagsAt = 4;       // 16 bits
  static constexpr uint32_t kModeAt = 6;        // 8 bits
  static constexpr uint32_t kTransAt = 7;       // 8 bits
  static constexpr uint32_t kImgSizeAt = 24;    // width, height
  static constexpr uint32_t kViewPosAt = 32;    // x, y
  static constexpr uint32_t kBgColAt = 48;      // 32 bits
  static constexpr uint32_t kLayerTypeAt = 59;  // 8 bits
  // Bits of flags.
  static constexpr uint16_t kFlagVisible = 0x0001;
  static constexpr uint16_t kFlagLocked = 0x0002;
  // The copied layer was larger than its paper, and imgSize is its size.
  static constexpr uint16_t kFlagLargerThanPaper = 0x0040;

  std::array<uint8_t, kHeaderSize> header{};
  std::u16string title;

  [[nodiscard]] uint16_t flags() const;
  [[nodiscard]] uint8_t mode() const;
  [[nodiscard]] uint8_t trans() const;
  [[nodiscard]] sSize imgSize() const;
  [[nodiscard]] TPoint viewPos() const;
  [[nodiscard]] uint32_t bgCol() const;
  [[nodiscard]] uint8_t layerType() const;
};

// The placement of a copied text layer's characters, as the clipboard and
// the text-layer paste packet carry it (40 bytes).
struct SBlkTextData {
  static constexpr uint32_t kSize = 40;
  TPoint pos{0, 0};
  sBox box{};
  int32_t count = 0;
  uint16_t align = 0;
  uint16_t vert = 0;
  int32_t ver = 0;
  int32_t textLength = 0;

  [[nodiscard]] std::array<uint8_t, kSize> bytes() const;
  // The record from its bytes, as bytes() lays them out.
  [[nodiscard]] static SBlkTextData fromBytes(const uint8_t* b);
};

// The header's blend mode (above the last mode, the last mode: 23 would name
// no mode), opacity, paper origin, the image's background value, visibility,
// transparency lock and, when one is given, the title; then the origin is
// clamped so that the paper lies inside the layer image.
void ApplyLayerAttr(CLayerData& ALayer, const SClipLayerAttr& AAttr,
                    const std::optional<std::string>& ATitle);
