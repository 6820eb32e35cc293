// The tool window's tables of tools as data: the 43 variants with their
// drop-down items, pointer modes, opacity, paint modes and the paint level
// each needs, glyphs and shortcut commands; and the sixteen tool buttons of
// the tool strip with their place, hint, menu and first variant. The tool
// change reads every property of a variant from here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "main/brush/toolModel.h"
#include "main/paper/paperHost.h"

// The glyphs the tool buttons show, one per variant.
enum TToolGlyph : uint8_t {
  ogPencil5,
  ogPencil4,
  ogPencil1,
  ogEraser5,
  ogSeedEraser,
  ogEraser4,
  ogEraser1,
  ogWaterColor5,
  ogWaterColor4,
  ogWaterColor1,
  ogAirBrush5,
  ogAirBrush4,
  ogAirBrush1,
  ogBlur4,
  ogFingertip4,
  ogSpread4,
  ogBlur1,
  ogFingertip1,
  ogBurn4,
  ogDodge4,
  ogBurn1,
  ogDodge1,
  ogFillRectangle,
  ogFillEllipse,
  ogFillPolygon,
  ogFillLasso,
  ogSeedFill,
  ogGradient,
  ogSelectRectangle,
  ogSelectEllipse,
  ogSelectPolygon,
  ogSelectLasso,
  ogMagicWand,
  ogMoveLayer,
  ogMoveLayerWithSelection,
  ogFillText,
  ogSelectText,
  ogRuler,
  ogCrop,
  ogSpuit,
  ogGrabber,
  ogDegree,
  ogZoom,
};
inline constexpr int32_t kToolGlyphCount = 43;

struct SToolVariant {
  TToolDetail detail;
  TToolKind tool;
  // The item of the tool's drop-down menu and its caption; both empty for a
  // variant that has no drop-down item.
  std::string_view menuItem;
  std::string_view menuCaption;
  // True: the pointer mode is the stroke method in use, and pointerMode is
  // tskDrawLocus. Else pointerMode is the variant's fixed pointer mode.
  bool strokeMethod;
  TToolSubKind pointerMode;
  // Whether the tool opacity edit is enabled for the variant.
  bool opacity;
  // The brush variants: their paint mode and the paint level the main
  // window switches to for it.
  bool hasPaintMode;
  TPaintMode paintMode;
  ePaintLevel paintLevel;
  TToolGlyph glyph;
  uint16_t command;
};

// Every variant, in TToolDetail order.
[[nodiscard]] std::span<const SToolVariant> ToolVariantTable();
// The row of a variant; nullptr for a value that names none.
[[nodiscard]] const SToolVariant* FindToolVariant(TToolDetail ADetail);
// The variant of a drop-down item by its name ("MenuPencil5"); false for any
// other name.
[[nodiscard]] bool ToolDetailOfMenuItem(std::string_view AMenuItem, TToolDetail& ADetail);

// The sixteen buttons of the tool strip. tkRuler has none: its button is
// the ruler view's ruler-edit button.
inline constexpr int32_t kToolButtonCount = 16;

struct SToolButtonDef {
  std::string_view field;  // "FBtnPencil"
  TToolKind tool;
  TToolGlyph glyph;  // at creation
  std::string_view hint;
  std::string_view dropDownMenu;  // "PopPencil"; empty for none
  bool doubleClick;               // BtnDblClick is bound
  TToolDetail firstVariant;       // FLastTools' start value for the tool
  int32_t left, top, width, height;
};

[[nodiscard]] std::span<const SToolButtonDef> ToolButtonTable();
// The button of a tool; nullptr for tkRuler and for a value that names no
// tool.
[[nodiscard]] const SToolButtonDef* FindToolButton(TToolKind ATool);
