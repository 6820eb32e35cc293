// Writing a document as a PSD file.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/docfiles/psdFile.h"
#include "main/files/atomicSave.h"
#include "main/files/myFile.h"
#include "main/imaging/psdCodec.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

// The export is RGB with three colour channels; every further channel is a mask.
constexpr int32_t kColorChannels = 3;
// Caps the channel count: colour plus masks beyond 24 are not exported.
constexpr int32_t kMaxTotalChannels = 24;
constexpr int32_t kThumbnailSide = 128;
// The blend key written instead of the layer's own mode when dithering is on.
constexpr TPsdKey kDissolve{'d', 'i', 's', 's'};
constexpr const char* kMergedAlphaName = "透明部分";

// PSD channel ids 0, 1 and 2 (red, green, blue) map to bytes 2, 1 and 0 of a 4-byte pixel, and
// alpha to byte 3; any other id gives -1, which LayerChannelData rejects.
int32_t BytePosition(int32_t id) {
  switch (id) {
    case kPsdChannelAlpha:
      return 3;
    case 0:
      return 2;
    case 1:
      return 1;
    case 2:
      return 0;
    default:
      return -1;
  }
}

// The thumbnail: the document's aspect within 128 x 128, its width rounded up
// to a multiple of 4, white where the picture does not reach, rows bottom-up.
bool MakeThumbnail(const TMTC& merged, std::vector<uint8_t>& pixels, BITMAPINFOHEADER& header) {
  const int32_t w = merged.Width();
  const int32_t h = merged.Height();
  if (w <= 0 || h <= 0) return false;
  int32_t tw = w;
  int32_t th = h;
  // Only an image larger than 128 on some side is scaled, and the longer side becomes 128. For
  // example, 300 x 200 becomes 128 x 85 (200 * 128 / 300 = 85.3).
  if (w > kThumbnailSide || h > kThumbnailSide) {
    if (w >= h) {
      tw = kThumbnailSide;
      // The floor of 1 keeps very thin images valid: 1000 x 3 would give 3 * 128 / 1000 = 0.
      th = std::max(1, int32_t(int64_t(h) * kThumbnailSide / w));
    } else {
      th = kThumbnailSide;
      tw = std::max(1, int32_t(int64_t(w) * kThumbnailSide / h));
    }
  }
  TMTC small(tw, th);
  if (!small.isEnable()) return false;
  // An unscaled image is copied row by row rather than filtered.
  if (tw == w && th == h) {
    for (int32_t y = 0; y < h; ++y) std::memcpy(small.pixelAt(0, y), merged.pixelAt(0, y), size_t(w) * 4);
  } else if (!merged.FilterSmallen(small)) {
    return false;
  }
  // For example, 50 pixels wide gives a stride of 52. biWidth is set to this stride, so the 2
  // padding pixels per row are part of the image and stay white.
  const int32_t stride = (tw + 3) / 4 * 4;
  pixels.assign(size_t(stride) * size_t(th) * 4, 255);
  for (int32_t y = 0; y < th; ++y) {
    // Row y goes to row th - 1 - y, matching a positive biHeight, which BMP treats as bottom-up.
    uint8_t* dst = pixels.data() + size_t(th - 1 - y) * size_t(stride) * 4;
    std::memcpy(dst, small.pixelAt(0, y), size_t(tw) * 4);
  }
  header = BITMAPINFOHEADER{};
  header.biSize = 40;
  header.biWidth = stride;
  header.biHeight = th;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = uint32_t(pixels.size());
  return true;
}

// Answers the PSD writer's callbacks from the live paper: layer records, channel ids, alpha
// channel names, channel planes and the thumbnail. h_ refers to the caller's header, which must
// outlive this object.
class CExportSource : public IPsdWriteSource {
 public:
  CExportSource(TPaper& paper, const SPsdHeader& header) : paper_(paper), h_(header) {}

  bool LayerRecord(int32_t i, SPsdLayerRecord& r) override {
    const CLayerData* layer = paper_.getLayerData(i);
    if (layer == nullptr || layer->Image() == nullptr) return false;
    r.index = i;
    // Layer numbers are the unique id plus one, so id 0 is written as 1.
    r.number = layer->getUniqueID() + 1;
    const sRect rect = layer->getLayerRect();
    r.left = rect.x0;
    r.top = rect.y0;
    r.right = rect.x1;
    r.bottom = rect.y1;
    r.mode = layer->Mode();
    r.key = PsdKeyOfMode(r.mode);
    r.opacity = layer->Opacity();
    r.clipping = layer->isClipped() ? 1 : 0;
    r.flags = kPsdFlagBit4Valid;
    if (!layer->Visible()) r.flags |= kPsdFlagHidden;
    if (layer->MaskProtected()) r.flags |= kPsdFlagProtected;
    // With dithering on, the opacity field carries the dither value and the key becomes the
    // dissolve key.
    if (layer->ditherEnable) {
      r.opacity = layer->dither;
      r.key = kDissolve;
    }
    switch (layer->LayerType()) {
      case ltSetBegin:
        r.setKind = kPsdSetBegin;
        break;
      case ltSetEnd:
        r.setKind = layer->IsExpand() ? kPsdSetEndOpen : kPsdSetEndClosed;
        break;
      default:
        r.setKind = kPsdSetNone;
        break;
    }
    r.name = Utf8ToUtf16(layer->Caption());
    // The Unicode name is cut to 255 UTF-16 units before the legacy name is derived from it.
    if (r.name.size() > 255) r.name.resize(255);
    r.hasUnicodeName = true;
    // The legacy name holds 255 bytes; it is cut at a character, never
    // inside a double-byte one.
    std::u16string legacy = r.name;
    r.legacyName = WideToSystemAnsi(legacy);
    // Drops one UTF-16 unit at a time and converts again until the legacy name fits 255 bytes or
    // nothing is left.
    while (r.legacyName.size() > 255 && !legacy.empty()) {
      legacy.pop_back();
      r.legacyName = WideToSystemAnsi(legacy);
    }
    return true;
  }

  bool ChannelId(int32_t c, int32_t& id) override {
    // Each layer has four channels, with alpha first, then red, green and blue.
    static constexpr int32_t kIds[] = {kPsdChannelAlpha, 0, 1, 2};
    if (c < 0 || c > 3) return false;
    id = kIds[c];
    return true;
  }

  bool AlphaChannelName(int32_t c, std::string& name) override {
    // Alpha channels follow the colour channels. With three colour channels and no merged alpha, c
    // = 4 names mask 1; with merged alpha, c = 3 is the merged alpha name and c = 5 is mask 1.
    int32_t k = c - h_.colorChannels;
    if (h_.mergedAlpha) {
      if (k == 0) {
        name = WideToSystemAnsi(Utf8ToUtf16(kMergedAlphaName));
        return true;
      }
      --k;
    }
    const CMaskMngr* masks = paper_.__getMaskMngr();
    const CMaskData* mask = masks != nullptr ? masks->getMask(k) : nullptr;
    if (mask == nullptr) return false;
    name = WideToSystemAnsi(Utf8ToUtf16(mask->Caption()));
    return true;
  }

  bool LayerChannelData(int32_t i, int32_t /*c*/, int32_t id, int32_t width, int32_t height,
                        uint8_t* dst) override {
    const CLayerData* layer = paper_.getLayerData(i);
    if (layer == nullptr || layer->Image() == nullptr) return false;
    const CBlockVMTC& image = *layer->Image();
    const int32_t pos = BytePosition(id);
    // The writer must ask for exactly the layer image's size; a mismatch or an unknown id fails
    // the channel.
    if (pos < 0 || width != image.Width() || height != image.Height()) return false;
    for (int32_t y = 0; y < height; ++y)
      (void)image.getLine(0, y, pos, dst + size_t(y) * size_t(width), width);
    return true;
  }

  bool MergedChannelData(int32_t c, int32_t width, int32_t height, uint8_t* dst) override {
    const size_t total = size_t(width) * size_t(height);
    // The plane is cleared first, so whatever the merged image or mask does not cover stays 0.
    std::fill_n(dst, total, uint8_t(0));
    if (c < h_.colorChannels + (h_.mergedAlpha ? 1 : 0)) {
      const TTC& merged = paper_.GetVRAM();
      // Colour channels take their byte from BytePosition, and the merged alpha channel takes byte
      // 3.
      const int32_t pos = c < h_.colorChannels ? BytePosition(c) : 3;
      const int32_t w = std::min(width, merged.Width());
      const int32_t hh = std::min(height, merged.Height());
      for (int32_t y = 0; y < hh; ++y) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(merged.pixelAt(0, y));
        uint8_t* row = dst + size_t(y) * size_t(width);
        for (int32_t x = 0; x < w; ++x) row[x] = src[4 * x + pos];
      }
      return true;
    }
    const int32_t k = c - h_.colorChannels - (h_.mergedAlpha ? 1 : 0);
    const CMaskMngr* masks = paper_.__getMaskMngr();
    const CMaskData* mask = masks != nullptr ? masks->getMask(k) : nullptr;
    if (mask == nullptr) return false;
    // A mask without pixels yields an all-zero plane and still succeeds.
    if (!mask->hasMask()) return true;
    sRect r{};
    mask->getMaskRect(r);
    const CBlockVCH& image = *mask->Image();
    // The mask's part inside the channel, in paper coordinates.
    const int32_t x0 = std::max(r.x0, 0);
    const int32_t y0 = std::max(r.y0, 0);
    const int32_t x1 = std::min(r.x1, width);
    const int32_t y1 = std::min(r.y1, height);
    // For example, a mask spanning x -10 to 50 in a channel 40 wide is clipped to 0 to 40, and its
    // source starts at column 10 of the mask.
    for (int32_t y = y0; y < y1 && x0 < x1; ++y)
      (void)image.getLine(x0 - r.x0, y - r.y0, dst + size_t(y) * size_t(width) + size_t(x0),
                          x1 - x0);
    return true;
  }

  bool Thumbnail(BITMAPINFOHEADER& header, const uint8_t*& pixels) override {
    // The thumbnail is made once, on the first call; later calls reuse the result, including a
    // failed one.
    if (!thumbnailMade_) {
      thumbnailMade_ = true;
      try {
        hasThumbnail_ = MakeThumbnail(paper_.GetVRAM(), thumbnail_, thumbnailHeader_);
      } catch (const std::bad_alloc&) {
        hasThumbnail_ = false;
      }
    }
    if (!hasThumbnail_) return false;
    header = thumbnailHeader_;
    // The pointer refers to thumbnail_ and stays valid only while this object lives and the
    // thumbnail is not rebuilt.
    pixels = thumbnail_.data();
    return true;
  }

 private:
  TPaper& paper_;
  const SPsdHeader& h_;
  bool thumbnailMade_ = false;
  bool hasThumbnail_ = false;
  std::vector<uint8_t> thumbnail_;
  BITMAPINFOHEADER thumbnailHeader_{};
};

// Text layers swapped for their rasterised copies for as long as it lives;
// a text layer whose copy cannot be made stays and is written as it is.
class CRasterisedTexts {
 public:
  // Does nothing without a layer manager, leaving swapped_ empty so the destructor's loop does
  // nothing either.
  explicit CRasterisedTexts(TPaper& paper) : paper_(paper) {
    CLayerMngr* layers = paper.__getLayerMngr();
    if (layers == nullptr) return;
    for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
      const CLayerData* layer = paper.getLayerData(i);
      if (layer == nullptr || !layer->isTextLayer()) continue;
      std::unique_ptr<CLayerData> copy;
      if (!paper.getText2RasterizeLayer(*layer, copy) || copy == nullptr) continue;
      std::unique_ptr<CLayerData> text = layers->__replaceLayerData(i, std::move(copy));
      if (text != nullptr) swapped_.emplace_back(i, std::move(text));
    }
  }
  // Puts each text layer back at the index it was taken from; layers are replaced in place, so the
  // indices still hold as long as none are added or removed meanwhile.
  ~CRasterisedTexts() {
    CLayerMngr* layers = paper_.__getLayerMngr();
    for (auto& [index, text] : swapped_) (void)layers->__replaceLayerData(index, std::move(text));
  }
  // Copying is deleted so the originals are restored exactly once.
  CRasterisedTexts(const CRasterisedTexts&) = delete;
  CRasterisedTexts& operator=(const CRasterisedTexts&) = delete;

 private:
  TPaper& paper_;
  std::vector<std::pair<int32_t, std::unique_ptr<CLayerData>>> swapped_;
};

}  // namespace

// Maps writer error numbers to this program's codes. 0 stays 0; 6, 12 and 13 share 62; 8 and 9
// share 3; any number not listed gives 2.
int32_t PsdExportErrorCode(ImkDllErr err) {
  switch (err) {
    case 0:
      return 0;
    case 1:
      return 64;
    case 2:
      return 38;
    case 3:
      return 1;
    case 4:
      return 61;
    case 5:
      return 52;
    case 6:
    case 12:
    case 13:
      return 62;
    case 7:
      return 63;
    case 8:
    case 9:
      return 3;
    case 16:
      return 6;
    case 17:
      return 9;
    case 18:
      return 8;
    case 20:
      return 65;
    case 21:
      return 66;
    default:
      return 2;
  }
}

int32_t SavePsdFile(const std::string& path, TPaper& paper, int32_t fileVersion, bool overwrite) {
  struct stat st {};
  // Without overwrite, any existing path is refused before any work is done.
  if (!overwrite && ::stat(path.c_str(), &st) == 0) return kPsdErrFileExists;
  try {
    // The merged image is refreshed first, because the merged channels and the thumbnail read it.
    paper.UpdateVRAM(false, true);
    SPsdHeader h;
    h.bitsPerPixel = 24;
    h.width = paper.PaperSize().x;
    h.height = paper.PaperSize().y;
    h.resolutionX = h.resolutionY = paper.PaperDPI();
    h.colorMode = kPsdColorRgb;
    h.colorChannels = kColorChannels;
    const CMaskMngr* masks = paper.__getMaskMngr();
    // One channel per mask index up to the last mask with an image. For example, 30 such masks
    // give 3 + 30, capped at 24, so only 21 masks are exported.
    const int32_t maskChannels = masks != nullptr ? masks->findLastIndexMaskImage() + 1 : 0;
    h.totalChannels = std::min(kColorChannels + maskChannels, kMaxTotalChannels);
    h.layerCount = paper.getLayerCount();
    h.activeLayer = paper.ActiveLayer();
    const CLayerMngr* layers = paper.__getLayerMngr();
    h.nextLayerNumber = layers != nullptr ? layers->TotalNumber() + 1 : 0;
    h.mergedAlpha = false;
    // hasAlpha is set exactly when at least one mask channel is exported, since merged alpha is
    // off.
    h.hasAlpha = h.totalChannels > kColorChannels;

    // texts is built before source and destroyed after it, so text layers stay rasterised for the
    // whole write and are restored on every exit, including an exception.
    CRasterisedTexts texts(paper);
    CExportSource source(paper, h);
    ImkDllErr written = IMKDLLERR_NOTHING;
    const TFileResult saved = SaveFileAtomically(path, [&](TStream& stream) -> TFileResult {
      written = PsdWrite(stream, h, fileVersion, source);
      return written == IMKDLLERR_NOTHING ? TFileResult(frSuccess) : FileFail(frWriteShort);
    });
    // The writer's own error takes precedence; only a failure after a successful write is reported
    // with the file-creation code.
    if (written != IMKDLLERR_NOTHING) return PsdExportErrorCode(written);
    if (saved != frSuccess) return PsdExportErrorCode(IMKDLLERR_FILE_CREATE);
    return 0;
  } catch (const std::bad_alloc&) {
    // Out-of-memory anywhere in the export is reported with the writer's no-memory code, after
    // texts has restored the text layers.
    return PsdExportErrorCode(IMKDLLERR_NO_MEMORY);
  }
}
