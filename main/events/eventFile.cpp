/*
 * Saves and loads a recorder's committed event stream in two forms: a "QEVP" head followed by one
 * compressed "QBEV" block per recorder segment, or the plain "QEVS" head followed by the raw
 * stream. Saving closes the recording with an end event, writes an optional thumbnail and the
 * block through SaveFileAtomically, then takes the end event back. Loading peeks the 40 shared
 * head bytes, skipping one "QTNL" chunk. It then stages the whole stream into a buffer, checking
 * every length against the stream and the recorder's segment size, and only then swaps the buffer
 * into the recorder. The peek functions read just the head and the thumbnail.
 */
#include "main/events/eventFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "main/events/eventMngr.h"
#include "main/events/eventPacket11Codes.h"
#include "main/files/atomicSave.h"
#include "main/files/previewChunk.h"
#include "main/imaging/imkPack.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"

namespace {

// Fixed words written at offsets 20 and 22 of every head; DecodeCommonHead does not read them
// back.
constexpr uint16_t kHeadWord20 = 5;
constexpr uint16_t kHeadWord22 = 521;
// Size fields count the bytes after tag and size: the 56-byte head gives 48, a 28-byte block head
// gives 20 plus its packed bytes, and the 40-byte plain head gives 32 plus its data.
constexpr int32_t kEventBlockSizeField = 48;
// The smallest "QBEV" size: a block head with no packed bytes.
constexpr int32_t kSegmentSizeFloor = 20;

// The bytes that pad n to a multiple of 4: n = 5 gives 3, n = 8 gives 0.
uint32_t Pad4(uint64_t n) { return uint32_t((4 - n % 4) % 4); }

// The 40 bytes both heads share; the "QEVP" head adds the segment fields.
void EncodeCommonHead(const SEventFileHeader& h, uint8_t* p) {
  le::Store32(p + 0, h.tag);
  le::Store32(p + 4, uint32_t(h.size));
  le::Store32(p + 8, uint32_t(h.width));
  le::Store32(p + 12, uint32_t(h.height));
  le::Store16(p + 16, h.version);
  le::Store16(p + 18, h.extFlags);
  le::Store16(p + 20, kHeadWord20);
  le::Store16(p + 22, kHeadWord22);
  le::Store32(p + 24, h.eventCount);
  le::Store32(p + 28, h.dataLen);
  // Bytes 32–39 are zeroed, so all 40 bytes are set; the "QEVP" writer fills bytes 40–47 itself.
  std::memset(p + 32, 0, 8);
}

// Reads only the shared 40 bytes; segCount and segSize stay 0 here and are filled only for the
// "QEVP" form.
SEventFileHeader DecodeCommonHead(const uint8_t* p) {
  SEventFileHeader h;
  h.tag = le::Load32(p + 0);
  h.size = int32_t(le::Load32(p + 4));
  h.width = int32_t(le::Load32(p + 8));
  h.height = int32_t(le::Load32(p + 12));
  h.version = le::Load16(p + 16);
  h.extFlags = le::Load16(p + 18);
  h.eventCount = le::Load32(p + 24);
  h.dataLen = le::Load32(p + 28);
  return h;
}

bool UsableRecorder(const CEventMngr& mngr) { return mngr.isInitOK(); }

// Gives -1 when the position or size is unknown, and 0 when the position lies past the end.
int64_t RestOfStream(TStream& stream) {
  const int64_t pos = stream.GetPosition();
  const int64_t size = stream.GetSize();
  if (pos < 0 || size < 0) return -1;
  return std::max<int64_t>(0, size - pos);
}

// ---------------------------------------------------------------------------
// Reading into the staging buffer

// One "QBEV" block appended to data; remaining is what the head's data length
// still expects.
TFileResult ReadEventSegment(TStream& stream, uint32_t segSize, uint64_t remaining,
                             std::vector<uint8_t>& data) {
  uint8_t head[kEventSegmentHeadSize];
  if (!stream.ReadBuffer(head, sizeof head)) return FileFail(frReadShort);
  if (CheckChunkTag(head, kTagQBEV) != frSuccess) return FileFail(frChunkTag);
  // The size is read as signed 32 bits, so a field above 2^31 turns negative and fails the floor
  // check.
  const int64_t size = int32_t(le::Load32(head + 4));
  const uint32_t rawLen = le::Load32(head + 12);
  const uint32_t packedLen = le::Load32(head + 16);
  // Every field is bounded before anything is allocated. body is bounded by the bytes left in the
  // stream. The raw length is bounded by the segment size, by 64 KiB and by what the data length
  // still expects. The packed length is bounded by body, which also holds the padding. Example:
  // size 120 gives body 100, so packedLen must lie in 1..100.
  if (size < kSegmentSizeFloor) return FileFail(frChunkSizeMismatch);
  // The 20 bytes of head after the size field were read already.
  const int64_t body = size - kSegmentSizeFloor;
  const int64_t rest = RestOfStream(stream);
  if (rest < 0) return FileFail(frSeek);
  if (body > rest) return FileFail(frReadShort);
  if (rawLen == 0 || rawLen > segSize || rawLen > kEventSegmentMaxRaw)
    return FileFail(frEvSegmentSize);
  if (rawLen > remaining) return FileFail(frEvAppend);
  if (packedLen < 1 || int64_t(packedLen) > body) return FileFail(frChunkSizeMismatch);
  std::vector<uint8_t> packed;
  const size_t at = data.size();
  // On any failure data is cut back to its earlier blocks, so a partly read block leaves nothing
  // behind.
  try {
    packed.resize(size_t(body));
    data.resize(at + rawLen);
  } catch (const std::bad_alloc&) {
    data.resize(at);
    return FileFail(frNoMemory);
  }
  if (!stream.ReadBuffer(packed.data(), body)) {
    data.resize(at);
    return FileFail(frReadShort);
  }
  // Blocks are appended in file order: the offset field is not read. A block
  // that does not unpack to exactly its raw length would put zeros into the
  // stream, so it is refused rather than played.
  if (ImkDllDecode(packed.data(), packedLen, data.data() + at, rawLen) != IMKDLLERR_NOTHING) {
    data.resize(at);
    return FileFail(frEvSegmentShort);
  }
  return frSuccess;
}

TFileResult StageEventBlock(TStream& stream, uint32_t segSize, bool strict,
                            SStagedEvents& staged) {
  uint8_t head[kEventBlockHeadSize];
  if (!stream.ReadBuffer(head, sizeof head)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(head, kTagQEVP, kEventBlockSizeField); r != 0)
    return FileFail(r);
  // CheckChunkHeader has already checked the tag and the size field 48 before the head is decoded.
  SEventFileHeader h = DecodeCommonHead(head);
  h.segCount = le::Load32(head + 40);
  h.segSize = le::Load32(head + 44);
  if (strict && h.version > kEventFileVersion) return FileFail(frVersion);
  if (h.dataLen == 0) return FileFail(frEvNoEvents);
  // Blocks were cut at the writer's segment size, so a file cut at a size other than the
  // recorder's unit is refused.
  if (h.segSize != segSize) return FileFail(frEvSegmentSize);
  SStagedEvents out;
  out.header = h;
  uint64_t remaining = h.dataLen;
  // The loop runs on the data length alone. Each block adds between 1 and remaining bytes, so
  // remaining falls each pass and ends at exactly 0.
  while (remaining > 0) {
    const size_t before = out.data.size();
    if (const TFileResult r = ReadEventSegment(stream, segSize, remaining, out.data); r != 0)
      return r;
    remaining -= out.data.size() - before;
  }
  // staged is assigned only on success, so a failed read leaves it unchanged.
  staged = std::move(out);
  return frSuccess;
}

TFileResult StagePlainEvents(TStream& stream, bool strict, const SEventFileHeader& h,
                             SStagedEvents& staged) {
  if (strict && h.version > kEventFileVersion) return FileFail(frVersion);
  if (h.extFlags != 0) return FileFail(frEvPlainFlags);
  // The head size covers 32 head bytes, the data and its padding: dataLen 10 with size 44 gives
  // padding 2. A negative result means the size is too small for its data.
  const int64_t padding = int64_t(h.size) - int64_t(h.dataLen) - 32;
  if (padding < 0) return FileFail(frChunkSizeMismatch);
  if (h.dataLen == 0) return FileFail(frEvNoEvents);
  const int64_t rest = RestOfStream(stream);
  if (rest < 0) return FileFail(frSeek);
  // The length is checked against the stream before the buffer is allocated.
  if (int64_t(h.dataLen) > rest) return FileFail(frEvPlainShort);
  SStagedEvents out;
  out.header = h;
  try {
    out.data.resize(h.dataLen);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  if (!stream.ReadBuffer(out.data.data(), h.dataLen)) return FileFail(frEvPlainShort);
  // Skipping the padding leaves the stream just past the block.
  if (padding > 0 && stream.Seek(padding, soCurrent) < 0) return FileFail(frSeek);
  staged = std::move(out);
  return frSuccess;
}

// Gives the staged stream to the recorder. The recorder is filled aside and
// swapped in whole, so a failure leaves it as it was.
TFileResult CommitStagedEvents(CEventMngr& mngr, const SStagedEvents& staged) {
  if (!mngr.isInitOK() || !mngr.getRing().isValid()) return FileFail(frEvNoRecorder);
  if (!mngr.replaceStream(staged.data.data(), uint32_t(staged.data.size()),
                          staged.header.eventCount))
    return FileFail(frEvAppend);
  // fileVersion is a byte, so only the version's low 8 bits are kept.
  mngr.fileVersion = uint8_t(staged.header.version);
  mngr.fileExtFlags = staged.header.extFlags;
  return frSuccess;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

TFileResult WriteEventSegments(TStream& stream, const CEventMngr& mngr) {
  // unit is the recorder's segment size and total its committed byte count.
  const uint32_t unit = mngr.getUnitLen();
  const uint32_t total = mngr.getTopEventPos();
  if (unit == 0 || total == 0 || mngr.getSegmentCount() == 0) return FileFail(frEvNoEvents);
  std::vector<uint8_t> raw;
  try {
    raw.resize(unit);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  // The packing buffer starts at 64 KiB and grows as a segment needs.
  struct SPackBuffer {
    void* p = nullptr;
    uint64_t size = 65536;
    ~SPackBuffer() { FreeMem(p); }
  } pack;
  if (!TryGetMem(pack.p, pack.size)) return FileFail(frNoMemory);
  static constexpr uint8_t kZeros[4] = {};
  // Each pass writes one block of at most unit bytes: total 150000 with unit 65536 gives blocks of
  // 65536, 65536 and 18928 at offsets 0, 65536 and 131072.
  for (uint32_t offset = 0; offset < total;) {
    // pumpProc, when set, runs once before each segment.
    if (mngr.pumpProc != nullptr) mngr.pumpProc();
    const uint32_t rawLen = std::min(total - offset, unit);
    if (mngr.readData(offset, raw.data(), rawLen) != rawLen) return FileFail(frEvSegmentShort);
    const uint64_t packedLen = ImkDllEncodeToMemory(raw.data(), rawLen, pack.p, pack.size);
    // The bound keeps the block's size field (20 + packed length + up to 3 padding bytes) within a
    // signed 32-bit value, which is how the reader loads it.
    if (packedLen == 0 || packedLen > uint64_t(std::numeric_limits<int32_t>::max() - 64))
      return FileFail(frNoMemory);
    const uint32_t padding = Pad4(packedLen);
    // The zeroed head leaves bytes 20–27 at zero. The offset is written, though the reader appends
    // blocks in file order.
    uint8_t head[kEventSegmentHeadSize] = {};
    le::Store32(head + 0, kTagQBEV);
    le::Store32(head + 4, uint32_t(kSegmentSizeFloor + packedLen + padding));
    le::Store32(head + 8, offset);
    le::Store32(head + 12, rawLen);
    le::Store32(head + 16, uint32_t(packedLen));
    if (!stream.WriteBuffer(head, sizeof head) ||
        !stream.WriteBuffer(pack.p, int64_t(packedLen)) || !stream.WriteBuffer(kZeros, padding))
      return FileFail(frWriteShort);
    offset += rawLen;
  }
  return frSuccess;
}

TFileResult WriteEventBlock(TStream& stream, const CEventMngr& mngr, const sSize& paperSize,
                            int32_t version, int32_t extFlags) {
  const uint32_t total = mngr.getTopEventPos();
  const uint32_t unit = mngr.getUnitLen();
  if (total == 0 || unit == 0) return FileFail(frEvNoEvents);
  SEventFileHeader h;
  h.tag = kTagQEVP;
  h.size = kEventBlockSizeField;
  h.width = paperSize.x;
  h.height = paperSize.y;
  // A version in 0..71 is kept; any other, such as -1 or 80, becomes max(fileVersion, 71). An
  // extFlags of -1 becomes 0.
  h.version = (version >= 0 && version <= kEventFileVersion)
                  ? uint16_t(version)
                  : std::max<uint16_t>(mngr.fileVersion, kEventFileVersion);
  h.extFlags = extFlags == -1 ? 0 : uint16_t(extFlags);
  h.eventCount = mngr.getEventCnt();
  h.dataLen = total;
  // Zeroed so that bytes 48–55 stay zero.
  uint8_t head[kEventBlockHeadSize] = {};
  EncodeCommonHead(h, head);
  // The segment count is rounded up, in 64 bits so that total + unit - 1 cannot wrap: 150000 bytes
  // with unit 65536 give 3.
  le::Store32(head + 40, uint32_t((uint64_t(total) + unit - 1) / unit));
  le::Store32(head + 44, unit);
  if (!stream.WriteBuffer(head, sizeof head)) return FileFail(frWriteShort);
  return WriteEventSegments(stream, mngr);
}

TFileResult WritePlainEvents(TStream& stream, CEventMngr& mngr, const sSize& paperSize) {
  const uint32_t total = mngr.getTopEventPos();
  if (total == 0) return FileFail(frEvNoEvents);
  SEventFileHeader h;
  h.tag = kTagQEVS;
  // 32 + data + padding: 10 bytes of data give a size of 44.
  h.size = int32_t(32 + uint64_t(total) + Pad4(total));
  h.width = paperSize.x;
  h.height = paperSize.y;
  h.version = kEventFileVersion;
  h.extFlags = 0;
  h.eventCount = mngr.getEventCnt();
  h.dataLen = total;
  // Not zeroed, because EncodeCommonHead sets all 40 bytes.
  uint8_t head[kEventPlainHeadSize];
  EncodeCommonHead(h, head);
  static constexpr uint8_t kZeros[4] = {};
  // saveDataAll must write exactly the committed bytes; anything else counts as a short write.
  if (!stream.WriteBuffer(head, sizeof head) || mngr.saveDataAll(stream) != total ||
      !stream.WriteBuffer(kZeros, Pad4(total)))
    return FileFail(frWriteShort);
  return frSuccess;
}

TFileResult SaveEventData(TStream& stream, const CEventMngr& mngr, const sSize& paperSize) {
  return WriteTruncatingOnFailure(stream, [&] {
    // The recorder's own version and flags are written back.
    return WriteEventBlock(stream, mngr, paperSize, mngr.fileVersion, mngr.fileExtFlags);
  });
}

bool SaveEventFile(const std::string& path, CEventMngr& mngr, IEventFileDocument& doc,
                   bool withThumbnail, bool packed, int32_t version, int32_t extFlags) {
  if (!mngr.isRecording()) return false;
  // Redo records are dropped before the end event is pushed, so the end event is the last one in
  // the saved stream.
  doc.eventFileDisposeRedo();
  if (!mngr.pushEventFin()) return false;
  const sSize paperSize = doc.eventFilePaperSize();
  const TFileResult result = SaveFileAtomically(path, [&](TStream& stream) -> TFileResult {
    if (withThumbnail) {
      // The thumbnail is written scrambled for versions above 15.
      if (const TFileResult r = doc.eventFileWriteThumbnail(stream, version > 15); r != 0) return r;
    }
    return packed ? WriteEventBlock(stream, mngr, paperSize, version, extFlags)
                  : WritePlainEvents(stream, mngr, paperSize);
  });
  // removeEventFin runs whatever the save's result, so recording resumes after a failed save too;
  // only a failed removal warns.
  if (!mngr.removeEventFin()) ShowWarning("Alert: failed to remove EventFin!");
  return result == frSuccess;
}

// ---------------------------------------------------------------------------
// Reading

TFileResult PeekEventHeader(TStream& stream, SEventFileHeader& header) {
  uint8_t head[kEventPlainHeadSize];
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  if (!stream.ReadBuffer(head, sizeof head)) return FileFail(frReadShort);
  // Only one leading "QTNL" chunk is skipped. Its size is read as signed 32 bits, must cover the
  // preview description, and the chunk must end within the stream.
  if (le::Load32(head) == kTagQTNL) {
    const int64_t size = int32_t(le::Load32(head + 4));
    if (size < kPreviewDescSize) return FileFail(frChunkSizeMismatch);
    const int64_t next = start + kChunkHeadSize + size;
    const int64_t streamSize = stream.GetSize();
    if (streamSize < 0) return FileFail(frSeek);
    if (next > streamSize) return FileFail(frReadShort);
    if (stream.Seek(next, soBeginning) != next) return FileFail(frSeek);
    if (!stream.ReadBuffer(head, sizeof head)) return FileFail(frReadShort);
  }
  const uint32_t tag = le::Load32(head);
  if (tag != kTagQEVP && tag != kTagQEVS) return FileFail(frChunkTag);
  header = DecodeCommonHead(head);
  return frSuccess;
}

TFileResult StageEventData(TStream& stream, uint32_t segSize, bool strict,
                           SStagedEvents& staged) {
  SEventFileHeader h;
  if (const TFileResult r = PeekEventHeader(stream, h); r != 0) return r;
  if (h.tag == kTagQEVP) {
    // The "QEVP" form needs its full 56-byte head, so the stream moves back 40 bytes for
    // StageEventBlock to read it again. The plain form goes on from just after its head with the
    // fields already read.
    if (stream.Seek(-kEventPlainHeadSize, soCurrent) < 0) return FileFail(frSeek);
    return StageEventBlock(stream, segSize, strict, staged);
  }
  return StagePlainEvents(stream, strict, h, staged);
}

TFileResult ReadEventData(TStream& stream, CEventMngr& mngr, bool strict) {
  if (!UsableRecorder(mngr)) return FileFail(frEvNoRecorder);
  try {
    SStagedEvents staged;
    // The recorder's unit length is the segment size every "QEVP" file must have been written
    // with.
    if (const TFileResult r = StageEventData(stream, mngr.getUnitLen(), strict, staged); r != 0)
      return r;
    return CommitStagedEvents(mngr, staged);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  } catch (...) {
    return FileFail(frException);
  }
}

TFileResult LoadEventData(TStream& stream, CEventMngr& mngr) {
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  const TFileResult r = ReadEventData(stream, mngr, false);
  // The result of restoring the position is not checked; the read's own result is returned.
  if (r != frSuccess) (void)stream.SetPosition(start);
  return r;
}

namespace {

// 4 when the file is missing, 6 when it cannot be opened.
TFileResult OpenForReading(const std::string& path, std::unique_ptr<TFileStream>& file) {
  struct stat st {};
  // stat tells a missing file apart from one that exists but cannot be opened.
  if (::stat(path.c_str(), &st) != 0)
    return FileFail(errno == ENOENT || errno == ENOTDIR ? frFileNotExist : frFileOpen);
  file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return FileFail(frFileOpen);
  return frSuccess;
}

}  // namespace

int32_t LoadEventFile(std::string_view path, CEventMngr& mngr) {
  try {
    const std::string name(path);
    struct stat st {};
    // A missing file is reported before the recorder is checked; other stat errors are left to
    // OpenForReading.
    if (::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
      return FileFail(frFileNotExist);
    if (!UsableRecorder(mngr)) return FileFail(frEvNoRecorder);
    std::unique_ptr<TFileStream> file;
    if (const TFileResult r = OpenForReading(name, file); r != 0) return r;
    // Strict: versions above 71 are refused.
    return ReadEventData(*file, mngr, true);
  } catch (...) {
    return FileFail(frException);
  }
}

namespace {

// peekEventFile; with strict, a head the strict reader would refuse, or one
// of a canvas no document has, fails before anything is handed out.
TFileResult PeekRecord(const std::string& path, std::unique_ptr<TMTC>& image, sSize& size,
                       bool strict) {
  try {
    std::unique_ptr<TFileStream> file;
    if (const TFileResult r = OpenForReading(path, file); r != 0) return r;
    SEventFileHeader h;
    if (const TFileResult r = PeekEventHeader(*file, h); r != 0) return r;
    if (strict) {
      if (h.version > kEventFileVersion) return FileFail(frVersion);
      // A negative side wraps to a huge one and is refused with the rest.
      if (!IsEv11DocumentSize(uint64_t(h.width), uint64_t(h.height)))
        return FileFail(frImageTooLarge);
    }
    size = sSize{h.width, h.height};
    // PeekEventHeader left the stream past the head, and the preview is searched from the start of
    // the file. size is already set, so it is returned even when the preview search fails.
    if (!file->SetPosition(0)) return FileFail(frSeek);
    return FindPreviewImage(*file, image);
  } catch (...) {
    return FileFail(frException);
  }
}

}  // namespace

TFileResult peekEventFile(const std::string& path, std::unique_ptr<TMTC>& image, sSize& size) {
  // Not strict: any version and canvas size pass to the preview search.
  return PeekRecord(path, image, size, false);
}

TFileResult ReadEventFileThumbnail(const std::string& path, std::unique_ptr<TMTC>& image,
                                   sSize& size) {
  // Strict: a version above 71 or a canvas no document has fails before the preview search.
  return PeekRecord(path, image, size, true);
}
