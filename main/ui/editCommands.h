// The whole-image and layer edit commands and the anchor places of a canvas
// resize, shared by the shell's menus and dialogs and the document window.
#pragma once

#include <cstdint>

// The ordinals are stored in documents, events and preferences: never
// reorder.

// The whole-image and layer edit commands.
enum eEditCmd : uint8_t {
  cmdFlipTB,
  cmdFlipLR,
  cmdRot90,
  cmdRot180,
  cmdRot270,
  cmdNeg,
  cmdFlipTBEx,
  cmdFlipLREx,
  cmdRot180Ex
};

// An anchor place on a 3 x 3 grid, column by column from the top left.
enum pgType : uint8_t { pgtTL, pgtL, pgtBL, pgtT, pgtC, pgtB, pgtTR, pgtR, pgtBR, pgtMaxNum };
