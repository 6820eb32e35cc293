/*
 * Saves and loads the native chunked document. SaveDocFile hands WriteDocument to
 * SaveFileAtomically. WriteDocument writes the head, then the thumbnail, layers, masks, rulers and
 * event block, each only when its flag is set, and stops at the first part that fails. LoadDocFile
 * reads the head, makes a fresh document from it, and runs ReadDocChunks, which sends each chunk
 * to its reader by tag and skips chunks that fail or are not read on their own. Afterwards it
 * restores the serial counters, a default layer and mask, the current mask, the set pairs and the
 * active layer, then starts event recording.
 */
#include "main/docfiles/qriFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "main/docfiles/docHeader.h"
#include "main/docfiles/layerChunk.h"
#include "main/docfiles/maskChunks.h"
#include "main/docfiles/paperThumbnail.h"
#include "main/docfiles/textChunks.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/files/atomicSave.h"
#include "main/files/previewChunk.h"
#include "main/files/tileRuns.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerChunks.h"

namespace {

// The ReadDocChunks loop skips QLTC and QLCC when it meets them on their own. QRLR and QRLI carry
// the rulers and their set header.
constexpr uint32_t kTagQLTC = ChunkTag("QLTC");
constexpr uint32_t kTagQLCC = ChunkTag("QLCC");
constexpr uint32_t kTagQRLR = ChunkTag("QRLR");
constexpr uint32_t kTagQRLI = ChunkTag("QRLI");

// For example, code 9 gives " (err=9)".
std::string Err(TFileResult code) { return " (err=" + std::to_string(code) + ")"; }

void LoadFailed(const char* what, TFileResult code) {
  ShowWarning(std::string(what) + "の読み込みに失敗しました" + Err(code));
}

// Each layer goes through WriteTruncatingOnFailure, so a chunk that fails is cut away before the
// save stops with its message and code. An empty slot is skipped, but the slot index is still
// passed to later layers.
TFileResult WriteDocLayers(TStream& stream, const TPaper& paper) {
  for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
    const CLayerData* layer = paper.getLayerData(i);
    if (layer == nullptr) continue;
    const TFileResult r =
        WriteTruncatingOnFailure(stream, [&] { return WriteLayerChunk(stream, *layer, i); });
    if (r != frSuccess) {
      ShowWarning("レイヤー (\"" + layer->Caption() + "\") の保存に失敗しました" + Err(r));
      return r;
    }
  }
  return frSuccess;
}

// Parts are written in a fixed order: head, thumbnail, layers, masks, rulers, events. The first
// failing part's code ends the write, so SaveFileAtomically keeps the old file.
TFileResult WriteDocument(TStream& stream, TPaper& paper, uint32_t flags) {
  if (const TFileResult r = WriteDocHeader(stream, paper, flags); r != 0) return r;
  if ((flags & kDocHasThumbnail) != 0) {
    if (const TFileResult r = WriteThumbnailChunk(stream, paper, true); r != 0) return r;
  }
  if ((flags & kDocHasLayers) != 0) {
    if (const TFileResult r = WriteDocLayers(stream, paper); r != 0) return r;
  }
  if ((flags & kDocHasMasks) != 0) {
    const CMaskMngr* masks = paper.__getMaskMngr();
    if (masks == nullptr) return FileFail(frNoMaskMngr);
    // A mask that fails has shown its message and been cut away.
    if (WriteMaskChunks(stream, paper) != masks->getMaskCount()) return FileFail(frWriteShort);
  }
  if ((flags & kDocHasRulers) != 0) {
    const TRulerMngr* rulers = paper.__getRulerMngr();
    if (rulers == nullptr) return FileFail(frWriteShort);
    // A ruler that fails has shown its message and been cut away; the save
    // then fails as a whole and keeps the old file.
    SRulerSetWritten written;
    // The set header records what SaveRulers actually wrote, so it is written after the rulers.
    if (SaveRulers(stream, rulers, nullptr, &written) != rulers->Count())
      return FileFail(frWriteShort);
    if (!SaveRulerSetHeader(stream, rulers, written)) return FileFail(frWriteShort);
  }
  if ((flags & kDocHasEvents) != 0) {
    const CEventMngr* mngr = paper.__getEventMngr();
    if (mngr == nullptr) return FileFail(frEvNoRecorder);
    if (const TFileResult r = SaveEventData(stream, *mngr, paper.PaperSize()); r != 0) return r;
  }
  return frSuccess;
}

// The event block met by the chunk loop; the stream stands after its 8-byte
// head.
TFileResult ReadDocEvents(TStream& stream, TPaper& paper, int64_t chunkStart) {
  CEventMngr* mngr = paper.__getEventMngr();
  if (mngr == nullptr) return FileFail(frEvNoRecorder);
  if (!stream.SetPosition(chunkStart)) return FileFail(frSeek);
  const TFileResult r = LoadEventData(stream, *mngr);
  if (r == frSuccess) {
    // The loaded stream says itself whether it is protected; a stream whose
    // packets cannot be walked cannot be told apart from a protected one, and
    // cannot be continued either.
    bool isProtected = true;
    // The walk's result and the protection flag together decide whether recording is stopped or
    // continued. A failed continue also stops recording, with a warning.
    const bool walked = mngr->setEventProtect(true, isProtected);
    mngr->fileProtected = walked && isProtected;
    if (mngr->fileProtected) {
      mngr->stopRecording();
    } else if (!walked || !mngr->startRecordingContinue(true)) {
      ShowWarning("イベント追記モードに移行できませんでした\r以降のイベントは記録されません...");
      mngr->stopRecording();
    }
    return r;
  }
  if (r == kEventFileBadBlock) {
    ShowWarning("不正なイベントブロックは読み込めません");
  } else {
    ShowWarning("イベントデータ部の読み込みに失敗しました\rイベントは破棄されました。");
  }
  // A failed load stops recording, so the broken stream is not extended.
  mngr->stopRecording();
  // LoadEventData went back to the block's start; the loop skips it by its
  // head's size and meets its blocks one by one.
  if (!stream.SetPosition(chunkStart + kChunkHeadSize)) return FileFail(frSeek);
  return r;
}

}  // namespace

// The caller's switch bits are cleared and set again from the paper's state, so only the paper
// decides them. The layer and mask fields are filled only with their save flags, and the matching
// valid bits mark them for the reader.
TFileResult WriteDocHeader(TStream& stream, const TPaper& paper, uint32_t flags) {
  SDocHeader h;
  h.width = paper.PaperSize().x;
  h.height = paper.PaperSize().y;
  h.canvasColor = paper.CanvasColor();
  h.dpi = uint16_t(paper.PaperDPI());
  uint32_t f = flags & ~uint32_t(kDocMaskVisible | kDocMaskEnabled | kDocCanvasHidden |
                                 kDocBackgroundPattern | kDocLayerFieldsValid |
                                 kDocMaskFieldsValid);
  if (!paper.isVisCanvasColor()) f |= kDocCanvasHidden;
  if (paper.isVisBGPattern()) f |= kDocBackgroundPattern;
  if ((flags & kDocHasLayers) != 0) {
    f |= kDocLayerFieldsValid;
    // Indices and counts are stored as 16-bit fields.
    h.activeLayer = uint16_t(paper.ActiveLayer());
    h.layerCount = uint16_t(paper.getLayerCount());
    if (const CLayerMngr* layers = paper.__getLayerMngr()) h.layerSerial = uint16_t(layers->TotalNumber());
  }
  if ((flags & kDocHasMasks) != 0) {
    f |= kDocMaskFieldsValid;
    if (paper.isMaskVisible()) f |= kDocMaskVisible;
    if (paper.isMaskEnable()) f |= kDocMaskEnabled;
    if (const CMaskMngr* masks = paper.__getMaskMngr()) {
      h.currentMask = uint16_t(masks->getCurIndex());
      h.maskCount = uint16_t(masks->getMaskCount());
      h.maskSerial = uint16_t(masks->TotalNumber());
    }
  }
  h.flags = f;
  // The head is encoded into a fixed buffer and written in one call; a short write gives
  // frWriteShort.
  uint8_t bytes[kDocHeaderSize];
  EncodeDocHeader(h, bytes);
  return stream.WriteBuffer(bytes, kDocHeaderSize) ? TFileResult(frSuccess) : FileFail(frWriteShort);
}

// True only when SaveFileAtomically reports success for the whole document.
bool SaveDocFile(const std::string& path, TPaper& paper, uint32_t flags) {
  return SaveFileAtomically(path, [&](TStream& stream) {
           return WriteDocument(stream, paper, flags);
         }) == frSuccess;
}

TFileResult ReadDocChunks(TStream& stream, TPaper& paper, uint32_t formatVersion) {
  TFileResult result = frSuccess;
  // badEvents keeps the event block's result, so QBEV blocks that follow a failed block report
  // that failure.
  TFileResult badEvents = frSuccess;
  int32_t unknown = 0;
  uint32_t lastUnknown = 0;
  bool cutOff = false;
  while (!AtStreamEnd(stream)) {
    // The chunk's start is taken before its head, so ReadDocEvents and SkipDocChunk can seek from
    // it.
    const int64_t start = stream.GetPosition();
    if (start < 0) {
      result = FileFail(frSeek);
      break;
    }
    SChunkHead head{};
    // An unreadable head ends the loop, and the unknown-tag warning is then left out.
    if (const TFileResult r = ReadChunkHead(stream, head); r != 0) {
      result = r;
      cutOff = true;
      break;
    }
    TFileResult code;
    if (head.tag == kTagQLYR) {
      code = ReadLayerChunk(stream, paper, head.size, formatVersion);
      if (code != 0) LoadFailed("レイヤー", code);
    } else if (head.tag == kTagQMSK) {
      code = ReadMaskChunk(stream, paper, head.size, formatVersion);
      if (code != 0) LoadFailed("マスク", code);
    } else if (head.tag == kTagQRLR || head.tag == kTagQRLI) {
      TRulerMngr* rulers = paper.__getRulerMngr();
      // Without a ruler manager either ruler chunk fails with frVersion. QRLR rulers are read
      // within the paper's rectangle.
      code = rulers == nullptr ? FileFail(frVersion)
             : head.tag == kTagQRLR
                 ? FileFail(LoadRulers(stream, rulers, head.size,
                                       sRect{{{0, 0, paper.PaperSize().x, paper.PaperSize().y}}}))
             // The set header's reader takes its 16 bytes whatever the head
             // says: another size would leave the loop inside this chunk or
             // the next one.
             : head.size != kRulerSetHeaderSize ? FileFail(rrReadShort)
                                                : FileFail(LoadRulerSetHeader(stream, rulers));
      if (code != 0) LoadFailed("定規", code);
    } else if (head.tag == kTagQEVP || head.tag == kTagQEVS) {
      code = ReadDocEvents(stream, paper, start);
      badEvents = code;
    } else if (head.tag == kTagQTNL) {
      // A thumbnail is never read on load; its code only makes the loop skip it.
      code = frThumbnailSkipped;
    } else if (head.tag == kTagQBEV) {
      // QBEV blocks met on their own are skipped. After a failed event block they carry that
      // block's code instead.
      code = badEvents != frSuccess ? badEvents : FileFail(frChunkSkipped);
    } else if (head.tag == kTagQBIM || head.tag == kTagQBMK || head.tag == kTagQLTC ||
               head.tag == kTagQLCC) {
      code = frChunkSkipped;
    } else {
      ++unknown;
      lastUnknown = head.tag;
      code = FileFail(frChunkTag);
    }
    // result is overwritten for each chunk, so only the last chunk's code survives the loop.
    result = code;
    // Any code other than success skips the chunk by its head from its start. A failed skip ends
    // the loop with that code.
    if (code != frSuccess) {
      const TFileResult r = SkipDocChunk(stream, start, head);
      if (r != 0) {
        result = r;
        break;
      }
    }
  }
  // The warning counts the unknown chunks and shows the last tag's four bytes, taken from its
  // lowest byte up.
  if (!cutOff && unknown > 0) {
    const char id[5] = {char(lastUnknown), char(lastUnknown >> 8), char(lastUnknown >> 16),
                        char(lastUnknown >> 24), 0};
    ShowWarning(std::to_string(unknown) + "個の未知のデータブロックを無視しました  (id = " +
                id + ")");
  }
  return result;
}

TFileResult LoadDocFile(const std::string& path, TPaper& paper) {
  try {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      return FileFail(errno == ENOENT || errno == ENOTDIR ? frFileNotExist : frFileOpen);
    const auto file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
    if (!file) return FileFail(frFileOpen);
    SDocHeader h;
    if (const TFileResult r = ReadDocHeader(*file, h); r != 0) return r;

    // The document is made from the head's size, resolution and canvas switch. Its default layer
    // is deleted and its masks cleared, so only the file's chunks fill it.
    if (!paper.eventEditCreate(path, paper.FlowImage(), h.width, h.height, h.dpi,
                               (h.flags & kDocCanvasHidden) != 0, true))
      return FileFail(frLayerCreate);
    paper.switchVisBGPattern((h.flags & kDocBackgroundPattern) != 0);
    paper.DeleteLayer(0);
    paper.changePaperColor(h.canvasColor);
    CMaskMngr* masks = paper.__getMaskMngr();
    if (masks != nullptr) masks->deleteAll();

    // Chunk errors only warn; the document keeps what was read.
    if (const TFileResult r = ReadDocChunks(*file, paper, h.version); r != 0)
      ShowWarning("読み込み中にエラーが検出されました" + Err(r));

    CLayerMngr* layers = paper.__getLayerMngr();
    // Serial counters are restored only when the head marks their fields valid.
    if ((h.flags & kDocLayerFieldsValid) != 0 && layers != nullptr)
      layers->SetTotalNumber(h.layerSerial);
    if ((h.flags & kDocMaskFieldsValid) != 0 && masks != nullptr)
      masks->SetTotalNumber(h.maskSerial);
    // A file without a readable layer still ends with one default layer.
    if (paper.getLayerCount() == 0) paper.CreateLayer(0, LM_STD, 255, true);
    if (masks != nullptr) {
      // With no mask, an empty one becomes current. Otherwise the head's current mask and the
      // visible and enabled switches are restored.
      if (masks->getMaskCount() == 0) {
        masks->SetTotalNumber(0);
        masks->insertMask(0);
        masks->setCurIndex(0);
      } else {
        masks->setCurIndex(h.currentMask);
        if ((h.flags & kDocMaskVisible) != 0) paper.eventMaskVisible(true, false);
        if ((h.flags & kDocMaskEnabled) != 0) paper.eventMaskEnable(true, false);
      }
    }
    // Set pairs are made after all layers are in. Event recording starts only once the document is
    // fully set up.
    paper.setLayerSetPair();
    paper.EventLayerActive(&paper.FlowImage(), h.activeLayer);
    paper.eventBeginRecording();
    return frSuccess;
  } catch (...) {
    return FileFail(frException);
  }
}
