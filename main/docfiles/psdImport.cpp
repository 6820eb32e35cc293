// Reading a PSD file into a fresh document.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/docfiles/psdFile.h"
#include "main/files/myFile.h"
#include "main/imaging/imkImageDetail.h"
#include "main/imaging/psdCodec.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

namespace {

// These words build the default titles of the background, layers and masks, and the load warnings.
// kBackground also titles the single layer made from a merged picture.
constexpr const char* kBackground = "背景";
constexpr const char* kLayerWord = "レイヤー";
constexpr const char* kMaskWord = "マスク";
// LoadLayer compares each record's four-byte blend key with this one. A match turns the layer into
// a dithered normal layer.
constexpr uint8_t kDissolveKey[4] = {'d', 'i', 's', 's'};

// The part's word comes first and the code last. For example, LoadWarning(kMaskWord, 58) shows the
// mask word, the message and " (err=58)".
void LoadWarning(const char* what, int32_t err) {
  ShowWarning(std::string(what) + "読み込み中にエラーが検出されました (err=" +
              std::to_string(err) + ")");
}

// Byte of sBGRA a channel ID goes to; -1 for none.
int32_t ImportBytePosition(int32_t id) {
  // Colour IDs are reversed: ID 0 fills byte 2 and ID 2 fills byte 0, so the three colour channels
  // land in the order the sBGRA layout needs. Any other ID returns -1, and LoadLayer skips that
  // channel.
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

// Titles are tried in this order: the Unicode name, then the legacy name converted from the system
// code page, then a made-up title. For example, index 0 gives "(背景)"; index 3 with number -1 gives
// "(*レイヤー 3)"; index 3 with number 7 gives "(レイヤー 7)".
std::string LayerTitle(const SPsdLayerRecord& r) {
  if (r.hasUnicodeName && !r.name.empty()) return Utf16ToUtf8(r.name);
  if (!r.legacyName.empty()) return Utf16ToUtf8(SystemAnsiToWide(r.legacyName));
  if (r.index == 0) return r.number < 0 ? std::string("(*") + kBackground + ")"
                                        : std::string("(") + kBackground + ")";
  if (r.number < 0) return std::string("(*") + kLayerWord + " " + std::to_string(r.index) + ")";
  return std::string("(") + kLayerWord + " " + std::to_string(r.number) + ")";
}

// One import holds the paper and reader by reference. channel_ is a single buffer reused for every
// channel read and emptied after each pass. LoadOpened calls LoadLayers or LoadMerged first and
// LoadMasks after.
class CImport {
 public:
  CImport(TPaper& paper, const CPsdReader& reader) : paper_(paper), reader_(reader) {}
  int32_t LoadLayers(int32_t& loaded);
  int32_t LoadMerged();
  int32_t LoadMasks();

 private:
  int32_t LoadLayer(const SPsdLayerRecord& r);

  TPaper& paper_;
  const CPsdReader& reader_;
  SPsdChannel channel_;
};

int32_t CImport::LoadLayer(const SPsdLayerRecord& r) {
  const SPsdHeader& h = reader_.Header();
  // The layer's box covers its rectangle and the document; an empty
  // rectangle adds nothing.
  int64_t x0 = 0, y0 = 0, x1 = h.width, y1 = h.height;
  // An empty rectangle keeps the box at the document size, and its offsets ox and oy stay 0.
  const bool empty = r.right <= r.left || r.bottom <= r.top;
  if (!empty) {
    x0 = std::min<int64_t>(x0, r.left);
    y0 = std::min<int64_t>(y0, r.top);
    x1 = std::max<int64_t>(x1, r.right);
    y1 = std::max<int64_t>(y1, r.bottom);
  }
  // The box is measured in 64 bits, so extreme coordinates cannot overflow. Example: an 800-wide
  // document with left -300 and right 9800 gives a width of 10100, so the layer is refused.
  if (x1 - x0 > kPsdMaxSide || y1 - y0 > kPsdMaxSide) return kPsdErrLayerCreate;
  const auto boxW = int32_t(x1 - x0);
  const auto boxH = int32_t(y1 - y0);

  // A record index past the current count is clamped, so that layer is appended at the end.
  const int32_t at = std::min(r.index, paper_.getLayerCount());
  const bool visible = (r.flags & kPsdFlagHidden) == 0;
  const int32_t index = paper_.CreateLayer(at, boxW, boxH, LM_STD, ltRaster, r.opacity, visible);
  CLayerData* layer = index >= 0 ? paper_.getLayerData(index) : nullptr;
  if (layer == nullptr || layer->Image() == nullptr) return kPsdErrLayerCreate;

  // marker is true for set begin and end records; such records keep pass-through mode and stay
  // visible below.
  const bool marker = r.setKind != kPsdSetNone;
  // Passing through belongs to sets; a plain layer with it blends normally.
  layer->SetMode(r.mode == LM_PASSTHROUGH && !marker ? LM_STD : r.mode);
  // The box origin lies -x0,-y0 from the document origin. For example, left -50 gives x0 = -50, so
  // viewPos.x = 50.
  layer->viewPos = TPoint{int32_t(-x0), int32_t(-y0)};
  layer->viewSize = paper_.PaperSize();
  layer->SetLockTransparent((r.flags & kPsdFlagProtected) != 0);
  // Dissolve moves the opacity into the dither amount and makes the layer fully opaque with normal
  // blending. For example, opacity 128 gives dither 128 and opacity 255.
  if (std::equal(r.key.begin(), r.key.end(), kDissolveKey)) {
    layer->ditherEnable = true;
    layer->dither = layer->Opacity();
    layer->SetOpacity(255);
    layer->SetMode(LM_STD);
  }
  // A record is hidden only when both the bit-4-valid and irrelevant flags are set and it is not a
  // set marker.
  if ((r.flags & kPsdFlagBit4Valid) != 0 && (r.flags & kPsdFlagIrrelevant) != 0 && !marker)
    layer->SetVisible(false);
  layer->SetCaption(LayerTitle(r));
  // Closed set ends are switched once with ChangeExpand; open ends and set begins are only
  // retyped.
  if (r.setKind == kPsdSetEndOpen || r.setKind == kPsdSetEndClosed) {
    layer->SetLayerType(ltSetEnd);
    if (r.setKind == kPsdSetEndClosed) layer->ChangeExpand();
  } else if (r.setKind == kPsdSetBegin) {
    layer->SetLayerType(ltSetBegin);
  }
  layer->ChangeUnderLyrClip(r.clipping != 0);

  CBlockVMTC& image = *layer->Image();
  // This is where the record's rectangle sits inside the box. For example, left 20 with x0 0 gives
  // ox 20, and left -50 with x0 -50 gives ox 0.
  const int32_t ox = empty ? 0 : int32_t(int64_t(r.left) - x0);
  const int32_t oy = empty ? 0 : int32_t(int64_t(r.top) - y0);
  const bool gray = h.colorMode == kPsdColorGray;
  int32_t loaded = 0;
  bool alpha = false;
  for (size_t c = 0; c < r.channelIds.size(); ++c) {
    const int32_t id = r.channelIds[c];
    const int32_t pos = ImportBytePosition(id);
    // A grayscale file takes only channel 0 and alpha. Channel 0 is copied into all three colour
    // bytes below.
    if (pos < 0 || (gray && id > 0)) continue;
    // A channel that cannot be read is skipped and is not counted as loaded.
    if (reader_.ReadLayerChannel(r.index, int32_t(c), channel_) != IMKDLLERR_NOTHING) continue;
    const int32_t width = channel_.width;
    for (int32_t y = 0; y < channel_.height && !channel_.data.empty(); ++y) {
      // Rows are packed at the channel's width, one byte per pixel.
      const uint8_t* src = channel_.data.data() + int64_t(y) * width;
      if (gray && id == 0) {
        for (int32_t b = 0; b < 3; ++b) (void)image.copyLine(ox, oy + y, b, src, width);
      } else {
        (void)image.copyLine(ox, oy + y, pos, src, width);
      }
    }
    if (id == kPsdChannelAlpha) alpha = true;
    ++loaded;
  }
  // The reused buffer is released, so its memory is not held until the next layer.
  channel_.data = {};
  // With no usable channel the new layer is deleted again, and the record counts as a failure.
  if (loaded == 0) {
    (void)paper_.DeleteLayer(index);
    return kPsdErrNoLayer;
  }
  // Without an alpha channel only the record's rectangle is made opaque. The rest of the box stays
  // as CreateLayer made it.
  if (!alpha && !empty) {
    const std::vector<uint8_t> opaque(size_t(r.right - r.left), 255);
    for (int32_t y = 0; y < r.bottom - r.top; ++y)
      (void)image.copyLine(ox, oy + y, 3, opaque.data(), int32_t(opaque.size()));
  }
  (void)image.shrinkMemory(false);
  return 0;
}

// result keeps only the last record's code, so a later success clears an earlier failure. loaded
// counts the layers that were made.
int32_t CImport::LoadLayers(int32_t& loaded) {
  int32_t result = 0;
  loaded = 0;
  for (int32_t i = 0; i < reader_.Header().layerCount; ++i) {
    SPsdLayerRecord r;
    if (reader_.ReadLayer(i, r) != IMKDLLERR_NOTHING) {
      // An unreadable record sets code 57 and the remaining records are still tried.
      result = kPsdErrNoLayer;
      continue;
    }
    result = LoadLayer(r);
    if (result == 0) ++loaded;
  }
  // Set begin and end layers are paired only after every record is in place. Then each layer's
  // mipmaps and preview are rebuilt.
  paper_.setLayerSetPair();
  for (int32_t i = 0; i < paper_.getLayerCount(); ++i) {
    if (CLayerData* layer = paper_.getLayerData(i); layer != nullptr) {
      layer->updateMipmapCaches();
      (void)paper_.ResizePreview(i);
      (void)paper_.updatePreview(i);
    }
  }
  return result;
}

// Used when the file has no layer records: the merged picture becomes one full-size opaque layer
// at index 0.
int32_t CImport::LoadMerged() {
  const SPsdHeader& h = reader_.Header();
  const int32_t index = paper_.CreateLayer(0, h.width, h.height, LM_STD, ltRaster, 255, true);
  CLayerData* layer = index >= 0 ? paper_.getLayerData(index) : nullptr;
  if (layer == nullptr || layer->Image() == nullptr) return kPsdErrLayerCreate;
  CBlockVMTC& image = *layer->Image();
  int32_t loaded = 0;
  // At most three colour channels are read here; channels after them are left for LoadMasks.
  for (int32_t j = 0; j < std::min(h.colorChannels, 3); ++j) {
    if (reader_.ReadMergedChannel(j, channel_) != IMKDLLERR_NOTHING) continue;
    for (int32_t y = 0; y < h.height; ++y) {
      // Merged rows use rowBytes as their stride, which in a 1-bit file holds packed bits for
      // copyLine1.
      const uint8_t* src = channel_.data.data() + int64_t(y) * channel_.rowBytes;
      if (h.colorMode == kPsdColorBitmap) {
        (void)image.copyLine1(0, y, src, int32_t(channel_.rowBytes));
      } else if (h.colorMode == kPsdColorGray) {
        for (int32_t b = 0; b < 3; ++b) (void)image.copyLine(0, y, b, src, h.width);
      } else {
        (void)image.copyLine(0, y, 2 - j, src, h.width);
      }
    }
    ++loaded;
  }
  channel_.data = {};
  if (loaded == 0) {
    (void)paper_.DeleteLayer(index);
    return kPsdErrNoMergedChannel;
  }
  // A merged picture has no alpha in this path, so every pixel is made opaque.
  const std::vector<uint8_t> opaque(size_t(h.width), 255);
  for (int32_t y = 0; y < h.height; ++y) (void)image.copyLine(0, y, 3, opaque.data(), h.width);
  layer->SetCaption(std::string("(") + kBackground + ")");
  (void)image.shrinkMemory(false);
  layer->updateMipmapCaches();
  (void)paper_.ResizePreview(index);
  (void)paper_.updatePreview(index);
  return 0;
}

// Each merged channel after the colour channels becomes a mask, apart from a merged alpha channel.
// Existing masks are deleted first.
int32_t CImport::LoadMasks() {
  CMaskMngr* masks = paper_.__getMaskMngr();
  if (masks == nullptr) return kPsdErrMaskCreate;
  (void)masks->deleteAll();
  const SPsdHeader& h = reader_.Header();
  // The names: a length byte and that many bytes each, in channel order.
  std::vector<std::string> names;
  std::span<const uint8_t> res;
  if (reader_.Resource(kPsdResAlphaNames, res)) {
    // A length larger than what is left is clamped. For example, bytes {3, 'a', 'b'} give n = 3
    // and take = 2, so the name is "ab" and the loop ends.
    size_t p = 0;
    while (p < res.size()) {
      const size_t n = res[p++];
      const size_t take = std::min(n, res.size() - p);
      names.emplace_back(reinterpret_cast<const char*>(res.data() + p), take);
      p += take;
    }
  }
  size_t nextName = 0;
  int32_t loaded = 0;
  for (int32_t c = h.colorChannels; c < h.totalChannels; ++c) {
    // The name index advances for every channel, including a merged alpha and unreadable channels,
    // so names stay aligned with channel order.
    const std::string name = nextName < names.size() ? names[nextName] : std::string();
    ++nextName;
    if (h.mergedAlpha && c == h.colorChannels) continue;
    if (reader_.ReadMergedChannel(c, channel_) != IMKDLLERR_NOTHING) continue;
    // The new mask takes the current mask count as its number.
    auto mask = std::make_unique<CMaskData>(masks->getMaskCount(), h.width, h.height);
    // An allocation failure ends the pass with 29, and masks already inserted stay.
    if (!mask->hasMask()) return kPsdErrMaskCreate;
    CBlockVCH& image = *mask->Image();
    for (int32_t y = 0; y < h.height; ++y)
      (void)image.copyLine(0, y, channel_.data.data() + int64_t(y) * channel_.rowBytes, h.width);
    // An unnamed mask is numbered by the masks loaded so far. For example, the third one becomes
    // "(マスク 3)".
    mask->SetCaption(name.empty() ? std::string("(") + kMaskWord + " " +
                                        std::to_string(loaded + 1) + ")"
                                  : Utf16ToUtf8(SystemAnsiToWide(name)));
    (void)image.shrinkMemory();
    mask->updateMipmap();
    masks->updatePreview(mask.get());
    // Each mask is appended at the end, and the indices are renumbered after every insert.
    if (masks->insertAt(masks->getMaskCount(), std::move(mask)) < 0) return kPsdErrMaskInsert;
    masks->renumberIndex();
    ++loaded;
  }
  channel_.data = {};
  return loaded > 0 ? 0 : kPsdErrNoMask;
}

int32_t LoadOpened(const std::string& path, TPaper& paper, const CPsdReader& reader) {
  const SPsdHeader& h = reader.Header();
  // Eight bits per channel means bitsPerPixel equals 8 times the colour channels: 24 for RGB, 8
  // for grayscale.
  const bool eightBit = (h.colorMode == kPsdColorGray || h.colorMode == kPsdColorRgb) &&
                        h.bitsPerPixel == 8 * h.colorChannels;
  const bool oneBit = h.colorMode == kPsdColorBitmap && h.bitsPerPixel == 1;
  if (!eightBit && !oneBit) return kPsdErrColorMode;

  // Masks are cleared and the document is made with the file's size and horizontal resolution. The
  // default layer it starts with is then deleted, so only the file's layers remain.
  if (CMaskMngr* masks = paper.__getMaskMngr(); masks != nullptr) (void)masks->deleteAll();
  if (!paper.eventEditCreate(path, paper.FlowImage(), h.width, h.height, h.resolutionX, true,
                             true))
    return kPsdErrLayerCreate;
  (void)paper.DeleteLayer(0);

  CImport import(paper, reader);
  int32_t loaded = 0;
  // A failing merged picture ends the load with its code. Layer problems, by contrast, are only
  // warned about.
  if (h.layerCount == 0) {
    const int32_t r = import.LoadMerged();
    if (r != 0) return r;
    loaded = 1;
  } else {
    const int32_t r = import.LoadLayers(loaded);
    if (r != 0) LoadWarning(kLayerWord, r);
  }
  CLayerMngr* layers = paper.__getLayerMngr();
  // The file's active layer is used when it is in range. Otherwise the paper's current active
  // index is clamped into the layer range.
  if (h.activeLayer >= 0 && h.activeLayer < paper.getLayerCount())
    (void)paper.EventLayerActive(&paper.FlowImage(), h.activeLayer);
  else if (paper.getLayerCount() > 0)
    (void)paper.EventLayerActive(&paper.FlowImage(),
                                 std::clamp(paper.ActiveLayer(), 0, paper.getLayerCount() - 1));
  // The layer serial is the file's next number minus one, else the layer count minus one. For
  // example, a next number of 12 gives 11.
  if (layers != nullptr)
    layers->SetTotalNumber(h.nextLayerNumber >= 1 ? h.nextLayerNumber - 1
                                                  : paper.getLayerCount() - 1);

  // Masks are loaded only when channels remain past the colour and merged-alpha channels. For
  // example, RGB with a merged alpha and six channels leaves two masks.
  if (h.colorChannels + (h.mergedAlpha ? 1 : 0) < h.totalChannels) {
    int32_t r = 0;
    // Any exception while loading masks becomes code 3 and only a warning, so the loaded layers
    // are kept.
    try {
      r = import.LoadMasks();
    } catch (...) {
      r = kPsdErrMaskException;
    }
    if (r != 0) LoadWarning(kMaskWord, r);
  }
  // An empty mask is always appended and made current. For example, two loaded masks give serial 2
  // and the empty mask at index 2.
  if (CMaskMngr* masks = paper.__getMaskMngr(); masks != nullptr) {
    if (masks->getMaskCount() == 0) {
      masks->SetTotalNumber(0);
      (void)masks->insertMask(0);
      (void)masks->setCurIndex(0);
    } else {
      masks->SetTotalNumber(masks->getMaskCount());
      const int32_t end = masks->insertMask(masks->getMaskCount());
      if (end >= 0) (void)masks->setCurIndex(end);
    }
    (void)paper.eventMaskVisible(true, false);
    (void)paper.eventMaskEnable(true, false);
  }
  // The merged view is rebuilt even when no layer loaded; that case still answers 57.
  paper.makeMergedImage();
  return loaded > 0 ? 0 : kPsdErrNoLayer;
}

}  // namespace

int32_t LoadPsdFile(const std::string& path, TPaper& paper) {
  struct stat st {};
  // The file is checked first so a missing path can be told apart from one that cannot be read.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? kPsdErrNoFile
                                                                                  : kPsdErrContext;
  try {
    std::vector<uint8_t> bytes;
    // The whole file is read into memory before it is recognised and parsed.
    if (imk_detail::ReadWholeFile(path, bytes) != IMKDLLERR_NOTHING) return kPsdErrContext;
    if (!CPsdReader::IsPsd(bytes)) return kPsdErrNotPsd;
    CPsdReader reader;
    // Open refuses a damaged header or a side outside 1..kPsdMaxSide; both give code 55.
    if (reader.Open(std::move(bytes), kPsdMaxSide) != IMKDLLERR_NOTHING) return kPsdErrHeader;
    return LoadOpened(path, paper, reader);
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    return kPsdErrLayerCreate;
  } catch (const std::length_error&) {
    TPaper::err_memHandler();
    return kPsdErrLayerCreate;
  }
}
