// Documents of version 1.1 (".tbi"): a 32-byte head, the layers as run-coded
// RGB pixels, bottom layer first, and the version 1.1 event record of the
// document at the end. They are read into a fresh document; writing them, and
// reading the still older variant, are refused.
//
// Head (little-endian): "TBI2"; no-image flag (32-bit, non-zero: no layer
// data); width; height; canvas colour (sBGRA); layer count - 1 (byte); active
// layer (byte); event lock (byte, non-zero forbids appending events); one
// unused byte; the event block's size (32-bit, 0: none); 4 unused bytes.
// Each layer: mode, opacity, visible (bytes), 5 unused bytes, the size n of
// its runs (32-bit), then n bytes of runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "main/raster/colorRec.h"

class TPaper;
class TFlowImage;
class TEventPacket;

// The runs of one layer decoded into pixels in the order the file stores them
// (rows bottom-up, each left to right). A count byte c >= 125 starts a literal
// run of 255 - c pixels of three bytes red, green, blue each; c < 125 is one
// such pixel repeated c times (0: the three bytes are read, nothing is
// written). Decoding stops when every pixel is written (a run is cut there)
// or the data ends, also inside a run; pixels not reached keep what they held.
// Every pixel written has alpha 0. Returns the number of pixels written.
size_t DecodeTbiRuns(std::span<const uint8_t> runs, std::span<sBGRA> pixels);

// Reads the file at path into paper, which must be fresh: the paper is made
// as a new document is (its creation recorded), then the canvas colour, the
// layers with their modes, opacities and visibility, the active layer, and
// the event lock. The event block goes to events; a block events refuses is
// reported as damaged, leaves events empty and forbids appending, and the
// layers stay. True when the layers were read: false for a file carrying no
// layer data (the paper, canvas colour and event block are still taken).
//
// The whole file is checked before anything is made: a wrong magic, a width
// or height outside 1..10000, a layer mode that names no mode, a layer head,
// layer or event block reaching past the end of the file is refused with
// "未知の形式です" and false, the document untouched. A file that cannot be
// read at all is refused the same way. Runs that end before the layer's
// pixels are all written leave the rest as the previous layer had it.
// Memory running short while the layers are made answers false with the
// warning of a failed event operation; the document then keeps what was
// read.
[[nodiscard]] bool LoadFromFile2(TPaper& paper, TFlowImage& flow, const std::string& path,
                                 TEventPacket& events);

// The older variant of the format is not read: the warning "not
// implemented!", false.
[[nodiscard]] bool LoadFromFile(TPaper& paper, TFlowImage& flow, const std::string& path);

// Writing the format is not supported: the warning "not implemented!",
// false, nothing written.
[[nodiscard]] bool SaveToFile2(const TPaper& paper, const std::string& path, int32_t version,
                               TEventPacket& events);
