/*
 * Helpers for the layer-event code. RectToBox turns a rectangle into an undo box. The two
 * converters move text between UTF-8 and UTF-16, replacing malformed input with U+FFFD instead of
 * failing. IndexList16 narrows index lists to 16 bits.
 */
#include "main/document/paperLayerEventsDetail.h"

#include <algorithm>

#include "main/document/paperLayerRectsDetail.h"

namespace detail::layerEvents {

sBox RectToBox(const sRect& ARect) {
  if (detail::IsEmptyRect(ARect)) return sBox{0, 0, 0, 0};
  // Corners become origin plus extent: x0=2, y0=3, x1=10, y1=7 gives 2, 3, 8, 4.
  return sBox{ARect.x0, ARect.y0, ARect.x1 - ARect.x0, ARect.y1 - ARect.y0};
}

std::u16string Utf8ToUtf16(std::string_view AText) {
  std::u16string out;
  out.reserve(AText.size());
  size_t i = 0;
  while (i < AText.size()) {
    const auto c = uint8_t(AText[i]);
    // Starts as the replacement character, so a byte that opens no sequence (a stray continuation
    // byte, or 0xF8 and above) becomes U+FFFD and is skipped on its own.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    if (len > 1) {
      // A sequence cut off by the end of the text yields one U+FFFD, and decoding resumes at the
      // next byte.
      if (i + len > AText.size()) {
        cp = 0xFFFD;
        len = 1;
      } else {
        for (size_t k = 1; k < len; ++k) {
          const auto t = uint8_t(AText[i + k]);
          if ((t & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // A non-continuation byte ends the sequence early: U+FFFD is emitted and decoding
            // resumes at that byte, so the byte is not swallowed.
            len = k;
            break;
          }
          cp = (cp << 6) | (t & 0x3F);
        }
      }
    }
    // Code points above U+FFFF split into a surrogate pair: U+1F600 becomes 0xF600, giving 0xD83D
    // and 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      // A four-byte sequence that decodes past U+10FFFF becomes U+FFFD.
      out.push_back(cp > 0x10FFFF ? u'\uFFFD' : char16_t(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view AText) {
  std::string out;
  // Each lone unit needs at most 3 bytes and a pair needs 4 from two units, so this reserve is
  // enough.
  out.reserve(AText.size() * 3);
  for (size_t i = 0; i < AText.size(); ++i) {
    uint32_t cp = AText[i];
    // A high surrogate followed by a low one combines into one code point: 0xD83D then 0xDE00
    // gives U+1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::vector<uint16_t> IndexList16(const std::vector<int32_t>& AList) {
  std::vector<uint16_t> out;
  out.reserve(AList.size());
  for (int32_t i : AList)
    out.push_back(uint16_t(i));
  return out;
}

}  // namespace detail::layerEvents
