#include "main/imaging/imkPack.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'Z', 'P', 'K'};
// Level 4 (lazy matching, short chains): on painted layer tiles packed in
// runs of 16 it packs about three times as fast as level 6 for blocks about a
// tenth larger, and level 1 is barely faster again but a sixth larger.
// Unpacking is equally fast for all. See bench/imaging_bench.cpp.
constexpr int kDeflateLevel = 4;

// zlib's crc32 takes 32-bit lengths.
uint32_t Crc32(const void* data, uint64_t len) {
  auto* p = static_cast<const Bytef*>(data);
  uLong crc = crc32(0, Z_NULL, 0);
  while (len > 0) {
    const uInt n = uInt(std::min<uint64_t>(len, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, p, n);
    p += n;
    len -= n;
  }
  return uint32_t(crc);
}

void MakeHead(uint8_t* head, const void* src, uint64_t srcLen) {
  std::memcpy(head, kMagic, 4);
  le::Store32(head + 4, uint32_t(srcLen));
  le::Store32(head + 8, Crc32(src, srcLen));
  le::Store32(head + 12, Crc32(head, 12));
}

// zlib's start-up allocates and clears its tables, which costs more than
// packing a 4 KiB tile; each thread keeps one packer and one unpacker and
// resets them between blocks. A reset stream packs exactly as a new one.
class Deflater {
 public:
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  // The stream, reset for a new block; nullptr when it cannot be had.
  z_stream* Start() {
    if (!ok_) {
      z_ = z_stream{};
      ok_ = deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
      return ok_ ? &z_ : nullptr;
    }
    return deflateReset(&z_) == Z_OK ? &z_ : nullptr;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

class Inflater {
 public:
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  z_stream* Start() {
    if (!ok_) {
      z_ = z_stream{};
      ok_ = inflateInit2(&z_, -15) == Z_OK;
      return ok_ ? &z_ : nullptr;
    }
    return inflateReset(&z_) == Z_OK ? &z_ : nullptr;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

thread_local Deflater tDeflater;
thread_local Inflater tInflater;

ImkDllErr Fail(ImkDllErr err, ImkPackContext& context) {
  context.total = 0;
  return ImkFail(err);
}

ImkDllErr EncodeThroughWriter(const void* src, uint64_t srcLen, uint8_t* work, uint64_t workSize,
                              ImkPackContext& context) {
  uint8_t head[kImkPackHeadSize];
  MakeHead(head, src, srcLen);
  if (context.write(head, 1, sizeof head, &context) != sizeof head)
    return Fail(IMKDLLERR_CALLBACK, context);
  uint64_t total = sizeof head;

  z_stream* zp = tDeflater.Start();
  if (zp == nullptr) return Fail(IMKDLLERR_NO_MEMORY, context);
  z_stream& z = *zp;
  z.next_in = static_cast<Bytef*>(const_cast<void*>(src));
  z.avail_in = uInt(srcLen);
  const uInt outSize = uInt(std::min<uint64_t>(workSize, std::numeric_limits<uInt>::max()));
  int r = Z_OK;
  while (r != Z_STREAM_END) {
    z.next_out = work;
    z.avail_out = outSize;
    r = deflate(&z, Z_FINISH);
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return Fail(IMKDLLERR_ENCODE, context);
    const size_t produced = outSize - z.avail_out;
    if (produced > 0 && context.write(work, 1, produced, &context) != produced)
      return Fail(IMKDLLERR_CALLBACK, context);
    total += produced;
  }
  context.total = total;
  return IMKDLLERR_NOTHING;
}

ImkDllErr EncodeIntoBuffer(const void* src, uint64_t srcLen, void*& work, uint64_t& workSize,
                           ImkPackContext& context) {
  z_stream* zp = tDeflater.Start();
  if (zp == nullptr) return Fail(IMKDLLERR_NO_MEMORY, context);
  z_stream& z = *zp;
  const uint64_t need = kImkPackHeadSize + deflateBound(&z, uLong(srcLen));
  if (work == nullptr || workSize < need) {
    void* grown = context.grow(work, size_t(need));
    if (grown == nullptr) return Fail(IMKDLLERR_NO_MEMORY, context);
    work = grown;
    workSize = need;
  }
  auto* out = static_cast<uint8_t*>(work);
  MakeHead(out, src, srcLen);
  z.next_in = static_cast<Bytef*>(const_cast<void*>(src));
  z.avail_in = uInt(srcLen);
  z.next_out = out + kImkPackHeadSize;
  z.avail_out =
      uInt(std::min<uint64_t>(workSize - kImkPackHeadSize, std::numeric_limits<uInt>::max()));
  // The bound guarantees one call finishes.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return Fail(IMKDLLERR_ENCODE, context);
  context.total = kImkPackHeadSize + z.total_out;
  return IMKDLLERR_NOTHING;
}

// Every refusal of the unpacker passes here: the destination never keeps
// half-unpacked bytes.
ImkDllErr Refuse(ImkDllErr err, void* dst, uint64_t rawLen, uint64_t* consumed) {
  if (dst != nullptr && rawLen <= kImkPackMaxRaw) std::memset(dst, 0, size_t(rawLen));
  if (consumed) *consumed = 0;
  return ImkFail(err);
}

size_t WriteToStream(const void* buffer, size_t size, size_t count, ImkPackContext* context) {
  auto* stream = static_cast<TStream*>(context->user);
  if (size == 0 || count == 0) return 0;
  const int64_t bytes = int64_t(size * count);
  return stream->WriteBuffer(buffer, bytes) ? count : 0;
}

}  // namespace

ImkDllErr ImkDllEncode(const void* src, uint64_t srcLen, void*& work, uint64_t& workSize,
                       ImkPackContext& context) {
  context.total = 0;
  if (src == nullptr && srcLen > 0) return ImkFail(IMKDLLERR_INVALID_PARAM);
  if (srcLen > kImkPackMaxRaw) return ImkFail(IMKDLLERR_TOO_LARGE);
  static constexpr uint8_t kNothing = 0;
  if (src == nullptr) src = &kNothing;
  if (context.write != nullptr) {
    if (work == nullptr || workSize == 0) return ImkFail(IMKDLLERR_INVALID_PARAM);
    return EncodeThroughWriter(src, srcLen, static_cast<uint8_t*>(work), workSize, context);
  }
  if (context.grow != nullptr) return EncodeIntoBuffer(src, srcLen, work, workSize, context);
  return ImkFail(IMKDLLERR_INVALID_PARAM);
}

ImkDllErr ImkDllDecode(const void* packed, uint64_t packedLen, void* dst, uint64_t rawLen,
                       uint64_t* consumed) {
  if (consumed) *consumed = 0;
  if (rawLen > kImkPackMaxRaw) return ImkFail(IMKDLLERR_INVALID_PARAM);
  if ((packed == nullptr && packedLen > 0) || (dst == nullptr && rawLen > 0))
    return Refuse(IMKDLLERR_INVALID_PARAM, dst, rawLen, consumed);
  // Nothing read is a block cut off before its head.
  if (packedLen < kImkPackHeadSize && (packedLen < 4 || packed == nullptr))
    return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);
  const auto* in = static_cast<const uint8_t*>(packed);
  if (packedLen >= 4 && std::memcmp(in, kMagic, 4) != 0)
    return Refuse(IMKDLLERR_NO_SUPPORT, dst, rawLen, consumed);
  if (packedLen < kImkPackHeadSize) return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);
  if (le::Load32(in + 12) != Crc32(in, 12))
    return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);
  if (le::Load32(in + 4) != rawLen) return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);

  z_stream* zp = tInflater.Start();
  if (zp == nullptr) return Refuse(IMKDLLERR_NO_MEMORY, dst, rawLen, consumed);
  z_stream& z = *zp;
  uint8_t spare = 0;
  z.next_in = const_cast<Bytef*>(in + kImkPackHeadSize);
  z.avail_in =
      uInt(std::min<uint64_t>(packedLen - kImkPackHeadSize, std::numeric_limits<uInt>::max()));
  z.next_out = rawLen > 0 ? static_cast<Bytef*>(dst) : &spare;
  z.avail_out = uInt(rawLen);
  // Z_FINISH with the whole destination: the stream must end exactly when the
  // raw length is filled. Output still pending (a longer stream) or input
  // running out first (a cut-off stream) both leave it unended.
  const int r = inflate(&z, Z_FINISH);
  const bool ended = r == Z_STREAM_END && z.total_out == rawLen;
  const uint64_t used = kImkPackHeadSize + z.total_in;
  if (!ended) return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);
  if (Crc32(dst, rawLen) != le::Load32(in + 8))
    return Refuse(IMKDLLERR_BROKEN_DATA, dst, rawLen, consumed);
  if (consumed) *consumed = used;
  return IMKDLLERR_NOTHING;
}

uint64_t ImkDllEncodeToStream(const void* src, uint64_t srcLen, void* work, uint64_t workSize,
                              TStream& stream) {
  ImkPackContext context;
  context.user = &stream;
  context.write = WriteToStream;
  return ImkDllEncode(src, srcLen, work, workSize, context) == IMKDLLERR_NOTHING ? context.total
                                                                                 : 0;
}

uint64_t ImkDllEncodeToMemory(const void* src, uint64_t srcLen, void*& buffer,
                              uint64_t& bufferSize) {
  ImkPackContext context;
  context.grow = ImkDllGrowMem;
  return ImkDllEncode(src, srcLen, buffer, bufferSize, context) == IMKDLLERR_NOTHING ? context.total
                                                                                     : 0;
}

void* ImkDllGrowMem(void* ptr, size_t newSize) {
  // TryGetMem blocks come from malloc, so realloc keeps them FreeMem's.
  return std::realloc(ptr, newSize == 0 ? 1 : newSize);
}
