// Layered PSD files, version 1: 8-bit grayscale and RGB, and 1-bit images.
// The reader takes the whole file and hands out the header, image resources,
// layer records and channels one at a time, raw or PackBits (RLE) coded; the
// writer pulls the layers and channels from a source and codes every channel
// with PackBits.
//
// The reader checks the file's sections against its length when it opens it;
// each channel is checked again, in 64 bits, before its memory is had, so a
// damaged length or size gives a failure code, never a read past the file or
// an allocation the file cannot fill.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "main/imaging/imkDllErr.h"
#include "main/raster/dibTypes.h"
#include "main/raster/layerMode.h"

class TStream;

// Colour modes of SPsdHeader (not the file's own numbers).
inline constexpr int32_t kPsdColorGray = 0;
inline constexpr int32_t kPsdColorRgb = 1;
inline constexpr int32_t kPsdColorBitmap = 3;
// Any colour mode the reader does not take.
inline constexpr int32_t kPsdColorOther = -1;

// The largest width or height the version 1 format allows.
inline constexpr int32_t kPsdFormatMaxSide = 30000;

// Image resources the program reads or writes.
inline constexpr uint16_t kPsdResResolution = 1005;
inline constexpr uint16_t kPsdResAlphaNames = 1006;
inline constexpr uint16_t kPsdResLayerState = 1024;
inline constexpr uint16_t kPsdResThumbnailOld = 1033;
inline constexpr uint16_t kPsdResThumbnail = 1036;

// Layer flags.
inline constexpr uint8_t kPsdFlagProtected = 0x01;
inline constexpr uint8_t kPsdFlagHidden = 0x02;
inline constexpr uint8_t kPsdFlagBit4Valid = 0x08;
inline constexpr uint8_t kPsdFlagIrrelevant = 0x10;

// Layer-set kinds of a record.
inline constexpr int32_t kPsdSetNone = 0;
inline constexpr int32_t kPsdSetEndOpen = 1;
inline constexpr int32_t kPsdSetEndClosed = 2;
inline constexpr int32_t kPsdSetBegin = 3;

// Channel IDs.
inline constexpr int32_t kPsdChannelUserMask = -2;
inline constexpr int32_t kPsdChannelAlpha = -1;

using TPsdKey = std::array<char, 4>;

struct SPsdHeader {
  int32_t bitsPerPixel = 0;  // summed over the colour channels
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolutionX = 72;  // dots per inch
  int32_t resolutionY = 72;
  int32_t colorMode = kPsdColorOther;
  int32_t colorChannels = 0;
  int32_t totalChannels = 0;
  int32_t layerCount = 0;
  int32_t activeLayer = -1;     // -1: the file names none
  int32_t nextLayerNumber = 0;  // 0: the file names none
  bool mergedAlpha = false;     // the first extra channel is the merged transparency
  bool hasAlpha = false;        // there are channels beyond the colour channels
};

struct SPsdLayerRecord {
  int32_t index = 0;
  int32_t number = -1;  // the layer's ID in the file; negative: none
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  // The channel IDs in file order; their count is the record's channel count.
  std::vector<int32_t> channelIds;
  TLayerMode mode = LM_STD;
  TPsdKey key{'n', 'o', 'r', 'm'};
  uint8_t opacity = 255;
  uint8_t clipping = 0;
  uint8_t flags = 0;
  int32_t setKind = kPsdSetNone;
  // The Unicode name when the file has one, and the legacy name's bytes
  // (system code page) in any case.
  std::u16string name;
  bool hasUnicodeName = false;
  std::string legacyName;
};

// One decoded channel: height rows of rowBytes bytes, no padding. rowBytes
// is the width, or (width + 7) div 8 for the 1-bit merged image.
struct SPsdChannel {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int64_t rowBytes = 0;
  std::vector<uint8_t> data;
};

// The blend key of a mode; a mode without a key gives "norm".
[[nodiscard]] TPsdKey PsdKeyOfMode(TLayerMode mode);
// The mode of a key; a key the table lacks gives LM_STD.
[[nodiscard]] TLayerMode PsdModeOfKey(const TPsdKey& key);

// PackBits. Encodes one row (any length) into out (appended); returns the
// bytes appended.
size_t PsdPackBitsEncodeRow(const uint8_t* row, size_t width, std::vector<uint8_t>& out);
// Decodes one row of exactly width bytes from in into row; false when the
// data ends before the row is full or a run reaches past the row.
[[nodiscard]] bool PsdPackBitsDecodeRow(std::span<const uint8_t> in, uint8_t* row, size_t width);

class CPsdReader {
 public:
  // Opens the file's bytes (kept by the reader). maxSide bounds the header's
  // width and height (at most kPsdFormatMaxSide). NO_SUPPORT: not a PSD
  // file; BROKEN_DATA: a version other than 1, a size of 0 or above maxSide,
  // a channel count outside 1..56, a section running past the end.
  [[nodiscard]] ImkDllErr Open(std::vector<uint8_t> bytes, int32_t maxSide);
  // The file starts with the PSD signature.
  [[nodiscard]] static bool IsPsd(std::span<const uint8_t> bytes);

  [[nodiscard]] const SPsdHeader& Header() const { return header_; }
  // The data of resource id; false when absent.
  [[nodiscard]] bool Resource(uint16_t id, std::span<const uint8_t>& data) const;
  // Layer record i (0 the bottom layer). BROKEN_DATA when the layer section
  // is damaged; INVALID_PARAM for an index out of range.
  [[nodiscard]] ImkDllErr ReadLayer(int32_t i, SPsdLayerRecord& record) const;
  // Channel number c of layer i, decoded; x and y are the record's left and
  // top. The user mask (ID -2) is not decoded: NO_SUPPORT. A failed request
  // leaves out.data empty.
  [[nodiscard]] ImkDllErr ReadLayerChannel(int32_t i, int32_t c, SPsdChannel& out) const;
  // Channel c (0-based over every channel of the file) of the merged image.
  [[nodiscard]] ImkDllErr ReadMergedChannel(int32_t c, SPsdChannel& out) const;

 private:
  struct SChannelAt {
    int32_t id = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
  };
  struct SLayerAt {
    SPsdLayerRecord record;
    std::vector<SChannelAt> channels;
  };
  ImkDllErr ParseResources(uint64_t start, uint64_t end);
  ImkDllErr ParseLayers(uint64_t start, uint64_t end);
  ImkDllErr DecodeChannel(uint64_t offset, uint64_t length, SPsdChannel& out) const;

  std::vector<uint8_t> bytes_;
  SPsdHeader header_;
  int32_t depth_ = 0;
  std::vector<std::pair<uint16_t, std::span<const uint8_t>>> resources_;
  bool layersBroken_ = false;
  std::vector<SLayerAt> layers_;
  uint64_t mergedOffset_ = 0;
};

// What the writer pulls the document from. Every call answers whether it
// succeeded; a false ends the write with IMKDLLERR_CALLBACK.
class IPsdWriteSource {
 public:
  virtual ~IPsdWriteSource() = default;
  // Layer i's record (index 0 the bottom). channelIds is filled by the
  // writer from ChannelId.
  virtual bool LayerRecord(int32_t i, SPsdLayerRecord& record) = 0;
  // The ID of a layer's channel number c.
  virtual bool ChannelId(int32_t c, int32_t& id) = 0;
  // The name of channel c of the file (c >= the colour channel count), as
  // system code page bytes.
  virtual bool AlphaChannelName(int32_t c, std::string& name) = 0;
  // Layer i's channel c (ID id): width x height bytes into dst.
  virtual bool LayerChannelData(int32_t i, int32_t c, int32_t id, int32_t width, int32_t height,
                                uint8_t* dst) = 0;
  // Channel c of the merged image, the document's size, into dst.
  virtual bool MergedChannelData(int32_t c, int32_t width, int32_t height, uint8_t* dst) = 0;
  // A 32-bit bottom-up thumbnail; false for none.
  virtual bool Thumbnail(BITMAPINFOHEADER& header, const uint8_t*& pixels) = 0;
};

// Writes the file into stream from its position: header (8-bit grayscale or
// RGB only), resolution, layer state, alpha names and thumbnail resources,
// the layers and the merged image, every channel PackBits coded. The file
// version is taken for the format's sake and does not change it.
// INVALID_PARAM for a header the format cannot hold, IMKDLLERR_CALLBACK when
// the source fails, FILE_WRITE when the stream does, NO_MEMORY.
[[nodiscard]] ImkDllErr PsdWrite(TStream& stream, const SPsdHeader& header, int32_t fileVersion,
                                 IPsdWriteSource& source);
