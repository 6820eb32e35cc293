// The colour lists of the swatch palette on disk, in four kinds chosen by the
// file name's extension: the program's own ".qpt", the text palettes ".pcs"
// (lines ending CR) and ".txt" (CR LF), and colour swatch files ".aco".
//
// A colour is a TColor32: blue, green, red and a fourth byte, which the
// ".qpt" format keeps and the other writers drop. Colours read from ".aco"
// carry their source colour model there (0 RGB, 1 HSB, 2 grey, 3 CMYK);
// colours read from a text palette carry 0.
//
// ".qpt", little-endian: "QPAL", the byte count after that field
// (12 + 4 n), cell width, cell height, columns, rows (one byte each), the
// signed colour count n, 4 reserved bytes, then the n colours.
//
// Text palettes: "ROWS %d", "COLS %d", "WIDTH %d", "HEIGHT %d",
// "TEXTHEIGHT 0", "SPACING 1", then "R:%03d, G:%03d, B:%03d" per colour.
//
// ".aco", big-endian 16-bit words: version 1, count n, then n entries of
// colour space, w, x, y, z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/ui/color32.h"
#include "main/ui/modalResult.h"

// A width and height, or columns and rows.
struct TPaletteSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TPaletteSize&) const = default;
};

// The palette kinds; 0 is none.
enum : int32_t { pkNone = 0, pkQpt = 1, pkPcs = 2, pkTxt = 3, pkAco = 4 };

// The kind named by the extension of path (compared without regard to case).
[[nodiscard]] int32_t PaletteKindOfFile(const std::string& path);

// The readers. Each replaces colours with what it read and answers how many
// colours that is. ReadPaletteQpt and ReadPaletteText answer -1 when the file
// is missing or unreadable (and, for ".qpt", when its header is short, has
// another magic or a negative count); ReadPaletteAco answers -1 for a file
// that is missing or unreadable and 0 for a bad header. declared receives
// the count the file declares; the sizes are written only when the header is
// valid (".qpt") or a colour was read (text), clamped to 8..64 for the item
// size and 1..64 for the grid. A short file gives the colours that were
// complete.
int32_t ReadPaletteQpt(const std::string& path, std::vector<TColor32>& colours, int32_t& declared,
                       TPaletteSize& repeatSize, TPaletteSize& itemSize);
int32_t ReadPaletteText(const std::string& path, std::vector<TColor32>& colours, int32_t& declared,
                        TPaletteSize& repeatSize, TPaletteSize& itemSize);
int32_t ReadPaletteAco(const std::string& path, std::vector<TColor32>& colours, int32_t& declared);

// The writers: true when the whole file was written. A file is replaced only
// by a complete one; a failed save leaves what was there. A negative count is
// refused, and so are more than 65,535 colours for ".aco", whose count is one
// 16-bit word.
[[nodiscard]] bool SavePaletteQpt(const std::string& path, const TColor32* colours, int32_t count,
                                  TPaletteSize repeatSize, TPaletteSize itemSize);
[[nodiscard]] bool SavePaletteText(const std::string& path, const TColor32* colours, int32_t count,
                                   bool crlf, TPaletteSize repeatSize, TPaletteSize itemSize);
[[nodiscard]] bool SavePaletteAco(const std::string& path, const TColor32* colours, int32_t count);

// Reads the palette file at path with the reader of its kind and tells the
// user what went wrong through the warning sink: a kind without a reader
// ("読み込むことのできないパレット形式です"), an unreadable file
// ("パレットファイルのロードに失敗しました"), no colours
// ("扱えないパレットデータ形式でした"), fewer colours than declared
// ("%d個のパレットが読み込めませんでした"). For ".aco" with CMYK colours,
// which do not convert faithfully, asks whether to drop them; only Yes drops
// them. Answers the number of colours, 0 or less on failure. The sizes are
// written as the reader writes them.
int32_t LoadPaletteFile(const std::string& path, int32_t& kind, std::vector<TColor32>& colours,
                        TPaletteSize& repeatSize, TPaletteSize& itemSize);

// The buttons of a confirmation, as bits.
inline constexpr uint32_t kPaletteConfirmYes = 1u << 0;
inline constexpr uint32_t kPaletteConfirmNo = 1u << 1;

// The confirmation the palette reader asks its question with: the UTF-8 text
// and the buttons offered; answers the modal result of the button chosen.
using TPaletteConfirm = TModalResult (*)(std::string_view utf8, uint32_t buttons);
// Installs the confirmation (the window program's message box; nullptr
// removes it) and returns the one it replaces. Without one installed (a
// headless run) every question is answered mrNo, which keeps the colours.
TPaletteConfirm InstallPaletteConfirm(TPaletteConfirm confirm);
// Asks through the installed confirmation.
[[nodiscard]] TModalResult PaletteConfirm(std::string_view utf8, uint32_t buttons);
