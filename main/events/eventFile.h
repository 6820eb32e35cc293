// Event-record files (".qvs", ".qv3", ".qv4", ".qv5"; ".jm3", ".jm4", ".jmv"
// are read alike) and the event block a native document ends with.
//
// A file is an optional "QTNL" thumbnail chunk, then the event block in one of
// two forms (little-endian):
//
// "QEVP" head, 56 bytes, then one "QBEV" block per stream segment:
//   0 tag   4 48   8 width   12 height   16 version (2)   18 extension flags
//   (2)   20 5 (2)   22 521 (2)   24 events   28 data length (committed
//   bytes)   32 zero (8)   40 segment blocks   44 segment size   48 zero (8)
// "QBEV" block:
//   0 tag   4 size: 20 + packed length padded to 4   8 stream offset of the
//   segment   12 raw length   16 packed length   20 zero (8)   28 packed bytes,
//   zero padding to 4
// "QEVS" head, 40 bytes, the plain form, then the stream itself:
//   0 tag   4 size: 32 + data length padded to 4   8 width   12 height
//   16 version 71 (2)   18 flags 0 (2)   20 5 (2)   22 521 (2)   24 events
//   28 data length   32 zero (8)   40 the stream, zero padding to 4
//
// Reading is all or nothing: the whole block is read, unpacked and checked
// before the recorder is touched, so a damaged file leaves the recorder as it
// was. Saving goes through a temporary file, so a failed save leaves the
// previous file as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/files/myFile.h"
#include "main/raster/geomRecords.h"

class CEventMngr;
class TStream;
class TMTC;

inline constexpr uint32_t kTagQEVP = ChunkTag("QEVP");
inline constexpr uint32_t kTagQEVS = ChunkTag("QEVS");
inline constexpr uint32_t kTagQBEV = ChunkTag("QBEV");
inline constexpr int32_t kEventBlockHeadSize = 56;
inline constexpr int32_t kEventPlainHeadSize = 40;
inline constexpr int32_t kEventSegmentHeadSize = 28;
// The newest record version; a strict reader refuses newer ones.
inline constexpr uint16_t kEventFileVersion = 71;
// A segment's raw length never exceeds the recorder's segment size, which is
// this for every document.
inline constexpr uint32_t kEventSegmentMaxRaw = 65536;

// The result codes of the event-record readers and writers, beside the
// chunk codes of myFile.h. StartEventPlaying tells 0, 12 and 39 apart.
inline constexpr int32_t kEventFileLoaded = 0;
inline constexpr int32_t kEventFileUnsupportedVersion = 12;
inline constexpr int32_t kEventFileBadBlock = 39;
enum : TFileResult {
  // The plain form carries no extension flags.
  frEvPlainFlags = 15,
  frEvNoRecorder = 40,
  frEvPlainShort = 41,
  frEvNoEvents = 42,
  frEvSegmentShort = 43,
  frEvSegmentSize = 44,
  frEvAppend = 45,
};

// The fields of either head.
struct SEventFileHeader {
  uint32_t tag = 0;
  int32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t version = 0;
  uint16_t extFlags = 0;
  uint32_t eventCount = 0;
  uint32_t dataLen = 0;
  uint32_t segCount = 0;  // "QEVP" only
  uint32_t segSize = 0;   // "QEVP" only
};

// ---- Writing

// The "QEVP" head of the recorder's committed stream and its blocks. version
// in 0..71 is written as it is, any other as max(fileVersion, 71); extFlags -1
// as 0. 42 without committed data; 8 on a short write.
[[nodiscard]] TFileResult WriteEventBlock(TStream& stream, const CEventMngr& mngr,
                                          const sSize& paperSize, int32_t version,
                                          int32_t extFlags);
// The "QBEV" blocks: segment i holds the committed bytes from i x the segment
// size, at most one segment of them. 42 without data, 43 when the recorder
// gives fewer bytes than it holds, 1 without memory, 8 on a short write.
[[nodiscard]] TFileResult WriteEventSegments(TStream& stream, const CEventMngr& mngr);
// The "QEVS" form: version 71, flags 0, then the committed stream.
[[nodiscard]] TFileResult WritePlainEvents(TStream& stream, CEventMngr& mngr,
                                           const sSize& paperSize);
// The event block of a native document: WriteEventBlock with the recorder's
// version and flags; on any failure the stream is cut back to where the
// block began.
[[nodiscard]] TFileResult SaveEventData(TStream& stream, const CEventMngr& mngr,
                                        const sSize& paperSize);

// What SaveEventFile needs of the document whose recorder it saves.
class IEventFileDocument {
 public:
  virtual ~IEventFileDocument() = default;
  [[nodiscard]] virtual sSize eventFilePaperSize() const = 0;
  // Drops the redo records of the undo manager and the recorder.
  virtual void eventFileDisposeRedo() = 0;
  // Writes the document's thumbnail chunk; leaves nothing behind on failure.
  [[nodiscard]] virtual TFileResult eventFileWriteThumbnail(TStream& stream, bool scrambled) = 0;
};

// Saves the recorder's stream as an event-record file, closed by the end
// event (2, 255), which is removed again afterwards so that recording goes on
// unchanged (a failed removal warns "Alert: failed to remove EventFin!").
// False, nothing written, unless the recorder is recording; the redo records
// are dropped first. The file is written under a temporary name and renamed
// over path only when every byte is written; a failed save leaves an existing
// file at path as it was.
[[nodiscard]] bool SaveEventFile(const std::string& path, CEventMngr& mngr,
                                 IEventFileDocument& doc, bool withThumbnail, bool packed,
                                 int32_t version, int32_t extFlags);

// ---- Reading

// Reads the 40 bytes that start the event block at the stream position,
// skipping a leading "QTNL" chunk; the tag must be "QEVP" or "QEVS" (16).
// The stream is left just after those 40 bytes.
[[nodiscard]] TFileResult PeekEventHeader(TStream& stream, SEventFileHeader& header);

// An event block read and unpacked but not yet given to a recorder.
struct SStagedEvents {
  SEventFileHeader header;
  std::vector<uint8_t> data;
};

// Reads either form at the stream position into staged, checking every
// field before anything is allocated for it: 12 (strict, version above 71),
// 15 (plain form with flags), 16, 17, 9, 41 (plain stream shorter than its
// head says), 42 (no data), 43 (a block whose bytes do not unpack to its raw
// length), 44 (segment size other than segSize, or a raw length above it),
// 45 (raw lengths that pass the data length or do not add up to it), 1.
// A "QBEV" size must lie within 20 and the rest of the stream, and its
// packed length within 1 and size - 20. On failure the stream position is
// unspecified and staged unchanged.
[[nodiscard]] TFileResult StageEventData(TStream& stream, uint32_t segSize, bool strict,
                                         SStagedEvents& staged);

// StageEventData, then the recorder is restarted with the staged stream, its
// event count and play position at the start, and takes the file's version
// (low byte) and flags. 40 when the recorder is absent, not initialised or
// cannot be restarted; any failure leaves the recorder as it was.
[[nodiscard]] TFileResult ReadEventData(TStream& stream, CEventMngr& mngr, bool strict);
// The event block of a native document: ReadEventData, not strict; on
// failure the stream goes back to where the block began.
[[nodiscard]] TFileResult LoadEventData(TStream& stream, CEventMngr& mngr);

// Loads the record at path into the recorder for playback: 0, 4 when the
// file does not exist, 6 when it cannot be opened, 40 without a usable
// recorder, else ReadEventData's code (strict).
[[nodiscard]] int32_t LoadEventFile(std::string_view path, CEventMngr& mngr);

// The document size and thumbnail of a record, for the open dialog, without
// loading its stream: 4, 6, PeekEventHeader's codes, then
// FindPreviewImage's from the start of the file (no thumbnail is not an
// error: image stays null).
[[nodiscard]] TFileResult peekEventFile(const std::string& path, std::unique_ptr<TMTC>& image,
                                        sSize& size);

// The thumbnail and canvas size the open and save dialogs preview:
// peekEventFile's codes, and a record the strict reader refuses or whose head
// gives a canvas no document has previews nothing: 12 for a version newer
// than this program reads, 13 for a canvas no document has (IsEv11DocumentSize).
[[nodiscard]] TFileResult ReadEventFileThumbnail(const std::string& path,
                                                 std::unique_ptr<TMTC>& image, sSize& size);
