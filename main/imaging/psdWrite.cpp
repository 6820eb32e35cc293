// The PSD writer. Lengths that precede their data (the sections, each
// channel's, each row's) are written as zeros first and put in place once
// the data is out, so only one channel is held in memory at a time.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "main/imaging/psdCodec.h"
#include "main/raster/vclStream.h"

namespace {

// Upper bound on totalChannels that Run accepts; a header asking for more is rejected as an
// invalid parameter before any byte is written.
constexpr int32_t kMaxWriteChannels = 56;
// Every layer record gets exactly this many channels, each with an id asked from the source via
// ChannelId and its own pixel data.
constexpr int32_t kLayerChannels = 4;
// A thumbnail wider or taller than this is not scaled; Resources simply writes no thumbnail
// resource.
constexpr int32_t kThumbnailMaxSide = 256;

// Big-endian, keeping only the low 16 bits of v, e.g. 0x12345 is written as 0x23 0x45.
void PutBe16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
// Overwrites four bytes in place, big-endian; used to fill in lengths that were first appended as
// zeros, so p must have four bytes behind it.
void SetBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
void PutBytes(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* q = static_cast<const uint8_t*>(p);
  b.insert(b.end(), q, q + n);
}

// Width and height of one layer's rectangle, kept from LayerRecord so that Layers knows how many
// pixels to fetch for each of its channels.
struct SBounds {
  int32_t width = 0;
  int32_t height = 0;
};

// Writes the file in one pass: header and resources, then the layer section, then the merged
// image. pixels_ and coded_ are reused for every channel, so their capacity grows to the largest
// channel and no more than one channel's pixels are held at once.
class CWriter {
 public:
  CWriter(TStream& stream, const SPsdHeader& header, IPsdWriteSource& source)
      : stream_(stream), h_(header), source_(source) {}
  ImkDllErr Run();

 private:
  bool Put(const std::vector<uint8_t>& b) {
    return stream_.WriteBuffer(b.data(), int64_t(b.size()));
  }
  bool PatchAt(int64_t pos, const uint8_t* data, size_t n);
  void Resource(std::vector<uint8_t>& b, uint16_t id, const std::vector<uint8_t>& data);
  ImkDllErr Resources(std::vector<uint8_t>& b);
  ImkDllErr Layers();
  ImkDllErr LayerRecord(int32_t i, std::vector<uint8_t>& b, std::vector<size_t>& lengthAt,
                        std::vector<int32_t>& ids, SBounds& rect);
  // Rows of one channel, PackBits coded, appended to out; row lengths to
  // counts (2 bytes each).
  static void CodeRows(const uint8_t* data, int32_t width, int32_t height,
                       std::vector<uint8_t>& counts, std::vector<uint8_t>& out);
  ImkDllErr Merged();

  TStream& stream_;
  const SPsdHeader& h_;
  IPsdWriteSource& source_;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> coded_;
};

// Saves the current position, writes n bytes at pos, then returns to the saved position so later
// writes continue at the end of the stream. Fails if the position cannot be read.
bool CWriter::PatchAt(int64_t pos, const uint8_t* data, size_t n) {
  const int64_t back = stream_.GetPosition();
  return back >= 0 && stream_.SetPosition(pos) && stream_.WriteBuffer(data, int64_t(n)) &&
         stream_.SetPosition(back);
}

// Resource layout: signature, id, an empty name as two zero bytes, then a size that counts the
// data without its pad byte, e.g. 3 data bytes give size 3 followed by 4 bytes.
void CWriter::Resource(std::vector<uint8_t>& b, uint16_t id, const std::vector<uint8_t>& data) {
  PutBytes(b, "8BIM", 4);
  PutBe16(b, id);
  PutBe16(b, 0);  // empty name, padded to even
  PutBe32(b, uint32_t(data.size()));
  PutBytes(b, data.data(), data.size());
  if (data.size() % 2 != 0) b.push_back(0);
}

ImkDllErr CWriter::Resources(std::vector<uint8_t>& b) {
  std::vector<uint8_t> d;
  // Resolution in pixels per inch, shown in inches.
  const uint32_t dpiX = uint32_t(std::clamp(h_.resolutionX, 1, 65535)) << 16;
  const uint32_t dpiY = uint32_t(std::clamp(h_.resolutionY, 1, 65535)) << 16;
  PutBe32(d, dpiX);
  PutBe16(d, 1);
  PutBe16(d, 1);
  PutBe32(d, dpiY);
  PutBe16(d, 1);
  PutBe16(d, 1);
  Resource(b, kPsdResResolution, d);

  // Only written when activeLayer names an existing layer; it is stored as 16 bits.
  if (h_.layerCount > 0 && h_.activeLayer >= 0 && h_.activeLayer < h_.layerCount) {
    d.clear();
    PutBe16(d, uint32_t(h_.activeLayer));
    Resource(b, kPsdResLayerState, d);
  }

  // One length-prefixed name per extra channel, e.g. RGB with totalChannels 5 asks names for
  // channels 3 and 4. Names are cut to 255 bytes to fit the length byte; a failing callback aborts
  // the whole write.
  if (h_.totalChannels > h_.colorChannels) {
    d.clear();
    for (int32_t c = h_.colorChannels; c < h_.totalChannels; ++c) {
      std::string name;
      if (!source_.AlphaChannelName(c, name)) return ImkFail(IMKDLLERR_CALLBACK);
      if (name.size() > 255) name.resize(255);
      d.push_back(uint8_t(name.size()));
      PutBytes(d, name.data(), name.size());
    }
    Resource(b, kPsdResAlphaNames, d);
  }

  // The thumbnail as raw RGB rows, top-down, each padded to 4 bytes.
  BITMAPINFOHEADER th{};
  const uint8_t* px = nullptr;
  // Only a 32-bit thumbnail with both sides in 1..256 is used; otherwise no thumbnail resource is
  // written and no error is raised.
  if (source_.Thumbnail(th, px) && px != nullptr && th.biBitCount == 32 && th.biWidth > 0 &&
      th.biHeight > 0 && th.biWidth <= kThumbnailMaxSide && th.biHeight <= kThumbnailMaxSide) {
    const uint32_t w = uint32_t(th.biWidth);
    const uint32_t hgt = uint32_t(th.biHeight);
    // Three bytes per pixel, rounded up to a multiple of 4, e.g. w = 5 gives 15 bytes and a stride
    // of 16.
    const uint32_t stride = (w * 3 + 3) / 4 * 4;
    d.clear();
    PutBe32(d, 0);  // raw RGB
    PutBe32(d, w);
    PutBe32(d, hgt);
    PutBe32(d, stride);
    // No compression is applied, so both size fields are stride times height, e.g. 16 × 2 = 32.
    PutBe32(d, stride * hgt);
    PutBe32(d, stride * hgt);
    PutBe16(d, 24);
    PutBe16(d, 1);
    for (uint32_t y = 0; y < hgt; ++y) {
      // The source rows run bottom-up with no padding (w × 4 bytes each), so output row y reads
      // source row hgt - 1 - y. Bytes 2, 1, 0 are taken, turning BGRA into RGB and dropping the
      // fourth byte.
      const uint8_t* row = px + size_t(hgt - 1 - y) * w * 4;
      for (uint32_t x = 0; x < w; ++x) {
        d.push_back(row[4 * x + 2]);
        d.push_back(row[4 * x + 1]);
        d.push_back(row[4 * x + 0]);
      }
      for (uint32_t p = w * 3; p < stride; ++p) d.push_back(0);
    }
    Resource(b, kPsdResThumbnail, d);
  }
  return IMKDLLERR_NOTHING;
}

// Rows lie back to back, width bytes each; each row's coded size is appended to counts as 16 bits,
// in row order.
void CWriter::CodeRows(const uint8_t* data, int32_t width, int32_t height,
                       std::vector<uint8_t>& counts, std::vector<uint8_t>& out) {
  for (int32_t y = 0; y < height; ++y) {
    const size_t n = PsdPackBitsEncodeRow(data + size_t(y) * size_t(width), size_t(width), out);
    PutBe16(counts, uint32_t(n));
  }
}

// Appends one layer record to b. For each channel, the offset of its 4-byte length placeholder is
// pushed onto lengthAt, layer by layer and channel by channel, which is the order Layers consumes
// them in. The layer's size goes to rect and its channel ids to ids.
ImkDllErr CWriter::LayerRecord(int32_t i, std::vector<uint8_t>& b, std::vector<size_t>& lengthAt,
                               std::vector<int32_t>& ids, SBounds& rect) {
  SPsdLayerRecord r;
  r.index = i;
  if (!source_.LayerRecord(i, r)) return ImkFail(IMKDLLERR_CALLBACK);
  // Done in 64 bits so that, e.g., left = -2000000000 and right = 2000000000 give 4e9 rather than
  // wrapping in 32 bits.
  if (int64_t(r.right) < r.left || int64_t(r.bottom) < r.top ||
      int64_t(r.right) - r.left > kPsdFormatMaxSide || int64_t(r.bottom) - r.top > kPsdFormatMaxSide)
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  rect = SBounds{r.right - r.left, r.bottom - r.top};
  ids.clear();
  for (int32_t c = 0; c < kLayerChannels; ++c) {
    int32_t id = 0;
    if (!source_.ChannelId(c, id)) return ImkFail(IMKDLLERR_CALLBACK);
    ids.push_back(id);
  }
  PutBe32(b, uint32_t(r.top));
  PutBe32(b, uint32_t(r.left));
  PutBe32(b, uint32_t(r.bottom));
  PutBe32(b, uint32_t(r.right));
  PutBe16(b, uint32_t(ids.size()));
  for (const int32_t id : ids) {
    // The id is stored as 16-bit two's complement, e.g. -1 becomes 0xFFFF.
    PutBe16(b, uint32_t(uint16_t(int16_t(id))));
    lengthAt.push_back(b.size());
    PutBe32(b, 0);
  }
  // A record key of diss is written unchanged; any other key is replaced by the key derived from
  // the record's mode.
  const TPsdKey key = r.key == TPsdKey{'d', 'i', 's', 's'} ? r.key : PsdKeyOfMode(r.mode);
  PutBytes(b, "8BIM", 4);
  PutBytes(b, key.data(), 4);
  b.push_back(r.opacity);
  b.push_back(r.clipping != 0 ? 1 : 0);
  b.push_back(r.flags);
  b.push_back(0);
  // Placeholder for the length of everything after it (mask, blending ranges, name and the tagged
  // blocks), filled in at the end of this method.
  const size_t extraAt = b.size();
  PutBe32(b, 0);
  PutBe32(b, 0);  // no layer mask
  PutBe32(b, 0);  // no blending ranges
  std::string legacy = r.legacyName.substr(0, 255);
  b.push_back(uint8_t(legacy.size()));
  PutBytes(b, legacy.data(), legacy.size());
  // The length byte plus the name is padded to a multiple of 4, e.g. a 5-byte name gives 6 bytes
  // plus 2 zeros; an empty name gets 3 zeros.
  for (size_t n = legacy.size() + 1; n % 4 != 0; ++n) b.push_back(0);
  // Unlike Resource, the length written here includes the pad byte, e.g. 5 data bytes give length
  // 6.
  const auto block = [&](const char* k, const std::vector<uint8_t>& data) {
    PutBytes(b, "8BIM", 4);
    PutBytes(b, k, 4);
    PutBe32(b, uint32_t((data.size() + 1) / 2 * 2));
    PutBytes(b, data.data(), data.size());
    if (data.size() % 2 != 0) b.push_back(0);
  };
  std::vector<uint8_t> d;
  // A 4-byte count of UTF-16 units, then each unit big-endian, with no terminator.
  PutBe32(d, uint32_t(r.name.size()));
  for (const char16_t ch : r.name) PutBe16(d, ch);
  block("luni", d);
  if (r.number >= 0) {
    d.clear();
    PutBe32(d, uint32_t(r.number));
    block("lyid", d);
  }
  if (r.setKind != kPsdSetNone) {
    d.clear();
    PutBe32(d, uint32_t(r.setKind));
    PutBytes(d, "8BIM", 4);
    PutBytes(d, key.data(), 4);
    block("lsct", d);
  }
  SetBe32(b.data() + extraAt, uint32_t(b.size() - extraAt - 4));
  return IMKDLLERR_NOTHING;
}

// Writes the layer section with zeroed lengths, streams each channel's data while recording its
// length in the in-memory records, and finally rewrites the records at sectionAt with every length
// in place. With no layers, only a zero section length is written.
ImkDllErr CWriter::Layers() {
  const int64_t sectionAt = stream_.GetPosition();
  if (sectionAt < 0) return ImkFail(IMKDLLERR_FILE_WRITE);
  if (h_.layerCount == 0) {
    std::vector<uint8_t> b;
    PutBe32(b, 0);
    return Put(b) ? IMKDLLERR_NOTHING : ImkFail(IMKDLLERR_FILE_WRITE);
  }
  std::vector<uint8_t> records;
  PutBe32(records, 0);  // section length
  PutBe32(records, 0);  // layer info length
  // mergedAlpha is marked by a negated count, e.g. 3 layers give -3, stored as 0xFFFD.
  const int32_t count = h_.mergedAlpha ? -h_.layerCount : h_.layerCount;
  PutBe16(records, uint32_t(uint16_t(int16_t(count))));
  std::vector<size_t> lengthAt;
  std::vector<std::vector<int32_t>> ids(size_t(h_.layerCount));
  std::vector<SBounds> rects(size_t(h_.layerCount));
  for (int32_t i = 0; i < h_.layerCount; ++i) {
    if (const ImkDllErr e = LayerRecord(i, records, lengthAt, ids[size_t(i)], rects[size_t(i)]);
        e != IMKDLLERR_NOTHING)
      return e;
  }
  if (!Put(records)) return ImkFail(IMKDLLERR_FILE_WRITE);

  // Layer info length counts everything after the two leading length fields, starting with the
  // 2-byte count.
  uint64_t infoBytes = records.size() - 8;
  size_t next = 0;
  for (int32_t i = 0; i < h_.layerCount; ++i) {
    const int32_t width = rects[size_t(i)].width;
    const int32_t height = rects[size_t(i)].height;
    for (int32_t c = 0; c < kLayerChannels; ++c) {
      coded_.clear();
      std::vector<uint8_t> counts;
      // An empty rectangle gets only a raw-compression marker (0) and no data, a length of 2.
      // Otherwise the channel is marker 1 (PackBits), the row counts, then the coded rows.
      if (width == 0 || height == 0) {
        PutBe16(counts, 0);
      } else {
        pixels_.resize(size_t(width) * size_t(height));
        if (!source_.LayerChannelData(i, c, ids[size_t(i)][size_t(c)], width, height,
                                      pixels_.data()))
          return ImkFail(IMKDLLERR_CALLBACK);
        PutBe16(counts, 1);
        CodeRows(pixels_.data(), width, height, counts, coded_);
      }
      const uint64_t length = counts.size() + coded_.size();
      if (length > std::numeric_limits<uint32_t>::max()) return ImkFail(IMKDLLERR_TOO_LARGE);
      // Patched in the in-memory records, which reach the file through PatchAt at the end; next
      // runs in the same order LayerRecord filled lengthAt.
      SetBe32(records.data() + lengthAt[next++], uint32_t(length));
      if (!Put(counts) || !Put(coded_)) return ImkFail(IMKDLLERR_FILE_WRITE);
      infoBytes += length;
    }
  }
  std::vector<uint8_t> tail;
  // The layer info is padded to an even length, and the pad byte counts in infoBytes.
  if (infoBytes % 2 != 0) {
    tail.push_back(0);
    ++infoBytes;
  }
  PutBe32(tail, 0);  // no global layer mask
  if (!Put(tail)) return ImkFail(IMKDLLERR_FILE_WRITE);
  // The layer info length field, the info itself and the global mask length field, e.g. infoBytes
  // 100 gives 108.
  const uint64_t sectionBytes = 4 + infoBytes + 4;
  if (sectionBytes > std::numeric_limits<uint32_t>::max()) return ImkFail(IMKDLLERR_TOO_LARGE);
  SetBe32(records.data(), uint32_t(sectionBytes));
  SetBe32(records.data() + 4, uint32_t(infoBytes));
  // The records buffer is rewritten whole at the same size it was first written with, so no data
  // after it moves.
  return PatchAt(sectionAt, records.data(), records.size()) ? IMKDLLERR_NOTHING
                                                            : ImkFail(IMKDLLERR_FILE_WRITE);
}

// Writes compression 1 and a row-count table for every channel's rows, zeroed at first, then each
// channel's coded rows. Each channel's counts are copied into the table at offset at, and the
// table is patched at the end, e.g. 4 channels of 100 rows give a 2 + 800-byte table.
ImkDllErr CWriter::Merged() {
  std::vector<uint8_t> counts;
  PutBe16(counts, 1);
  const size_t rows = size_t(h_.totalChannels) * size_t(h_.height);
  counts.resize(2 + rows * 2, 0);
  const int64_t countsAt = stream_.GetPosition();
  if (countsAt < 0 || !Put(counts)) return ImkFail(IMKDLLERR_FILE_WRITE);
  std::vector<uint8_t> own;
  size_t at = 2;
  pixels_.resize(size_t(h_.width) * size_t(h_.height));
  for (int32_t c = 0; c < h_.totalChannels; ++c) {
    if (!source_.MergedChannelData(c, h_.width, h_.height, pixels_.data()))
      return ImkFail(IMKDLLERR_CALLBACK);
    own.clear();
    coded_.clear();
    CodeRows(pixels_.data(), h_.width, h_.height, own, coded_);
    std::memcpy(counts.data() + at, own.data(), own.size());
    at += own.size();
    if (!Put(coded_)) return ImkFail(IMKDLLERR_FILE_WRITE);
  }
  return PatchAt(countsAt, counts.data(), counts.size()) ? IMKDLLERR_NOTHING
                                                         : ImkFail(IMKDLLERR_FILE_WRITE);
}

ImkDllErr CWriter::Run() {
  // Only 8-bit gray with one colour channel or 8-bit RGB with three is written, and bitsPerPixel
  // must be 8 per colour channel, e.g. 24 for RGB.
  const bool gray = h_.colorMode == kPsdColorGray && h_.colorChannels == 1;
  const bool rgb = h_.colorMode == kPsdColorRgb && h_.colorChannels == 3;
  if (!(gray || rgb) || h_.bitsPerPixel != 8 * h_.colorChannels)
    return ImkFail(IMKDLLERR_NO_SUPPORT);
  // layerCount is capped at 0x7FFF so that its negation still fits in 16 bits; mergedAlpha needs
  // at least one channel beyond the colour ones.
  if (h_.width < 1 || h_.height < 1 || h_.width > kPsdFormatMaxSide ||
      h_.height > kPsdFormatMaxSide || h_.totalChannels < h_.colorChannels ||
      h_.totalChannels > kMaxWriteChannels || h_.layerCount < 0 || h_.layerCount > 0x7FFF ||
      (h_.mergedAlpha && h_.totalChannels == h_.colorChannels))
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  std::vector<uint8_t> b;
  // Signature, version 1, six reserved zero bytes, channel count, height, width, depth 8, and mode
  // 1 for gray or 3 for RGB.
  PutBytes(b, "8BPS", 4);
  PutBe16(b, 1);
  b.insert(b.end(), 6, 0);
  PutBe16(b, uint32_t(h_.totalChannels));
  PutBe32(b, uint32_t(h_.height));
  PutBe32(b, uint32_t(h_.width));
  PutBe16(b, 8);
  PutBe16(b, gray ? 1 : 3);
  PutBe32(b, 0);  // no colour mode data
  std::vector<uint8_t> resources;
  // Resources are built in memory first because their total length comes before them.
  if (const ImkDllErr e = Resources(resources); e != IMKDLLERR_NOTHING) return e;
  PutBe32(b, uint32_t(resources.size()));
  b.insert(b.end(), resources.begin(), resources.end());
  if (!Put(b)) return ImkFail(IMKDLLERR_FILE_WRITE);
  if (const ImkDllErr e = Layers(); e != IMKDLLERR_NOTHING) return e;
  return Merged();
}

}  // namespace

// fileVersion is ignored. Allocation and length errors become IMKDLLERR_NO_MEMORY; other
// exceptions are not caught here.
ImkDllErr PsdWrite(TStream& stream, const SPsdHeader& header, int32_t /*fileVersion*/,
                   IPsdWriteSource& source) {
  try {
    CWriter writer(stream, header, source);
    return writer.Run();
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  } catch (const std::length_error&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}
