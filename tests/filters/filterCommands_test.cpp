// The filter commands: the edit guard, the parameters from a source (fake
// dialogs here), the last filter and its repeat, and what each command hands
// its filter and records, against the runs that take settled parameters.
#include "main/filters/filterCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/filters/blurReplay.h"
#include "main/filters/cloudsReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/floorReplay.h"
#include "main/filters/kernelReplay.h"
#include "main/filters/lightingReplay.h"
#include "main/filters/noiseReplay.h"
#include "main/ui/uiClock.h"
#include "support/eventPackets.h"
#include "tests/filters/coreFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/floorRecordSample.h"

namespace filter_commands_test {

using filtertest::SCoreDocument;
using filtertest::STileDump;
using filtertest::Tiles;
using C = TFilterCommand;

// The filter packets recorded from AFrom on (the state packets ahead of them
// left out), as kinds or as hex dumps.
std::vector<testsupport::SPacketDump> FilterPackets(SCoreDocument& ADoc, uint32_t AFrom) {
  // Walks the document's event stream from AFrom to its current length. rfind with position 0 is a
  // prefix test, so only kinds beginning "0," are dropped.
  const CEventMngr& m = *ADoc.p().__getEventMngr();
  std::vector<testsupport::SPacketDump> out;
  for (const auto& p : testsupport::Packets(m, AFrom, m.getCurLength()))
    if (p.kind.rfind("0,", 0) != 0) out.push_back(p);
  return out;
}
// Kinds come in stream order, so a test compares a whole sequence of runs at once.
std::vector<std::string> FilterKinds(SCoreDocument& ADoc, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const auto& p : FilterPackets(ADoc, AFrom)) out.push_back(p.kind);
  return out;
}
std::vector<std::string> FilterHex(SCoreDocument& ADoc, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const auto& p : FilterPackets(ADoc, AFrom)) out.push_back(p.hex);
  return out;
}
// The stream length taken before a run is the AFrom that isolates the packets that run adds.
uint32_t StreamEnd(SCoreDocument& ADoc) { return ADoc.p().__getEventMngr()->getCurLength(); }

// What the fake dialogs do and what they were asked.
struct SFakeDialogs {
  // shows counts every PlayDialog call and loads every LoadObj2 call; tests read them to tell
  // whether a command opened its dialog or took the last values.
  int shows = 0;
  int loads = 0;
  // Show: a preview through the core first, then this answer (or a throw).
  bool preview = true;
  bool answer = true;
  bool throws = false;
  // This is LoadObj2's return value; false stands for no remembered values.
  bool loadAnswer = true;
  // shown is what ShowObj2 returns on OK and last is what LoadObj2 returns. Their sizes differ
  // from the preview's 24, so the image shows which one was applied.
  sFltObj2 shown{{9}, {0}};
  sFltObj2 last{{5}, {0}};
  SFltCustom kernel{};
  SFltLight light{};
  const CColorSlotGroup* stops = nullptr;
  // ShowFloor fills these with the images it found in the command's record.
  const TMTC* floorImages[2] = {nullptr, nullptr};
};
// The fake is a function-local static because the dialogs are free functions reached through
// function pointers; SetUp resets it for each test.
SFakeDialogs& Fake() {
  static SFakeDialogs fake;
  return fake;
}

// The dialog's part every fake show plays: a preview of ARecord through the
// core, then OK, Cancel or a throw.
bool PlayDialog(CFlt4Core& ACore, const void* ARecord, int32_t ASize) {
  // The show is counted before the preview, so a cancel or a throw still counts as one show.
  ++Fake().shows;
  if (Fake().preview) {
    // The preview must be accepted and must leave the core dirty while the dialog is open.
    EXPECT_TRUE(ACore.Updates(ARecord, ASize));
    EXPECT_TRUE(ACore.IsDirty());
  }
  // The throw comes after the preview, as a dialog that fails after it has drawn.
  if (Fake().throws) throw std::runtime_error("dialog failed");
  return Fake().answer;
}

bool ShowObj2(sFltObj2& AParam, CFlt4Core& ACore) {
  const sFltObj2 preview{{24}, {0}};
  if (!PlayDialog(ACore, &preview, kFltObj2Size)) return false;
  AParam = Fake().shown;
  return true;
}
// A load is counted even when the answer is false.
bool LoadObj2(sFltObj2& AParam, CFlt4Core&) {
  ++Fake().loads;
  AParam = Fake().last;
  return Fake().loadAnswer;
}
// As a dialog copies its record: the block points into the dialog, gone by
// now, and holds no count.
bool ShowCustom(SFilterCustomParams& AParam, CFlt4Core& ACore) {
  // The preview's block points at a local kernel, valid only during PlayDialog.
  SFilterCustomParams preview{};
  InitFltObjComplex(preview.head, 1, kFltCustomSize);
  preview.kernel = Fake().kernel;
  preview.head.data = reinterpret_cast<const uint8_t*>(&preview.kernel);
  if (!PlayDialog(ACore, &preview.head, kFltObjComplexSize)) return false;
  // The stale pointer targets a static buffer. The custom case compares against runFilterCustom
  // with Fake().kernel, so the command has to point the block at its own kernel.
  static uint8_t gone[4];
  AParam.head = sFltObjComplex{};
  AParam.head.data = gone;
  AParam.kernel = Fake().kernel;
  return true;
}
bool ShowLight(SFilterLightParams& AParam, CFlt4Core& ACore) {
  SFilterLightParams preview{};
  InitFltObjComplex(preview.head, 1, kFltLightSize);
  // These header values match the LDATA the lighting case hands runFilterLighting, so both runs
  // see the same parameters.
  preview.head.data0.all = 0x00406080;
  preview.head.data1.all = 30;
  preview.light = Fake().light;
  preview.head.data = reinterpret_cast<const uint8_t*>(&preview.light);
  if (!PlayDialog(ACore, &preview.head, kFltObjComplexSize)) return false;
  static uint8_t gone[4];
  AParam.head = sFltObjComplex{};
  AParam.head.data0.all = 0x00406080;
  AParam.head.data1.all = 30;
  AParam.head.data = gone;
  AParam.light = Fake().light;
  return true;
}
// The floor of both file textures; the dialog loads them into the command's
// two images.
bool ShowFloor(SFltFloor& AParam, CFlt4Core& ACore) {
  // The stex slots hold the command's own images; a null slot ends the dialog as a cancel.
  const TMTC* images[2] = {AParam.stex[0].tc, AParam.stex[1].tc};
  Fake().floorImages[0] = images[0];
  Fake().floorImages[1] = images[1];
  for (int i = 0; i < 2; ++i) {
    if (images[i] == nullptr) return false;
    // The record offers const pointers, but the dialog loads its textures into those images.
    auto* image = const_cast<TMTC*>(images[i]);
    // Seeds 41 and 42 give the same patterns the floor case builds for its direct run.
    const std::unique_ptr<TMTC> loaded = filtertest::PatternImage(64, 32, uint32_t(41 + i));
    if (!image->Resize(64, 32) || !image->CopyFrom(*loaded)) return false;
  }
  const SFltFloor preview = filtertest::SampleFileFloorRecord(images[0], images[1]);
  if (!PlayDialog(ACore, &preview, kFltFloorSize)) return false;
  AParam = preview;
  return true;
}
bool ShowGradientMap(sFltObjGradientMap& AParam, CFlt4Core& ACore) {
  sFltObjGradientMap preview{};
  InitFltObjGradientMap(preview);
  preview.crsg = Fake().stops;
  if (!PlayDialog(ACore, &preview, kFltObjGradientMapSize)) return false;
  // The stops and reverse set on OK are what the gradient map case passes to runFilterGradientMap.
  AParam.crsg = Fake().stops;
  AParam.reverse = true;
  return true;
}

// In the entry pair, the first opens the dialog and the second loads the last values through
// LoadObj2. Only Mosaic gets a second entry; the other special commands pass nullptr.
template <class TRecord, bool (*AShow)(TRecord&, CFlt4Core&)>
TFilterParamSource Source() {
  return {&FilterParamsEntry<TRecord, AShow>, &FilterParamsEntry<sFltObj2, &LoadObj2>};
}

// The sources, the tool colours and the last filter as the test found them
// come back when it ends; meanwhile fakes stand for the dialogs.
class FilterCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each source is saved so TearDown can put it back.
    for (int32_t i = 0; i < kFilterCommandCount; ++i) saved_[size_t(i)] = FilterParamSource(C(i));
    // After clearing, only the five installed commands have sources; Levels has none, which the
    // no-source cases rely on.
    ClearFilterParamSources();
    SetFilterParamSource(C::Mosaic, Source<sFltObj2, &ShowObj2>());
    SetFilterParamSource(C::Custom, {&FilterParamsEntry<SFilterCustomParams, &ShowCustom>, nullptr});
    SetFilterParamSource(C::Lighting, {&FilterParamsEntry<SFilterLightParams, &ShowLight>, nullptr});
    SetFilterParamSource(C::Floor, {&FilterParamsEntry<SFltFloor, &ShowFloor>, nullptr});
    SetFilterParamSource(C::GradientMap,
                         {&FilterParamsEntry<sFltObjGradientMap, &ShowGradientMap>, nullptr});
    // The fake is reset before its kernel and light are filled, so earlier tests leave no answers
    // behind.
    Fake() = SFakeDialogs{};
    InitFltCustom(Fake().kernel);
    // Non-zero taps, scale and offset make sure the custom kernel changes the image.
    Fake().kernel.matrix[7] = 2;
    Fake().kernel.matrix[12] = 5;
    Fake().kernel.matrix[17] = -1;
    Fake().kernel.scale = 6;
    Fake().kernel.offset = 3;
    InitFltLight(Fake().light);
    Fake().light.power = 80;
    Fake().light.range = 60;
    Fake().light.posx = 0.4f;
    Fake().light.posy = 0.6f;
    Fake().light.color.all = 0xFFE0C0A0u;
    stops_ = filtertest::MapStops();
    Fake().stops = stops_.get();
    // Each test starts with no last filter, which the repeat tests rely on.
    ResetLastFilter();
    ASSERT_TRUE(doc_.ok());
    ASSERT_TRUE(twin_.ok());
  }
  void TearDown() override {
    for (int32_t i = 0; i < kFilterCommandCount; ++i) SetFilterParamSource(C(i), saved_[size_t(i)]);
    SetFilterToolColors(nullptr);
    ResetLastFilter();
  }
  bool Run(C ACommand, bool ARepeat = false) {
    // Layer index 0 is used; ARepeat chooses the remembered values over the dialog.
    return runFilterCommand(ACommand, *doc_.window, doc_.flow(), 0, ARepeat);
  }
  // true reuses the remembered values; false (the Alt key) opens the dialog again.
  bool Repeat(bool ARepeat = true) {
    return repeatLastFilter(*doc_.window, doc_.flow(), 0, ARepeat);
  }

  std::array<TFilterParamSource, kFilterCommandCount> saved_{};
  // Owns the gradient stops that Fake().stops points at.
  std::unique_ptr<CColorSlotGroup> stops_;
  // doc_ runs the commands and twin_ runs the direct filter calls; their tiles and packets must
  // agree.
  SCoreDocument doc_;
  SCoreDocument twin_;
};

TEST_F(FilterCommands, TableNamesEveryCommandInMenuOrderWithItsCode) {
  struct Row {
    C command;
    uint8_t code;
    TFilterRecordKind record;
    const char* name;
  };
  // code is the event code, record the kind of parameter record, and name the expected repeatName.
  const Row rows[] = {
      {C::Levels, 60, TFilterRecordKind::Obj6, "レベル補正"},
      {C::Grayscale, 87, TFilterRecordKind::None, "グレースケール"},
      {C::GradientMap, 54, TFilterRecordKind::GradientMap, "グラデーションマップ"},
      {C::MotionBlur, 4, TFilterRecordKind::Obj2, "ぼかし(移動)"},
      {C::SharpenCustom, 14, TFilterRecordKind::Obj2, "シャープ(カスタム)"},
      {C::Custom, 51, TFilterRecordKind::Custom, "カスタム"},
      {C::Clouds2, 70, TFilterRecordKind::Clouds, "雲模様2"},
      {C::CloudsRocks, 72, TFilterRecordKind::Obj6, "雲模様・岩模様"},
      {C::Floor, 99, TFilterRecordKind::Floor, "床"},
      {C::Lighting, 74, TFilterRecordKind::Light, "照明"},
  };
  for (const Row& r : rows) {
    const TFilterCommandEntry& e = FilterCommandEntry(r.command);
    EXPECT_EQ(e.code, r.code) << r.name;
    EXPECT_EQ(e.record, r.record) << r.name;
    EXPECT_EQ(e.repeatName, r.name);
  }
  EXPECT_FALSE(FilterCommandHasParams(C::Blur));
  EXPECT_FALSE(FilterCommandHasParams(C::Clouds));
  EXPECT_TRUE(FilterCommandHasParams(C::Mosaic));
  // C::Count lies past the table and is refused.
  EXPECT_FALSE(runFilterCommand(C::Count, *doc_.window, doc_.flow(), 0, false));
}

// "ぼかし" twice, then the repeat: three identical blurs, three events of
// code 64 and three undo records; the repeat then rebuilds the view.
TEST_F(FilterCommands, BlurTwiceThenRepeatGivesThreeBlursEventsAndUndoRecords) {
  const uint32_t from = StreamEnd(doc_);
  const int32_t undo = doc_.undoCount();
  EXPECT_FALSE(hasLastFilter());
  ASSERT_TRUE(Run(C::Blur));
  EXPECT_TRUE(hasLastFilter());
  EXPECT_EQ(lastFilterName(), "ぼかし");
  ASSERT_TRUE(Run(C::Blur));
  // The log is cleared so only the repeat's calls are compared.
  doc_.window->log.clear();
  ASSERT_TRUE(Repeat());
  // From wait to the second merge list, these are the calls the repeat makes on the window, in
  // order.
  EXPECT_EQ(doc_.window->log,
            (std::vector<std::string>{"wait", "unwait", "merge list", "modified", "view", "repaint",
                                      "merge list"}));
  // Kind "32,64" appears once per blur run, with no extra packet from the repeat itself.
  EXPECT_EQ(FilterKinds(doc_, from), (std::vector<std::string>{"32,64", "32,64", "32,64"}));
  EXPECT_EQ(doc_.undoCount(), undo + 3);

  // Three direct blurs on the twin must give the same tiles.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(runFilterBlur(*twin_.window, twin_.flow(), 0));
  EXPECT_TRUE(Tiles(doc_.image()) == Tiles(twin_.image()));
}

// What leaves the layer, the record, the undo list and the last filter as
// they were: each case after a blur that is the last filter.
TEST_F(FilterCommands, RefusedCancelledOrUnsourcedCommandsChangeNothing) {
  // Forwards everything to the real window but refuses edit commands.
  class CRefusingWindow final : public IFilterWindow {
   public:
    explicit CRefusingWindow(IFilterWindow& AInner) : inner_(AInner) {}
    TPaper& paper() override { return inner_.paper(); }
    void setWaitCursor(bool AOn) override { inner_.setWaitCursor(AOn); }
    void UpdatePaperView() override { inner_.UpdatePaperView(); }
    void Repaint() override { inner_.Repaint(); }
    void StartMergeThread(const sRect& R, bool L, bool F) override {
      inner_.StartMergeThread(R, L, F);
    }
    void setModified(bool AValue) override { inner_.setModified(AValue); }
    void reportOutOfMemory() override { inner_.reportOutOfMemory(); }
    void reportFailure() override { inner_.reportFailure(); }
    bool canAcceptEditCmd() override { return false; }

   private:
    IFilterWindow& inner_;
  };
  enum What { kRefused, kCancelled, kThrows, kNoSource, kNoLast, kNoLayer };
  struct Case {
    const char* name;
    What what;
    C command;
    bool repeat;
    std::vector<std::string> log;
  };
  // log is the window log each case must leave: a refused command writes nothing, a dialog that
  // opens writes wait and unwait, and a throw adds failure.
  const Case cases[] = {
      {"window refusing edits", kRefused, C::Invert, false, {}},
      {"window refusing a dialog filter", kRefused, C::Mosaic, false, {}},
      {"dialog cancelled after previews", kCancelled, C::Mosaic, false, {"wait", "unwait"}},
      {"gradient map cancelled", kCancelled, C::GradientMap, false, {"wait", "unwait"}},
      {"lighting cancelled", kCancelled, C::Lighting, false, {"wait", "unwait"}},
      {"dialog failing after previews", kThrows, C::Mosaic, false, {"wait", "unwait", "failure"}},
      {"no dialog installed", kNoSource, C::Levels, false, {}},
      {"no last values installed", kNoSource, C::Levels, true, {}},
      {"no last values given", kNoLast, C::Mosaic, true, {}},
      {"no layer at the index", kNoLayer, C::Invert, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCoreDocument d;
    ASSERT_TRUE(d.ok());
    // Each case starts on a fresh document whose last filter is a blur.
    ResetLastFilter();
    ASSERT_TRUE(runFilterCommand(C::Blur, *d.window, d.flow(), 0, false));
    Fake().shows = Fake().loads = 0;
    Fake().answer = c.what != kCancelled;
    Fake().throws = c.what == kThrows;
    Fake().loadAnswer = c.what != kNoLast;
    const STileDump before = Tiles(d.image());
    const uint32_t from = StreamEnd(d);
    const int32_t undo = d.undoCount();
    d.window->log.clear();
    (void)d.p().SetModified(false);

    CRefusingWindow refusing(*d.window);
    // Only the refused cases go through the refusing wrapper.
    IFilterWindow& w = c.what == kRefused ? static_cast<IFilterWindow&>(refusing) : *d.window;
    // Index 5 holds no layer for the kNoLayer case.
    EXPECT_FALSE(runFilterCommand(c.command, w, d.flow(), c.what == kNoLayer ? 5 : 0, c.repeat));
    EXPECT_TRUE(Tiles(d.image()) == before);
    EXPECT_EQ(StreamEnd(d), from);
    EXPECT_EQ(d.undoCount(), undo);
    EXPECT_FALSE(d.p().Modified());
    EXPECT_EQ(d.window->log, c.log);
    EXPECT_EQ(lastFilterName(), "ぼかし");
    // Only a cancel or a throw reaches the dialog; refusals and missing sources stop before it.
    EXPECT_EQ(Fake().shows, c.what == kCancelled || c.what == kThrows ? 1 : 0);
  }
  // Refused from the start: nothing is remembered either.
  ResetLastFilter();
  CRefusingWindow refusing(*doc_.window);
  EXPECT_FALSE(runFilterCommand(C::Blur, refusing, doc_.flow(), 0, false));
  EXPECT_FALSE(hasLastFilter());
  EXPECT_EQ(lastFilterName(), "");
}

// Luminance to transparency is no Filter-menu command: never the last filter.
TEST_F(FilterCommands, LuminanceToTransparencyIsNeverNamed) {
  ASSERT_TRUE(runLuminanceToAlpha(*doc_.window, doc_.flow(), 0, 0x00304050u));
  EXPECT_FALSE(hasLastFilter());
  EXPECT_EQ(lastFilterName(), "");
  // After a named filter, the conversion leaves that filter's name as the last one.
  ASSERT_TRUE(Run(C::Sharpen));
  ASSERT_TRUE(runLuminanceToAlpha(*doc_.window, doc_.flow(), 0, 0x00304050u));
  EXPECT_EQ(lastFilterName(), "シャープ");
}

TEST_F(FilterCommands, RepeatWithoutALastFilterDoesNothing) {
  // Neither repeat flag runs anything, logs anything or opens a dialog.
  EXPECT_FALSE(Repeat(true));
  EXPECT_FALSE(Repeat(false));
  EXPECT_TRUE(doc_.window->log.empty());
  EXPECT_EQ(Fake().shows + Fake().loads, 0);
}

// The repeat takes the remembered values without a dialog; with the Alt
// key (the repeat flag off) it opens the dialog again.
TEST_F(FilterCommands, RepeatUsesTheLastValuesAndAltOpensTheDialog) {
  // The sizes differ so the order 12, 7, 12 can be read from the image.
  Fake().shown = sFltObj2{{12}, {0}};
  Fake().last = sFltObj2{{7}, {0}};
  ASSERT_TRUE(Run(C::Mosaic));
  EXPECT_EQ(lastFilterName(), "モザイク");
  // The repeat loads the last values (7) without a dialog.
  ASSERT_TRUE(Repeat(true));
  EXPECT_EQ(Fake().shows, 1);
  EXPECT_EQ(Fake().loads, 1);
  // The Alt repeat opens the dialog and applies 12 again.
  ASSERT_TRUE(Repeat(false));
  EXPECT_EQ(Fake().shows, 2);
  EXPECT_EQ(Fake().loads, 1);

  const uint32_t from = StreamEnd(twin_);
  for (const int32_t size : {12, 7, 12})
    ASSERT_TRUE(runFilterMosaic(*twin_.window, twin_.flow(), 0, sFltObj2{{size}, {0}}));
  EXPECT_TRUE(Tiles(doc_.image()) == Tiles(twin_.image()));
  // Kind "33,26" appears once for each Mosaic run.
  EXPECT_EQ(FilterKinds(twin_, from), (std::vector<std::string>{"33,26", "33,26", "33,26"}));
}

// The clouds take no dialog and ignore the repeat flag: the tool colours
// and the clock at each run, so each run draws a new pattern, recorded as
// code 70 like the clouds run with the same colours and tick.
TEST_F(FilterCommands, CloudsDrawANewPatternEachRunFromTheToolColoursAndTheClock) {
  struct Case {
    const char* name;
    C command;
    bool hook;
  };
  for (const Case c : {Case{"clouds, the tool colours", C::Clouds, true},
                       Case{"clouds 2, the tool colours", C::Clouds2, true},
                       Case{"clouds, no tool window: black and white", C::Clouds, false}}) {
    SCOPED_TRACE(c.name);
    SCoreDocument d;
    SCoreDocument twin;
    ASSERT_TRUE(d.ok() && twin.ok());
    ResetLastFilter();
    SFilterToolColors colors{};
    // The hook returns the captured colours. Without a hook the twin still passes the
    // zero-initialised colors.
    if (c.hook) {
      colors = SFilterToolColors{0x00204080u, 0x80F0E0D0u};
      SetFilterToolColors([colors] { return colors; });
    } else {
      SetFilterToolColors(nullptr);
    }
    // The clock starts at 5000 and is advanced by 37 and then 5, giving the ticks 5000, 5037 and
    // 5042 that the twin uses.
    TManualClock clock(5000);
    const uint32_t from = StreamEnd(d);
    ASSERT_TRUE(runFilterCommand(c.command, *d.window, d.flow(), 0, false));
    const STileDump first = Tiles(d.image());
    clock.Advance(37);
    ASSERT_TRUE(repeatLastFilter(*d.window, d.flow(), 0, true));
    // A new tick gives a different pattern.
    EXPECT_FALSE(Tiles(d.image()) == first);
    clock.Advance(5);
    // With the repeat flag off, the clouds still open no dialog.
    ASSERT_TRUE(repeatLastFilter(*d.window, d.flow(), 0, false));
    EXPECT_EQ(FilterKinds(d, from), (std::vector<std::string>{"34,70", "34,70", "34,70"}));

    const auto run = c.command == C::Clouds ? &runFilterClouds : &runFilterClouds2;
    const uint32_t twinFrom = StreamEnd(twin);
    for (const uint32_t tick : {5000u, 5037u, 5042u})
      ASSERT_TRUE(run(*twin.window, twin.flow(), 0, colors.fore, colors.back, tick));
    EXPECT_TRUE(Tiles(d.image()) == Tiles(twin.image()));
    // The packets must match byte for byte, colours and tick included.
    EXPECT_EQ(FilterHex(d, from), FilterHex(twin, twinFrom));
  }
}

// The special records reach their filters and the record as the runs with
// settled parameters give them: the custom and lighting blocks point at the
// command's own item whatever the dialog left there, the floor's two images
// are the command's, the gradient map's event carries the gradation.
TEST_F(FilterCommands, SpecialRecordsFilterAndRecordAsTheirRuns) {
  struct Case {
    const char* name;
    C command;
    const char* kind;
  };
  for (const Case c : {Case{"custom", C::Custom, "38,51"}, Case{"lighting", C::Lighting, "38,74"},
                       Case{"floor", C::Floor, "38,99"},
                       Case{"gradient map", C::GradientMap, "38,54"}}) {
    SCOPED_TRACE(c.name);
    SCoreDocument d;
    SCoreDocument twin;
    ASSERT_TRUE(d.ok() && twin.ok());
    ResetLastFilter();
    // Cleared so the floor case sees only the images ShowFloor found in this run.
    Fake().floorImages[0] = Fake().floorImages[1] = nullptr;
    const uint32_t from = StreamEnd(d);
    const uint32_t twinFrom = StreamEnd(twin);
    const int32_t undo = d.undoCount();
    ASSERT_TRUE(runFilterCommand(c.command, *d.window, d.flow(), 0, false));
    // The last filter takes the table's repeatName.
    EXPECT_EQ(lastFilterName(), FilterCommandEntry(c.command).repeatName);
    EXPECT_EQ(d.undoCount(), undo + 1);
    EXPECT_TRUE(d.p().Modified());
    switch (c.command) {
      case C::Custom:
        ASSERT_TRUE(runFilterCustom(*twin.window, twin.flow(), 0, Fake().kernel));
        break;
      case C::Lighting:
        ASSERT_TRUE(runFilterLighting(*twin.window, twin.flow(), 0, LDATA{0x00406080}, LDATA{30},
                                      Fake().light));
        break;
      case C::Floor: {
        // The command supplies two distinct images to its record.
        ASSERT_NE(Fake().floorImages[0], nullptr);
        ASSERT_NE(Fake().floorImages[1], nullptr);
        EXPECT_NE(Fake().floorImages[0], Fake().floorImages[1]);
        const std::unique_ptr<TMTC> ceiling = filtertest::PatternImage(64, 32, 41);
        const std::unique_ptr<TMTC> ground = filtertest::PatternImage(64, 32, 42);
        const SFltFloor floor = filtertest::SampleFileFloorRecord(ceiling.get(), ground.get());
        ASSERT_TRUE(runFilterFloor(*twin.window, twin.flow(), 0, floor));
        break;
      }
      default: {
        sFltObjGradientMap map{};
        InitFltObjGradientMap(map);
        map.crsg = stops_.get();
        map.reverse = true;
        ASSERT_TRUE(runFilterGradientMap(*twin.window, twin.flow(), 0, map));
        // The gradient map's command ends its window calls with a repaint.
        EXPECT_EQ(d.window->log.back(), "repaint");
      }
    }
    EXPECT_EQ(FilterKinds(d, from), std::vector<std::string>{c.kind});
    // The bytes match the direct run, so the record carries the command's own block, images or
    // gradation.
    EXPECT_EQ(FilterHex(d, from), FilterHex(twin, twinFrom));
    EXPECT_TRUE(Tiles(d.image()) == Tiles(twin.image()));
  }
}

}  // namespace filter_commands_test
