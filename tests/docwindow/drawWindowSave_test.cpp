#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/layerChunk.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/files/imageFile.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"
#include "support/answeringUndoSaveHost.h"
#include "support/eventPackets.h"
#include "support/fileTestDir.h"

namespace drawWindowSave_test {

namespace fs = std::filesystem;

// The file dialog the tests answer: the next path (empty: cancelled), the
// protected box; what it was asked.
struct SDialog {
  std::deque<std::string> paths;
  bool checked = false;
  std::vector<SFileDialogRequest> requests;
};
SDialog& Dialog() {
  static SDialog d;
  return d;
}
bool RunDialog(const SFileDialogRequest& request, SFileDialogAnswer& answer) {
  SDialog& d = Dialog();
  d.requests.push_back(request);
  if (d.paths.empty() || d.paths.front().empty()) {
    if (!d.paths.empty()) d.paths.pop_front();
    return false;
  }
  answer.path = d.paths.front();
  d.paths.pop_front();
  answer.checked = d.checked;
  return true;
}

// Questions left unanswered are answered No.
class CHost final : public testsupport::CAnsweringUndoSaveHost {
 public:
  CHost() : CAnsweringUndoSaveHost(mrNo) {}
  void ShowInformation(std::string_view AText) override { informations.emplace_back(AText); }
  void AddRecentFile(const std::string& APath) override { recent.push_back(APath); }
  void SetWaitCursor(bool AWait) override { waitCursor.push_back(AWait); }
  [[nodiscard]] int32_t PsdSaveVersion() override {
    ++psdVersionAsks;
    return 6;
  }
  [[nodiscard]] bool JpegOptions(TJpegSaveOption& AOption) override {
    if (!jpegOk) return false;
    AOption.Quality = 90;
    AOption.Progressive = true;
    return true;
  }

  std::vector<std::string> informations, recent;
  std::vector<bool> waitCursor;
  int32_t psdVersionAsks = 0;
  bool jpegOk = true;
};

// Every pixel of the image telling where it lies.
void PaintGradient(TMTC& AImage) {
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x)
      AImage.pixelAt(x, y)->all = 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 25) << 8 | 0x40u;
}

void PutLE32(SClipLayerAttr& AAttr, uint32_t AAt, uint32_t AValue) {
  for (uint32_t i = 0; i < 4; ++i) AAttr.header[AAt + i] = uint8_t(AValue >> (8 * i));
}

// The layer record as a copy puts it on the clipboard: the "QLYR" tag, the
// size, the header, the title ending in a zero.
TClipBytes LayerAttrRecord(const SClipLayerAttr& AAttr) {
  const auto put32 = [](TClipBytes& out, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  TClipBytes out;
  put32(out, kTagQLYR);
  put32(out, uint32_t(SClipLayerAttr::kHeaderSize + 2 * (AAttr.title.size() + 1)));
  out.insert(out.end(), AAttr.header.begin(), AAttr.header.end());
  for (const char16_t c : AAttr.title) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

class DrawWindowSave : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    Dialog() = SDialog{};
    previous_ = InstallFileDialog(&RunDialog);
  }
  void TearDown() override {
    window_.reset();
    (void)InstallFileDialog(previous_);
    CFileTestDir::TearDown();
  }

  // A window on the host with a document of w x h; canvas hidden when
  // transparent. Half of its one layer painted opaque red.
  TDrawWindow& Open(int32_t w = 8, int32_t h = 6, bool transparent = false) {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetUndoSaveHost(host_);
    TPaper& p = *window_->paper();
    EXPECT_TRUE(p.eventEditCreate("pic", p.FlowImage(), w, h, 72, transparent, transparent));
    TMTC red(w / 2, h);
    red.fillAll(0xFFFF0000u);
    EXPECT_TRUE(p.bltToLayer(0, red, 0, 0, 255));
    p.makeMergedImage();
    return *window_;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // A new window on the host and the clipboard.
  TDrawWindow& NewWindow() {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetUndoSaveHost(host_);
    window_->SetClipboard(board_);
    return *window_;
  }

  SRenderSettings settings_;
  CHost host_;
  TMemoryClipboard board_;
  std::unique_ptr<TDrawWindow> window_;
  TFileDialogRunner previous_ = nullptr;
};

// Each format: written, its message, the recent file, and what becomes of
// the modified flag (a PSD file holds no events: while they are recorded
// the flag stays); the cursor and the saving state restored.
TEST_F(DrawWindowSave, EveryFormatSaysWhatItWroteAndKeepsOrClearsTheModifiedFlag) {
  const struct {
    const char* name;
    bool ok;
    const char* message;  // "%s": the path
    bool modifiedAfter;
    const char* ownWarning = nullptr;  // the writer's, before the message
  } cases[] = {
      {"a.qri", true, "%s として保存しました", false},
      {"a.bmp", true, "画像をビットマップで保存しました", true},
      {"a.jpg", true, "画像をJPEGで保存しました", true},
      {"a.png", true, "PNG形式で画像を保存しました", true},
      {"a.psd", true, "%s として保存しました", true},
      {"a.tbi", false, "この形式での保存はサポートしていません", true},
      {"a.txt", false, "%s は未対応の形式です", true},
      {"missing/a.bmp", false, "%s\rの保存に失敗しました", true},
      {"missing/a.psd", false, "%s\rの保存に失敗しました", true, "PSD の保存に失敗しました (err=63)"},
  };
  TDrawWindow& w = Open();
  ASSERT_TRUE(w.isEventRecording());
  for (const auto& c : cases) {
    (void)w.setModified(true);
    host_.informations.clear();
    host_.recent.clear();
    WarningCollector warnings;
    const std::string path = Path(c.name);
    std::string message = c.message;
    if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
    EXPECT_EQ(w.savePaper(path, true), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(host_.informations, std::vector<std::string>{message}) << c.name;
      EXPECT_EQ(host_.recent, std::vector<std::string>{path}) << c.name;
      EXPECT_EQ(warnings.count(), 0) << c.name;
    } else {
      std::vector<std::string> expected{message};
      if (c.ownWarning != nullptr) expected.insert(expected.begin(), c.ownWarning);
      EXPECT_EQ(warnings.messages(), expected) << c.name;
      EXPECT_TRUE(host_.recent.empty()) << c.name;
    }
    EXPECT_EQ(w.paper()->Modified(), c.modifiedAfter) << c.name;
    EXPECT_FALSE(w.isSavingOrLoading());
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "a.jpg", "a.png", "a.psd", "a.qri"}));
  EXPECT_EQ(host_.psdVersionAsks, 2) << "the PSD version preference read at each PSD save";
  // Not recording: a PSD written clears the flag, one that failed keeps it
  // (the document was not saved).
  ASSERT_TRUE(w.eventStopRecording(false));
  (void)w.setModified(true);
  EXPECT_FALSE(w.savePaper(Path("missing/b.psd"), false));
  EXPECT_TRUE(w.paper()->Modified());
  EXPECT_TRUE(w.savePaper(Path("b.psd"), false));
  EXPECT_FALSE(w.paper()->Modified());
  ASSERT_FALSE(host_.waitCursor.empty());
  EXPECT_FALSE(host_.waitCursor.back());
  // The JPEG written is a picture of the document.
  int32_t dpi = 0;
  const std::unique_ptr<TMTC> jpeg = LoadImageFile(Path("a.jpg"), &dpi);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 8);
}

// Without dlg nothing is shown; a JPEG whose options are cancelled writes
// and says nothing, not even with dlg.
TEST_F(DrawWindowSave, QuietSavesAndCancelledJpegOptions) {
  TDrawWindow& w = Open();
  WarningCollector warnings;
  EXPECT_TRUE(w.savePaper(Path("q.png"), false));
  EXPECT_FALSE(w.savePaper(Path("q.txt"), false));
  host_.jpegOk = false;
  EXPECT_FALSE(w.savePaper(Path("q.jpg"), true));
  EXPECT_TRUE(host_.informations.empty());
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"q.png"});
}

// With the canvas hidden the PNG keeps the transparency; with it shown the
// PNG is opaque.
TEST_F(DrawWindowSave, APngOfAHiddenCanvasKeepsItsAlpha) {
  for (const bool hidden : {true, false}) {
    TDrawWindow& w = Open(8, 6, hidden);
    ASSERT_EQ(w.paper()->isVisCanvasColor(), !hidden);
    ASSERT_TRUE(w.savePaper(Path(hidden ? "hidden.png" : "shown.png"), false));
    int32_t dpi = 0;
    const std::unique_ptr<TMTC> png = LoadImageFile(Path(hidden ? "hidden.png" : "shown.png"), &dpi);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->PixelGet(0, 0) >> 24, 0xFFu) << hidden;
    EXPECT_EQ(png->PixelGet(7, 5) >> 24, hidden ? 0u : 0xFFu) << hidden;
  }
}

// Save As: the dialog starts with the document's name in the preference
// folder; the chosen path becomes the window's and its folder is kept. A
// cancelled dialog changes nothing.
TEST_F(DrawWindowSave, SaveAsTakesTheChosenPathAndFolder) {
  TDrawWindow& w = Open();
  host_.Folders().FileIODir = 2;
  host_.Folders().savePath = dir_.string();
  (void)w.setModified(true);
  Dialog().paths = {"", Path("chosen.qri")};
  EXPECT_FALSE(w.doSaveAs());
  EXPECT_TRUE(w.filePath.empty());
  EXPECT_TRUE(w.doSaveAs());
  ASSERT_EQ(Dialog().requests.size(), 2u);
  EXPECT_EQ(Dialog().requests[0].kind, ofAllImagesW);
  EXPECT_EQ(Dialog().requests[0].fileName, "pic.qri");
  EXPECT_EQ(Dialog().requests[0].initialFolder, dir_.string());
  EXPECT_EQ(w.filePath, Path("chosen.qri"));
  EXPECT_EQ(w.paper()->Filename(), Path("chosen.qri"));
  EXPECT_FALSE(w.paper()->Modified());
  EXPECT_EQ(fs::path(host_.Folders().savePath), fs::path(dir_.string() + "/"));
  // Refused inside a stroke, without a dialog.
  w.Input().FStroking = true;
  EXPECT_FALSE(w.doSaveAs());
  EXPECT_EQ(Dialog().requests.size(), 2u);
}

// The close prompt's Yes saves through Save As and closes; a failed save
// keeps the window.
TEST_F(DrawWindowSave, TheClosePromptsYesSavesAndCloses) {
  class CSurface final : public IDrawWindowSurface {
   public:
    int32_t ConfirmYesNoCancel(std::string_view) override { return 6; }
  } surface;
  TDrawWindow& w = Open();
  w.SetSurface(surface);
  (void)w.setModified(true);
  Dialog().paths = {Path("missing/x.qri"), Path("closed.qri")};
  {
    WarningCollector warnings;
    EXPECT_FALSE(w.FormCloseQuery());
  }
  EXPECT_TRUE(w.FormCloseQuery());
  EXPECT_TRUE(fs::exists(Path("closed.qri")));
  EXPECT_FALSE(w.paper()->Modified());
}

// The quick bitmap: the dated name beside the document, counted up when
// taken; in the preference folder when the document's folder is gone; the
// document keeps its name.
TEST_F(DrawWindowSave, AutoBitmapNamesByDateBesideTheDocumentOrInThePreferenceFolder) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  (void)localtime_r(&now, &t);
  char dated[32];
  (void)std::snprintf(dated, sizeof dated, "%d-%.2d-%.2d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday);
  EXPECT_EQ(MakeDatedBitmapName("/f", 2024, 3, 7), "/f/2024-03-07.bmp");

  TDrawWindow& w = Open();
  fs::create_directories(dir_ / "doc");
  w.paper()->SetFilename((dir_ / "doc" / "pic.qri").string());
  ASSERT_TRUE(w.saveAutoBmp());
  ASSERT_TRUE(w.saveAutoBmp());
  EXPECT_TRUE(fs::exists(dir_ / "doc" / (std::string(dated) + ".bmp")));
  EXPECT_TRUE(fs::exists(dir_ / "doc" / (std::string(dated) + "(2).bmp")));

  w.paper()->SetFilename((dir_ / "gone" / "pic.qri").string());
  host_.Folders().loadPath = dir_.string();
  ASSERT_TRUE(w.saveAutoBmp());
  EXPECT_TRUE(fs::exists(dir_ / (std::string(dated) + ".bmp")));
  EXPECT_EQ(w.paper()->Filename(), (dir_ / "gone" / "pic.qri").string());
  EXPECT_TRUE(w.filePath.empty());
  w.paper()->SetLockedMode(true);
  EXPECT_FALSE(w.saveAutoBmp());
}

// A layer by itself: the dialog's name from the document and the layer; BMP
// and PNG keep the layer's alpha; other kinds and missing layers fail.
TEST_F(DrawWindowSave, SaveLayerNamesAndWritesTheLayerAlone) {
  TDrawWindow& w = Open(8, 6, true);
  TPaper& p = *w.paper();
  p.getLayerData(0)->SetCaption("bg");
  p.SetFilename("/somewhere/pic.qri");
  Dialog().paths = {"", ""};
  EXPECT_FALSE(w.saveLayer(0));
  p.SetFilename("");
  EXPECT_FALSE(w.saveLayer(0));
  ASSERT_EQ(Dialog().requests.size(), 2u);
  EXPECT_EQ(Dialog().requests[0].kind, ofLayerImagesW);
  EXPECT_EQ(Dialog().requests[0].fileName, "pic[0](bg).bmp");
  EXPECT_EQ(Dialog().requests[1].fileName, "名称未設定[0](bg).bmp");
  EXPECT_FALSE(w.saveLayer(5)) << "no such layer: no dialog";
  EXPECT_EQ(Dialog().requests.size(), 2u);

  WarningCollector warnings;
  EXPECT_TRUE(w.saveLayer(Path("l.png"), 0));
  EXPECT_TRUE(w.saveLayer(Path("l.bmp"), 0));
  EXPECT_EQ(host_.informations, (std::vector<std::string>{"レイヤーを保存しました",
                                                          "レイヤーを保存しました"}));
  int32_t dpi = 0;
  const std::unique_ptr<TMTC> png = LoadImageFile(Path("l.png"), &dpi);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->PixelGet(0, 0), 0xFFFF0000u);
  EXPECT_EQ(png->PixelGet(7, 0) >> 24, 0u);
  EXPECT_FALSE(w.saveLayer(Path("l.jpg"), 0));
  EXPECT_FALSE(w.saveLayer(Path("l.png"), 3));
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{".jpg は未対応の形式です"});
}

// A new document from an image: sides limited to 10000; the attributes and
// the clip box on the window's clipboard shape the document, and only when
// asked for.
TEST_F(DrawWindowSave, AttachedImagesAreLimitedAndShapedByTheClipboard) {
  {
    // A layer record and a clip box on the clipboard, neither asked for.
    SClipLayerAttr attr;
    attr.header[SClipLayerAttr::kModeAt] = uint8_t(LM_MUL);
    PutLE32(attr, 40, 6);  // paper size
    PutLE32(attr, 44, 5);
    attr.title = u"無視";
    TClipSet set;
    set.Put(kClipFormatLayerAttr, LayerAttrRecord(attr));
    ASSERT_TRUE(AddClipboardClipBox(set, sBox{2, 1, 4, 3}));
    ASSERT_TRUE(board_.Put(std::move(set)));
    NewWindow();
    TMTC wide(12000, 300);
    wide.fillAll(0xFF102030u);
    window_->attachFile(Path("wide.png"), wide, 96, false, false);
    TPaper& p = *window_->paper();
    EXPECT_EQ(p.PaperSize().x, 10000);
    EXPECT_EQ(p.PaperSize().y, 300);
    ASSERT_EQ(p.getLayerCount(), 1);
    EXPECT_EQ(p.getLayerData(0)->Image()->Width(), 10000);
    EXPECT_EQ(p.getLayerData(0)->Image()->Height(), 300);
    EXPECT_EQ(window_->filePath, Path("wide.png"));
    EXPECT_EQ(p.GetVRAM().getColor(9999, 299), 0xFF102030u);
    EXPECT_EQ(p.getLayerData(0)->Mode(), LM_STD);
    EXPECT_NE(p.getLayerData(0)->Caption(), "無視");
  }
  {
    // A clip box of 4 x 3 at (2, 1) of an image of 10 x 8: the paper shows
    // the image from (2, 1) on.
    TClipSet set;
    ASSERT_TRUE(AddClipboardClipBox(set, sBox{2, 1, 4, 3}));
    ASSERT_TRUE(board_.Put(std::move(set)));
    NewWindow();
    TMTC image(10, 8);
    PaintGradient(image);
    window_->attachFile("", image, 72, true, true);
    TPaper& p = *window_->paper();
    EXPECT_EQ(p.PaperSize().x, 4);
    EXPECT_EQ(p.PaperSize().y, 3);
    EXPECT_TRUE(window_->filePath.empty());
    EXPECT_FALSE(p.Filename().empty());
    const CLayerData& layer = *p.getLayerData(0);
    EXPECT_TRUE(layer.Visible());
    EXPECT_EQ(layer.viewPos.x, 2);
    EXPECT_EQ(layer.viewPos.y, 1);
    EXPECT_EQ(p.GetVRAM().getColor(0, 0), image.PixelGet(2, 1));
    EXPECT_EQ(p.GetVRAM().getColor(3, 2), image.PixelGet(5, 3));
  }
}

// A copied layer's record on the clipboard: the paper is the record's size,
// the paper's origin the record's position in the image; title and blend
// mode are the layer's, and the record goes with the image into the record.
TEST_F(DrawWindowSave, AnAttachedImageTakesTheClipboardsLayerRecord) {
  SClipLayerAttr attr;
  attr.header[54] = 1;  // version
  attr.header[SClipLayerAttr::kModeAt] = uint8_t(LM_MUL);
  attr.header[SClipLayerAttr::kTransAt] = 255;
  attr.header[SClipLayerAttr::kFlagsAt] = uint8_t(SClipLayerAttr::kFlagVisible);
  PutLE32(attr, SClipLayerAttr::kImgSizeAt, 10);
  PutLE32(attr, SClipLayerAttr::kImgSizeAt + 4, 8);
  PutLE32(attr, SClipLayerAttr::kViewPosAt, 3);
  PutLE32(attr, SClipLayerAttr::kViewPosAt + 4, 2);
  PutLE32(attr, 40, 6);  // paper size
  PutLE32(attr, 44, 5);
  PutLE32(attr, SClipLayerAttr::kBgColAt, 0x00FFFFFF);
  attr.title = u"切り抜き";
  TClipSet set;
  set.Put(kClipFormatLayerAttr, LayerAttrRecord(attr));
  ASSERT_TRUE(board_.Put(std::move(set)));
  NewWindow();
  TMTC image(10, 8);
  PaintGradient(image);
  window_->attachFile(Path("pasted.png"), image, 72, true, false);
  TPaper& p = *window_->paper();
  EXPECT_EQ(p.PaperSize().x, 6);
  EXPECT_EQ(p.PaperSize().y, 5);
  ASSERT_EQ(p.getLayerCount(), 1);
  const CLayerData& layer = *p.getLayerData(0);
  EXPECT_EQ(layer.Image()->Width(), 10);
  EXPECT_EQ(layer.viewPos.x, 3);
  EXPECT_EQ(layer.viewPos.y, 2);
  EXPECT_EQ(layer.Mode(), LM_MUL);
  EXPECT_EQ(layer.Caption(), "切り抜き");
  EXPECT_TRUE(layer.Visible());
  // Multiplied onto the white canvas: the image's own pixel.
  EXPECT_EQ(p.GetVRAM().getColor(0, 0), image.PixelGet(3, 2));
  EXPECT_EQ(p.GetVRAM().getColor(5, 4), image.PixelGet(8, 6));

  // The image's record carries the layer record and the title.
  const CEventMngr* recorder = p.__getEventMngr();
  ASSERT_NE(recorder, nullptr);
  const std::vector<testsupport::SPacketDump> packets =
      testsupport::Packets(*recorder, 0, recorder->getCurLength());
  const auto imagePacket = std::find_if(packets.begin(), packets.end(),
                                        [](const auto& d) { return d.kind == "12,5"; });
  ASSERT_NE(imagePacket, packets.end());
  const std::vector<uint8_t> bytes = testsupport::Bytes(imagePacket->hex);
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), attr.header.begin(), attr.header.end()),
            bytes.end());
  const std::u16string& t = attr.title;
  std::vector<uint8_t> title;
  for (const char16_t c : t) {
    title.push_back(uint8_t(c));
    title.push_back(uint8_t(c >> 8));
  }
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), title.begin(), title.end()), bytes.end());
}

}  // namespace drawWindowSave_test
