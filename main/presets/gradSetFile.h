// The gradation set file (.qgd) and the "QGRD" record that also carries the
// gradation of gradient-map filter events in memory streams.
//
//   "GRST" (32 bytes): tag, size 24; version 2 (1 still read); the number of
//   records; flags (bit 0: the special entry was current); the current index
//   (less 1 when a special entry that is not current precedes it); the
//   special entry's index (0xFFFF none); 12 zero bytes.
//
//   "QGRD" (36-byte head): tag, size 28 + name area + 24 x stops; flags (bit
//   0 enbAttr); record version 2 (1: the name is 8-bit text); gradType,
//   gradMap, gradRep, gradRepCnt as 16 bits each; 10 zero bytes; the stop
//   count; 24 (bytes per stop); the name's byte length; then the name area
//   (UTF-16, padded to 4) and the stops as StoreSCRSlot writes them.
//
// The special entry is never stored.
#pragma once

#include <string>

#include "main/brush/gradation.h"
#include "main/files/myFile.h"

class CGradMngr;
class TStream;
struct TPresetProfile;

inline constexpr uint32_t kTagGRST = ChunkTag("GRST");
inline constexpr uint32_t kTagQGRD = ChunkTag("QGRD");
inline constexpr int32_t kGradSetHeadSize = 32;
inline constexpr int32_t kGradChunkHeadSize = 36;
inline constexpr uint16_t kGradSetVersion = 2;
inline constexpr uint16_t kGradChunkVersion = 2;
// The caption of the set in messages.
inline constexpr char kGradSetCaption[] = "グラデーション集";

// One "QGRD" record of the stops (which must be packed, else 20) and the
// attributes, its name the stops' name. 8 on a short write.
[[nodiscard]] TFileResult WriteGradChunk(TStream& stream, const CColorSlotGroup& stops,
                                         const SGradAttr& attr);
// Reads one "QGRD" record at the stream position into stops (cleared first)
// and attr: 9 short, 16 another tag, 12 version 3 or later, 11 a size or name
// past the stream, 20 fewer than two stops, 48 more stops than a group holds.
// The stops are read while whole ones fit in the chunk; the stored count is
// not used. The stream ends past the record on success.
[[nodiscard]] TFileResult ReadGradChunk(TStream& stream, CColorSlotGroup& stops, SGradAttr& attr);

// Writes the set: 37 with no entry besides the special one. Every entry but
// the special one becomes a record; the first failure ends the writing with
// its code. Through SaveFileAtomically, so a failed save leaves the old file
// as it was; the last path and modified flag change only on success.
[[nodiscard]] TFileResult WriteGradSet(CGradMngr& mngr, const std::string& path);
// Reads a set from a stream (see LoadGradSet); path is remembered as the
// last path.
[[nodiscard]] TFileResult ReadGradSet(CGradMngr& mngr, TStream& stream, bool append,
                                      const TPresetProfile& profile, const std::string& path);
// Reads the set at path. Unless appending, the collection is replaced (the
// special entry with it); a version 1 set is preceded by an entry from the
// foreground to the background colour. The stops take the profile's
// colours; the common attributes are applied again (and stored in the
// profile). 4 missing, 6 unopenable, 9, 16, 17 and 12 for the head, 37 when
// no gradation was read (the collection then as it was), 9 or 10 for a chunk
// head cut off or running past the file (the gradations before it are kept).
// Fewer gradations than the head promised warn.
[[nodiscard]] TFileResult LoadGradSet(CGradMngr& mngr, const std::string& path, bool append,
                                      TPresetProfile& profile);

// The collection's save and load: the code of the above, shown in a warning
// when not 0; true when it was 0.
bool SaveGradMngr(CGradMngr& mngr, const std::string& path);
bool LoadGradMngr(CGradMngr& mngr, const std::string& path, bool append, TPresetProfile& profile);
// The file dialog for gradation sets from the folder and name of the last
// path, then LoadGradMngr or SaveGradMngr; a cancelled dialog does nothing
// (false).
bool LoadGradMngrByDialog(CGradMngr& mngr, bool append, TPresetProfile& profile);
bool SaveGradMngrByDialog(CGradMngr& mngr);
// The default set ("default.qgd" of the preset folder, copied from the
// shipped sets when missing); without one, or when it cannot be loaded, the
// built-in set when make is set. profile.gradFile names the set loaded, and
// is cleared with the last path when none was.
bool LoadDefaultGradMngr(CGradMngr& mngr, TPresetProfile& profile, bool make);
