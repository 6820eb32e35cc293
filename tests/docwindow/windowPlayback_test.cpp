#include "main/docwindow/windowPlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/ev11TestStream.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"
#include "support/strokeShell.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::SEv11Stream;
using testsupport::WriteFile;

// A screen of 160 x 120 client pixels that keeps what was copied to it.
class CScreenHost final : public IPaperViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return sSize{160, 120}; }
  void Repaint() override { ++repaints; }
  void CopyToScreen(const TTC& /*AImage*/, const sBox& ABox) override { copies.push_back(ABox); }
  void StartMergeThread(const sRect& ARect, bool /*AUpdateList*/) override {
    merges.push_back(ARect);
  }
  [[nodiscard]] bool isEventPlaying() const override {
    return window != nullptr && window->isEventPlaying();
  }

  TDrawWindow* window = nullptr;
  int32_t repaints = 0;
  std::vector<sBox> copies;
  std::vector<sRect> merges;
};

// The main window and tool window, driven by the test: a clock it moves, the
// answers it gives, and what the window told them.
class CPlayHost final : public IEventPlayHost {
 public:
  [[nodiscard]] uint32_t NowMs() const override { return now; }
  void ProcessMessages() override {
    if (onMessages) onMessages();
  }
  void SetPlayProgress(uint32_t APos, uint32_t ACount) override {
    progress = {APos, ACount};
  }
  void ShowEventReport(const TEventReportParam& AReport) override { reports.push_back(AReport); }
  void UpdateEnable() override { ++enables; }
  void CloseWindow() override { ++closes; }
  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override {
    questions.emplace_back(AText);
    if (answers.empty()) return mrNo;
    const TModalResult a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowInformation(std::string_view AText) override { informations.emplace_back(AText); }
  void SetPlayMode(bool AOn) override { playModes.push_back(AOn); }
  void AddEventList(TEventCode ACode) override { events.push_back(ACode); }
  void UpdateLayerWin() override { ++layerWins; }
  void SetDisplaySize(const TPaper& /*ADocument*/, const sSize& ASize) override {
    navigatorSizes.push_back(ASize);
  }
  void SetPlayStroke(const TStroke& /*AStroke*/) override { ++strokesShown; }
  void ShowEventColors(Cardinal AFore, Cardinal /*ABack*/) override { colours.push_back(AFore); }
  void ShowPlayPause(std::string_view ACaption, bool APaused, bool /*AOwnButton*/) override {
    captions.emplace_back(ACaption);
    pausedGlyph = APaused;
  }
  [[nodiscard]] int32_t EventCapacity() const override { return capacity; }

  uint32_t now = 1000;
  int32_t capacity = 100;
  std::function<void()> onMessages;
  std::deque<TModalResult> answers;
  std::array<uint32_t, 2> progress{};
  std::vector<TEventReportParam> reports;
  std::vector<std::string> questions, informations, captions;
  std::vector<bool> playModes;
  std::vector<TEventCode> events;
  std::vector<sSize> navigatorSizes;
  std::vector<Cardinal> colours;
  bool pausedGlyph = false;
  int32_t enables = 0, closes = 0, layerWins = 0, strokesShown = 0;
};

// A version-5 stroke of 12 points across the paper at height y.
bool Stroke(TPaper& p, TStroke& stroke, Cardinal colour, float y) {
  TFlowImage& f = p.FlowImage();
  stroke.SetDrawColor(colour);
  if (!p.eventStrokeBegin5(f, stroke, 4, y, 0.5f, true)) return false;
  for (int32_t i = 1; i < 12; ++i) {
    if (!p.eventStrokeAdd5(f, stroke, 4.0f + 3.5f * float(i), y + 6.0f * std::sin(float(i)),
                           0.4f + 0.05f * float(i), true)) {
      return false;
    }
  }
  sBox box{};
  return p.eventStrokeEnd5(f, stroke, box, true);
}

// A 48 x 32 document with `strokes` strokes (1 or 2), recorded and saved at
// path in the plain form.
bool MakeRecord(const std::string& path, int32_t strokes) {
  testsupport::CStrokeShell shell{5.0f};
  std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
  if (paper == nullptr) return false;
  TPaper& p = *paper;
  if (!p.eventEditCreate("rec", p.FlowImage(), 48, 32, 350, false, false)) return false;
  if (!p.startPaintModeQR5()) return false;
  if (!Stroke(p, shell.stroke, 0x00203080u, 10)) return false;
  if (strokes > 1 && !Stroke(p, shell.stroke, 0x00C05020u, 22)) return false;
  return SaveEventFile(path, p, false, false, -1, -1);
}

// The packets of the stream held in a record file's plain form.
struct SPacketAt {
  uint32_t pos, bodyPos;
  SEventHdr hdr;
};
constexpr size_t kPlainHead = 40;

std::vector<SPacketAt> PacketsOf(const std::vector<uint8_t>& AFile) {
  CEventMngr m(nullptr, 1 << 22, 1 << 16);
  EXPECT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m.clearStream());
  m.curStatus = esRecording;
  const uint32_t len = uint32_t(AFile.size() - kPlainHead);
  EXPECT_EQ(m.writeDataEx(AFile.data() + kPlainHead, len), len);
  std::vector<SPacketAt> out;
  SEventPacket pkt;
  for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, m.getCurLength(), pkt)) break;
    out.push_back({pos, pkt.bodyPos, pkt.hdr});
  }
  return out;
}

bool SamePixels(const TMTC& a, const TMTC& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.PixelGet(x, y) != b.PixelGet(x, y)) return false;
  return true;
}

class WindowPlayback : public testsupport::CFileTestDir {
 protected:
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }

  // A window on the screen host and the play host; its view sized.
  TDrawWindow& NewWindow() {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
    window_->SetEventPlayHost(host_);
    screen_.window = window_.get();
    window_->View().FormResize();
    return *window_;
  }
  // Steps until the playback ends, the clock moving by `tick` ms a step;
  // the number of steps.
  static int32_t PlayToEnd(TDrawWindow& w, CPlayHost& h, uint32_t tick = 1) {
    int32_t n = 0;
    while (w.isEventPlaying() && n < 100000) {
      h.now += tick;
      (void)w.playEventQVS();
      ++n;
    }
    return n;
  }
  // The merged picture of the record at path played headlessly to its end.
  std::unique_ptr<TMTC> PlayedPicture(const std::string& path) {
    SRenderSettings settings;
    TDrawWindow w(settings);
    EXPECT_TRUE(w.openQVS(path));
    CPlayHost h;
    w.SetEventPlayHost(h);
    (void)PlayToEnd(w, h);
    auto copy = std::make_unique<TMTC>();
    const TTC& merged = w.paper()->GetVRAM();
    EXPECT_TRUE(copy->Resize(merged.Width(), merged.Height()) && copy->CopyFrom(merged));
    return copy;
  }

  SRenderSettings settings_;
  CScreenHost screen_;
  CPlayHost host_;
  std::unique_ptr<TDrawWindow> window_;
};

// The bundled sample plays in a window on a screen to the picture the render
// run composes and writes for it; the steps refresh the view, the report
// says the record ended and recording goes on after it.
TEST_F(WindowPlayback, TheSamplePlaysToTheRenderRunsPicture) {
  const std::string sample =
      (fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5").string();
  SRenderSettings render;
  render.RenderMode = true;
  render.RenderOutPng = 1;
  render.RenderOutputDir = dir_.string();
  TDrawWindow run(render);
  ASSERT_TRUE(run.openQVS(sample));
  while (!run.closeRequested()) {
    if (run.playEventQVS() == epsWait) run.renderQuit(run.eventPath, kRenderError);
  }
  ASSERT_EQ(run.resultCode(), kRenderDone);
  ASSERT_TRUE(fs::exists(dir_ / "sample.png"));

  TDrawWindow& w = NewWindow();
  w.eventPlayStartTime = host_.now;
  ASSERT_TRUE(w.openQVS(sample));
  EXPECT_EQ(host_.playModes, std::vector<bool>{true});
  EXPECT_GT(w.View().Geometry().FViewScale, 0);
  const size_t copiesAtStart = screen_.copies.size();
  const int32_t steps = PlayToEnd(w, host_, 7);
  EXPECT_FALSE(w.isEventPlaying());
  EXPECT_TRUE(SamePixels(w.paper()->GetVRAM(), run.paper()->GetVRAM()));

  EXPECT_GT(screen_.copies.size(), copiesAtStart) << "the steps show what they changed";
  EXPECT_FALSE(screen_.merges.empty());
  EXPECT_EQ(host_.events.size(), size_t(steps));
  ASSERT_EQ(host_.reports.size(), 1u);
  const TEventReportParam& report = host_.reports[0];
  EXPECT_EQ(report.Reason, rrEnd);
  EXPECT_TRUE(report.Continue);
  EXPECT_EQ(report.FileName, "sample");
  EXPECT_EQ(report.Time, uint32_t(7 * steps));
  EXPECT_EQ(report.Step, w.paper()->__getEventMngr()->getEventCnt());
  ASSERT_NE(report.Image, nullptr);
  EXPECT_EQ(report.Image, &w.FIndexImages);
  ASSERT_NE(w.FIndexImages[9], nullptr);
  EXPECT_EQ(w.FIndexImages[9]->Width(), 96);
  EXPECT_EQ(w.FIndexImages[9]->Height(), 72);
  EXPECT_EQ(host_.playModes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(w.isEventRecording());
}

// Pausing holds the record; the step command plays one event and pauses
// again; resuming plays on. The tool window's caption and glyph follow.
TEST_F(WindowPlayback, PauseStepAndResume) {
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openQVS(Path("two.qv5")));
  ASSERT_TRUE(w.supportEventPlayPause());
  const CEventMngr& mngr = *w.paper()->__getEventMngr();
  // Edits wait for a pause of the record, and only those that may run
  // during a playback take it.
  EXPECT_FALSE(w.canAcceptEditCmd(false, true, true, false));

  w.pauseEventPlay(true);
  EXPECT_TRUE(w.isEventPlayPaused());
  EXPECT_TRUE(w.canAcceptEditCmd(false, true, true, false));
  EXPECT_FALSE(w.canAcceptEditCmd(false, false, true, false));
  EXPECT_EQ(host_.captions.back(), "イベント - 一時停止");
  EXPECT_TRUE(host_.pausedGlyph);
  const uint32_t before = mngr.playEventCnt;
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(w.playEventQVS(), epsWait);
  EXPECT_EQ(mngr.playEventCnt, before);

  EXPECT_EQ(w.stepEventPlay(), epsContinue);
  EXPECT_EQ(mngr.playEventCnt, before + 1);
  EXPECT_TRUE(w.isEventPlayPaused());
  EXPECT_EQ(w.playEventQVS(), epsWait);

  w.pauseEventPlay(false);
  EXPECT_FALSE(w.isEventPlayPaused());
  EXPECT_EQ(host_.captions.back(), "イベント - 再生");
  EXPECT_FALSE(host_.pausedGlyph);
  (void)PlayToEnd(w, host_);
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].Reason, rrEnd);
  EXPECT_TRUE(SamePixels(w.paper()->GetVRAM(), *PlayedPicture(Path("two.qv5"))));
  // Nothing pauses a window that no longer plays.
  w.pauseEventPlay(true);
  EXPECT_FALSE(w.isEventPlayPaused());
}

// Steps wait the set wait on the window's clock; strokes then draw a point a
// step. A stop answered No plays on; answered Yes in the middle of a stroke
// it finishes the stroke, ends as stopped and records on after it.
TEST_F(WindowPlayback, StopAnsweredNoThenYesMidStroke) {
  ASSERT_TRUE(MakeRecord(Path("one.qv5"), 1));
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  TDrawWindow& w = NewWindow();
  w.eventWait = 5;
  ASSERT_TRUE(w.openQVS(Path("two.qv5")));
  const CEventMngr& mngr = *w.paper()->__getEventMngr();
  const uint32_t recorded = mngr.getEventCnt();

  // Held back until 5 ms passed.
  host_.now += 4;
  EXPECT_EQ(w.playEventQVS(), epsWait);
  const auto step = [&] {
    host_.now += 5;
    return w.playEventQVS();
  };
  while (w.isEventPlaying() && !mngr.isStroking()) ASSERT_NE(step(), epsError);
  ASSERT_EQ(step(), epsContinue);
  ASSERT_TRUE(mngr.isStroking()) << "the first stroke goes a point a step";

  host_.answers = {mrNo};
  w.m_eventStop = true;
  EXPECT_EQ(step(), epsContinue);
  EXPECT_FALSE(w.m_eventStop);
  EXPECT_EQ(host_.questions,
            std::vector<std::string>{"イベント再生の途中ですが、再生を終了しますか?"});
  EXPECT_TRUE(w.isEventPlaying());
  EXPECT_TRUE(mngr.isStroking());

  host_.answers = {mrYes};
  w.m_eventStop = true;
  EXPECT_EQ(step(), epsEnd);
  EXPECT_EQ(host_.questions.size(), 2u);
  EXPECT_FALSE(w.isEventPlaying());
  EXPECT_FALSE(w.m_eventStop);
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].Reason, rrStop);
  EXPECT_TRUE(host_.reports[0].Continue);
  // The first stroke whole, the second not begun.
  EXPECT_TRUE(SamePixels(w.paper()->GetVRAM(), *PlayedPicture(Path("one.qv5"))));
  // Recording goes on after the first stroke: the second is gone.
  EXPECT_TRUE(w.isEventRecording());
  EXPECT_LT(mngr.getEventCnt(), recorded);
}

// A record whose second stroke names a layer the document does not have
// passes the start's check and fails at that stroke: the playback ends there
// with rrError, recording does not go on, the document stays editable and no
// step fails again.
TEST_F(WindowPlayback, ACorruptedRecordEndsWithAnError) {
  // The user's brush, which the document takes up again after playback.
  testsupport::CStrokeShell shell{5.0f};
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  std::vector<uint8_t> file = ReadFile(dir_ / "two.qv5");
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "QEVS");
  const std::vector<SPacketAt> packets = PacketsOf(file);
  const SPacketAt* lastStart = nullptr;
  for (const SPacketAt& p : packets)
    if (p.hdr == SEventHdr{80, 0}) lastStart = &p;
  ASSERT_NE(lastStart, nullptr);
  file[kPlainHead + lastStart->bodyPos] = 7;
  WriteFile(dir_ / "bad.qv5", file);

  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openQVS(Path("bad.qv5")));
  (void)PlayToEnd(w, host_);
  EXPECT_FALSE(w.isEventPlaying());
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].Reason, rrError);
  EXPECT_FALSE(host_.reports[0].Continue);
  EXPECT_FALSE(w.isEventRecording());
  EXPECT_EQ(host_.playModes.back(), false);
  EXPECT_EQ(w.playEventQVS(), epsWait);
  EXPECT_EQ(host_.reports.size(), 1u);

  // The document takes a stroke of the user's, unrecorded.
  TStroke& stroke = shell.stroke;
  TPaper& paper = *w.paper();
  EXPECT_FALSE(paper.LockedMode());
  EXPECT_TRUE(Stroke(paper, stroke, 0x00102030u, 28));
  EXPECT_EQ(paper.__getEventMngr()->getEventCnt(), 0u);
  // The window lets go of the brush before the shell goes.
  window_.reset();
}

// A close asked for while a step lets messages run is refused and done when
// the step returns; outside a step it is allowed at once.
TEST_F(WindowPlayback, ACloseDuringAStepWaitsForIt) {
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openQVS(Path("two.qv5")));
  const uint32_t before = w.paper()->__getEventMngr()->playEventCnt;
  std::vector<bool> allowed;
  int32_t closesSeen = -1;
  host_.onMessages = [&] {
    allowed.push_back(w.eventPlayCloseQuery());
    closesSeen = host_.closes;
    host_.onMessages = nullptr;
  };
  EXPECT_EQ(w.playEventQVS(), epsContinue);
  EXPECT_EQ(allowed, std::vector<bool>{false});
  EXPECT_EQ(closesSeen, 0) << "not closed inside the step";
  EXPECT_EQ(host_.closes, 1);
  EXPECT_EQ(w.paper()->__getEventMngr()->playEventCnt, before + 1) << "the step ran whole";
  EXPECT_FALSE(w.FCloseAfterLastEventPlaying);
  EXPECT_TRUE(w.eventPlayCloseQuery());
  EXPECT_EQ(w.playEventQVS(), epsContinue);
  EXPECT_EQ(host_.closes, 1);
}

// A step that throws still ends as a step: the window asked to close
// meanwhile closes, and later steps play instead of waiting for ever.
TEST_F(WindowPlayback, AStepThatThrowsStillEndsTheStep) {
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openQVS(Path("two.qv5")));
  host_.onMessages = [&] {
    host_.onMessages = nullptr;
    EXPECT_FALSE(w.eventPlayCloseQuery());
    throw std::runtime_error("a message handler failed");
  };
  EXPECT_THROW((void)w.playEventQVS(), std::runtime_error);
  EXPECT_EQ(host_.closes, 1);
  EXPECT_TRUE(w.eventPlayCloseQuery());
  const uint32_t before = w.paper()->__getEventMngr()->playEventCnt;
  EXPECT_EQ(w.playEventQVS(), epsContinue);
  EXPECT_EQ(w.paper()->__getEventMngr()->playEventCnt, before + 1);
}

// The window's own close request goes through the playback's: refused
// inside a step, and the window closes when the step returns.
TEST_F(WindowPlayback, AWindowCloseRequestDuringAStepWaitsForIt) {
  ASSERT_TRUE(MakeRecord(Path("two.qv5"), 2));
  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openQVS(Path("two.qv5")));
  std::vector<bool> allowed;
  int32_t closesSeen = -1;
  host_.onMessages = [&] {
    allowed.push_back(w.FormCloseQuery());
    closesSeen = host_.closes;
    host_.onMessages = nullptr;
  };
  EXPECT_EQ(w.playEventQVS(), epsContinue);
  EXPECT_EQ(allowed, std::vector<bool>{false});
  EXPECT_EQ(closesSeen, 0) << "not closed inside the step";
  EXPECT_EQ(host_.closes, 1);
}

// A record that cannot be started: the warning says why and the window
// ignores all input from then on.
TEST_F(WindowPlayback, AFailedStartLeavesTheWindowIgnoringInput) {
  WriteFile(dir_ / "bad.qv5", std::vector<uint8_t>(64, 0x5A));
  TDrawWindow& w = NewWindow();
  EXPECT_FALSE(w.isInputIgnored());
  WarningCollector warnings;
  EXPECT_FALSE(w.openQVS(Path("bad.qv5")));
  EXPECT_TRUE(w.isInputIgnored());
  // No procedure takes input, neither now nor after the tools change.
  EXPECT_TRUE(IsEmptyEventProcs(w.Input().eventProcs()));
  w.FormActivate();
  w.Input().updateEventProcs(false);
  EXPECT_TRUE(IsEmptyEventProcs(w.Input().eventProcs()));
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_FALSE(w.isEventPlaying());
  EXPECT_TRUE(host_.playModes.empty());
  EXPECT_FALSE(w.closeRequested());
}

// A version 1.1 record plays in the window: the view, the navigator's size,
// the progress, the stroke's colours, and at the end the message and the
// tool window out of play mode. The picture is the headless one.
TEST_F(WindowPlayback, AVersionOneRecordPlays) {
  SEv11Stream s;
  s.create(40, 30);
  s.code(0).settings(0, 0x20, 0x40, 0xC0, 0x1, {256, 3 * 256, 256, 0, 0, 0});
  s.i16(4).i16(4).i16(1024).u16(3);
  s.i16(14).i16(10).i16(1024).i16(24).i16(16).i16(1024).i16(34).i16(24).i16(1024);
  s.end();
  WriteFile(dir_ / "rec.tbv", s.bytes);

  SRenderSettings headless;
  TDrawWindow plain(headless);
  ASSERT_TRUE(plain.openTBV(Path("rec.tbv")));
  while (plain.isEventPlaying()) plain.playEventTBV();

  TDrawWindow& w = NewWindow();
  w.eventWait = 1;
  ASSERT_TRUE(w.openTBV(Path("rec.tbv")));
  EXPECT_EQ(host_.playModes, std::vector<bool>{true});
  ASSERT_FALSE(host_.navigatorSizes.empty());
  EXPECT_EQ(host_.navigatorSizes.back().x, 40);
  EXPECT_EQ(host_.navigatorSizes.back().y, 30);
  EXPECT_GT(w.View().Geometry().FViewScale, 0);
  // Version 1.1 steps come 8 ms apart whatever the wait.
  const size_t copies = screen_.copies.size();
  host_.now += 7;
  w.playEventTBV();
  EXPECT_EQ(screen_.copies.size(), copies);
  int32_t steps = 0;
  while (w.isEventPlaying() && steps < 100) {
    host_.now += 8;
    w.playEventTBV();
    ++steps;
  }
  EXPECT_EQ(steps, 5) << "the stroke's start, three points, the end";
  EXPECT_GT(screen_.copies.size(), copies);
  EXPECT_EQ(host_.colours, std::vector<Cardinal>{0x2040C0u});
  EXPECT_EQ(host_.progress[1], uint32_t(w.eventPacket.EventNum()));
  EXPECT_EQ(host_.informations, std::vector<std::string>{"イベントの再生が終了しました"});
  EXPECT_EQ(host_.playModes, (std::vector<bool>{true, false}));
  EXPECT_EQ(host_.enables, 1);
  w.paper()->UpdateVRAM(false, true);
  plain.paper()->UpdateVRAM(false, true);
  EXPECT_TRUE(SamePixels(w.paper()->GetVRAM(), plain.paper()->GetVRAM()));
}

// A stop of a version 1.1 record during a stroke waits for the stroke's end:
// the step that plays its last point stops and cuts the record there without
// asking; the instruction after it is never applied.
TEST_F(WindowPlayback, AVersionOneStopWaitsForTheStroke) {
  SEv11Stream s;
  s.create(40, 30);
  s.code(0).settings(0, 0x20, 0x40, 0xC0, 0x1, {256, 3 * 256, 256, 0, 0, 0});
  s.i16(4).i16(4).i16(1024).u16(2);
  s.i16(14).i16(10).i16(1024).i16(24).i16(16).i16(1024);
  s.code(kEv11LayerAdd).u8(0);
  s.end();
  WriteFile(dir_ / "rec.tbv", s.bytes);

  TDrawWindow& w = NewWindow();
  ASSERT_TRUE(w.openTBV(Path("rec.tbv")));
  w.playEventTBV();  // the stroke's start
  ASSERT_TRUE(w.eventPacket.IfStroking());
  w.m_eventStop = true;
  w.playEventTBV();  // a point: the stroke goes on
  EXPECT_TRUE(w.isEventPlaying());
  const int32_t layers = w.paper()->getLayerCount();
  w.playEventTBV();  // the last point, then the stop
  EXPECT_FALSE(w.eventPacket.IfStroking());
  EXPECT_FALSE(w.isEventPlaying());
  EXPECT_FALSE(w.m_eventStop);
  w.playEventTBV();  // nothing plays any more
  EXPECT_EQ(w.paper()->getLayerCount(), layers) << "the layer after the stroke was added";
  EXPECT_EQ(w.eventPacket.Stream().m_writed, w.eventPacket.Stream().m_position);
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_EQ(host_.informations, std::vector<std::string>{"イベントの再生を中断しました"});
  EXPECT_EQ(host_.playModes, (std::vector<bool>{true, false}));
}

}  // namespace
