// The players of images pasted into layers (group 12), and the reading of
// an image packet, which the filter players share.
#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/raster/vtc.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playCursorScope.h"

namespace {

// The image packet's head.
constexpr uint32_t kImageHeadBytes = 22;
// The only flag value that says a header of kEvImageHeaderSize bytes comes before the name; 0
// means no header, and any value above 1 makes readImagePacket reject the packet.
constexpr uint8_t kWithHeader = 1;

// The codes of group 12, checked against kImageIntoBottom as the highest. Codes 1 and 4 paste into
// a new layer and ignore the packet's index. Codes 0, 2, 3 and 5 paste into the layer at that
// index, and codes 2 and 5 first give the bottom layer the image's size.
enum : uint8_t {
  kImageIntoLayerA = 0,
  kImageNewLayerOnTop = 1,
  kImageIntoBottomA = 2,
  kImageIntoLayer = 3,
  kImageNewLayer = 4,
  kImageIntoBottom = 5,
};

}  // namespace

// Defaulted in this file, which includes tmtc.h, so the owned TMTC is a complete type where it is
// destroyed or moved.
SPlayedImage::SPlayedImage() = default;
SPlayedImage::~SPlayedImage() = default;
SPlayedImage::SPlayedImage(SPlayedImage&&) noexcept = default;
SPlayedImage& SPlayedImage::operator=(SPlayedImage&&) noexcept = default;

// The fixed 22-byte head holds the index (u16 at 0), width and height (i32 at 2 and 6), flag (u8
// at 11), rest length (u32 at 12), name length (u16 at 16) and pixel length (u32 at 18). After the
// head come the optional header, the name and the pixels. Results are built in a local and moved
// into out only on success, so a failure leaves out as it was.
bool readImagePacket(const CEventPacketReader& rd, SPlayedImage& out) {
  uint16_t index = 0, nameLen = 0;
  int32_t w = 0, h = 0;
  uint8_t flag = 0;
  uint32_t restLen = 0, pixelLen = 0;
  if (!rd.readU16(0, index) || !rd.readI32(2, w) || !rd.readI32(6, h) || !rd.readU8(11, flag) ||
      !rd.readU32(12, restLen) || !rd.readU16(16, nameLen) || !rd.readU32(18, pixelLen))
    return false;
  if (flag > kWithHeader) return false;
  using detail::documentPlayers::IsPlayedSide;
  if (!IsPlayedSide(w) || !IsPlayedSide(h)) return false;
  // Every part lies within the recorded length, and that within the body;
  // the pixels fit the image of the recorded size.
  const uint64_t headerLen = flag == kWithHeader ? kEvImageHeaderSize : 0;
  // Done in 64 bits so the product cannot wrap. For example, 100 x 50 gives 20000 bytes, and
  // pixelLen may then be any multiple of 4 up to 20000.
  const uint64_t imageBytes = uint64_t(w) * uint64_t(h) * 4;
  if (pixelLen > imageBytes || pixelLen % 4 != 0) return false;
  if (uint64_t(kImageHeadBytes) + restLen > rd.size()) return false;
  // headerLen is 64-bit, so the sum of the three parts cannot wrap before it is compared.
  if (headerLen + nameLen + pixelLen > restLen) return false;

  SPlayedImage img;
  img.index = index;
  img.hasHeader = flag == kWithHeader;
  // The read cursor moves past the header and then the name; nameLen counts bytes.
  uint32_t at = kImageHeadBytes;
  try {
    if (img.hasHeader) {
      img.header.resize(kEvImageHeaderSize);
      if (!rd.read(at, img.header.data(), kEvImageHeaderSize)) return false;
      at += kEvImageHeaderSize;
    }
    if (nameLen != 0) {
      if (!detail::documentPlayers::ReadText16(rd, at, nameLen, img.name)) return false;
      at += nameLen;
    }
    img.image = std::make_unique<TMTC>(w, h);
    if (!img.image->isEnable()) return false;
    // Clearing first keeps the rows that a short pixel part does not reach at 0.
    img.image->PixelFill(0);
    // Rows top-down; a short pixel part fills the first rows and leaves the
    // rest clear.
    const uint32_t rowBytes = uint32_t(w) * 4;
    // With w = 3 (12 bytes per row) and pixelLen = 32, rows 0 and 1 take 12 bytes each and row 2
    // takes 8. Because pixelLen is at most w x h x 4, y stays below h.
    for (uint32_t done = 0, y = 0; done < pixelLen; ++y) {
      const uint32_t n = std::min(rowBytes, pixelLen - done);
      if (!rd.read(at + done, img.image->seek(0, int32_t(y)), n)) return false;
      done += n;
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  out = std::move(img);
  return true;
}

bool CFillSelectPlayers::playImagePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  // Binds cur as the cursor that raise reports into until the call returns.
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupImage) return false;
  const uint8_t code = pkt.hdr.code;
  if (code > kImageIntoBottom) return false;
  const CEventPacketReader rd(mngr_, pkt);
  SPlayedImage img;
  if (!readImagePacket(rd, img)) return false;
  // The new-layer codes take no index; every other code needs an existing layer at img.index.
  const bool intoLayer = code != kImageNewLayerOnTop && code != kImageNewLayer;
  if (intoLayer && !isLayerIndex(img.index)) return false;
  // The image stays owned by img, which outlives every use of tc below.
  const TMTC& tc = *img.image;

  std::string nameUtf8;
  SClipLayerAttr attr;
  try {
    // The A-suffixed paste calls take the name in UTF-8; the others take the UTF-16 name
    // unchanged.
    nameUtf8 = Utf16ToUtf8(img.name);
    if (img.hasHeader) {
      std::copy(img.header.begin(), img.header.end(), attr.header.begin());
      attr.title = img.name;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Passed as null when the packet has no header, so the paste calls get no title or header.
  const SClipLayerAttr* hdr = img.hasHeader ? &attr : nullptr;

  // A document opened from an image replays onto a bottom layer of that
  // image's size: a layer of the recorded size replaces it first.
  if (code == kImageIntoBottomA || code == kImageIntoBottom) {
    const CBlockVMTC* target = paper_.getLayerData(img.index)->Image();
    if (target == nullptr) return false;
    if (target->Width() != tc.Width() || target->Height() != tc.Height()) {
      // The new layer goes in at 0, which moves the old bottom layer to 1, and the old one is then
      // deleted. If the delete fails, the new layer is removed again so that the old bottom layer
      // is back at 0.
      if (paper_.CreateLayer(0, tc.Width(), tc.Height(), LM_STD, 255, true) != 0) return false;
      if (!paper_.DeleteLayer(1)) {
        (void)paper_.DeleteLayer(0);
        return false;
      }
    }
  }
  TFlowImage& flow = paper_.FlowImage();
  (void)flow.changeSize(false);
  bool done = false;
  switch (code) {
    case kImageNewLayerOnTop:
      done = paper_.eventPasteNewLayerA(flow, tc, hdr, nameUtf8, false);
      break;
    case kImageNewLayer:
      done = paper_.eventPasteNewLayer(flow, tc, hdr, img.name, false);
      break;
    case kImageIntoLayer:
    case kImageIntoBottom:
      done = paper_.eventLayerPaste(flow, img.index, tc, hdr, img.name, false);
      break;
    // Codes 0 and 2 reach this branch, since codes above 5 are rejected earlier and all the others
    // have their own cases.
    default:
      done = paper_.eventLayerPasteA(flow, img.index, tc, hdr, nameUtf8, false);
      break;
  }
  if (!done) return false;
  // Asks for a refresh and a preview update only after a paste that succeeded.
  raise({updtRefresh, updtPreview});
  return true;
}
