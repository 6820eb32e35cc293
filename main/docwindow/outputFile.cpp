/*
 * Replaces a file by writing a temporary file beside it and renaming that over it, and converts
 * UTF-8 text to UTF-16 code units one decoded code point at a time.
 */
#include "main/docwindow/outputFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

bool WriteFileReplacing(const std::string& path,
                        const std::function<bool(const std::string&)>& writer) {
  // The temporary name lies in the target's folder, so the rename never
  // crosses a file system and is atomic.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  bool ok = writer(tmp);
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  // Removal errors go into ec and are dropped, so a temporary file the writer never created does
  // not throw.
  if (!ok) std::filesystem::remove(tmp, ec);
  return ok;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // A lead byte that starts no sequence (0x80 to 0xBF, or 0xF8 and above) keeps this U+FFFD and
    // consumes one byte.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      // A sequence cut off by the end of the text consumes only its lead byte, which becomes
      // U+FFFD; the bytes after it are decoded on their own.
      if (i + len > text.size()) {
        len = 1;
      } else {
        // 0x7F >> len keeps the lead byte's payload bits: len 2 gives mask 0x1F, len 3 gives 0x0F,
        // len 4 gives 0x07.
        char32_t v = b0 & (0x7F >> len);
        bool good = true;
        for (size_t k = 1; k < len; ++k) {
          const auto b = static_cast<unsigned char>(text[i + k]);
          if ((b & 0xC0) != 0x80) {
            good = false;
            break;
          }
          v = (v << 6) | (b & 0x3F);
        }
        if (good) {
          cp = v;
        } else {
          // On a bad continuation byte only the lead byte is skipped, so the next byte is decoded
          // as a fresh start.
          len = 1;
        }
      }
    }
    // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(cp > 0x10FFFF ? char16_t(0xFFFD) : char16_t(cp));
    }
    i += len;
  }
  return out;
}
