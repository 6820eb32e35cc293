/*
 * Reads and writes colour palettes in three layouts: a binary layout tagged "QPAL" (.qpt), a
 * line-based text layout (.pcs and .txt), and the big-endian .aco swatch layout. LoadPaletteFile
 * uses PaletteKindOfFile to pick a reader from the extension, then shows a warning when the read
 * fails, yields nothing, or yields fewer colours than the file declared. For .aco files it may
 * also drop colours that came from CMYK after asking through PaletteConfirm. Each saver builds the
 * whole file in memory and writes it through SaveFileAtomically. The confirm callback sits in an
 * atomic that InstallPaletteConfirm swaps, and with no callback every question is answered no.
 */
#include "main/toolwindow/palFile.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "main/files/atomicSave.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"

namespace {

// The header is "QPAL", a 32-bit length, four size bytes, a 32-bit count and a zero word, so the
// colours start at offset 20.
constexpr int32_t kQptHeaderSize = 20;
// Each entry is a colour-space word followed by four component words, all big-endian 16-bit.
constexpr int32_t kAcoEntrySize = 10;

// The whole file, or false when it is missing or cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  if (!PresetFileExists(path)) return false;
  const std::unique_ptr<TFileStream> file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return false;
  const int64_t size = file->GetSize();
  // A negative size counts as unreadable, and a short read fails instead of returning partial
  // bytes.
  if (size < 0) return false;
  bytes.resize(size_t(size));
  if (size > 0 && file->Read(bytes.data(), size) != size) return false;
  return true;
}

uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutLE32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(char(uint8_t(v >> (8 * i))));
}
uint16_t GetBE16(const uint8_t* p) {
  return uint16_t(p[0] << 8 | p[1]);
}
void PutBE16(std::string& out, uint32_t v) {
  out.push_back(char(uint8_t(v >> 8)));
  out.push_back(char(uint8_t(v)));
}

// Clamping happens in 64 bits before narrowing, so an out-of-range value cannot wrap. For example,
// 200 clamped to 8..64 gives 64.
int32_t ClampInt(int64_t v, int32_t lo, int32_t hi) {
  return int32_t(std::clamp<int64_t>(v, lo, hi));
}

// The item size and grid every reader gives: cells 8..64 pixels, grids of 1..64.
void ClampSizes(int64_t w, int64_t h, int64_t cols, int64_t rows, TPaletteSize& repeatSize,
                TPaletteSize& itemSize) {
  // The text reader's default of -1 therefore becomes 8 for a cell and 1 for a grid.
  itemSize = {ClampInt(w, 8, 64), ClampInt(h, 8, 64)};
  repeatSize = {ClampInt(cols, 1, 64), ClampInt(rows, 1, 64)};
}

// Writes content whole in place of path, or leaves path as it was.
bool WriteWholeFile(const std::string& path, const std::string& content) {
  return SaveFileAtomically(path, [&](TStream& s) -> TFileResult {
           // A short write maps to frWriteShort, so true means the whole buffer was written.
           return s.WriteBuffer(content.data(), int64_t(content.size())) ? frSuccess : frWriteShort;
         }) == frSuccess;
}

// ---- text palettes

struct STextParse {
  // -1 marks a statement that never appeared in the file.
  int64_t rows = -1, cols = -1, width = -1, height = -1;
};

// Whether text at p starts with keyword, without regard to case.
bool MatchKeyword(const char* p, const char* keyword) {
  // Only the text is upper-cased, so keywords must be given in upper case. The text's terminating
  // 0 mismatches any keyword letter, so the loop never reads past the text.
  for (; *keyword != 0; ++p, ++keyword) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != *keyword) return false;
  }
  return true;
}

// One statement at p. Answers the byte after it; kind receives the keyword's
// first letter ('R' rows, 'r' red, 'C', 'W', 'H', 'T', 'S', 'G', 'B') or 0
// when nothing was taken, value its number's low 32 bits and size the number
// itself, at most INT32_MAX.
const char* ParsePaletteTextToken(const char* p, char& kind, uint32_t& value, int64_t& size) {
  kind = 0;
  value = 0;
  size = 0;
  while (*p == ' ')
    ++p;
  if (*p == 0) return p;
  // A lone comma is consumed as a separator and yields kind 0.
  if (*p == ',') return p + 1;
  struct SKeyword {
    const char* text;
    char kind;
  };
  static constexpr SKeyword kKeywords[] = {
      {"ROWS ", 'R'},       {"R:", 'r'},       {"COLS ", 'C'}, {"WIDTH ", 'W'}, {"HEIGHT ", 'H'},
      {"TEXTHEIGHT ", 'T'}, {"SPACING ", 'S'}, {"G:", 'G'},    {"B:", 'B'},
  };
  char first = *p;
  if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
  const char* q = nullptr;
  char found = 0;
  for (const SKeyword& k : kKeywords) {
    // Checking the first letter avoids a full comparison for most entries. "ROWS " and "R:" first
    // differ at their second character.
    if (k.text[0] != first || !MatchKeyword(p, k.text)) continue;
    q = p + std::strlen(k.text);
    found = k.kind;
    break;
  }
  if (q != nullptr) {
    // A keyword without digits is passed over from its end, so that a
    // statement after it on the line still counts.
    p = q;
    while (*q == ' ')
      ++q;
    if (*q >= '0' && *q <= '9') {
      // Unsigned arithmetic wraps, which keeps the low bits exact.
      for (; *q >= '0' && *q <= '9'; ++q) {
        value = value * 10 + uint32_t(*q - '0');
        // value wraps while size saturates. For example, "R:300" gives value 300, which is stored
        // later as uint8_t(300) = 44.
        size = std::min<int64_t>(size * 10 + (*q - '0'), INT32_MAX);
      }
      kind = found;
      return q;
    }
  }
  // Not a statement: passed over up to the next space, within the line.
  while (*p != ' ' && *p != 0)
    ++p;
  return p;
}

int32_t ReadPaletteTextImpl(const std::string& path, std::vector<TColor32>& colours,
                            int32_t& declared, TPaletteSize& repeatSize, TPaletteSize& itemSize) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  // The appended 0 terminates the scan. CR and LF both become 0, so every line boundary is a 0
  // byte, and CRLF makes an empty line that counts for nothing.
  bytes.push_back(0);
  for (uint8_t& b : bytes)
    if (b == '\r' || b == '\n') b = 0;
  std::vector<TColor32> list(256, TColor32{0, 0, 0, 0});
  STextParse sizes;
  size_t count = 0;
  bool lineHasColour = false;
  const char* p = reinterpret_cast<const char*>(bytes.data());
  // end points at the appended terminator, so the loop never passes it.
  const char* const end = p + bytes.size() - 1;
  while (p < end) {
    if (*p == 0) {
      // A line counts as one colour only if it held at least one R:, G: or B: statement.
      if (lineHasColour) ++count;
      lineHasColour = false;
      ++p;
      continue;
    }
    char kind = 0;
    uint32_t value = 0;
    int64_t size = 0;
    p = ParsePaletteTextToken(p, kind, value, size);
    switch (kind) {
      case 'R':
        sizes.rows = size;
        break;
      case 'C':
        sizes.cols = size;
        break;
      case 'W':
        sizes.width = size;
        break;
      case 'H':
        sizes.height = size;
        break;
      case 'r':
      case 'G':
      case 'B': {
        // The list starts with 256 zeroed slots and grows by 64 only when a new colour line needs
        // a slot. A channel missing from its line stays 0.
        if (!lineHasColour && count >= list.size()) list.resize(list.size() + 64, TColor32{});
        lineHasColour = true;
        // If a line repeats a channel, the last value wins.
        TColor32& c = list[count];
        (kind == 'r' ? c.r : kind == 'G' ? c.g : c.b) = uint8_t(value);
        break;
      }
      default:
        break;
    }
  }
  // The end of the text ends a last line that has no line break.
  if (lineHasColour) ++count;
  list.resize(count);
  // With no colours, the caller's sizes are left untouched.
  if (count > 0)
    ClampSizes(sizes.width, sizes.height, sizes.cols, sizes.rows, repeatSize, itemSize);
  declared = int32_t(count);
  colours = std::move(list);
  return int32_t(count);
}

// ---- ".aco" colours

// v / 65535 as 16.16 fixed point, to the nearest.
int64_t UnitFixed(uint32_t v) {
  // Rounds to the nearest value. For example, 65535 gives 65536 (1.0) and 0 gives 0.
  return (int64_t(v) * 65536 + 32767) / 65535;
}

uint8_t RoundFixed(int64_t v) {
  // Adds one half before shifting. For example, 255 << 16 gives 255, and the result is held to
  // 0..255.
  return uint8_t(std::clamp<int64_t>((v + 32768) >> 16, 0, 255));
}

TColor32 AcoHsb(uint16_t w, uint16_t x, uint16_t y) {
  // Truncating division: w = 65535 gives 359, never 360.
  const int64_t hue = int64_t(w) * 360 / 65536;  // 0..359
  const int64_t s = UnitFixed(x);                // 0..1
  // v is the brightness on a 0..255 scale in 16.16 fixed point.
  const int64_t v = UnitFixed(y) * 255;          // 0..255
  const uint8_t vb = RoundFixed(v);
  // The fourth field tags the source space: 0 RGB, 1 HSB, 2 grey, 3 CMYK. LoadPaletteFile looks
  // for 3.
  if (s == 0) return TColor32{vb, vb, vb, 1};
  const int64_t sector = hue / 60;
  // f is the position within the 60-degree sector. For example, hue 90 gives sector 1 and f =
  // 32768 (0.5).
  const int64_t f = ((hue % 60) << 16) / 60;
  const uint8_t pb = RoundFixed(v * (65536 - s) >> 16);
  const uint8_t qb = RoundFixed(v * (65536 - (s * f >> 16)) >> 16);
  const uint8_t tb = RoundFixed(v * (65536 - (s * (65536 - f) >> 16)) >> 16);
  uint8_t r = vb, g = tb, b = pb;
  // sector is 0..5 because hue is at most 359, so the default case is sector 5.
  switch (sector) {
    case 0:
      r = vb, g = tb, b = pb;
      break;
    case 1:
      r = qb, g = vb, b = pb;
      break;
    case 2:
      r = pb, g = vb, b = tb;
      break;
    case 3:
      r = pb, g = qb, b = vb;
      break;
    case 4:
      r = tb, g = pb, b = vb;
      break;
    default:
      r = vb, g = pb, b = qb;
      break;
  }
  // The fields are stored blue first, then green, red and the tag.
  return TColor32{b, g, r, 1};
}

TColor32 AcoCmyk(uint16_t c, uint16_t m, uint16_t y, uint16_t k) {
  // The paper left by an ink, 255 - ink, is the unit value times 255; the
  // black ink scales every channel by its unit value.
  const int64_t kf = UnitFixed(k);
  auto channel = [&](uint16_t v) { return RoundFixed(UnitFixed(v) * 255 * kf >> 16); };
  // Yellow fills blue, magenta fills green and cyan fills red.
  return TColor32{channel(y), channel(m), channel(c), 3};
}

int32_t ReadPaletteAcoImpl(const std::string& path, std::vector<TColor32>& colours,
                           int32_t& declared) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  // A file under 4 bytes gives 0 with no warning and leaves declared as the caller passed it.
  if (bytes.size() < 4) return 0;
  const uint16_t version = GetBE16(bytes.data());
  const uint16_t count = GetBE16(bytes.data() + 2);
  if (version != 1) {
    ShowWarning("Invalid ACO version!");
    return 0;
  }
  declared = count;
  // Only whole entries present in the bytes are read. Any shortfall against declared is reported
  // by LoadPaletteFile.
  const size_t available = (bytes.size() - 4) / kAcoEntrySize;
  std::vector<TColor32> list;
  list.reserve(std::min<size_t>(count, available));
  for (size_t i = 0; i < count && i < available; ++i) {
    const uint8_t* e = bytes.data() + 4 + i * kAcoEntrySize;
    // Only the low byte of the space word is used, so 0x0100 reads as 0 (RGB).
    const uint8_t space = uint8_t(GetBE16(e));
    const uint16_t w = GetBE16(e + 2), x = GetBE16(e + 4), y = GetBE16(e + 6), z = GetBE16(e + 8);
    switch (space) {
      case 0:
        // Integer division truncates: 65535 gives 255, and 65534 gives 254.
        list.push_back(TColor32{uint8_t(y * 255 / 65535), uint8_t(x * 255 / 65535),
                                uint8_t(w * 255 / 65535), 0});
        break;
      case 1:
        list.push_back(AcoHsb(w, x, y));
        break;
      case 2:
        list.push_back(AcoCmyk(w, x, y, z));
        break;
      case 8: {
        // Grey runs 0..10000. For example, 5000 gives 127, and anything above 10000 is held to
        // 255.
        const uint8_t g = uint8_t(std::min(w * 255 / 10000, 255));
        list.push_back(TColor32{g, g, g, 2});
        break;
      }
      default:
        // A skipped entry lowers the returned count below declared, so the caller reports it as
        // unread.
        break;  // Lab and the other spaces are not converted
    }
  }
  colours = std::move(list);
  return int32_t(colours.size());
}

// Null means no callback is installed.
std::atomic<TPaletteConfirm> gConfirm{nullptr};

}  // namespace

int32_t PaletteKindOfFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot inside a directory name does not count. For example, "a.b/c" gives pkNone. Only '/' is
  // treated as a separator.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return pkNone;
  std::string ext = path.substr(dot);
  // ASCII lower-casing means ".QPT" matches as well.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (ext == ".qpt") return pkQpt;
  if (ext == ".pcs") return pkPcs;
  if (ext == ".txt") return pkTxt;
  if (ext == ".aco") return pkAco;
  return pkNone;
}

int32_t ReadPaletteQpt(const std::string& path, std::vector<TColor32>& colours, int32_t& declared,
                       TPaletteSize& repeatSize, TPaletteSize& itemSize) {
  try {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return -1;
    if (bytes.size() < size_t(kQptHeaderSize) || std::memcmp(bytes.data(), "QPAL", 4) != 0)
      return -1;
    // The count sits at offset 12. A value that reads as negative is rejected.
    const int32_t count = int32_t(GetLE32(bytes.data() + 12));
    if (count < 0) return -1;
    // The file holds at most this many colours, whatever it declares.
    const size_t available = (bytes.size() - kQptHeaderSize) / 4;
    const size_t n = std::min<size_t>(size_t(count), available);
    std::vector<TColor32> list(n);
    for (size_t i = 0; i < n; ++i)
      list[i] = TColor32::FromBGRA(GetLE32(bytes.data() + kQptHeaderSize + 4 * i));
    declared = count;
    // Bytes 8..11 hold cell width, cell height, columns and rows, in the order SavePaletteQpt
    // writes them.
    ClampSizes(bytes[8], bytes[9], bytes[10], bytes[11], repeatSize, itemSize);
    colours = std::move(list);
    return int32_t(n);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int32_t ReadPaletteText(const std::string& path, std::vector<TColor32>& colours, int32_t& declared,
                        TPaletteSize& repeatSize, TPaletteSize& itemSize) {
  try {
    return ReadPaletteTextImpl(path, colours, declared, repeatSize, itemSize);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int32_t ReadPaletteAco(const std::string& path, std::vector<TColor32>& colours, int32_t& declared) {
  try {
    return ReadPaletteAcoImpl(path, colours, declared);
  } catch (const std::bad_alloc&) {
    // Here an allocation failure gives 0, which LoadPaletteFile reports as unhandled data rather
    // than a failed load.
    return 0;
  }
}

bool SavePaletteQpt(const std::string& path, const TColor32* colours, int32_t count,
                    TPaletteSize repeatSize, TPaletteSize itemSize) {
  // The upper bound keeps the length field and the reserve within int32. The largest count allowed
  // is 536870903.
  if (count < 0 || (count > 0 && colours == nullptr) || count > (INT32_MAX - 32) / 4) return false;
  try {
    std::string out = "QPAL";
    out.reserve(size_t(kQptHeaderSize) + 4 * size_t(count));
    // The length counts the bytes after this field: four size bytes, the count, the zero word and
    // 4 bytes per colour.
    PutLE32(out, 12 + 4 * uint32_t(count));
    // Each size is cut to one byte, and the reader clamps it back to 8..64 or 1..64.
    out.push_back(char(uint8_t(itemSize.cx)));
    out.push_back(char(uint8_t(itemSize.cy)));
    out.push_back(char(uint8_t(repeatSize.cx)));
    out.push_back(char(uint8_t(repeatSize.cy)));
    PutLE32(out, uint32_t(count));
    PutLE32(out, 0);
    for (int32_t i = 0; i < count; ++i)
      PutLE32(out, colours[i].bgra());
    return WriteWholeFile(path, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SavePaletteText(const std::string& path, const TColor32* colours, int32_t count, bool crlf,
                     TPaletteSize repeatSize, TPaletteSize itemSize) {
  if (count < 0 || (count > 0 && colours == nullptr)) return false;
  try {
    // Without crlf the file gets a bare CR. The reader accepts either ending because both become
    // 0.
    const char* eol = crlf ? "\r\n" : "\r";
    std::string out;
    auto line = [&](const char* key, int32_t v) {
      out += key;
      out += std::to_string(v);
      out += eol;
    };
    line("ROWS ", repeatSize.cy);
    line("COLS ", repeatSize.cx);
    line("WIDTH ", itemSize.cx);
    line("HEIGHT ", itemSize.cy);
    // The reader passes over TEXTHEIGHT and SPACING, so fixed values are written.
    line("TEXTHEIGHT ", 0);
    line("SPACING ", 1);
    char buf[40];
    for (int32_t i = 0; i < count; ++i) {
      // "%3.3d" pads with zeros, so 7 is written as "007", and the reader still parses it as 7.
      // The longest line is 19 characters, well inside buf.
      std::snprintf(buf, sizeof buf, "R:%3.3d, G:%3.3d, B:%3.3d", colours[i].r, colours[i].g,
                    colours[i].b);
      out += buf;
      out += eol;
    }
    return WriteWholeFile(path, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SavePaletteAco(const std::string& path, const TColor32* colours, int32_t count) {
  // The count is one 16-bit word: a longer palette cannot be stored.
  if (count < 0 || count > 65535 || (count > 0 && colours == nullptr)) return false;
  try {
    std::string out;
    out.reserve(4 + size_t(kAcoEntrySize) * size_t(count));
    // The reader accepts only version 1.
    PutBE16(out, 1);
    PutBE16(out, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
      // Space 0 is RGB, which ReadPaletteAcoImpl maps back exactly: v * 257 * 255 / 65535 equals
      // v.
      PutBE16(out, 0);
      PutBE16(out, colours[i].r * 257u);
      PutBE16(out, colours[i].g * 257u);
      PutBE16(out, colours[i].b * 257u);
      // The fifth word is unused by RGB entries.
      PutBE16(out, 0);
    }
    return WriteWholeFile(path, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int32_t LoadPaletteFile(const std::string& path, int32_t& kind, std::vector<TColor32>& colours,
                        TPaletteSize& repeatSize, TPaletteSize& itemSize) {
  // kind is set even when the extension is unsupported.
  kind = PaletteKindOfFile(path);
  int32_t declared = 0;
  int32_t result = 0;
  switch (kind) {
    case pkQpt:
      result = ReadPaletteQpt(path, colours, declared, repeatSize, itemSize);
      break;
    case pkPcs:
    case pkTxt:
      result = ReadPaletteText(path, colours, declared, repeatSize, itemSize);
      break;
    case pkAco:
      result = ReadPaletteAco(path, colours, declared);
      break;
    default:
      // An unknown extension shows a warning and leaves colours untouched.
      ShowWarning("読み込むことのできないパレット形式です");
      return 0;
  }
  if (result < 0) {
    ShowWarning("パレットファイルのロードに失敗しました");
    return result;
  }
  if (result == 0) {
    ShowWarning("扱えないパレットデータ形式でした");
    return 0;
  }
  // Text readers set declared to their own count, so only .qpt and .aco files can report unread
  // colours.
  if (result < declared) ShowPresetUnread("パレット", declared - result);
  if (kind == pkAco) {
    const auto isCmyk = [](const TColor32& c) { return c.a == 3; };
    const int32_t cmyk = int32_t(std::count_if(colours.begin(), colours.end(), isCmyk));
    if (cmyk > 0) {
      const std::string text =
          "CMYKパレットは正常に色を変換できません\rCMYKパレットは破棄してよいですか？ (" +
          std::to_string(result) + "色中" + std::to_string(cmyk) + "色)";
      // Only an explicit yes discards the CMYK colours. With no callback installed the answer is
      // mrNo, so they stay.
      if (PaletteConfirm(text, kPaletteConfirmYes | kPaletteConfirmNo) == mrYes) {
        colours.erase(std::remove_if(colours.begin(), colours.end(), isCmyk), colours.end());
        result = int32_t(colours.size());
      }
    }
  }
  return result;
}

TPaletteConfirm InstallPaletteConfirm(TPaletteConfirm confirm) {
  // The previous callback is returned so the caller can reinstall it.
  return gConfirm.exchange(confirm);
}

TModalResult PaletteConfirm(std::string_view utf8, uint32_t buttons) {
  const TPaletteConfirm confirm = gConfirm.load();
  return confirm != nullptr ? confirm(utf8, buttons) : mrNo;
}
