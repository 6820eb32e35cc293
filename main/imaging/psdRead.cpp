// The PSD reader: sections located and checked on opening, channels decoded
// on request.
#include <algorithm>
#include <cstring>
#include <new>

#include "main/imaging/psdCodec.h"

namespace {

constexpr uint64_t kFileHeaderBytes = 26;
constexpr int32_t kMaxChannels = 56;
// A PackBits pair of 2 bytes gives at most 128 bytes: no row of width w can
// come from fewer than w / 64 bytes, which bounds what a file can ask for.
constexpr uint64_t kMaxRleExpansion = 64;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A bounded cursor over the file; every read checks the bytes left first.
class CCursor {
 public:
  CCursor(const std::vector<uint8_t>& bytes, uint64_t pos, uint64_t end)
      : p_(bytes.data()), pos_(pos), end_(end) {}
  // The check compares end_ - pos_ with n instead of adding n to pos_, so a huge n cannot
  // overflow. The pos_ <= end_ test covers a cursor whose start already lies past its end.
  bool Left(uint64_t n) const { return pos_ <= end_ && end_ - pos_ >= n; }
  bool U8(uint8_t& v) {
    if (!Left(1)) return false;
    v = p_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (!Left(2)) return false;
    v = Be16(p_ + pos_);
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Left(4)) return false;
    v = ReadBe32(p_ + pos_);
    pos_ += 4;
    return true;
  }
  bool Skip(uint64_t n) {
    if (!Left(n)) return false;
    pos_ += n;
    return true;
  }
  bool Bytes(void* dst, uint64_t n) {
    if (!Left(n)) return false;
    std::memcpy(dst, p_ + pos_, size_t(n));
    pos_ += n;
    return true;
  }
  uint64_t pos() const { return pos_; }
  const uint8_t* at() const { return p_ + pos_; }

 private:
  const uint8_t* p_;
  uint64_t pos_;
  uint64_t end_;
};

bool IsSignature(const uint8_t* p) {
  // Additional-information blocks may use either the "8BIM" or the "8B64" signature.
  return p[0] == '8' && p[1] == 'B' && (std::memcmp(p, "8BIM", 4) == 0 || std::memcmp(p, "8B64", 4) == 0);
}

// Resolution info: horizontal and vertical 16.16 fixed values, each followed
// by its unit (1 per inch, 2 per centimetre) and a display unit.
int32_t DpiOf(uint32_t fixed, uint16_t unit) {
  // The value is 16.16 fixed point. For example, 0x00480000 is 72.0, and with unit 2 (per
  // centimetre) 28.35 becomes about 72.009, which rounds to 72.
  const double v = double(fixed) / 65536.0;
  const double dpi = unit == 2 ? v * 2.54 : v;
  // Values below 1 or above a million fall back to 72 dpi.
  if (!(dpi >= 1.0) || dpi > 1000000.0) return 72;
  return int32_t(dpi + 0.5);
}

}  // namespace

bool CPsdReader::IsPsd(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "8BPS", 4) == 0;
}

ImkDllErr CPsdReader::Open(std::vector<uint8_t> bytes, int32_t maxSide) {
  bytes_ = std::move(bytes);
  header_ = SPsdHeader{};
  resources_.clear();
  layers_.clear();
  layersBroken_ = false;
  if (!IsPsd(bytes_)) return ImkFail(IMKDLLERR_NO_SUPPORT);
  const uint64_t size = bytes_.size();
  CCursor c(bytes_, 4, size);
  uint16_t version = 0;
  uint16_t channels = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint16_t depth = 0;
  uint16_t mode = 0;
  if (!c.U16(version) || !c.Skip(6) || !c.U16(channels) || !c.U32(height) || !c.U32(width) ||
      !c.U16(depth) || !c.U16(mode))
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  // The caller's limit is clamped into 1..kPsdFormatMaxSide, so no caller can raise it past the
  // format's limit.
  const uint32_t side = uint32_t(std::clamp(maxSide, 1, kPsdFormatMaxSide));
  if (version != 1 || channels < 1 || channels > kMaxChannels || width < 1 || height < 1 ||
      width > side || height > side)
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  depth_ = depth;
  header_.width = int32_t(width);
  header_.height = int32_t(height);
  header_.totalChannels = channels;
  switch (mode) {
    case 0:  // bitmap
      header_.colorMode = kPsdColorBitmap;
      header_.colorChannels = 1;
      break;
    case 1:
      header_.colorMode = kPsdColorGray;
      header_.colorChannels = 1;
      break;
    case 3:
      header_.colorMode = kPsdColorRgb;
      header_.colorChannels = 3;
      break;
    default:
      header_.colorMode = kPsdColorOther;
      header_.colorChannels = 1;
      break;
  }
  // A file with fewer channels than its mode needs keeps only those. For example, an RGB file with
  // one channel is given one colour channel.
  if (header_.colorChannels > channels) header_.colorChannels = channels;
  // The bit count is per pixel over the colour channels. For example, RGB at depth 8 gives 24 and
  // 1-bit bitmap gives 1.
  header_.bitsPerPixel = header_.colorChannels * depth;
  header_.hasAlpha = channels > header_.colorChannels;

  // Colour mode data, image resources, layer and mask information: each a
  // 32-bit length and its bytes, all inside the file.
  uint32_t modeData = 0;
  if (!c.U32(modeData) || !c.Skip(modeData)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  uint32_t resourceBytes = 0;
  if (!c.U32(resourceBytes)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  const uint64_t resourceStart = c.pos();
  if (!c.Skip(resourceBytes)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  uint32_t layerBytes = 0;
  if (!c.U32(layerBytes)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  const uint64_t layerStart = c.pos();
  if (!c.Skip(layerBytes)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  // The merged image data starts right after the layer and mask section, so every length before it
  // must have been skipped successfully.
  mergedOffset_ = c.pos();

  try {
    // Damage inside these sections costs what they hold, not the file.
    (void)ParseResources(resourceStart, resourceStart + resourceBytes);
    if (ParseLayers(layerStart, layerStart + layerBytes) != IMKDLLERR_NOTHING) {
      layersBroken_ = true;
      layers_.clear();
    }
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  } catch (const std::length_error&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }

  std::span<const uint8_t> data;
  // Resolution is read only when all four fixed values and units are present, that is 16 bytes;
  // otherwise the 72 dpi default remains.
  if (Resource(kPsdResResolution, data) && data.size() >= 16) {
    header_.resolutionX = DpiOf(ReadBe32(&data[0]), Be16(&data[4]));
    header_.resolutionY = DpiOf(ReadBe32(&data[8]), Be16(&data[12]));
  }
  if (Resource(kPsdResLayerState, data) && data.size() >= 2) header_.activeLayer = Be16(&data[0]);
  return IMKDLLERR_NOTHING;
}

ImkDllErr CPsdReader::ParseResources(uint64_t start, uint64_t end) {
  CCursor c(bytes_, start, end);
  while (c.Left(12)) {
    const uint8_t* sig = c.at();
    if (std::memcmp(sig, "8BIM", 4) != 0) return ImkFail(IMKDLLERR_BROKEN_DATA);
    uint16_t id = 0;
    uint8_t nameLen = 0;
    uint32_t dataLen = 0;
    if (!c.Skip(4) || !c.U16(id) || !c.U8(nameLen)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    // The name with its length byte is padded to an even size.
    const uint64_t nameRest = nameLen + ((nameLen + 1) % 2);
    if (!c.Skip(nameRest) || !c.U32(dataLen)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    if (!c.Left(dataLen)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    // The span points into bytes_, so it stays valid only as long as the reader keeps those bytes.
    resources_.emplace_back(id, std::span<const uint8_t>(c.at(), dataLen));
    (void)c.Skip(dataLen);
    // Odd-sized data carries one pad byte. When that byte is missing at the end of the section,
    // the scan stops and keeps what it has.
    if (dataLen % 2 != 0 && !c.Skip(1)) break;
  }
  return IMKDLLERR_NOTHING;
}

bool CPsdReader::Resource(uint16_t id, std::span<const uint8_t>& data) const {
  for (const auto& [rid, span] : resources_) {
    if (rid == id) {
      data = span;
      return true;
    }
  }
  return false;
}

ImkDllErr CPsdReader::ParseLayers(uint64_t start, uint64_t end) {
  // An empty layer and mask section means no layers; this is not an error.
  if (end == start) return IMKDLLERR_NOTHING;
  CCursor section(bytes_, start, end);
  uint32_t infoBytes = 0;
  if (!section.U32(infoBytes) || !section.Left(infoBytes)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  if (infoBytes == 0) return IMKDLLERR_NOTHING;
  const uint64_t infoEnd = section.pos() + infoBytes;
  CCursor c(bytes_, section.pos(), infoEnd);
  uint16_t rawCount = 0;
  if (!c.U16(rawCount)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  // The count is signed. A negative value marks the first extra channel as merged transparency,
  // which counts only when the file has channels beyond the colour channels.
  const auto count = int16_t(rawCount);
  header_.mergedAlpha = count < 0 && header_.hasAlpha;
  const int32_t layerCount = count < 0 ? -int32_t(count) : count;
  header_.layerCount = layerCount;

  // Records are built into a local vector; layers_ is replaced only after every record and channel
  // offset has parsed.
  std::vector<SLayerAt> layers(static_cast<size_t>(layerCount));
  for (int32_t i = 0; i < layerCount; ++i) {
    SLayerAt& at = layers[size_t(i)];
    SPsdLayerRecord& r = at.record;
    r.index = i;
    uint32_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t channels = 0;
    if (!c.U32(top) || !c.U32(left) || !c.U32(bottom) || !c.U32(right) || !c.U16(channels))
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    r.top = int32_t(top);
    r.left = int32_t(left);
    r.bottom = int32_t(bottom);
    r.right = int32_t(right);
    // Coordinates read as unsigned may become negative int32 values, so the comparison is done in
    // 64 bits. A layer may be empty but never inverted.
    if (int64_t(r.right) < int64_t(r.left) || int64_t(r.bottom) < int64_t(r.top) ||
        channels > kMaxChannels)
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    at.channels.resize(channels);
    for (SChannelAt& ch : at.channels) {
      uint16_t id = 0;
      uint32_t length = 0;
      if (!c.U16(id) || !c.U32(length)) return ImkFail(IMKDLLERR_BROKEN_DATA);
      // IDs are sign-extended from 16 bits: 0xFFFF becomes -1 (alpha) and 0xFFFE becomes -2 (user
      // mask).
      ch.id = int16_t(id);
      ch.length = length;
      r.channelIds.push_back(ch.id);
    }
    uint8_t sig[4];
    uint8_t filler = 0;
    uint32_t extra = 0;
    if (!c.Bytes(sig, 4) || std::memcmp(sig, "8BIM", 4) != 0 || !c.Bytes(r.key.data(), 4) ||
        !c.U8(r.opacity) || !c.U8(r.clipping) || !c.U8(r.flags) || !c.U8(filler) || !c.U32(extra) ||
        !c.Left(extra))
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    r.mode = PsdModeOfKey(r.key);
    const uint64_t extraEnd = c.pos() + extra;
    CCursor e(bytes_, c.pos(), extraEnd);
    (void)c.Skip(extra);
    uint32_t maskBytes = 0;
    uint32_t rangeBytes = 0;
    uint8_t nameLen = 0;
    if (!e.U32(maskBytes) || !e.Skip(maskBytes) || !e.U32(rangeBytes) || !e.Skip(rangeBytes) ||
        !e.U8(nameLen) || !e.Left(nameLen))
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    r.legacyName.assign(reinterpret_cast<const char*>(e.at()), nameLen);
    // The name with its length byte is padded to a multiple of 4; writers
    // that do not pad end the extra data here.
    const uint64_t padded = (uint64_t(nameLen) + 1 + 3) / 4 * 4 - 1;
    if (!e.Skip(std::min<uint64_t>(padded, extraEnd - e.pos()))) return ImkFail(IMKDLLERR_BROKEN_DATA);
    // Additional information blocks: signature, key, length, data.
    while (e.Left(12) && IsSignature(e.at())) {
      char key[4];
      uint32_t len = 0;
      // A malformed block ends the scan of this layer's blocks without failing the layer.
      if (!e.Skip(4) || !e.Bytes(key, 4) || !e.U32(len) || !e.Left(len)) break;
      const uint8_t* d = e.at();
      if (std::memcmp(key, "luni", 4) == 0 && len >= 4) {
        const uint64_t chars = ReadBe32(d);
        // A character count larger than the block can hold leaves the name unset. Trailing zero
        // characters are trimmed.
        if (chars <= (len - 4) / 2) {
          r.name.resize(size_t(chars));
          for (uint64_t k = 0; k < chars; ++k) r.name[k] = char16_t(Be16(d + 4 + 2 * k));
          while (!r.name.empty() && r.name.back() == 0) r.name.pop_back();
          r.hasUnicodeName = true;
        }
      } else if (std::memcmp(key, "lsct", 4) == 0 && len >= 4) {
        const uint32_t kind = ReadBe32(d);
        // Kinds above 3 are treated as no layer set.
        r.setKind = kind <= 3 ? int32_t(kind) : kPsdSetNone;
        // A folder's own blend mode follows its kind.
        if (len >= 12 && std::memcmp(d + 4, "8BIM", 4) == 0) {
          std::memcpy(r.key.data(), d + 8, 4);
          r.mode = PsdModeOfKey(r.key);
        }
      } else if (std::memcmp(key, "lyid", 4) == 0 && len >= 4) {
        r.number = int32_t(ReadBe32(d));
      }
      (void)e.Skip(len);
    }
  }
  // The channel data follow the records, layer by layer.
  for (SLayerAt& at : layers) {
    for (SChannelAt& ch : at.channels) {
      ch.offset = c.pos();
      if (!c.Skip(ch.length)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    }
  }
  layers_ = std::move(layers);
  return IMKDLLERR_NOTHING;
}

ImkDllErr CPsdReader::ReadLayer(int32_t i, SPsdLayerRecord& record) const {
  if (layersBroken_) return ImkFail(IMKDLLERR_BROKEN_DATA);
  if (i < 0 || size_t(i) >= layers_.size()) return ImkFail(IMKDLLERR_INVALID_PARAM);
  try {
    record = layers_[size_t(i)].record;
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  return IMKDLLERR_NOTHING;
}

ImkDllErr CPsdReader::DecodeChannel(uint64_t offset, uint64_t length, SPsdChannel& out) const {
  const uint64_t width = uint64_t(out.width);
  const uint64_t height = uint64_t(out.height);
  out.rowBytes = int64_t(width);
  out.data.clear();
  // An empty layer is a success with no data; rowBytes still records the width.
  if (width == 0 || height == 0) return IMKDLLERR_NOTHING;
  if (depth_ != 8) return ImkFail(IMKDLLERR_NO_SUPPORT);
  CCursor c(bytes_, offset, offset + length);
  uint16_t compression = 0;
  if (!c.U16(compression)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  // Both sides are at most kPsdFormatMaxSide here, so the product fits in 64 bits.
  const uint64_t total = width * height;
  if (compression == 0) {
    if (!c.Left(total)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    out.data.assign(c.at(), c.at() + total);
    return IMKDLLERR_NOTHING;
  }
  if (compression != 1) return ImkFail(IMKDLLERR_NO_SUPPORT);
  // PackBits data opens with a table of 2-byte row lengths, one per row.
  if (!c.Left(height * 2)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  const uint8_t* counts = c.at();
  (void)c.Skip(height * 2);
  uint64_t sum = 0;
  for (uint64_t y = 0; y < height; ++y) {
    const uint64_t n = Be16(counts + 2 * y);
    // Example: a 1000-byte row needs at least 16 coded bytes, since 16 * 64 = 1024. A smaller
    // count cannot fill the row, so the channel is refused before any memory is allocated.
    if (n * kMaxRleExpansion < width) return ImkFail(IMKDLLERR_BROKEN_DATA);
    sum += n;
  }
  // Every row's bytes are confirmed present before the output is sized.
  if (!c.Left(sum)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  out.data.resize(size_t(total));
  for (uint64_t y = 0; y < height; ++y) {
    const uint64_t n = Be16(counts + 2 * y);
    if (!PsdPackBitsDecodeRow(std::span<const uint8_t>(c.at(), size_t(n)),
                              out.data.data() + y * width, size_t(width))) {
      out.data.clear();
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    }
    (void)c.Skip(n);
  }
  return IMKDLLERR_NOTHING;
}

ImkDllErr CPsdReader::ReadLayerChannel(int32_t i, int32_t ch, SPsdChannel& out) const {
  out.data.clear();
  if (layersBroken_) return ImkFail(IMKDLLERR_BROKEN_DATA);
  if (i < 0 || size_t(i) >= layers_.size()) return ImkFail(IMKDLLERR_INVALID_PARAM);
  const SLayerAt& at = layers_[size_t(i)];
  if (ch < 0 || size_t(ch) >= at.channels.size()) return ImkFail(IMKDLLERR_INVALID_PARAM);
  const SChannelAt& where = at.channels[size_t(ch)];
  out.id = where.id;
  if (where.id == kPsdChannelUserMask) return ImkFail(IMKDLLERR_NO_SUPPORT);
  const SPsdLayerRecord& r = at.record;
  const int64_t width = int64_t(r.right) - r.left;
  const int64_t height = int64_t(r.bottom) - r.top;
  // The record's sides are checked against the format limit here because ParseLayers checks only
  // their order.
  if (width > kPsdFormatMaxSide || height > kPsdFormatMaxSide) return ImkFail(IMKDLLERR_TOO_LARGE);
  out.x = r.left;
  out.y = r.top;
  out.width = int32_t(width);
  out.height = int32_t(height);
  try {
    return DecodeChannel(where.offset, where.length, out);
  } catch (const std::bad_alloc&) {
    out.data.clear();
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}

ImkDllErr CPsdReader::ReadMergedChannel(int32_t ch, SPsdChannel& out) const {
  if (ch < 0 || ch >= header_.totalChannels) return ImkFail(IMKDLLERR_INVALID_PARAM);
  // Colour channels keep their index as ID; every later channel reports the alpha ID.
  out.id = ch < header_.colorChannels ? ch : kPsdChannelAlpha;
  out.x = 0;
  out.y = 0;
  out.width = header_.width;
  out.height = header_.height;
  out.data.clear();
  if (depth_ != 8 && !(depth_ == 1 && header_.colorMode == kPsdColorBitmap))
    return ImkFail(IMKDLLERR_NO_SUPPORT);
  const uint64_t height = uint64_t(header_.height);
  // 1-bit rows hold 8 pixels per byte, rounded up. For example, width 10 gives 2 bytes.
  const uint64_t rowBytes =
      depth_ == 1 ? (uint64_t(header_.width) + 7) / 8 : uint64_t(header_.width);
  out.rowBytes = int64_t(rowBytes);
  const uint64_t channels = uint64_t(header_.totalChannels);
  CCursor c(bytes_, mergedOffset_, bytes_.size());
  uint16_t compression = 0;
  if (!c.U16(compression)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  try {
    if (compression == 0) {
      const uint64_t plane = rowBytes * height;
      // Raw planes follow one another, so channel ch starts ch planes after the compression word.
      if (!c.Skip(plane * uint64_t(ch)) || !c.Left(plane)) return ImkFail(IMKDLLERR_BROKEN_DATA);
      out.data.assign(c.at(), c.at() + plane);
      return IMKDLLERR_NOTHING;
    }
    if (compression != 1) return ImkFail(IMKDLLERR_NO_SUPPORT);
    // The row lengths of every channel come first, then the rows.
    if (!c.Left(channels * height * 2)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    const uint8_t* counts = c.at();
    (void)c.Skip(channels * height * 2);
    uint64_t before = 0;
    // The coded lengths of all earlier channels' rows are summed to locate this channel's data.
    // For example, ch 1 with height 2 adds table entries 0 and 1.
    for (uint64_t k = 0; k < uint64_t(ch) * height; ++k) before += Be16(counts + 2 * k);
    const uint8_t* own = counts + 2 * uint64_t(ch) * height;
    uint64_t sum = 0;
    for (uint64_t y = 0; y < height; ++y) {
      const uint64_t n = Be16(own + 2 * y);
      if (n * kMaxRleExpansion < rowBytes) return ImkFail(IMKDLLERR_BROKEN_DATA);
      sum += n;
    }
    if (!c.Skip(before) || !c.Left(sum)) return ImkFail(IMKDLLERR_BROKEN_DATA);
    out.data.resize(size_t(rowBytes * height));
    for (uint64_t y = 0; y < height; ++y) {
      const uint64_t n = Be16(own + 2 * y);
      if (!PsdPackBitsDecodeRow(std::span<const uint8_t>(c.at(), size_t(n)),
                                out.data.data() + y * rowBytes, size_t(rowBytes))) {
        out.data.clear();
        return ImkFail(IMKDLLERR_BROKEN_DATA);
      }
      (void)c.Skip(n);
    }
    return IMKDLLERR_NOTHING;
  } catch (const std::bad_alloc&) {
    out.data.clear();
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}
