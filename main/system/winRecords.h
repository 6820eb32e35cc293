// The system records that the program's files and event packets carry as raw
// bytes: the font description (LOGFONTW, LOGFONTA), the text and glyph metrics
// of a font (TEXTMETRICW, GLYPHMETRICS) and a calendar time (SYSTEMTIME).
//
// The records are plain fields. Their bytes go to and from a stream only
// through the Store/Load functions below, which put every field little-endian
// at the offset the system's own record gives it, so neither compiler padding
// nor the host's byte order reaches a file. Padding bytes of the system records
// are stored as zero and ignored when loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "main/system/leBytes.h"

inline constexpr size_t kLOGFONTWSize = 92;
inline constexpr size_t kLOGFONTASize = 60;
// 57 bytes of fields followed by 3 bytes of padding.
inline constexpr size_t kTEXTMETRICWSize = 60;
inline constexpr size_t kGLYPHMETRICSSize = 20;
inline constexpr size_t kSYSTEMTIMESize = 16;
inline constexpr size_t kLF_FACESIZE = 32;

struct LOGFONTW {
  int32_t lfHeight;  // offset 0
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;  // offset 16
  uint8_t lfItalic;  // offset 20
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;  // offset 24
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char16_t lfFaceName[kLF_FACESIZE];  // offset 28, UTF-16 with a terminating zero
};

// As LOGFONTW, the face name in 8-bit characters of the system code page.
struct LOGFONTA {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  uint8_t lfFaceName[kLF_FACESIZE];  // offset 28
};

struct TEXTMETRICW {
  int32_t tmHeight;  // offset 0
  int32_t tmAscent;
  int32_t tmDescent;
  int32_t tmInternalLeading;
  int32_t tmExternalLeading;
  int32_t tmAveCharWidth;
  int32_t tmMaxCharWidth;
  int32_t tmWeight;
  int32_t tmOverhang;
  int32_t tmDigitizedAspectX;
  int32_t tmDigitizedAspectY;  // offset 40
  char16_t tmFirstChar;        // offset 44
  char16_t tmLastChar;
  char16_t tmDefaultChar;
  char16_t tmBreakChar;
  uint8_t tmItalic;  // offset 52
  uint8_t tmUnderlined;
  uint8_t tmStruckOut;
  uint8_t tmPitchAndFamily;
  uint8_t tmCharSet;  // offset 56
};

struct POINT {
  int32_t x, y;
};

struct GLYPHMETRICS {
  uint32_t gmBlackBoxX;  // offset 0
  uint32_t gmBlackBoxY;
  POINT gmptGlyphOrigin;  // offset 8
  int16_t gmCellIncX;     // offset 16
  int16_t gmCellIncY;
};

// A calendar time; the recorder keeps it in UTC. wDayOfWeek: 0 is Sunday.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

namespace win_detail {

// The 28 bytes that LOGFONTW and LOGFONTA share.
template <class LF>
void StoreLogFontHead(const LF& lf, uint8_t* b) {
  le::Store32(&b[0], uint32_t(lf.lfHeight));
  le::Store32(&b[4], uint32_t(lf.lfWidth));
  le::Store32(&b[8], uint32_t(lf.lfEscapement));
  le::Store32(&b[12], uint32_t(lf.lfOrientation));
  le::Store32(&b[16], uint32_t(lf.lfWeight));
  b[20] = lf.lfItalic;
  b[21] = lf.lfUnderline;
  b[22] = lf.lfStrikeOut;
  b[23] = lf.lfCharSet;
  b[24] = lf.lfOutPrecision;
  b[25] = lf.lfClipPrecision;
  b[26] = lf.lfQuality;
  b[27] = lf.lfPitchAndFamily;
}

template <class LF>
void LoadLogFontHead(const uint8_t* b, LF& lf) {
  lf.lfHeight = int32_t(le::Load32(&b[0]));
  lf.lfWidth = int32_t(le::Load32(&b[4]));
  lf.lfEscapement = int32_t(le::Load32(&b[8]));
  lf.lfOrientation = int32_t(le::Load32(&b[12]));
  lf.lfWeight = int32_t(le::Load32(&b[16]));
  lf.lfItalic = b[20];
  lf.lfUnderline = b[21];
  lf.lfStrikeOut = b[22];
  lf.lfCharSet = b[23];
  lf.lfOutPrecision = b[24];
  lf.lfClipPrecision = b[25];
  lf.lfQuality = b[26];
  lf.lfPitchAndFamily = b[27];
}

}  // namespace win_detail

inline void StoreLOGFONTW(const LOGFONTW& lf, std::span<uint8_t, kLOGFONTWSize> b) {
  win_detail::StoreLogFontHead(lf, b.data());
  for (size_t i = 0; i < kLF_FACESIZE; ++i)
    le::Store16(&b[28 + 2 * i], lf.lfFaceName[i]);
}

inline LOGFONTW LoadLOGFONTW(std::span<const uint8_t, kLOGFONTWSize> b) {
  LOGFONTW lf{};
  win_detail::LoadLogFontHead(b.data(), lf);
  for (size_t i = 0; i < kLF_FACESIZE; ++i)
    lf.lfFaceName[i] = le::Load16(&b[28 + 2 * i]);
  return lf;
}

inline void StoreLOGFONTA(const LOGFONTA& lf, std::span<uint8_t, kLOGFONTASize> b) {
  win_detail::StoreLogFontHead(lf, b.data());
  for (size_t i = 0; i < kLF_FACESIZE; ++i)
    b[28 + i] = lf.lfFaceName[i];
}

inline LOGFONTA LoadLOGFONTA(std::span<const uint8_t, kLOGFONTASize> b) {
  LOGFONTA lf{};
  win_detail::LoadLogFontHead(b.data(), lf);
  for (size_t i = 0; i < kLF_FACESIZE; ++i)
    lf.lfFaceName[i] = b[28 + i];
  return lf;
}

inline void StoreTEXTMETRICW(const TEXTMETRICW& tm, std::span<uint8_t, kTEXTMETRICWSize> b) {
  const int32_t longs[11] = {tm.tmHeight,           tm.tmAscent,          tm.tmDescent,
                             tm.tmInternalLeading,  tm.tmExternalLeading, tm.tmAveCharWidth,
                             tm.tmMaxCharWidth,     tm.tmWeight,          tm.tmOverhang,
                             tm.tmDigitizedAspectX, tm.tmDigitizedAspectY};
  for (size_t i = 0; i < 11; ++i)
    le::Store32(&b[4 * i], uint32_t(longs[i]));
  le::Store16(&b[44], tm.tmFirstChar);
  le::Store16(&b[46], tm.tmLastChar);
  le::Store16(&b[48], tm.tmDefaultChar);
  le::Store16(&b[50], tm.tmBreakChar);
  b[52] = tm.tmItalic;
  b[53] = tm.tmUnderlined;
  b[54] = tm.tmStruckOut;
  b[55] = tm.tmPitchAndFamily;
  b[56] = tm.tmCharSet;
  b[57] = b[58] = b[59] = 0;
}

inline TEXTMETRICW LoadTEXTMETRICW(std::span<const uint8_t, kTEXTMETRICWSize> b) {
  TEXTMETRICW tm{};
  int32_t* const longs[11] = {&tm.tmHeight,           &tm.tmAscent,          &tm.tmDescent,
                              &tm.tmInternalLeading,  &tm.tmExternalLeading, &tm.tmAveCharWidth,
                              &tm.tmMaxCharWidth,     &tm.tmWeight,          &tm.tmOverhang,
                              &tm.tmDigitizedAspectX, &tm.tmDigitizedAspectY};
  for (size_t i = 0; i < 11; ++i)
    *longs[i] = int32_t(le::Load32(&b[4 * i]));
  tm.tmFirstChar = le::Load16(&b[44]);
  tm.tmLastChar = le::Load16(&b[46]);
  tm.tmDefaultChar = le::Load16(&b[48]);
  tm.tmBreakChar = le::Load16(&b[50]);
  tm.tmItalic = b[52];
  tm.tmUnderlined = b[53];
  tm.tmStruckOut = b[54];
  tm.tmPitchAndFamily = b[55];
  tm.tmCharSet = b[56];
  return tm;
}

inline void StoreGLYPHMETRICS(const GLYPHMETRICS& gm, std::span<uint8_t, kGLYPHMETRICSSize> b) {
  le::Store32(&b[0], gm.gmBlackBoxX);
  le::Store32(&b[4], gm.gmBlackBoxY);
  le::Store32(&b[8], uint32_t(gm.gmptGlyphOrigin.x));
  le::Store32(&b[12], uint32_t(gm.gmptGlyphOrigin.y));
  le::Store16(&b[16], uint16_t(gm.gmCellIncX));
  le::Store16(&b[18], uint16_t(gm.gmCellIncY));
}

inline GLYPHMETRICS LoadGLYPHMETRICS(std::span<const uint8_t, kGLYPHMETRICSSize> b) {
  GLYPHMETRICS gm{};
  gm.gmBlackBoxX = le::Load32(&b[0]);
  gm.gmBlackBoxY = le::Load32(&b[4]);
  gm.gmptGlyphOrigin.x = int32_t(le::Load32(&b[8]));
  gm.gmptGlyphOrigin.y = int32_t(le::Load32(&b[12]));
  gm.gmCellIncX = int16_t(le::Load16(&b[16]));
  gm.gmCellIncY = int16_t(le::Load16(&b[18]));
  return gm;
}

inline void StoreSYSTEMTIME(const SYSTEMTIME& st, std::span<uint8_t, kSYSTEMTIMESize> b) {
  const uint16_t w[8] = {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
                         st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
  for (size_t i = 0; i < 8; ++i)
    le::Store16(&b[2 * i], w[i]);
}

inline SYSTEMTIME LoadSYSTEMTIME(std::span<const uint8_t, kSYSTEMTIMESize> b) {
  return SYSTEMTIME{le::Load16(&b[0]), le::Load16(&b[2]),  le::Load16(&b[4]),  le::Load16(&b[6]),
                    le::Load16(&b[8]), le::Load16(&b[10]), le::Load16(&b[12]), le::Load16(&b[14])};
}

// The UTC calendar time of a count of milliseconds since 1970-01-01 00:00:00
// UTC (proleptic Gregorian calendar; years 1601 to 30827 as the record holds).
[[nodiscard]] SYSTEMTIME SystemTimeFromUnixMillis(int64_t ms);
// The current time in UTC.
void GetSystemTime(SYSTEMTIME& st);
