// Result codes of the imaging layer. Every call answers one byte: 0 for success,
// 1 to 21 for failures. Callers mostly test for IMKDLLERR_NOTHING only; the other
// values tell a log or a test why a call failed.
#pragma once

#include <cstdint>

using ImkDllErr = uint8_t;

inline constexpr ImkDllErr IMKDLLERR_NOTHING = 0;
inline constexpr ImkDllErr IMKDLLERR_NO_MEMORY = 1;
// The kind of data is not supported (a BMP depth, a PNG or JPEG colour type, a
// packed block made by something else).
inline constexpr ImkDllErr IMKDLLERR_NO_SUPPORT = 2;
inline constexpr ImkDllErr IMKDLLERR_INVALID_PARAM = 3;
inline constexpr ImkDllErr IMKDLLERR_INVALID_HANDLE = 4;
inline constexpr ImkDllErr IMKDLLERR_FILE_NOT_FOUND = 5;
inline constexpr ImkDllErr IMKDLLERR_FILE_OPEN = 6;
inline constexpr ImkDllErr IMKDLLERR_FILE_CREATE = 7;
inline constexpr ImkDllErr IMKDLLERR_FILE_READ = 8;
inline constexpr ImkDllErr IMKDLLERR_FILE_WRITE = 9;
// The bytes are of the right kind but damaged: a bad header, a length that does
// not fit, a checksum that does not match.
inline constexpr ImkDllErr IMKDLLERR_BROKEN_DATA = 10;
inline constexpr ImkDllErr IMKDLLERR_DECODE = 11;
inline constexpr ImkDllErr IMKDLLERR_ENCODE = 12;
inline constexpr ImkDllErr IMKDLLERR_TOO_LARGE = 13;
inline constexpr ImkDllErr IMKDLLERR_NOT_FOUND = 14;
inline constexpr ImkDllErr IMKDLLERR_CALLBACK = 15;

// Every failure code of the imaging layer is made here, so that one
// breakpoint finds where a failure was born. Returns err.
[[nodiscard]] ImkDllErr ImkFail(ImkDllErr err);
