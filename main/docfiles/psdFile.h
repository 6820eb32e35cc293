// Layered documents as PSD files: the layers with their sets, blend modes,
// opacity, visibility, clipping and transparency lock, and the masks as
// alpha channels named in the system code page. The file format itself is
// the imaging layer's (main/imaging/psdCodec.h).
#pragma once

#include <cstdint>
#include <string>

#include "main/imaging/imkDllErr.h"

class TPaper;

// Result codes of LoadPsdFile and SavePsdFile; 0 is success.
inline constexpr int32_t kPsdErrMaskException = 3;
inline constexpr int32_t kPsdErrNoFile = 4;
inline constexpr int32_t kPsdErrFileExists = 5;
inline constexpr int32_t kPsdErrColorMode = 15;
inline constexpr int32_t kPsdErrLayerCreate = 21;
inline constexpr int32_t kPsdErrMaskCreate = 29;
inline constexpr int32_t kPsdErrMaskInsert = 35;
inline constexpr int32_t kPsdErrNotPsd = 52;
inline constexpr int32_t kPsdErrContext = 53;
inline constexpr int32_t kPsdErrHeader = 55;
inline constexpr int32_t kPsdErrNoMergedChannel = 56;
inline constexpr int32_t kPsdErrNoLayer = 57;
inline constexpr int32_t kPsdErrNoMask = 58;

// The largest document side an import takes, and the largest layer box: a
// layer reaching further is left out.
inline constexpr int32_t kPsdMaxSide = 10000;

// Reads the file into paper, which must be fresh (made as the open command
// makes it, with its managers): the document takes the file's size and
// resolution, its layers (or its merged picture as one layer "(背景)" when it
// has none), the active layer, and its alpha channels as masks, followed by
// an empty current mask. 0 when a layer was loaded, else
//   4 no file, 53 the file cannot be read, 52 not a PSD file, 55 a damaged
//   header or a side outside 1..kPsdMaxSide, 15 a colour mode or depth other
//   than 8-bit grayscale or RGB or 1-bit, 21 the document or a layer cannot
//   be made, 56 the merged picture has no channel, 57 no layer was loaded.
// Layers and channels that are damaged are left out; a layer box above
// kPsdMaxSide leaves its layer out. Problems with layers or masks that still
// leave a document are shown as warnings.
[[nodiscard]] int32_t LoadPsdFile(const std::string& path, TPaper& paper);

// Writes paper as a layered RGB file with its masks (up to the last one with
// an image, at most 21) as alpha channels and a thumbnail. Text layers are
// written rasterised when a copy can be made, else with their own pixels,
// and stay in place. The file goes through a temporary file, so a failed
// export leaves an existing file as it was. fileVersion is taken for the
// format's sake and does not change the file. 0 on success; 5 when the
// file exists and overwrite is off; otherwise PsdExportErrorCode of the
// imaging layer's failure.
[[nodiscard]] int32_t SavePsdFile(const std::string& path, TPaper& paper, int32_t fileVersion,
                                  bool overwrite);

// The export's code for an imaging-layer result: 0 -> 0, 1 -> 64, 2 -> 38,
// 3 -> 1, 4 -> 61, 5 -> 52, 6, 12 and 13 -> 62, 7 -> 63, 8 and 9 -> 3,
// 16 -> 6, 17 -> 9, 18 -> 8, 20 -> 65, 21 -> 66, any other -> 2.
[[nodiscard]] int32_t PsdExportErrorCode(ImkDllErr err);
