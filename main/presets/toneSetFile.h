// The screen-tone set file (.qtn): a "PTST" head, then per entry a "QPAT"
// record followed at once by a "QTNL" preview chunk holding the entry's
// 8-bit image (the record's size does not count it).
//
//   "PTST" (32 bytes): tag, size 24; a zero word; version 1; the number of
//   entries; the current index; 16 zero bytes.
//
//   "QPAT" (80-byte head): tag, size 72 + name area; bits per pixel 8; kind
//   (0 pattern, 1 generated tone); the name's byte length; record version 2
//   (0 and 1: the name is 8-bit text); flags (0x1 the tone's name is
//   generated, 0x2 inverted, 0x100 a pattern); zoom; offset x, y; width,
//   height; 8 zero bytes; for tones pattern, dpi, line, percent, degree and
//   band (else zero); 8 zero bytes; then the name area (UTF-16, padded to 4).
//
//   "QTNL": scrambled (group 3, stride 2, the set's own key), pixel format 4
//   for a pattern and 2 for a tone, at the image's size.
#pragma once

#include <string>

#include "main/files/myFile.h"

class CToneMngr;
class TStream;
struct TPresetProfile;

inline constexpr uint32_t kTagPTST = ChunkTag("PTST");
inline constexpr uint32_t kTagQPAT = ChunkTag("QPAT");
inline constexpr int32_t kToneSetHeadSize = 32;
inline constexpr int32_t kToneChunkHeadSize = 80;
inline constexpr uint16_t kToneSetVersion = 1;
inline constexpr uint16_t kToneChunkVersion = 2;
// The scrambling of the images in tone sets.
inline constexpr uint8_t kToneSetGroup = 3;
inline constexpr uint8_t kToneSetKey = 0x3C;
inline constexpr uint8_t kToneSetStride = 2;
// The record's flags.
inline constexpr uint32_t kToneFlagGenName = 0x1;
inline constexpr uint32_t kToneFlagNega = 0x2;
inline constexpr uint32_t kToneFlagPattern = 0x100;
// The caption of the set in messages.
inline constexpr char kToneSetCaption[] = "トーン集";

// Writes every entry; 37 for an empty collection (no file is made). The
// first failing entry ends the writing with its code. Through
// SaveFileAtomically, so a failed save leaves the old file as it was; the
// last path and modified flag change only on success.
[[nodiscard]] TFileResult WriteToneSet(CToneMngr& mngr, const std::string& path);
// Reads a set from a stream (see LoadToneSet); path is remembered as the
// last path.
[[nodiscard]] TFileResult ReadToneSet(CToneMngr& mngr, TStream& stream, bool append,
                                      const std::string& path);
// Reads the set at path; unless appending the collection is replaced and the
// stored current index selected. A tone keeps its stored image (its working
// copy is built from its attributes). 4 missing, 6 unopenable; 9, 16, 17
// for the head, 15 a non-zero word in it, 12 a later version; 37 when no
// entry was read (the collection then as it was); 9 or 10 for a chunk head
// cut off or running past the file (the entries before it are kept). A
// damaged entry costs only itself; fewer entries than promised warn. What a
// record says is held to its ranges as it is read: the zoom to the entry's
// getZoomRange, a tone's dot shape, percentage and band to theirs.
[[nodiscard]] TFileResult LoadToneSet(CToneMngr& mngr, const std::string& path, bool append);

// The collection's save and load: the code of the above, shown in a warning
// when not 0; true when it was 0.
bool SaveToneMngr(CToneMngr& mngr, const std::string& path);
bool LoadToneMngr(CToneMngr& mngr, const std::string& path, bool append);
// The file dialog for tone sets from the folder and name of the last path,
// then LoadToneMngr or SaveToneMngr; a cancelled dialog does nothing (false).
bool LoadToneMngrByDialog(CToneMngr& mngr, bool append);
bool SaveToneMngrByDialog(CToneMngr& mngr);
// The default set ("default.qtn" of the preset folder, copied from the
// shipped sets when missing); without one, or when it cannot be loaded, the
// built-in set when make is set. profile.toneFile names the set loaded, and
// is cleared with the last path when none was. True when a set was loaded or
// built.
bool LoadDefaultToneMngr(CToneMngr& mngr, TPresetProfile& profile, bool make);
