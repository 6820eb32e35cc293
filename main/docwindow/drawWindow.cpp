#include "main/docwindow/drawWindow.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "main/brush/stroke.h"
#include "main/docfiles/docHeader.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docfiles/psdFile.h"
#include "main/docfiles/qriFile.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/replay/paperEventPlayer.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/docwindow/windowServices.h"
#include "main/files/atomicSave.h"
#include "main/files/fileFormat.h"
#include "main/raster/utfText.h"
#include "main/text/textEditor.h"
#include "main/imaging/imkImage.h"

namespace {

std::string BaseNameWithoutExt(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

// An image as bottom-up 24-bit (opaque) or 32-bit rows, freed on leaving.
struct SBitmapBlock {
  BITMAPINFOHEADER info{};
  uint8_t* bits = nullptr;
  SBitmapBlock(const TMTC& image, int32_t dpi, bool opaque) {
    if (opaque) {
      if (!image.makeBMP24(dpi, info, bits)) bits = nullptr;
    } else {
      sBox box{0, 0, image.Width(), image.Height()};
      if (!image.makeBMP32(dpi, box, info, bits)) bits = nullptr;
    }
  }
  ~SBitmapBlock() {
    if (bits != nullptr) FreeMem(bits);
  }
  SBitmapBlock(const SBitmapBlock&) = delete;
  SBitmapBlock& operator=(const SBitmapBlock&) = delete;
};

// The render run's PNG level. On the bundled sample (1024 x 768) level 3 packs
// in about a third less time than the library's default (6) for a file 14 %
// larger; the rows are packed over the band workers.
constexpr int32_t kRenderPngLevel = 3;

// level: 0..9, or -1 for the library's default. The rows go to the writer as
// they are, without a copy: RGB when opaque, else RGB with alpha.
bool SavePictureAsPng(const TMTC& image, int32_t dpi, bool opaque, const std::string& path,
                      int32_t level) {
  if (!image.isEnable()) return false;
  BITMAPINFOHEADER info{};
  (void)image.setupInfoHeader24(info, dpi);
  SPngPicture picture;
  picture.width = image.Width();
  picture.height = image.Height();
  picture.sourceBytes = 4;
  picture.alpha = !opaque;
  picture.ppmX = info.biXPelsPerMeter;
  picture.ppmY = info.biYPelsPerMeter;
  picture.row = [&image](int32_t y) { return reinterpret_cast<const uint8_t*>(image.pixelAt(0, y)); };
  return SaveFileAtomicallyByPath(path, [&](const std::string& tmp) {
    return pngSavePicture(tmp, picture, level) == IMKDLLERR_NOTHING;
  });
}

bool SavePictureAsJpeg(const TMTC& image, int32_t dpi, const SJpegSaveParam& param,
                       const std::string& path) {
  const SBitmapBlock block(image, dpi, false);
  if (block.bits == nullptr) return false;
  return SaveFileAtomicallyByPath(path, [&](const std::string& tmp) {
    return jpegSaveImage(tmp, block.info, block.bits, param) == IMKDLLERR_NOTHING;
  });
}

// A copy of the merged picture flattened onto an opaque colour.
bool FlattenedCopy(const TMTC& image, Cardinal color, TMTC& out) {
  if (!out.Resize(image.Width(), image.Height()) || !out.CopyFrom(image)) return false;
  out.convert32to24(color);
  return true;
}

}  // namespace

TDrawWindow::TDrawWindow(SRenderSettings& settings) : FSettings(settings) {
  FNoScreen.FMergeWindow = this;
  try {
    FEventStroke = std::make_unique<TStroke>();
  } catch (const std::bad_alloc&) {
    // Without its stroke the window cannot play a version 1.1 record.
  }
  FPaper = TPaper::Create(this);
  if (FPaper != nullptr) {
    FPlayer = std::make_unique<CPaperEventPlayer>(*FPaper);
    FPlayer->SetFilterWindow(&FFilters);
  }
  FView.SetPaper(FPaper.get());
  SetInputServices(NoToolWindowServices(), NoMainWindowServices());
  if (FPaper != nullptr) MakeWriterDocument();
}

TDrawWindow::~TDrawWindow() {
  EndMergeThread();
  ReleaseWriterRole();
  FWriterDocument.reset();
  // The player uninstalls itself from the recorder, which the document owns.
  FPlayer.reset();
  FView.SetPaper(nullptr);
  FPaper.reset();
}

bool TDrawWindow::isEventProtected() const {
  const CEventMngr* mngr = FPaper ? FPaper->__getEventMngr() : nullptr;
  return mngr != nullptr && mngr->fileProtected;
}

bool TDrawWindow::isEventRecording() const {
  const CEventMngr* mngr = FPaper ? FPaper->__getEventMngr() : nullptr;
  return !m_eventPlaying && mngr != nullptr && mngr->isRecording();
}

bool TDrawWindow::canSaveEvent() const {
  const CEventMngr* mngr = FPaper ? FPaper->__getEventMngr() : nullptr;
  return mngr != nullptr && mngr->isRecording() && !mngr->fileProtected;
}

bool TDrawWindow::ExportEventFile(const std::string& path, bool lock) {
  // An open stroke would be cut off in the file.
  if (!canSaveEvent() || FPaper->__getEventMngr()->isStroking()) return false;
  CEventMngr& mngr = *FPaper->__getEventMngr();
  if (!lock) return SaveEventFile(path, *FPaper, true, true, -1, -1);
  bool isProtected = true;
  if (!mngr.setEventProtect(true, isProtected)) {
    ShowWarning("イベントファイルの保護状態の確認に失敗しました");
    return false;
  }
  if (isProtected) {
    ShowWarning("このイベントファイルはすでに保護されているため保存できません");
    return false;
  }
  bool query = false;
  if (!mngr.setEventProtect(true, query)) {
    ShowWarning("イベントファイルの保護に失敗しました");
    return false;
  }
  const bool written = SaveEventFile(path, *FPaper, true, true, -1, -1);
  // Only the file carries the protection: the recording goes on unprotected,
  // whatever the write gave.
  query = false;
  if (!mngr.setEventProtect(false, query)) {
    ShowWarning("重大な障害: イベントを非保護状態に戻すのに失敗しました");
  }
  return written;
}

std::string TDrawWindow::OutputName(const std::string& evpath, std::string_view ext) const {
  std::filesystem::path out(FSettings.RenderOutputDir);
  out /= BaseNameWithoutExt(evpath) + std::string(ext);
  return out.string();
}

int32_t TDrawWindow::SnapshotIndex(uint32_t p, uint32_t n) {
  if (n == 0) return -1;
  const int64_t index = (int64_t(p) + 1) * 100 / (int64_t(n) * 10) - 1;
  return int32_t(std::min<int64_t>(index, 9));
}

void TDrawWindow::TakeSnapshot(int32_t index) {
  TTC& merged = FPaper->GetVRAM();
  const int32_t w = merged.Width();
  const int32_t h = merged.Height();
  if (w <= 0 || h <= 0) return;
  int32_t sw = 96;
  int32_t sh = 96;
  if (w > h) sh = std::max<int32_t>(1, int32_t(int64_t(h) * 96 / w));
  if (h > w) sw = std::max<int32_t>(1, int32_t(int64_t(w) * 96 / h));
  auto shot = std::make_unique<TMTC>();
  if (!shot->Resize(sw, sh)) return;
  // Only what changed since the last snapshot is composited.
  FPlayer->composeView();
  if (!merged.FilterSmallenHQ(*shot)) return;
  if (!FPaper->isVisCanvasColor()) shot->convert32to24(FPaper->CanvasColor());
  FIndexImages[size_t(index)] = std::move(shot);
}

bool TDrawWindow::SavePaperByFormat(const std::string& path, std::string& message,
                                    bool& ACancelled) {
  ACancelled = false;
  bool ok = false;
  TTC& merged = FPaper->GetVRAM();
  const int32_t dpi = FPaper->PaperDPI();
  switch (FormatFromExtension(path)) {
    case frmtTBI:
      message = "この形式での保存はサポートしていません";
      break;
    case frmtQRI: {
      uint32_t flags = kDocHasLayers | kDocHasThumbnail;
      if (FPaper->getMaskCount() > 1 || FPaper->hasActiveMask()) flags |= kDocHasMasks;
      const TRulerMngr* rulers = FPaper->__getRulerMngr();
      if (rulers != nullptr && rulers->Count() > 0) flags |= kDocHasRulers;
      if (canSaveEvent()) flags |= kDocHasEvents;
      ok = SaveDocFile(path, *FPaper, flags);
      if (ok) {
        message = path + " として保存しました";
        FPaper->SetModified(false);
      }
      break;
    }
    case frmtBMP:
      FPaper->UpdateVRAM(false, true);
      ok = SaveFileAtomicallyByPath(path, [&](const std::string& tmp) { return merged.saveBitmap(tmp, dpi); });
      if (ok) message = "画像をビットマップで保存しました";
      break;
    case frmtJPEG: {
      TJpegSaveOption option;
      if (!FUndoSaveHost->JpegOptions(option)) {
        // Cancelled in the options: no message of any kind.
        ACancelled = true;
        return false;
      }
      FPaper->UpdateVRAM(false, true);
      // With the canvas hidden the picture is put onto opaque white first.
      const SJpegSaveParam param{option.Progressive ? -1 : 0, option.Grayscale ? -1 : 0,
                                 option.Smooth > 0 ? -1 : 0, option.Quality, option.Smooth};
      TMTC onWhite;
      if (FPaper->isVisCanvasColor()) {
        ok = SavePictureAsJpeg(merged, dpi, param, path);
      } else {
        ok = FlattenedCopy(merged, 0xFFFFFFFF, onWhite) && SavePictureAsJpeg(onWhite, dpi, param, path);
      }
      if (ok) message = "画像をJPEGで保存しました";
      break;
    }
    case frmtPNG:
      FPaper->UpdateVRAM(false, true);
      ok = SavePictureAsPng(merged, dpi, FPaper->isVisCanvasColor(), path, -1);
      if (ok) message = "PNG形式で画像を保存しました";
      break;
    case frmtPSD: {
      const int32_t code = SavePsdFile(path, *FPaper, FUndoSaveHost->PsdSaveVersion(), true);
      ok = code == 0;
      if (ok) {
        message = path + " として保存しました";
        // A failed write leaves the document as unsaved as it was.
        if (!isEventRecording()) FPaper->SetModified(false);
      } else {
        ShowWarning("PSD の保存に失敗しました (err=" + std::to_string(code) + ")");
      }
      break;
    }
    default:
      message = path + " は未対応の形式です";
      break;
  }
  return ok;
}

bool TDrawWindow::renderEventEnd(bool qvs) {
  // A record played by the players composites only what changed since the
  // last snapshot; a version 1.1 record's view is composited whole.
  if (qvs && FPlayer != nullptr) {
    FPlayer->composeView();
  } else {
    FPaper->UpdateVRAM(false, true);
  }
  TTC& merged = FPaper->GetVRAM();
  const int32_t dpi = FPaper->PaperDPI();
  bool outputsOk = true;
  // The atomic save keeps the system's reason for a failed write; an output
  // that failed before its save started has none (0), not the last output's.
  ClearAtomicSaveErrno();
  const auto written = [&](bool ok, const std::string& path) {
    if (!ok) FFailedWrites.push_back({path, AtomicSaveErrno()});
    ClearAtomicSaveErrno();
    return ok;
  };

  if (FSettings.RenderOutBmp > 0) {
    const std::string name = OutputName(eventPath, ".bmp");
    outputsOk &= written(SaveFileAtomicallyByPath(name, [&](const std::string& tmp) {
      return merged.saveBitmap(tmp, dpi);
    }), name);
  }
  if (FSettings.RenderOutJpeg > 0) {
    const SJpegSaveParam param{0, 0, 0, FSettings.RenderJpegQuality, 0};
    const std::string name = OutputName(eventPath, ".jpg");
    outputsOk &= written(SavePictureAsJpeg(merged, dpi, param, name), name);
  }
  if (FSettings.RenderOutPng > 0) {
    const std::string name = OutputName(eventPath, ".png");
    if (FPaper->isVisCanvasColor()) {
      outputsOk &= written(SavePictureAsPng(merged, dpi, true, name, kRenderPngLevel), name);
    } else {
      // Flattened in a copy: the document's own merged image keeps its
      // transparency.
      TMTC flat;
      outputsOk &= written(FlattenedCopy(merged, FPaper->CanvasColor(), flat) &&
                               SavePictureAsPng(flat, dpi, false, name, kRenderPngLevel),
                           name);
    }
  }
  if (FSettings.RenderOutText > 0) {
    std::u16string text;
    for (size_t code = 0; code < EventCodeNum; ++code) {
      if (m_info[code] == 0) continue;
      text += Utf8ToUtf16(EventCodeName(TEventCode(code)));
      text += u'\t';
      text += Utf8ToUtf16(std::to_string(m_info[code]));
      text += u"\r\n";
    }
    const std::string name = OutputName(eventPath, ".txt");
    outputsOk &= written(SaveFileAtomicallyByPath(name, [&](const std::string& tmp) {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      for (char16_t c : text) {
        const char bytes[2] = {char(c & 0xFF), char(c >> 8)};
        out.write(bytes, 2);
      }
      out.flush();
      return bool(out);
    }), name);
  }

  if (!FSettings.RenderMode) return false;
  bool copied = true;
  if (!FSettings.ViewerMode && qvs) {
    CEventMngr& mngr = *FPaper->__getEventMngr();
    std::string ext;
    const int32_t version = mngr.getPlayFileVersion(ext);
    const std::string copyPath = OutputName(eventPath, ext);
    std::error_code ec;
    // The copy would replace the record it was played from with one that can
    // no longer be appended to: the user's record is kept instead.
    if (std::filesystem::equivalent(copyPath, eventPath, ec)) {
      copied = true;
    } else {
      bool query = false;
      copied = written(mngr.setEventProtect(true, query) &&
                           SaveEventFile(copyPath, *FPaper, true, true, version, mngr.fileExtFlags),
                       copyPath);
    }
  }
  if (!FSettings.ViewerMode && !qvs) {
    copied = written(SaveLockedTbvCopy(), OutputName(eventPath, ".tbv"));
  }
  renderQuit(eventPath, copied && outputsOk ? kRenderDone : kRenderSaveFailed);
  return copied && outputsOk;
}

bool TDrawWindow::SaveLockedTbvCopy() {
  if (!eventPacket.PushEventFin()) return false;
  // Too short a record cannot carry the sixteen markers: its pictures are
  // the run's result and no copy is made.
  if (eventPacket.EventNum() < kEv11MinLockedInstructions) return true;
  const std::string copyPath = OutputName(eventPath, ".tbv");
  std::error_code ec;
  // The copy would replace the record it was played from with one that can
  // no longer be appended to: the user's record is kept instead.
  if (std::filesystem::equivalent(copyPath, eventPath, ec)) return true;
  return eventPacket.SaveToFile(copyPath, true);
}

void TDrawWindow::renderQuit(const std::string& evpath, int32_t code) {
  const char* marker = code == kRenderError ? ".bad" : code == kRenderProtected ? ".prt" : nullptr;
  if (marker != nullptr && !FMarkerWritten) {
    FMarkerWritten = true;
    const std::string name = OutputName(evpath, marker);
    errno = 0;
    if (!std::ofstream(name, std::ios::binary | std::ios::trunc)) FFailedWrites.push_back({name, errno});
  }
  // The first close request ends the run; later ones find it closing.
  if (!FCloseRequested) {
    FCloseRequested = true;
    FResultCode = code;
  }
}
