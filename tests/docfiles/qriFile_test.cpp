#include "bench/support/paperBuilder.h"
#include "main/docfiles/qriFile.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/docHeader.h"
#include "main/docfiles/layerChunk.h"
#include "main/docfiles/maskChunks.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/layerMode.h"
#include "main/raster/vch.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerChunks.h"
#include "main/rulers/rulerData.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"
#include "paper/paperEventTestPaper.h"
#include "support/fileTestDir.h"

namespace qri_file_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadFile;
using testsupport::SEventPaper;
using testsupport::WriteFile;

// A document with its managers, not yet created: what the open command hands
// to the loader.
struct SFreshPaper {
  SFreshPaper() {
    EXPECT_TRUE(papersupport::InstallManagers(paper));
  }
  TPaper paper;
};

constexpr uint32_t kLayersMasks = kDocHasLayers | kDocHasMasks;

// Two layers (one painted, one offset and hidden with a title and a mode of
// version 1) and a painted mask beside the list's empty one.
void BuildDocument(SEventPaper& doc) {
  doc.Paint(0, sBox{10, 20, 70, 40}, 0xFF3366CCu);
  const int32_t second = doc.paper.CreateLayer(1, 120, 90, LM_SCR, 200, false);
  ASSERT_EQ(second, 1);
  CLayerData& layer = doc.Layer(1);
  layer.SetCaption("影 2");
  layer.viewPos = TPoint{30, -5};
  layer.SetLockTransparent(true);
  layer.setGroupLevel(2);
  layer.SetSheetColor(lscCustomRGB, 0x00123456u);
  for (int32_t i = 0; i < 17; ++i) layer.Image()->setPixel(i * 7, 40, 0x80FF0000u | uint32_t(i));
  auto mask = std::make_unique<CMaskData>(1, 300, 200);
  for (int32_t y = 50; y < 60; ++y)
    for (int32_t x = 0; x < 300; ++x) mask->Image()->setPixel(x, y, uint32_t(x & 0xFF));
  mask->SetCaption("選択");
  CMaskMngr& masks = *doc.paper.__getMaskMngr();
  ASSERT_GE(masks.insertAt(masks.getMaskCount(), std::move(mask)), 0);
  masks.renumberIndex();
}

class QriFile : public testsupport::CFileTestDir {};

TEST_F(QriFile, LayersAndMasksRoundTripByteIdentically) {
  SEventPaper doc(300, 200);
  BuildDocument(doc);
  const std::string path = Path("picture.qri");
  WarningCollector warnings;
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks | kDocHasThumbnail));
  const Bytes file = ReadFile(path);
  EXPECT_EQ(FileCount(), 1u);

  SFreshPaper back;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
  ASSERT_EQ(back.paper.getLayerCount(), 2);
  const CLayerData& l1 = *back.paper.getLayerData(1);
  EXPECT_EQ(l1.Caption(), "影 2");
  EXPECT_EQ(l1.Mode(), LM_SCR);
  EXPECT_EQ(l1.Opacity(), 200);
  EXPECT_FALSE(l1.Visible());
  EXPECT_TRUE(l1.MaskProtected());
  EXPECT_EQ(l1.viewPos.x, 30);
  EXPECT_EQ(l1.getGroupLevel(), 2);
  EXPECT_EQ(l1.CustomSheetColor(), 0x00123456u);
  for (int32_t l = 0; l < 2; ++l) {
    const CBlockVMTC& a = *doc.paper.getLayerData(l)->Image();
    const CBlockVMTC& b = *back.paper.getLayerData(l)->Image();
    ASSERT_EQ(a.Width(), b.Width());
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) ASSERT_EQ(a.getColor(x, y), b.getColor(x, y));
  }
  ASSERT_EQ(back.paper.__getMaskMngr()->getMaskCount(), 2);
  EXPECT_EQ(back.paper.__getMaskMngr()->getMask(1)->Caption(), "選択");

  const std::string again = Path("again.qri");
  ASSERT_TRUE(SaveDocFile(again, back.paper, kLayersMasks));
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks));
  EXPECT_EQ(ReadFile(again), ReadFile(path));
}

TEST_F(QriFile, HeaderVersionsSizesAndTheHeaderOnlyFile) {
  struct Case {
    const char* what;
    uint32_t version;
    int32_t width;
    TFileResult code;
  };
  const Case cases[] = {{"version 3", 3, 100, frVersion},
                        {"width 10001", 2, 10001, frImageTooLarge},
                        {"width 10000", 2, 10000, frSuccess}};
  for (const Case& c : cases) {
    SDocHeader h;
    h.version = c.version;
    h.width = c.width;
    h.height = 8;
    uint8_t bytes[kDocHeaderSize];
    EncodeDocHeader(h, bytes);
    const std::string path = Path("header.qri");
    WriteFile(path, Bytes(bytes, bytes + kDocHeaderSize));
    SFreshPaper paper;
    WarningCollector warnings;
    EXPECT_EQ(LoadDocFile(path, paper.paper), c.code) << c.what;
    if (c.code != frSuccess) {
      EXPECT_EQ(paper.paper.getLayerCount(), 0) << c.what << ": the document is untouched";
      continue;
    }
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(paper.paper.PaperSize().x, 10000);
    ASSERT_EQ(paper.paper.getLayerCount(), 1);
    const CLayerData& layer = *paper.paper.getLayerData(0);
    EXPECT_EQ(layer.Mode(), LM_STD);
    EXPECT_TRUE(layer.Visible());
    EXPECT_EQ(layer.Opacity(), 255);
    EXPECT_EQ(paper.paper.__getMaskMngr()->getMaskCount(), 1);
  }
  SFreshPaper paper;
  EXPECT_EQ(LoadDocFile(Path("missing.qri"), paper.paper), frFileNotExist);
}

TEST_F(QriFile, DamagedChunksAreReportedAndTheDocumentKeepsWhatWasRead) {
  SEventPaper doc(100, 80);
  doc.Paint(0, sBox{0, 0, 40, 40}, 0xFF00FF00u);
  const std::string path = Path("picture.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kDocHasLayers));
  const Bytes good = ReadFile(path);
  const size_t lyr = kDocHeaderSize;
  ASSERT_EQ(le::Load32(&good[lyr]), kTagQLYR);

  const auto unknown = [](const char* tag) {
    Bytes b(12, 0);
    std::copy(tag, tag + 4, b.begin());
    le::Store32(&b[4], 4);
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    std::string warning;  // one of the messages shown
    int32_t layers;
  };
  std::vector<Case> cases;
  {
    Bytes b = good;
    le::Store32(&b[lyr + 4], 71);
    cases.push_back({"layer size below its head", b, "レイヤーの読み込みに失敗しました (err=17)", 1});
  }
  {
    Bytes b = good;
    le::Store16(&b[lyr + 62], 2);
    cases.push_back({"layer version 2", b, "レイヤーの読み込みに失敗しました (err=12)", 1});
    cases.push_back({"layer version 2: its tiles are skipped one by one", b,
                     "読み込み中にエラーが検出されました (err=2)", 1});
  }
  {
    Bytes b = good;
    le::Store32(&b[lyr + 32], 1 << 20);
    cases.push_back({"huge layer", b, "レイヤーの読み込みに失敗しました (err=13)", 1});
  }
  {
    Bytes b = good;
    le::Store32(&b[lyr + 48], 0x4C0000);
    cases.push_back({"huge visible size", b, "レイヤーの読み込みに失敗しました (err=13)", 1});
  }
  {
    Bytes b = good;
    le::Store32(&b[lyr + 40], 0x80000000u);
    cases.push_back({"offset far off", b, "レイヤーの読み込みに失敗しました (err=13)", 1});
  }
  {
    Bytes b = good;
    le::Store32(&b[lyr + 4], 1 << 30);
    cases.push_back({"layer size past the end", b, "読み込み中にエラーが検出されました (err=11)", 1});
  }
  {
    Bytes b = good;
    for (const char* t : {"ABCD", "WXYZ"}) {
      const Bytes u = unknown(t);
      b.insert(b.end(), u.begin(), u.end());
    }
    cases.push_back({"two unknown chunks", b, "読み込み中にエラーが検出されました (err=16)", 1});
  }
  for (size_t cut = lyr + 8; cut < good.size(); cut += (good.size() - lyr) / 5) {
    cases.push_back({"cut", Bytes(good.begin(), good.begin() + ptrdiff_t(cut)), "", 1});
  }
  for (const Case& c : cases) {
    WriteFile(path, c.file);
    SFreshPaper paper;
    WarningCollector warnings;
    EXPECT_EQ(LoadDocFile(path, paper.paper), frSuccess) << c.what;
    EXPECT_EQ(paper.paper.getLayerCount(), c.layers) << c.what;
    EXPECT_EQ(paper.paper.__getMaskMngr()->getMaskCount(), 1) << c.what;
    ASSERT_GT(warnings.count(), 0) << c.what;
    if (!c.warning.empty()) {
      EXPECT_NE(std::find(warnings.messages().begin(), warnings.messages().end(), c.warning),
                warnings.messages().end())
          << c.what;
    }
  }
  // The unknown chunks' own message.
  WriteFile(path, cases[7].file);
  SFreshPaper paper;
  WarningCollector warnings;
  ASSERT_EQ(LoadDocFile(path, paper.paper), frSuccess);
  ASSERT_GE(warnings.count(), 2);
  EXPECT_EQ(warnings.messages()[warnings.messages().size() - 2],
            "2個の未知のデータブロックを無視しました  (id = WXYZ)");
}

struct SChunkAt {
  std::string tag;
  size_t at;
};

// The chunks of a saved document after its header, by their heads. A text
// chunk's own size leaves out its characters, which its text length holds; a
// ruler's leaves out its type record, whose length its head holds.
std::vector<SChunkAt> ChunkList(const Bytes& file) {
  std::vector<SChunkAt> out;
  size_t at = kDocHeaderSize;
  while (at + kChunkHeadSize <= file.size()) {
    const std::string tag(file.begin() + ptrdiff_t(at), file.begin() + ptrdiff_t(at + 4));
    out.push_back({tag, at});
    if (tag == "QLTC") {
      at += 48 + le::Load32(&file[at + 44]);
    } else {
      at += size_t(kChunkHeadSize) + le::Load32(&file[at + 4]) +
            (tag == "QRLR" ? le::Load16(&file[at + 24]) : 0);
    }
  }
  EXPECT_EQ(at, file.size());
  return out;
}

// A document of every kind of chunk, cut at each chunk's start and one byte
// into its body. A cut between two whole groups (a layer with its runs and
// text, a mask with its runs, a ruler chunk, the event block) loads those
// groups without a complaint; a cut inside a group is reported. Either way
// the document keeps the groups before the cut, and can be saved and opened
// again.
TEST_F(QriFile, ACutAtEveryChunkBoundaryKeepsTheGroupsBeforeIt) {
  SEventPaper doc(300, 200);
  BuildDocument(doc);
  ASSERT_EQ(doc.paper.CreateLayer(2, 300, 200, LM_STD, ltText, 255, true), 2);
  auto text = std::make_unique<TFontList>();
  for (const char16_t c : {u'字', u'a'}) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    TFont font;
    font.Name = u"Arial";
    font.Size = 12;
    e->FFontData = std::make_unique<TFontData>(font);
    e->outLine.assign(3, SApproximateCurve{{1, 2}, {3, 4}});
    text->Add(std::move(e));
  }
  doc.Layer(2).setTextList(std::move(text));
  doc.Paint(2, sBox{100, 100, 20, 20}, 0xFF000000u);
  ASSERT_NE(doc.paper.__getRulerMngr()->createParallelRuler(false), nullptr);
  const std::string path = Path("picture.qri");
  const uint32_t all = kLayersMasks | kDocHasThumbnail | kDocHasRulers | kDocHasEvents;
  ASSERT_TRUE(SaveDocFile(path, doc.paper, all));
  const Bytes good = ReadFile(path);
  const std::vector<SChunkAt> chunks = ChunkList(good);
  for (const char* tag :
       {"QTNL", "QLYR", "QBIM", "QLTC", "QMSK", "QBMK", "QRLR", "QRLI", "QEVP", "QBEV"}) {
    ASSERT_NE(
        std::find_if(chunks.begin(), chunks.end(), [&](const SChunkAt& c) { return c.tag == tag; }),
        chunks.end())
        << tag;
  }
  const auto startsGroup = [](const std::string& tag) {
    return tag != "QBIM" && tag != "QBMK" && tag != "QLTC" && tag != "QBEV";
  };

  std::vector<size_t> cuts;
  for (const SChunkAt& c : chunks) {
    cuts.push_back(c.at);
    cuts.push_back(c.at + kChunkHeadSize + 1);
  }
  for (const size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // A layer whose own chunk was read stays with what was read of its tiles
    // and text; a mask stays only when whole.
    int32_t layers = 0, masks = 0;
    bool clean = true;
    bool eventsCut = false;
    std::string last;
    for (size_t i = 0; i < chunks.size() && chunks[i].at < cut; ++i) {
      size_t end = good.size();
      for (size_t j = i + 1; j < chunks.size(); ++j) {
        if (startsGroup(chunks[j].tag)) {
          end = chunks[j].at;
          break;
        }
      }
      if (!startsGroup(chunks[i].tag)) continue;
      last = chunks[i].tag;
      if (end > cut) clean = false;
      if (chunks[i].tag == "QEVP") eventsCut = end > cut;
      if (chunks[i].tag == "QLYR" &&
          chunks[i].at + kChunkHeadSize + le::Load32(&good[chunks[i].at + 4]) <= cut)
        ++layers;
      if (chunks[i].tag == "QMSK" && end <= cut) ++masks;
    }
    WriteFile(path, Bytes(good.begin(), good.begin() + ptrdiff_t(cut)));
    SFreshPaper back;
    {
      WarningCollector warnings;
      ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
      if (!clean) {
        EXPECT_GT(warnings.count(), 0);
      } else if (last == "QTNL") {
        // The thumbnail is not read by the loader; ending on it is reported.
        EXPECT_EQ(warnings.messages(),
                  std::vector<std::string>{"読み込み中にエラーが検出されました (err=19)"});
      } else {
        EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
      }
    }
    // With none read, a default layer and a fresh mask.
    const int32_t gotLayers = back.paper.getLayerCount();
    EXPECT_EQ(gotLayers, std::max(1, layers));
    if (layers >= 2) {
      EXPECT_EQ(back.paper.getLayerData(1)->Caption(), "影 2");
    }
    const int32_t gotMasks = back.paper.__getMaskMngr()->getMaskCount();
    EXPECT_EQ(gotMasks, std::max(1, masks));
    // A damaged record is discarded and recording stays off; the document is
    // then saved without one.
    const bool recording = back.paper.__getEventMngr()->isRecording();
    EXPECT_EQ(recording, !eventsCut);

    const std::string again = Path("again.qri");
    WarningCollector warnings;
    ASSERT_TRUE(SaveDocFile(again, back.paper, recording ? all : all & ~kDocHasEvents));
    SFreshPaper reopened;
    ASSERT_EQ(LoadDocFile(again, reopened.paper), frSuccess);
    EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
    EXPECT_EQ(reopened.paper.getLayerCount(), gotLayers);
    EXPECT_EQ(reopened.paper.__getMaskMngr()->getMaskCount(), gotMasks);
  }
}

// A ruler chunk refused after its head is passed over with its type record,
// which lies past the chunk's own size: the next ruler, the ruler set and the
// record after it still load. The first ruler claims the first version of the
// parallel ruler, whose record is shorter than the one it carries.
TEST_F(QriFile, ARulerRefusedAfterItsHeadIsPassedOverWithItsRecord) {
  SEventPaper doc(300, 200);
  ASSERT_NE(doc.paper.__getRulerMngr()->createParallelRuler(false), nullptr);
  ASSERT_NE(doc.paper.__getRulerMngr()->createParallelRuler(false), nullptr);
  const std::string path = Path("rulers.qri");
  const uint32_t all = kLayersMasks | kDocHasRulers | kDocHasEvents;
  ASSERT_TRUE(SaveDocFile(path, doc.paper, all));
  Bytes file = ReadFile(path);
  const std::vector<SChunkAt> chunks = ChunkList(file);
  const auto first = std::find_if(chunks.begin(), chunks.end(),
                                  [](const SChunkAt& c) { return c.tag == "QRLR"; });
  ASSERT_NE(first, chunks.end());
  ASSERT_EQ(le::Load16(&file[first->at + kChunkHeadSize + 16]), kParallelRecordSize);
  le::Store16(&file[first->at + kChunkHeadSize + 14], 1);
  WriteFile(path, file);

  SFreshPaper back;
  WarningCollector warnings;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  // The refused ruler, then the set, which counts one ruler fewer than it
  // says.
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{"定規の読み込みに失敗しました (err=9)",
                                      "定規の読み込みに失敗しました (err=68)"}));
  const auto saved = std::count_if(chunks.begin(), chunks.end(),
                                   [](const SChunkAt& c) { return c.tag == "QRLR"; });
  EXPECT_EQ(back.paper.__getRulerMngr()->FTotalNum, int32_t(saved) - 1);
  EXPECT_TRUE(back.paper.__getEventMngr()->isRecording());
}

// A document saved without a thumbnail is searched to its end over its text
// and ruler chunks, whose data runs past their own sizes: no image, no error.
TEST_F(QriFile, AThumbnailSearchPassesOverTextAndRulerChunks) {
  SEventPaper doc(300, 200);
  ASSERT_EQ(doc.paper.CreateLayer(1, 300, 200, LM_STD, ltText, 255, true), 1);
  auto text = std::make_unique<TFontList>();
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = u'字';
  TFont font;
  font.Name = u"Arial";
  font.Size = 12;
  e->FFontData = std::make_unique<TFontData>(font);
  e->outLine.assign(40, SApproximateCurve{{1, 2}, {3, 4}});
  text->Add(std::move(e));
  doc.Layer(1).setTextList(std::move(text));
  ASSERT_NE(doc.paper.__getRulerMngr()->createParallelRuler(false), nullptr);
  const std::string path = Path("nothumb.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks | kDocHasRulers | kDocHasEvents));
  std::unique_ptr<TMTC> image;
  sSize size{};
  EXPECT_EQ(ReadThumbnailFromFile(path, image, size), frSuccess);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(size.x, 300);
  EXPECT_EQ(size.y, 200);
}

TEST_F(QriFile, TheRecordLoadsWithTheDocumentAndRecordingGoesOn) {
  SEventPaper doc(64, 48);
  doc.Paint(0, sBox{0, 0, 10, 10}, 0xFF112233u);
  CEventMngr& rec = doc.Recorder();
  const uint32_t top = rec.getTopEventPos();
  Bytes stream(top);
  ASSERT_EQ(rec.readData(0, stream.data(), top), top);
  const std::string path = Path("picture.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kDocHasLayers | kDocHasEvents));

  SFreshPaper back;
  WarningCollector warnings;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
  CEventMngr& got = *back.paper.__getEventMngr();
  EXPECT_TRUE(got.isRecording());
  EXPECT_GT(got.getTopEventPos(), top) << "the begin event follows the loaded ones";
  Bytes loaded(top);
  ASSERT_EQ(got.readData(0, loaded.data(), top), top);
  EXPECT_EQ(loaded, stream);
}

// A protected record loads with the document but is not continued: nothing
// can be appended to it and there is no record left to export.
TEST_F(QriFile, AProtectedRecordLoadsWithRecordingStopped) {
  for (const bool protect : {false, true}) {
    SCOPED_TRACE(protect ? "protected" : "plain");
    SEventPaper doc(64, 48);
    doc.Paint(0, sBox{0, 0, 10, 10}, 0xFF112233u);
    bool query = false;
    ASSERT_TRUE(doc.Recorder().setEventProtect(protect, query));
    const std::string path = Path("picture.qri");
    ASSERT_TRUE(SaveDocFile(path, doc.paper, kDocHasLayers | kDocHasEvents));

    SFreshPaper back;
    WarningCollector warnings;
    ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
    EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
    const CEventMngr& got = *back.paper.__getEventMngr();
    EXPECT_EQ(got.fileProtected, protect);
    EXPECT_EQ(got.isRecording(), !protect);
    if (protect) EXPECT_EQ(got.getTopEventPos(), 0u) << "nothing was appended";
  }
}

// A loaded stream that is not a run of whole packets cannot be told apart
// from a protected one, nor continued.
TEST_F(QriFile, ARecordWhosePacketsCannotBeWalkedIsNotContinued) {
  SEventPaper doc(64, 48);
  CEventMngr& rec = doc.Recorder();
  Bytes stream(rec.getTopEventPos());
  ASSERT_EQ(rec.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  stream.push_back(0xFF);  // a lone byte after the last packet
  const uint32_t len = uint32_t(stream.size());
  stream.resize((len + 3) / 4 * 4, 0);

  TMemoryStream file;
  ASSERT_EQ(WriteDocHeader(file, doc.paper, kDocHasEvents), frSuccess);
  Bytes head(40, 0);
  le::Store32(&head[0], kTagQEVS);
  le::Store32(&head[4], uint32_t(32 + stream.size()));
  le::Store32(&head[8], 64);
  le::Store32(&head[12], 48);
  le::Store16(&head[16], kEventFileVersion);
  le::Store16(&head[20], 5);
  le::Store16(&head[22], 521);
  le::Store32(&head[24], rec.getEventCnt());
  le::Store32(&head[28], len);
  ASSERT_TRUE(file.WriteBuffer(head.data(), int64_t(head.size())));
  ASSERT_TRUE(file.WriteBuffer(stream.data(), int64_t(stream.size())));
  Bytes bytes(size_t(file.GetSize()));
  ASSERT_TRUE(file.SetPosition(0));
  ASSERT_TRUE(file.ReadBuffer(bytes.data(), int64_t(bytes.size())));
  const std::string path = Path("picture.qri");
  WriteFile(path, bytes);

  SFreshPaper back;
  WarningCollector warnings;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0],
            "イベント追記モードに移行できませんでした\r以降のイベントは記録されません...");
  const CEventMngr& got = *back.paper.__getEventMngr();
  EXPECT_FALSE(got.fileProtected);
  EXPECT_FALSE(got.isRecording());
  EXPECT_EQ(got.getTopEventPos(), 0u);
}

TEST_F(QriFile, RulersRoundTripWithTheDocument) {
  SEventPaper doc(300, 200);
  TRulerMngr& rulers = *doc.paper.__getRulerMngr();
  const int32_t before = rulers.Count();
  ASSERT_NE(rulers.createParallelRuler(false), nullptr);
  ASSERT_NE(rulers.createCircleRuler(sRect{{{0, 0, 300, 200}}}, false), nullptr);
  rulers.getRulerData(rulers.Count() - 1)->setTitle("円の定規");
  const std::string path = Path("rulers.qri");
  WarningCollector warnings;
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks | kDocHasRulers));
  SFreshPaper back;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  EXPECT_EQ(warnings.count(), 0) << (warnings.count() ? warnings.messages()[0] : "");
  const TRulerMngr& got = *back.paper.__getRulerMngr();
  ASSERT_EQ(got.Count(), before + 2);
  EXPECT_EQ(got.getRulerData(got.Count() - 1)->FTitle, "円の定規");
}

// A ruler set chunk of another size than its 16 bytes is refused and passed
// over by its head, so the chunks after it still load.
TEST_F(QriFile, ARulerSetChunkOfAnotherSizeIsPassedOverByItsHead) {
  SEventPaper doc(300, 200);
  doc.Paint(0, sBox{0, 0, 10, 10}, 0xFF112233u);
  TRulerMngr& rulers = *doc.paper.__getRulerMngr();
  ASSERT_NE(rulers.createParallelRuler(false), nullptr);
  const int32_t count = rulers.Count();
  const std::string path = Path("rulers.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks | kDocHasRulers | kDocHasEvents));
  const Bytes good = ReadFile(path);
  const char tag[] = "QRLI";
  const auto found = std::search(good.begin(), good.end(), tag, tag + 4);
  ASSERT_NE(found, good.end());
  const size_t at = size_t(found - good.begin());
  ASSERT_EQ(le::Load32(&good[at + 4]), uint32_t(kRulerSetHeaderSize));
  const size_t next = at + kChunkHeadSize + kRulerSetHeaderSize;
  ASSERT_EQ(le::Load32(&good[next]), kTagQEVP);

  struct Case {
    const char* what;
    int32_t size;
    Bytes body;
  };
  Bytes longer(good.begin() + ptrdiff_t(at + kChunkHeadSize), good.begin() + ptrdiff_t(next));
  longer.insert(longer.end(), 8, 0xFF);
  const std::vector<Case> cases = {
      {"shorter, its body cut to its size", 8, Bytes(good.begin() + ptrdiff_t(at + kChunkHeadSize),
                                                      good.begin() + ptrdiff_t(at + 16))},
      {"longer, 8 bytes of a later field after its 16", 24, longer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b(good.begin(), good.begin() + ptrdiff_t(at + 4));
    b.resize(b.size() + 4);
    le::Store32(&b[at + 4], uint32_t(c.size));
    b.insert(b.end(), c.body.begin(), c.body.end());
    b.insert(b.end(), good.begin() + ptrdiff_t(next), good.end());
    WriteFile(path, b);
    SFreshPaper back;
    WarningCollector warnings;
    ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
    EXPECT_EQ(warnings.messages(),
              std::vector<std::string>{"定規の読み込みに失敗しました (err=9)"});
    EXPECT_EQ(back.paper.__getRulerMngr()->Count(), count);
    EXPECT_TRUE(back.paper.__getEventMngr()->isRecording()) << "the events after it loaded";
  }
}

// A document saved with the overlay shown and masking on loads with both
// on.
TEST_F(QriFile, TheMaskSwitchesLoadWithTheDocument) {
  SEventPaper doc(300, 200);
  BuildDocument(doc);
  doc.paper.__getMaskMngr()->setCurIndex(1);
  EXPECT_TRUE(doc.paper.eventMaskVisible(true, false));
  EXPECT_TRUE(doc.paper.eventMaskEnable(true, false));
  const std::string path = Path("switches.qri");
  ASSERT_TRUE(SaveDocFile(path, doc.paper, kLayersMasks));

  SFreshPaper back;
  ASSERT_EQ(LoadDocFile(path, back.paper), frSuccess);
  EXPECT_TRUE(back.paper.isMaskVisible());
  EXPECT_TRUE(back.paper.isMaskEnable());
}

// A document holding every kind of chunk: BuildDocument's layers and masks, a
// text layer, a dithered layer and a ruler.
void BuildFullDocument(SEventPaper& doc) {
  BuildDocument(doc);
  ASSERT_EQ(doc.paper.CreateLayer(2, 300, 200, LM_STD, ltText, 255, true), 2);
  auto text = std::make_unique<TFontList>();
  for (const char16_t c : {u'字', u'a'}) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    TFont font;
    font.Name = u"Arial";
    font.Size = 12;
    e->FFontData = std::make_unique<TFontData>(font);
    e->outLine.assign(3, SApproximateCurve{{1, 2}, {3, 4}});
    text->Add(std::move(e));
  }
  doc.Layer(2).setTextList(std::move(text));
  doc.Paint(2, sBox{100, 100, 20, 20}, 0xFF000000u);
  doc.Layer(1).ditherEnable = true;
  doc.Layer(1).dither = 90;
  TRulerData* ruler = doc.paper.__getRulerMngr()->createParallelRuler(false);
  ASSERT_NE(ruler, nullptr);
  // A new ruler's title counts the rulers the program has made.
  ruler->setTitle("平行");
}

// A file holds nothing but its document: two saves of one document are
// equal, and two documents made alike differ only where each layer's dither
// generator stands (a new layer seeds it from the clock).
TEST_F(QriFile, SavesDifferOnlyInTheLayersDitherStates) {
  const uint32_t all = kLayersMasks | kDocHasThumbnail | kDocHasRulers | kDocHasEvents;
  SEventPaper doc(300, 200);
  BuildFullDocument(doc);
  ASSERT_TRUE(SaveDocFile(Path("first.qri"), doc.paper, all));
  ASSERT_TRUE(SaveDocFile(Path("second.qri"), doc.paper, all));
  EXPECT_EQ(ReadFile(Path("first.qri")), ReadFile(Path("second.qri")));

  // The twin's record began at another time; its events are left out.
  SEventPaper twin(300, 200);
  BuildFullDocument(twin);
  ASSERT_EQ(twin.paper.getLayerCount(), doc.paper.getLayerCount());
  const uint32_t noEvents = all & ~kDocHasEvents;
  ASSERT_TRUE(SaveDocFile(Path("doc.qri"), doc.paper, noEvents));
  for (int32_t i = 0; i < twin.paper.getLayerCount(); ++i)
    twin.Layer(i).setDitherState(doc.Layer(i).DitherState().seed ^ 0xA5A5A5A5u);
  ASSERT_TRUE(SaveDocFile(Path("twin.qri"), twin.paper, noEvents));
  const Bytes a = ReadFile(Path("doc.qri"));
  const Bytes b = ReadFile(Path("twin.qri"));
  ASSERT_EQ(a.size(), b.size());
  std::vector<size_t> want;
  for (const SChunkAt& c : ChunkList(a))
    if (c.tag == "QLYR")
      for (size_t k = 68; k < 72; ++k) want.push_back(c.at + k);
  ASSERT_EQ(want.size(), 4u * size_t(doc.paper.getLayerCount()));
  std::vector<size_t> differ;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) differ.push_back(i);
  EXPECT_EQ(differ, want);

  for (int32_t i = 0; i < twin.paper.getLayerCount(); ++i)
    twin.Layer(i).setDitherState(doc.Layer(i).DitherState().seed);
  ASSERT_TRUE(SaveDocFile(Path("twin.qri"), twin.paper, noEvents));
  EXPECT_EQ(ReadFile(Path("twin.qri")), a);
}

// A document made as the loader makes one, without its set-up layer and
// masks: what the chunk loop reads into.
struct SLoadingPaper : SFreshPaper {
  SLoadingPaper() {
    EXPECT_TRUE(
        paper.eventEditCreate("damaged.qri", paper.FlowImage(), 64, 64, 72, false, true));
    paper.DeleteLayer(0);
    paper.__getMaskMngr()->deleteAll();
  }
};

std::vector<std::string> LayerTitles(const TPaper& paper) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < paper.getLayerCount(); ++i)
    out.push_back(paper.getLayerData(i)->Caption());
  return out;
}

// Damaged documents that once took the layer reader into undefined
// behaviour: a layer index of 0x80000000 (an overflowing group level), and
// the layer head's fields (read through a pointer formed outside its buffer).
// Each is read or refused with its code, and the program goes on.
TEST_F(QriFile, DamagedLayerChunksOnceFoundAreReadOrRefusedCleanly) {
  const std::filesystem::path data =
      std::filesystem::path(QR_SOURCE_DIR) / "tests" / "docfiles" / "data";
  const std::vector<std::string> threeLayers = {"Paper", "Multiply50", "隠れ Screen"};
  {
    SCOPED_TRACE("the chunks of a document with a layer of index 0x80000000");
    Bytes b = ReadFile(data / "layerIndexOverflow.bin");
    ASSERT_EQ(b.size(), 1030u);
    SLoadingPaper doc;
    WarningCollector warnings;
    CFixedMemStream s(b.data(), int64_t(b.size()));
    EXPECT_EQ(ReadDocChunks(s, doc.paper, 2), frChunkSize);
    ASSERT_GE(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], "レイヤーの読み込みに失敗しました (err=21)");
    EXPECT_EQ(doc.paper.getLayerCount(), 1);
  }
  {
    SCOPED_TRACE("the chunks of a three-layer document");
    Bytes b = ReadFile(data / "layerHeadChunks.bin");
    ASSERT_EQ(b.size(), 1704u);
    SLoadingPaper doc;
    WarningCollector warnings;
    CFixedMemStream s(b.data(), int64_t(b.size()));
    EXPECT_EQ(ReadDocChunks(s, doc.paper, 2), frSuccess);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(LayerTitles(doc.paper), threeLayers);
    EXPECT_EQ(doc.paper.__getMaskMngr()->getMaskCount(), 1);
  }
  {
    SCOPED_TRACE("a whole three-layer document");
    const std::filesystem::path path = data / "layerHeadDocument.qri";
    ASSERT_TRUE(std::filesystem::exists(path));
    SFreshPaper doc;
    WarningCollector warnings;
    EXPECT_EQ(LoadDocFile(path.string(), doc.paper), frSuccess);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(LayerTitles(doc.paper), threeLayers);
    EXPECT_TRUE(doc.paper.__getEventMngr()->isRecording());
  }
}

}  // namespace
}  // namespace qri_file_test
