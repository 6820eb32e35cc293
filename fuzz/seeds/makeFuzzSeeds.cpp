// Writes the seed corpus of the fuzz targets: files the program itself
// writes, so that a run starts from inputs that go deep into each reader
// instead of finding every field by chance. A recorded painting session
// gives the event stream, the record files (plain, packed, with thumbnail,
// protected) and a document with painted layers, a layer set, a text layer,
// a mask and a ruler, saved as .qri in several save-flag forms and as PSD; a
// session of text layers gives text packets, text chunks and clipboard
// records; a small picture with graded alpha is written as BMP, PNG and
// JPEG; a version 1.1 record is saved plain and protected; shortcut files hold
// the default bindings, every command of the table, a version-1.0 list and a
// few bindings; the built-in swatch palette is saved in every palette kind,
// beside an ".aco" with an entry of each colour space. Each file goes into the folder of every target that reads it,
// in that target's input form (some take an option byte in front).
//
//   makeFuzzSeeds <corpus folder>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/forms/shortCutFile.h"
#include "main/docfiles/docHeader.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docfiles/psdFile.h"
#include "main/docfiles/qriFile.h"
#include "main/docfiles/textChunks.h"
#include "main/docwindow/clipBlocks.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPacket11.h"
#include "main/imaging/imkImage.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/toolwindow/palFile.h"
#include "main/toolwindow/swatch.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/shell/shortCutManager.h"
#include "main/text/textData.h"
#include "tests/events/ev11TestStream.h"
#include "tests/filters/filterSession.h"
#include "tests/support/recordedSession.h"
#include "tests/support/textSession.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

class CQuietSink final : public IWarningSink {
 public:
  void showWarning(std::string_view) override {}
};

fs::path gRoot;
int gWritten = 0;
int gFailed = 0;

bool Fail(const char* what) {
  std::fprintf(stderr, "makeFuzzSeeds: %s failed\n", what);
  ++gFailed;
  return false;
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seed name in the target's folder; prefix is the option byte(s) the
// target reads before the file.
void Put(const char* target, const std::string& name, const Bytes& bytes,
         const Bytes& prefix = {}) {
  const fs::path dir = gRoot / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    Fail(name.c_str());
    return;
  }
  ++gWritten;
}

fs::path Scratch(const std::string& name) { return gRoot / ".scratch" / name; }

std::unique_ptr<TEditTextData> Character(char16_t c, const std::u16string& face, size_t points) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  TFont font;
  font.Name = face;
  font.Charset = 128;
  font.Size = 12;
  e->FFontData = std::make_unique<TFontData>(font);
  e->FFontData->FTextInfo.tmAscent = 10;
  e->FFontData->FTextInfo.tmDescent = 2;
  e->FStyleData.color.all = 0xFF102030u;
  for (size_t i = 0; i < points; ++i)
    e->outLine.push_back(SApproximateCurve{{float(i), 1.0f}, {float(i) + 0.5f, 3.0f}});
  return e;
}

// Adds to the session's document what its record does not make: a text
// layer, a painted mask and a ruler.
bool Furnish(TPaper& p) {
  const int32_t n = p.getLayerCount();
  const sSize size = p.PaperSize();
  if (p.CreateLayer(n, size.x, size.y, LM_STD, ltText, 255, true) != n) return Fail("text layer");
  CLayerData& text = *p.getLayerData(n);
  auto list = std::make_unique<TFontList>();
  list->Add(Character(u'字', u"ＭＳ 明朝", 4));
  list->Add(Character(u'a', u"Arial", 2));
  list->Add(Character(13, u"Arial", 0));
  text.setTextList(std::move(list));
  text.setTextDstPos(TPoint{6, 5});
  text.setTextBox(sBox{4, 4, 40, 20});
  sBox box{6, 6, 20, 10};
  if (!text.Image()->fillImage(box, 0xFF000000u)) return Fail("text pixels");
  text.updateMipmapCaches();

  CMaskMngr& masks = *p.__getMaskMngr();
  auto mask = std::make_unique<CMaskData>(masks.getMaskCount(), size.x, size.y);
  for (int32_t y = 10; y < 30; ++y)
    for (int32_t x = 0; x < size.x; ++x) mask->Image()->setPixel(x, y, uint32_t(x * 3 & 0xFF));
  mask->SetCaption("選択");
  if (masks.insertAt(masks.getMaskCount(), std::move(mask)) < 0) return Fail("mask");
  masks.renumberIndex();
  if (p.__getRulerMngr() == nullptr || p.__getRulerMngr()->createParallelRuler(false) == nullptr)
    return Fail("ruler");
  return true;
}

void Documents(TPaper& p, const std::string& stem) {
  const uint32_t all = kDocHasLayers | kDocHasMasks | kDocHasThumbnail | kDocHasRulers |
                       kDocHasEvents | kDocLayerFieldsValid | kDocMaskFieldsValid;
  const struct {
    const char* name;
    uint32_t flags;
  } forms[] = {
      {"all", all},
      {"layers", kDocHasLayers},
      {"noEvents", all & ~kDocHasEvents},
      {"noThumbnail", all & ~kDocHasThumbnail},
  };
  for (const auto& f : forms) {
    const fs::path path = Scratch(stem + "_" + f.name + ".qri");
    if (!SaveDocFile(path.string(), p, f.flags)) {
      Fail(path.c_str());
      continue;
    }
    const Bytes b = ReadAll(path);
    const std::string name = stem + "_" + f.name;
    Put("qriDoc_fuzz", name + ".qri", b);
    Put("chunkReader_fuzz", name + ".qri", b);
    if (b.size() > size_t(kDocHeaderSize))
      Put("qriFile_fuzz", name + ".chunks", Bytes(b.begin() + kDocHeaderSize, b.end()));
  }

  const fs::path psd = Scratch(stem + ".psd");
  if (SavePsdFile(psd.string(), p, 0, true) != 0) {
    Fail("SavePsdFile");
  } else {
    const Bytes b = ReadAll(psd);
    Put("psdImport_fuzz", stem + ".psd", b);
    Put("psdReader_fuzz", stem + "_limit.psd", b, {1});
    Put("psdReader_fuzz", stem + "_format.psd", b, {0});
    Put("imageFile_fuzz", stem + ".psd", b, {3});
  }

  for (int32_t i = 0; i < p.getLayerCount(); ++i) {
    const CLayerData& layer = *p.getLayerData(i);
    if (!layer.isTextLayer()) continue;
    TMemoryStream s;
    if (WriteTextChunk(s, layer) != frSuccess) {
      Fail("WriteTextChunk");
      continue;
    }
    Bytes b(size_t(s.GetSize()));
    if (!s.SetPosition(0) || !s.ReadBuffer(b.data(), int64_t(b.size()))) {
      Fail("text chunk bytes");
      continue;
    }
    Put("textChunk_fuzz", stem + "_layer" + std::to_string(i) + ".text", b);
  }
}

// The clipboard's record of every text layer.
void ClipTexts(TPaper& p, const std::string& stem) {
  for (int32_t i = 0; i < p.getLayerCount(); ++i) {
    const CLayerData& layer = *p.getLayerData(i);
    if (!layer.isTextLayer()) continue;
    TMemoryStream s;
    if (WriteClipTextData(s, layer, nullptr) != frSuccess) {
      Fail("WriteClipTextData");
      continue;
    }
    Bytes b(size_t(s.GetSize()));
    if (!s.SetPosition(0) || !s.ReadBuffer(b.data(), int64_t(b.size()))) {
      Fail("clipboard text bytes");
      continue;
    }
    Put("clipText_fuzz", stem + "_layer" + std::to_string(i) + ".clip", b);
  }
}

// The clipboard's bitmap blocks of a small picture with every alpha, and the
// layer attribute records of the session's layers.
void ClipBlocks(TPaper& p) {
  TMTC picture(5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x)
      picture.pixelAt(x, y)->all = (Cardinal(x * 60) << 24) | Cardinal(0x102030 * (y + 1));
  const sBox all{0, 0, 5, 3};
  const struct {
    const char* name;
    std::optional<TClipBytes> block;
  } blocks[] = {{"dib24", MakeDib24(picture, all)},
                {"dib32", MakeDib32(picture, all)},
                {"dibv5", MakeDibV5(picture, all)},
                {"column", MakeDib24(picture, sBox{1, 0, 1, 3})}};
  for (const auto& b : blocks) {
    if (!b.block) {
      Fail(b.name);
      continue;
    }
    Put("clipBlocks_fuzz", std::string(b.name) + ".dib", *b.block);
  }
  for (int32_t i = 0; i < p.getLayerCount(); ++i) {
    const std::optional<TClipBytes> record = MakeLayerAttrRecord(*p.getLayerData(i), i);
    if (!record) {
      Fail("MakeLayerAttrRecord");
      continue;
    }
    Put("clipBlocks_fuzz", "layer" + std::to_string(i) + ".attr", *record);
  }
}

void Records(TPaper& p, const std::string& stem) {
  // The session ends with its end packet; the record writer saves a
  // recorder that is recording, as after a loaded record's playback.
  CEventMngr& m = *p.__getEventMngr();
  if (!m.isRecording() && !m.startRecordingContinue(true)) {
    Fail("startRecordingContinue");
    return;
  }
  const struct {
    const char* name;
    bool thumbnail, packed;
  } forms[] = {{"packed", false, true}, {"plain", false, false}, {"thumbPacked", true, true}};
  for (const auto& f : forms) {
    const fs::path path = Scratch(stem + "_" + f.name + ".qv5");
    if (!SaveEventFile(path.string(), p, f.thumbnail, f.packed, -1, -1)) {
      Fail(path.c_str());
      continue;
    }
    const Bytes b = ReadAll(path);
    const std::string name = stem + "_" + f.name + ".qv5";
    Put("eventFile_fuzz", name, b);
    Put("eventLoad_fuzz", name, b);
  }
}

// Streams the recorder holds, in the input forms of the players.
void Streams(CEventMngr& m, const std::string& stem) {
  Bytes b(m.getCurLength());
  if (b.empty() || m.readData(0, b.data(), uint32_t(b.size())) != b.size()) {
    Fail("recorder stream");
    return;
  }
  // Window and step mode, strokes finished at once, the render mode.
  for (const uint8_t options : {0x00, 0x01, 0x04, 0x18})
    Put("eventPlay_fuzz", stem + "_opt" + std::to_string(options) + ".ev", b, {options});
  for (const uint8_t segment : {0x00, 0x05})
    Put("packetReader_fuzz", stem + "_seg" + std::to_string(segment) + ".ev", b, {segment});
}

// A small picture whose alpha runs from clear to opaque, as BMP, PNG and
// JPEG through the imaging layer's writers and the image's own BMP writer.
void Pictures() {
  TMTC image(24, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x)
      image.pixelAt(x, y)->all = uint32_t(x * 10) << 24 | uint32_t(y * 15) << 16 |
                                 uint32_t(x * 7) << 8 | uint32_t(200 - x * 5);
  BITMAPINFOHEADER info{};
  sBox box{0, 0, 24, 16};
  uint8_t* bits = nullptr;
  if (!image.makeBMP32(96, box, info, bits)) {
    Fail("makeBMP32");
    return;
  }
  const struct {
    const char* ext;
    uint8_t kind;  // the decoder byte of imageDecode_fuzz and imageFile_fuzz
  } kinds[] = {{"bmp", 0}, {"jpg", 1}, {"png", 2}};
  for (const auto& k : kinds) {
    const fs::path path = Scratch(std::string("alpha.") + k.ext);
    ImkDllErr r = IMKDLLERR_NOTHING;
    switch (k.kind) {
      case 0: r = bmpSaveImage(path.string(), info, bits); break;
      case 1: r = jpegSaveImage(path.string(), info, bits, SJpegSaveParam{0, 0, 0, 85, 0}); break;
      default: r = pngSaveImage(path.string(), info, bits, -1); break;
    }
    if (r != IMKDLLERR_NOTHING) {
      Fail(path.c_str());
      continue;
    }
    const Bytes b = ReadAll(path);
    Put("imageDecode_fuzz", std::string("alpha.") + k.ext, b, {k.kind});
    Put("imageFile_fuzz", std::string("alpha.") + k.ext, b, {k.kind});
  }
  FreeMem(bits);
  const fs::path plain = Scratch("plain24.bmp");
  if (!image.saveBitmap(plain, 72)) {
    Fail("saveBitmap");
  } else {
    const Bytes b = ReadAll(plain);
    Put("imageDecode_fuzz", "plain24.bmp", b, {0});
    Put("imageFile_fuzz", "plain24.bmp", b, {0});
  }
}

// A version 1.1 record: creation, layers, fills, strokes and the end, as
// the player of such records saves it, plain and protected.
void Version11Records() {
  testsupport::SEv11Stream s;
  s.create(80, 60);
  s.code(kEv11LayerAdd).u8(1);
  for (int32_t i = 0; i < 24; ++i) {
    s.stroke(uint16_t(i % 2 == 0 ? kEv11StrokePen : kEv11StrokeWC),
             {{int16_t(4 + i), int16_t(5 + i), 900}, {int16_t(40 + i), int16_t(30), 600},
              {int16_t(70 - i), int16_t(50 - i), 300}});
    s.code(kEv11LayerRectFill).u8(0).i16(int16_t(i * 3)).i16(int16_t(i * 2)).i16(6).i16(5);
    s.u8(uint8_t(i * 40)).u8(uint8_t(255 - i * 3)).u8(uint8_t(i * 11));
  }
  s.end();
  TMyMemory memory(256);
  if (!memory.WriteFromBuffer(s.bytes.data(), int32_t(s.bytes.size()))) return (void)Fail("v1.1");
  memory.First();
  TEventPacket events;
  TEventChecker checker;
  bool protect = false;
  if (!events.LoadFromMemory(memory, checker, protect)) return (void)Fail("v1.1 stream");
  for (const bool lock : {false, true}) {
    const fs::path path = Scratch(lock ? "locked.tbv" : "plain.tbv");
    if (!events.SaveToFile(path.string(), lock)) {
      Fail(path.c_str());
      continue;
    }
    const Bytes b = ReadAll(path);
    const std::string name = lock ? "locked.tbv" : "plain.tbv";
    Put("tbvFile_fuzz", name, b);
    Put("eventPacket11_fuzz", name, b);
  }
}

}  // namespace

// Shortcut files as the writer writes them: the defaults, the display list
// of every command, and the same list as a version-1.0 file (no "Info");
// small ones, quick to mutate: four bindings, and their version with a comma.
void ShortCutFiles() {
  CShortCutMngr defaults;
  defaults.initShortCutAll();
  CShortCutMngr all;
  defaults.makeViewList(all);
  CShortCutMngr small;
  for (int32_t i : {0, 21, 70, 138}) {
    const CShortCutObj& o = *defaults.getObj(i);
    (void)small.setData(small.getCount(), smOther, sbOther, o.FCommand, o.FKey, o.FShift, o.FCtrl,
                        o.FAlt, false);
  }
  std::string text;
  if (ShortCutFileText(small, text) != kShortCutFileOk) {
    Fail("the small shortcut file");
    return;
  }
  Put("shortCutFile_fuzz", "small.qsk", Bytes(text.begin(), text.end()));
  const size_t point = text.find("1.01");
  if (point != std::string::npos) text[point + 1] = ',';
  Put("shortCutFile_fuzz", "comma.qsk", Bytes(text.begin(), text.end()));
  if (ShortCutFileText(defaults, text) != kShortCutFileOk) {
    Fail("the default shortcut file");
    return;
  }
  Put("shortCutFile_fuzz", "defaults.qsk", Bytes(text.begin(), text.end()));
  if (ShortCutFileText(all, text) != kShortCutFileOk) {
    Fail("the shortcut file of every command");
    return;
  }
  Put("shortCutFile_fuzz", "all.qsk", Bytes(text.begin(), text.end()));
  const std::string info = "  <Info ShortCutVersion=\"1.01\"/>\n";
  const size_t at = text.find(info);
  if (at == std::string::npos) {
    Fail("the version-1.0 shortcut file");
    return;
  }
  text.erase(at, info.size());
  Put("shortCutFile_fuzz", "version100.qsk", Bytes(text.begin(), text.end()));
}

// The swatch palettes: the built-in colours in every kind, and an ".aco" with
// an entry of each colour space.
void PaletteSeeds() {
  TSwatchMngr m;
  if (!m.MakeDefault()) {
    Fail("the built-in palette");
    return;
  }
  m.SetItemSize({16, 16});
  m.SetRepeatSize({16, 16});
  const struct {
    const char* ext;
    const char* target;
    uint8_t option;
  } kinds[] = {{".qpt", "paletteQpt_fuzz", 0}, {".pcs", "paletteText_fuzz", 0},
               {".txt", "paletteText_fuzz", 1}, {".aco", "paletteAco_fuzz", 0}};
  for (const auto& k : kinds) {
    const fs::path path = Scratch(std::string("default") + k.ext);
    if (SaveSwatchFile(path.string(), m) != 0) {
      Fail(path.c_str());
      continue;
    }
    const Bytes bytes = ReadAll(path);
    const std::string name = std::string("default") + k.ext;
    if (std::string(k.target) == "paletteText_fuzz")
      Put(k.target, name, bytes, Bytes{k.option});
    else
      Put(k.target, name, bytes);
    Put("swatchFile_fuzz", name, bytes, Bytes{uint8_t(PaletteKindOfFile(name) - 1)});
  }
  Bytes aco{0, 1, 0, 5};
  const uint16_t entries[5][5] = {{0, 65535, 32768, 0, 0},
                                  {1, 21846, 40000, 50000, 0},
                                  {2, 1000, 20000, 65535, 30000},
                                  {7, 100, 200, 300, 0},
                                  {8, 5000, 0, 0, 0}};
  for (const auto& e : entries)
    for (uint16_t v : e) {
      aco.push_back(uint8_t(v >> 8));
      aco.push_back(uint8_t(v));
    }
  Put("paletteAco_fuzz", "spaces.aco", aco);
  Put("swatchFile_fuzz", "spaces.aco", aco, Bytes{3});
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeFuzzSeeds <corpus folder>\n");
    return 2;
  }
  static CQuietSink quiet;
  SetWarningSink(&quiet);
  gRoot = argv[1];
  fs::create_directories(gRoot / ".scratch");

  testsupport::CRecordedSession session;
  if (!session.Record(96, 64)) {
    Fail("the recorded session");
  } else {
    TPaper& p = session.paper();
    CEventMngr& m = session.recorder();
    Streams(m, "session");
    Records(p, "session");
    if (Furnish(p)) Documents(p, "session");
    bool query = false;
    if (!m.setEventProtect(true, query)) {
      Fail("setEventProtect");
    } else {
      Streams(m, "protected");
      Records(p, "protected");
    }
  }
  // Every filter the players replay, on a small document.
  filtertest::CFilterSession filters;
  if (!filters.Record(true, 96, 64))
    Fail("the filter session");
  else
    Streams(filters.recorder(), "filters");
  // Text layers drawn, edited, selected and pasted: the text state and
  // character packets, the documents' text chunks and the clipboard record.
  testsupport::CTextSession text;
  if (!text.Record(true)) {
    Fail("the text session");
  } else {
    Streams(text.recorder(), "text");
    Documents(text.paper(), "text");
    ClipTexts(text.paper(), "text");
    ClipBlocks(text.paper());
  }
  Pictures();
  Version11Records();
  ShortCutFiles();
  PaletteSeeds();

  fs::remove_all(gRoot / ".scratch");
  std::printf("makeFuzzSeeds: %d seeds written to %s, %d failed\n", gWritten, gRoot.c_str(),
              gFailed);
  return gFailed == 0 ? 0 : 1;
}
