/*
 * Reads version 1.1 ".tbi" documents into a fresh paper. ReadLayout first checks the head, each
 * layer head, each layer's runs and the event block against the file length, and LoadChecked only
 * starts building once all of it fits. LoadChecked then makes the document and the layers in file
 * order. For each layer it decodes the runs into one work image, shared by all layers, and blits
 * that image into the layer's tiles. The event block is read last, and the merged image is rebuilt
 * once the layout has been accepted.
 */
#include "main/docfiles/tbiFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <vector>

#include "main/events/eventPacket11.h"
#include "main/files/myFile.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

namespace {

constexpr const char* kMsgUnknownFormat = "未知の形式です";
constexpr const char* kMsgNotImplemented = "not implemented!";
constexpr const char* kMsgEventBlockDamaged =
    "イベントデータ部が壊れています イベント出力は無効です...";

// Fixed sizes: the file head, then each layer's head, which precedes that layer's runs.
constexpr size_t kHeadBytes = 32;
constexpr size_t kLayerHeadBytes = 12;
// Capping each side at 10000 keeps width * height at or below 100,000,000 pixels, well within
// size_t for the work image.
constexpr int32_t kMaxSide = 10000;
// The memory stream the event block is read into grows by this much.
constexpr int32_t kEventMemoryIncrement = 0x10000;
// A literal run starts at this count byte.
constexpr uint8_t kLiteralRunFirst = 125;

// Little-endian: the bytes 01 02 00 00 give 0x201, which is 513.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct STbiLayer {
  uint8_t mode = 0;
  uint8_t opacity = 0;
  bool visible = false;
  // Offset points just past the layer's 12-byte head, so it equals the head's position + 12.
  uint64_t offset = 0;  // of the runs
  uint32_t size = 0;    // n
};

// Everything the file says, checked against its length.
struct STbiLayout {
  bool noImage = false;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t canvasColor = 0;
  int32_t activeLayer = 0;
  bool eventLock = false;
  uint64_t eventOffset = 0;
  uint32_t eventSize = 0;
  std::vector<STbiLayer> layers;
};

// clear() is needed because an earlier short read leaves eof or fail set, and the next seekg would
// then fail. The result is true only when all size bytes arrive.
bool ReadAt(std::ifstream& file, uint64_t offset, void* buffer, size_t size) {
  file.clear();
  file.seekg(std::streamoff(offset));
  file.read(static_cast<char*>(buffer), std::streamsize(size));
  return file.good() && size_t(file.gcount()) == size;
}

// The layout of the file, or nothing when any part of it does not fit the
// file or a field is out of range. Offsets and sizes are 64-bit, so no size
// field can wrap past the end.
std::optional<STbiLayout> ReadLayout(std::ifstream& file) {
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (end < 0) return std::nullopt;
  const uint64_t fileSize = uint64_t(end);
  if (fileSize < kHeadBytes) return std::nullopt;

  std::array<uint8_t, kHeadBytes> head{};
  if (!ReadAt(file, 0, head.data(), head.size())) return std::nullopt;
  if (head[0] != 'T' || head[1] != 'B' || head[2] != 'I' || head[3] != '2') return std::nullopt;

  STbiLayout layout;
  layout.noImage = ReadU32(&head[4]) != 0;
  const uint32_t width = ReadU32(&head[8]);
  const uint32_t height = ReadU32(&head[12]);
  if (width < 1 || width > uint32_t(kMaxSide) || height < 1 || height > uint32_t(kMaxSide))
    return std::nullopt;
  layout.width = int32_t(width);
  layout.height = int32_t(height);
  layout.canvasColor = ReadU32(&head[16]);
  // The byte stores the count minus one, so 0 means one layer and 255 means 256.
  const int32_t layerCount = int32_t(head[20]) + 1;
  layout.activeLayer = head[21];
  layout.eventLock = head[22] != 0;
  layout.eventSize = ReadU32(&head[24]);

  uint64_t pos = kHeadBytes;
  if (!layout.noImage) {
    layout.layers.reserve(size_t(layerCount));
    for (int32_t i = 0; i < layerCount; ++i) {
      // pos never exceeds fileSize: it starts at 32, which was checked above, and each step adds
      // only a size already checked. Subtracting from fileSize therefore cannot wrap, whereas
      // adding a 32-bit size to pos could.
      if (fileSize - pos < kLayerHeadBytes) return std::nullopt;
      std::array<uint8_t, kLayerHeadBytes> lh{};
      if (!ReadAt(file, pos, lh.data(), lh.size())) return std::nullopt;
      STbiLayer layer;
      layer.mode = lh[0];
      layer.opacity = lh[1];
      layer.visible = lh[2] != 0;
      layer.size = ReadU32(&lh[8]);
      layer.offset = pos + kLayerHeadBytes;
      if (!IsValidLayerMode(layer.mode)) return std::nullopt;
      if (fileSize - layer.offset < layer.size) return std::nullopt;
      pos = layer.offset + layer.size;
      layout.layers.push_back(layer);
    }
  }
  // With no image, the event block is expected right after the head.
  if (fileSize - pos < layout.eventSize) return std::nullopt;
  layout.eventOffset = pos;
  return layout;
}

// One layer from its runs: decoded into the work image (rows bottom-up in the
// file), turned upright, copied into the layer's tiles alpha included.
bool ReadLayerPixels(TPaper& paper, std::ifstream& file, const STbiLayer& head, int32_t index,
                     TMTC& work, std::vector<uint8_t>& runs) {
  // One buffer serves every layer; resize reuses the capacity earlier layers left.
  runs.resize(head.size);
  // The layout was checked: a read that still comes up short (the file
  // changed meanwhile) is data that ends early.
  file.clear();
  file.seekg(std::streamoff(head.offset));
  file.read(reinterpret_cast<char*>(runs.data()), std::streamsize(runs.size()));
  // Only the bytes actually read are decoded, so a short read decodes as runs that end early.
  const size_t got = file.gcount() > 0 ? size_t(file.gcount()) : 0;
  const size_t count = size_t(work.Width()) * size_t(work.Height());
  (void)DecodeTbiRuns(std::span<const uint8_t>(runs.data(), got),
                      std::span<sBGRA>(work.pixelAt(0, 0), count));
  (void)work.flipTB();

  CLayerData* layer = paper.getLayerData(index);
  CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  if (image == nullptr) return false;
  {
    // The write lock covers only the blit and the shrink; the mipmap and preview updates run after
    // it is released.
    const TPaperWriteLock change = paper.lockForChange();
    if (!image->bltFrom(work, 0, 0, 255)) return false;
    (void)image->shrinkMemory(false);
  }
  const auto mode = TLayerMode(head.mode);
  if (mode < LM_STD) paper.setOldMaskMode(index, mode);
  layer->updateMipmapCaches();
  (void)paper.updatePreview(index);
  return true;
}

// The event block handed to the event stream; a block it refuses leaves no
// events and no appending.
void ReadEventBlock(TPaper& paper, std::ifstream& file, const STbiLayout& layout,
                    TEventPacket& events) {
  bool loaded = false;
  // LoadFromMemory sets this output flag; on success it switches the paper to locked mode.
  bool protect = false;
  // TMyMemory holds at most 2 GiB; a larger block cannot be a sound record.
  if (layout.eventSize <= uint32_t(INT32_MAX)) {
    try {
      TMyMemory memory(kEventMemoryIncrement);
      // The stream is sized to the block first, and the file is then read straight into its
      // buffer.
      if (memory.SetStreamSize(int32_t(layout.eventSize)) &&
          ReadAt(file, layout.eventOffset, memory.BeginBuffer(), layout.eventSize)) {
        memory.First();
        TEventChecker checker;
        loaded = events.LoadFromMemory(memory, checker, protect);
      }
    } catch (const std::bad_alloc&) {
      loaded = false;
    }
  }
  if (loaded) {
    if (protect) paper.SetLockedMode(true);
    events.AddModeProcedure();
    return;
  }
  ShowWarning(kMsgEventBlockDamaged);
  // After a refusal, the event stream is cleared and appending is forbidden, even if the head's
  // lock byte allowed it.
  events.EventClear();
  paper.SetNoEventAddMode(true);
}

bool LoadChecked(TPaper& paper, TFlowImage& flow, const std::string& path, std::ifstream& file,
                 const STbiLayout& layout, TEventPacket& events) {
  TMTC work(layout.width, layout.height);
  if (!work.isEnable()) {
    TPaper::err_memHandler();
    return false;
  }
  // Zeroing matters because the first layer's unreached pixels would otherwise be uninitialised.
  work.fillAll(0);
  if (!paper.eventEditCreate(path, flow, layout.width, layout.height, 0, false, true)) {
    TPaper::err_memHandler();
    return false;
  }
  paper.changePaperColor(layout.canvasColor);

  bool result = false;
  if (!layout.noImage) {
    (void)paper.DeleteLayer(0);
    paper.__getLayerMngr()->SetTotalNumber(0);
    std::vector<uint8_t> runs;
    for (size_t i = 0; i < layout.layers.size(); ++i) {
      const STbiLayer& head = layout.layers[i];
      const int32_t index = paper.CreateLayer(int32_t(i), TLayerMode(head.mode), head.opacity,
                                              head.visible);
      if (index < 0) {
        TPaper::err_memHandler();
        return false;
      }
      (void)paper.__getLayerMngr()->setDefaultCaption(index, 1);
      if (!ReadLayerPixels(paper, file, head, index, work, runs)) {
        TPaper::err_memHandler();
        return false;
      }
    }
    (void)paper.EventLayerActive(&flow, layout.activeLayer);
    result = true;
  }
  // The lock is applied before the event block, so a damaged block can still turn it on.
  paper.SetNoEventAddMode(layout.eventLock);
  if (layout.eventSize > 0) ReadEventBlock(paper, file, layout, events);
  return result;
}

}  // namespace

size_t DecodeTbiRuns(std::span<const uint8_t> runs, std::span<sBGRA> pixels) {
  const uint8_t* in = runs.data();
  const uint8_t* const inEnd = in + runs.size();
  sBGRA* out = pixels.data();
  sBGRA* const outEnd = out + pixels.size();
  // Example: the runs 253 r g b r g b 3 r g b write two literal pixels and then one pixel three
  // times, five pixels from 10 bytes.
  while (in < inEnd && out < outEnd) {
    const uint8_t c = *in++;
    if (c >= kLiteralRunFirst) {
      // c = 125 gives 130 pixels, and c = 255 gives none (only the count byte is consumed).
      size_t n = size_t(255 - c);
      while (n > 0 && out < outEnd && inEnd - in >= 3) {
        sBGRA px;
        px.R = in[0];
        px.G = in[1];
        px.B = in[2];
        px.A = 0;
        *out++ = px;
        in += 3;
        --n;
      }
      // A literal run cut off by the end of the data stops decoding. A run cut off by a full image
      // leaves n > 0, and the outer loop then ends on out.
      if (n > 0 && inEnd - in < 3) break;
    } else {
      if (inEnd - in < 3) break;
      sBGRA px;
      px.R = in[0];
      px.G = in[1];
      px.B = in[2];
      px.A = 0;
      in += 3;
      // The repeat is clamped to the pixels left, so a run that overshoots is cut at the image's
      // end.
      const size_t n = std::min(size_t(c), size_t(outEnd - out));
      std::fill_n(out, n, px);
      out += n;
    }
  }
  return size_t(out - pixels.data());
}

bool LoadFromFile2(TPaper& paper, TFlowImage& flow, const std::string& path,
                   TEventPacket& events) {
  std::ifstream file(path, std::ios::binary);
  std::optional<STbiLayout> layout;
  // reserve in ReadLayout may throw, and that is treated as an unreadable layout.
  try {
    if (file.is_open()) layout = ReadLayout(file);
  } catch (const std::bad_alloc&) {
    layout.reset();
  }
  // A file that fails to open gets the same warning as a bad layout.
  if (!layout) {
    ShowWarning(kMsgUnknownFormat);
    return false;
  }
  bool result = false;
  try {
    result = LoadChecked(paper, flow, path, file, *layout, events);
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    result = false;
  } catch (const std::length_error&) {
    TPaper::err_memHandler();
    result = false;
  }
  // The merged image is rebuilt on failure too, once the layout was accepted, since the paper may
  // already hold part of the document.
  paper.makeMergedImage();
  return result;
}

bool LoadFromFile(TPaper& /*paper*/, TFlowImage& /*flow*/, const std::string& /*path*/) {
  ShowWarning(kMsgNotImplemented);
  return false;
}

bool SaveToFile2(const TPaper& /*paper*/, const std::string& /*path*/, int32_t /*version*/,
                 TEventPacket& /*events*/) {
  ShowWarning(kMsgNotImplemented);
  return false;
}
