// The records the document, layer and layer-set events carry, filled by the
// document from its own objects and handed to the recorder's writers: the
// layer attribute records, the layer-options values, and the character
// records of a text layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/events/eventState.h"

// Packet groups of the document, layer and layer-set events.
inline constexpr uint8_t kEvGroupPaper = 2;
inline constexpr uint8_t kEvGroupLayer = 4;
inline constexpr uint8_t kEvGroupLayerGroup = 5;
inline constexpr uint8_t kEvGroupLayerSet = 7;
// The table description of a layer-group in or out packet (group 5, codes 0
// and 1): two tables of one byte per layer of the run.
inline constexpr uint8_t kEvGroupTableElementSize = 1;
inline constexpr uint8_t kEvGroupTableCount = 2;
// The packet that opens a recording and the one that closes it (group 2).
inline constexpr uint8_t kEvPaperBegin = 254;
inline constexpr uint8_t kEvPaperFin = 255;

// Flags of SEvLayerAttr.
inline constexpr uint16_t kEvLayerVisible = 0x0001;
inline constexpr uint16_t kEvLayerLockTransparent = 0x0002;
inline constexpr uint16_t kEvLayerClipped = 0x0004;
inline constexpr uint16_t kEvLayerDither = 0x0010;

// A layer's attributes as they are when the event is recorded (index, blend
// mode, opacity, flags).
struct SEvLayerAttr {
  static constexpr uint32_t kSize = 6;
  uint16_t index = 0;
  uint8_t mode = 0;
  uint8_t opacity = 0;
  uint16_t flags = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.index), v(s.mode), v(s.opacity), v(s.flags);
  }
};

// SEvLayerAttr followed by the dither density, the layer type (eLayerType)
// and the current state of the layer's dither random generator.
struct SEvLayerAttrEx {
  static constexpr uint32_t kSize = 18;
  uint16_t index = 0;
  uint8_t mode = 0;
  uint8_t opacity = 0;
  uint16_t flags = 0;
  uint8_t ditherDensity = 0;
  uint8_t layerType = 0;
  uint32_t ditherSeed = 0;
  uint32_t resv0 = 0;
  uint16_t resv1 = 0;
  template <class S, class V>
  static constexpr void fields(S& s, V&& v) {
    v(s.index), v(s.mode), v(s.opacity), v(s.flags), v(s.ditherDensity), v(s.layerType),
        v(s.ditherSeed), v(s.resv0), v(s.resv1);
  }
};

// The values of the layer-options dialog. SheetColor holds the colour tag
// (TLayerSheetColor) and the custom colour it carries, as the document's
// TLayerSheetColorInfo does; the recorder sees them as numbers.
struct TLayerOptionValue {
  struct TSheetColorValue {
    uint8_t SheetColor = 0;
    uint32_t CustomSheetColor = 0;
  };

  int16_t X = 0;
  int16_t Y = 0;
  bool Crop = false;
  std::u16string Name;
  uint8_t LayerMode = 0;
  uint8_t Opaque = 0;
  TSheetColorValue SheetColor;
  bool Dither = false;
  uint8_t DitherDensity = 0;
  uint8_t LayerType = 0;
};

// The bit of the modified-property set that says the name changed; only then
// does the properties packet carry the name.
inline constexpr uint32_t kEvLayerPropertyName = 0x01;

// One text layer's characters as the resolution events record them: its
// index, its list (character count, alignment and flags) and one character
// record per entry of the list, in list order.
struct SEvTextLayerText {
  int32_t index = 0;
  const TFontList* list = nullptr;
  std::vector<SEvTextChar> chars;
};

// The stored byte lengths of a text layer's layer header and text placement,
// which a pasted text layer's packet carries as they are.
inline constexpr uint32_t kEvQlyHeaderSize = 72;
inline constexpr uint32_t kEvBlkTextDataSize = 40;

// One layer of a pasted layer list as the document hands it over: its
// attributes (resv0 holding its link index), title, sizes and positions, the
// pixels of its non-empty area (sBGRA, rows top-down, 4 bytes a pixel; none
// when the area is empty) and, for a text layer, its text placement, text
// record (init version 0) and character records.
struct SEvPasteLayer {
  SEvLayerAttrEx attr;
  std::u16string title;
  int32_t areaWidth = 0, areaHeight = 0;
  int32_t areaX = 0, areaY = 0;
  int32_t imageWidth = 0, imageHeight = 0;
  int32_t viewX = 0, viewY = 0;
  std::vector<uint8_t> pixels;
  bool isText = false;
  TPoint textDstPos{0, 0};
  sBox textBox{};
  SEvTextData textData;
  std::vector<SEvTextChar> chars;
};
