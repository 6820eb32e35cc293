// The PNG writer. The picture is cut into segments of whole rows; each band
// worker filters the rows of a segment and packs them with a deflate stream of
// its own, ended by a full flush (byte-aligned, no history carried over), the
// last segment by the stream's end. The segments laid end to end are one
// valid deflate stream; its zlib check is the segments' Adler-32 sums joined.
// The cut depends on the picture's width only, so a file has the same bytes
// at every thread count.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"
#include "main/raster/channel.h"
#include "main/system/bandPool.h"

using namespace imk_detail;

namespace {

// About this many filtered bytes per segment: enough for deflate's window to
// pay off, small enough that a picture gives every worker several segments.
constexpr int64_t kSegmentBytes = int64_t(1) << 17;
// The largest IDAT chunk written; any split is valid.
constexpr size_t kIdatBytes = size_t(1) << 16;

enum : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth, kFilterCount };

void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const size_t at = out.size();
  out.resize(at + 4);
  Store32(out.data() + at, v);
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  Put32(out, uint32_t(size));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  Put32(out, uint32_t(crc32(0, out.data() + at, uInt(out.size() - at))));
}

// The file's row y as R, G, B (A): the source's blue and red exchanged.
void ConvertRow(const SPngPicture& picture, int32_t y, int32_t outBytes, uint8_t* out) {
  const uint8_t* s = picture.row(y);
  const int32_t inBytes = picture.sourceBytes;
  for (int32_t x = 0; x < picture.width; ++x, s += inBytes, out += outBytes) {
    out[0] = s[2];
    out[1] = s[1];
    out[2] = s[0];
    if (outBytes == 4) out[3] = s[3];
  }
}

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int32_t p = int32_t(a) + b - c;
  const int32_t pa = std::abs(p - a);
  const int32_t pb = std::abs(p - b);
  const int32_t pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Row cur filtered by type against the row above (prev) into out; bpp bytes
// a pixel.
void FilterRow(uint8_t type, const uint8_t* cur, const uint8_t* prev, size_t n, int32_t bpp,
               uint8_t* out) {
  const size_t lead = std::min(size_t(bpp), n);
  switch (type) {
    case kFilterNone:
      std::memcpy(out, cur, n);
      break;
    case kFilterSub:
      std::memcpy(out, cur, lead);
      for (size_t i = lead; i < n; ++i) out[i] = uint8_t(cur[i] - cur[i - size_t(bpp)]);
      break;
    case kFilterUp:
      for (size_t i = 0; i < n; ++i) out[i] = uint8_t(cur[i] - prev[i]);
      break;
    case kFilterAverage:
      for (size_t i = 0; i < lead; ++i) out[i] = uint8_t(cur[i] - (prev[i] >> 1));
      for (size_t i = lead; i < n; ++i)
        out[i] = uint8_t(cur[i] - ((uint32_t(cur[i - size_t(bpp)]) + prev[i]) >> 1));
      break;
    default:
      for (size_t i = 0; i < lead; ++i) out[i] = uint8_t(cur[i] - prev[i]);
      for (size_t i = lead; i < n; ++i)
        out[i] = uint8_t(cur[i] - Paeth(cur[i - size_t(bpp)], prev[i], prev[i - size_t(bpp)]));
      break;
  }
}

// The usual choice of filter: the smallest sum of the filtered bytes taken as
// signed magnitudes; the first of equal sums.
uint64_t SignedSum(const uint8_t* p, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i] < 128 ? p[i] : 256 - p[i];
  return sum;
}

struct SSegment {
  std::vector<uint8_t> packed;
  uLong adler = 1;
  uLong rawBytes = 0;
  bool ok = false;
};

// Feeds in (n bytes) to the stream, growing out as needed; false on a
// stream error. With flush Z_FINISH or Z_FULL_FLUSH it also ends the segment.
bool Deflate(z_stream& zs, const uint8_t* in, size_t n, int flush, std::vector<uint8_t>& out) {
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = uInt(n);
  for (;;) {
    const size_t at = out.size() - zs.avail_out;
    if (zs.avail_out == 0) {
      out.resize(std::max<size_t>(out.size() * 2, 4096));
      zs.avail_out = uInt(out.size() - at);
    }
    zs.next_out = out.data() + at;
    const int rc = deflate(&zs, flush);
    if (rc == Z_STREAM_ERROR) return false;
    if (flush == Z_FINISH) {
      if (rc == Z_STREAM_END) return true;
    } else if (zs.avail_in == 0 && zs.avail_out > 0) {
      return true;
    }
  }
}

// Rows [first, last) filtered and deflated; the last segment ends the stream.
void PackSegment(const SPngPicture& picture, int32_t outBytes, int32_t level, int32_t first,
                 int32_t last, bool final, SSegment& segment) {
  const size_t rowBytes = size_t(picture.width) * size_t(outBytes);
  std::vector<uint8_t> prev(rowBytes, 0);
  std::vector<uint8_t> cur(rowBytes);
  // Each candidate has its filter byte in front, so that it goes to the
  // stream as it is.
  std::array<std::vector<uint8_t>, kFilterCount> trial;
  for (uint8_t type = kFilterNone; type < kFilterCount; ++type) {
    trial[type].resize(rowBytes + 1);
    trial[type][0] = type;
  }
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  std::vector<uint8_t> packed;
  zs.avail_out = 0;
  bool ok = true;
  uLong adler = 1;
  if (first > 0) ConvertRow(picture, first - 1, outBytes, prev.data());
  for (int32_t y = first; y < last && ok; ++y) {
    ConvertRow(picture, y, outBytes, cur.data());
    uint8_t best = kFilterNone;
    uint64_t bestSum = std::numeric_limits<uint64_t>::max();
    for (uint8_t type = kFilterNone; type < kFilterCount; ++type) {
      FilterRow(type, cur.data(), prev.data(), rowBytes, outBytes, trial[type].data() + 1);
      const uint64_t sum = SignedSum(trial[type].data() + 1, rowBytes);
      if (sum < bestSum) {
        bestSum = sum;
        best = type;
      }
    }
    adler = adler32_z(adler, trial[best].data(), rowBytes + 1);
    ok = Deflate(zs, trial[best].data(), rowBytes + 1, Z_NO_FLUSH, packed);
    cur.swap(prev);
  }
  // The segment ends byte-aligned with nothing pending, or ends the stream.
  if (ok) ok = Deflate(zs, nullptr, 0, final ? Z_FINISH : Z_FULL_FLUSH, packed);
  packed.resize(packed.size() - zs.avail_out);
  deflateEnd(&zs);
  segment.packed = std::move(packed);
  segment.packed.shrink_to_fit();
  segment.adler = adler;
  segment.rawBytes = uLong(last - first) * uLong(rowBytes + 1);
  segment.ok = ok;
}

// The zlib stream's two head bytes for a 32 KB window at level (0..9).
std::array<uint8_t, 2> ZlibHead(int32_t level) {
  const uint32_t flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint32_t head = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8 | flags << 6;
  head += 31 - head % 31;
  return {uint8_t(head >> 8), uint8_t(head)};
}

ImkDllErr Encode(const SPngPicture& picture, int32_t level, platform::BandPool& pool,
                 std::vector<uint8_t>& out) {
  const int32_t outBytes = picture.alpha ? 4 : 3;
  const int64_t rowBytes = int64_t(picture.width) * outBytes + 1;
  const int32_t rowsPerSegment = int32_t(std::max<int64_t>(1, kSegmentBytes / rowBytes));
  const int32_t segmentCount = int32_t((int64_t(picture.height) + rowsPerSegment - 1) / rowsPerSegment);
  std::vector<SSegment> segments(static_cast<size_t>(segmentCount));
  (void)pool.Run(segmentCount, [&](int32_t i) {
    const int32_t first = i * rowsPerSegment;
    const int32_t last = std::min(picture.height, first + rowsPerSegment);
    PackSegment(picture, outBytes, level, first, last, i == segmentCount - 1, segments[size_t(i)]);
  });

  std::vector<uint8_t> stream;
  size_t total = 6;
  for (const SSegment& s : segments) {
    if (!s.ok) return ImkFail(IMKDLLERR_ENCODE);
    total += s.packed.size();
  }
  stream.reserve(total);
  const std::array<uint8_t, 2> head = ZlibHead(level);
  stream.insert(stream.end(), head.begin(), head.end());
  uLong adler = 1;
  for (const SSegment& s : segments) {
    stream.insert(stream.end(), s.packed.begin(), s.packed.end());
    adler = adler32_combine(adler, s.adler, z_off_t(s.rawBytes));
  }
  Put32(stream, uint32_t(adler));

  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  out.assign(kSignature, kSignature + 8);
  uint8_t ihdr[13] = {};
  Store32(ihdr, uint32_t(picture.width));
  Store32(ihdr + 4, uint32_t(picture.height));
  ihdr[8] = 8;                         // bits a sample
  ihdr[9] = picture.alpha ? 6 : 2;     // RGB with alpha, or RGB
  PutChunk(out, "IHDR", ihdr, sizeof ihdr);
  if (picture.ppmX > 0) {
    uint8_t phys[9] = {};
    Store32(phys, uint32_t(picture.ppmX));
    Store32(phys + 4, uint32_t(picture.ppmY > 0 ? picture.ppmY : picture.ppmX));
    phys[8] = 1;  // the unit is the metre
    PutChunk(out, "pHYs", phys, sizeof phys);
  }
  for (size_t at = 0; at < stream.size(); at += kIdatBytes)
    PutChunk(out, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
  PutChunk(out, "IEND", nullptr, 0);
  return IMKDLLERR_NOTHING;
}

}  // namespace

ImkDllErr pngEncodePicture(const SPngPicture& picture, int32_t level, platform::BandPool& pool,
                           std::vector<uint8_t>& out) {
  out.clear();
  if (level < -1 || level > 9 || !picture.row || picture.width <= 0 || picture.height <= 0 ||
      (picture.sourceBytes != 3 && picture.sourceBytes != 4) ||
      (picture.alpha && picture.sourceBytes != 4))
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  if (uint64_t(picture.width) * uint64_t(picture.height) * 4 > CDibCore::kMaxImageBytes)
    return ImkFail(IMKDLLERR_TOO_LARGE);
  try {
    const ImkDllErr r = Encode(picture, level < 0 ? 6 : level, pool, out);
    if (r != IMKDLLERR_NOTHING) out.clear();
    return r;
  } catch (const std::bad_alloc&) {
    out.clear();
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}

ImkDllErr pngSavePicture(const std::string& path, const SPngPicture& picture, int32_t level) {
  std::vector<uint8_t> out;
  if (const ImkDllErr r = pngEncodePicture(picture, level, platform::SharedBandPool(), out);
      r != IMKDLLERR_NOTHING)
    return r;
  return WriteWholeFile(path, out.data(), out.size());
}
