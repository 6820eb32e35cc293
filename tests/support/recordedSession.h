// A painting session recorded in code on one document, and a fresh document
// that replays a stream through the playback control with the document's
// players installed, as a window plays a loaded record. Free of the test
// framework, so that the benchmarks replay the same session.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclStream.h"
#include "main/replay/paperEventPlayer.h"

namespace testsupport {

// A wavy line across a w-wide paper with changing pressure.
inline std::vector<SStrokeData> SessionWave(int32_t n, float w, float y0, float amp, float p0) {
  std::vector<SStrokeData> pts;
  for (int32_t i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    pts.push_back(SStrokeData{8.0f + t * (w - 16.0f), y0 + amp * std::sin(t * 6.0f),
                              std::fmod(p0 + t * 0.7f, 1.0f)});
  }
  return pts;
}

// The recording side, drawing with the application's stroke and renderers.
class CRecordedSession {
 public:
  // The edits every replay must reproduce: creation; version-5 strokes in
  // pencil, watercolour and air brush; a version-4 and a level-2 stroke; a
  // new layer with mode and opacity and a stroke on it; a rename;
  // visibility; the layer-options change (4, 160); a set made of two
  // layers and its merge; an undo and a redo; the end packet. APasses
  // repeats the strokes, for sessions of more events.
  bool Record(int32_t AWidth, int32_t AHeight, int32_t APasses = 1) {
    paper_ = TPaper::Create(nullptr);
    if (paper_ == nullptr) return false;
    TPaper& p = *paper_;
    if (!p.eventEditCreate("/pictures/session.qvs", p.FlowImage(), AWidth, AHeight, 72, false,
                           false))
      return false;
    if (!p.startPaintModeQR5()) return false;
    TStroke& s = stroke();
    CPenRender5& r5 = *GetAppShell().GetPenRender5();
    CPenRender& r4 = *GetAppShell().GetPenRender();
    SPenParam pen{};
    pen.reset(4.0f);
    r4.changePenParam(pen);
    r4.changeMode(PRMODE_Std, 255, -1, 1);
    r5.changePenParam(pen);
    const float w = float(AWidth);
    const float h = float(AHeight);
    s.SetDrawLayer(0);
    for (int32_t pass = 0; pass < APasses; ++pass) {
      const float shift = float(pass % 7) * 3.0f;
      // Pencil.
      r5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
      r5.changePenParam(pen);
      s.SetDrawColor(0x000000FFu);
      s.setOpaque(1.0f);
      if (!Stroke(PAINT_LEVEL_Qr5, SessionWave(40, w, h * 0.2f + shift, 8, 0.2f))) return false;
      // Watercolour.
      r5.changeMode(PRMODE_WC, PSMODE_Std, 0, 0);
      SPenRenderAttr wc{};
      wc.param1 = 60;
      wc.param2 = 40;
      wc.param3 = 20;
      r5.changeRenderParam(wc, 7);
      s.SetDrawColor(0x0000A000u);
      if (!Stroke(PAINT_LEVEL_Qr5, SessionWave(23, w, h * 0.4f + shift, 10, 0.5f))) return false;
      // Air brush: a soft density profile put straight into the image.
      r5.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);
      r5.changeGradeParam(SGradeMapParam{GMAP_PINTOP, 300, 200});
      SPenParam air{};
      air.reset(9.0f);
      r5.changePenParam(air);
      s.setOpaque(0.6f);
      if (!Stroke(PAINT_LEVEL_Qr5, SessionWave(17, w, h * 0.55f + shift, 6, 0.9f))) return false;
      s.SetDrawColor(0x00C02020u);
      s.setOpaque(1.0f);
      if (!Stroke(PAINT_LEVEL_Qr4, SessionWave(33, w, h * 0.3f + shift, 12, 0.1f))) return false;
      s.SetPenWidth(5.0f);
      s.SetPenIfSize(true);
      if (!Stroke(PAINT_LEVEL_Qr2, SessionWave(20, w, h * 0.65f + shift, 5, 0.3f))) return false;
    }

    TFlowImage* flow = &p.FlowImage();
    if (!p.eventLayerAdd(flow, 1, AWidth, AHeight, LM_MUL, 160, true, true)) return false;
    r5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
    r5.changePenParam(pen);
    s.SetDrawColor(0x00308030u);
    s.SetDrawLayer(1);
    if (!Stroke(PAINT_LEVEL_Qr5, SessionWave(30, w, h * 0.5f, 14, 0.4f))) return false;
    if (!p.eventLayerAddEx(flow, 2, AWidth, AHeight, LM_SCR, 200, 0x60A0B0C0u, "", true, true))
      return false;
    if (!p.eventLayerName(flow, 2, "名前", true)) return false;
    if (!p.EventLayerVisible(2, false, true) || !p.EventLayerVisible(2, true, true)) return false;
    TLayerOptionValue prop;
    prop.Name = u"改名";
    prop.LayerMode = LM_OVLY;
    prop.Opaque = 180;
    prop.X = int16_t(p.getLayerData(1)->viewPos.x);
    prop.Y = int16_t(p.getLayerData(1)->viewPos.y);
    if (!p.eventLayerProperty(
            1, prop,
            TPaper::kLayerPropertyName | TPaper::kLayerPropertyMode | TPaper::kLayerPropertyOpacity,
            true))
      return false;
    if (!p.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "セット", {1, 2}, true))
      return false;
    int32_t endMarker = -1;
    for (int32_t i = 0; i < p.getLayerCount(); ++i)
      if (p.getLayerData(i)->LayerType() == ltSetEnd) endMarker = i;
    if (endMarker < 0 || !p.eventLayersetMerge(endMarker, 0x60000, true)) return false;

    // A last stroke on the bottom layer, taken back and put again.
    s.SetDrawLayer(0);
    if (!Stroke(PAINT_LEVEL_Qr5, SessionWave(25, w, h * 0.8f, 6, 0.6f))) return false;
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    if (!p.eventLayerUndo(p.FlowImage(), p.ActiveLayer(), rect, type)) return false;
    if (!p.eventLayerRedo(p.FlowImage(), p.ActiveLayer(), rect, type)) return false;
    return p.__getEventMngr()->pushEventFin();
  }

  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  static TStroke& stroke() { return *GetAppShell().GetStroke(); }

  std::vector<uint8_t> Stream() {
    CEventMngr& m = recorder();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }

 private:
  bool Stroke(ePaintLevel ALevel, const std::vector<SStrokeData>& APoints) {
    TPaper& p = *paper_;
    TFlowImage& f = p.FlowImage();
    TStroke& s = stroke();
    if (!p.switchPaintLevel(ALevel)) return false;
    sBox box;
    const SStrokeData& a = APoints[0];
    switch (ALevel) {
      case PAINT_LEVEL_Qr5:
        if (!p.eventStrokeBegin5(f, s, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < APoints.size(); ++i)
          if (!p.eventStrokeAdd5(f, s, APoints[i].x, APoints[i].y, APoints[i].p, true))
            return false;
        (void)p.eventStrokeEnd5(f, s, box, true);
        return true;
      case PAINT_LEVEL_Qr4:
        if (!p.eventStrokeBegin4(f, s, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < APoints.size(); ++i)
          if (!p.eventStrokeAdd4(f, s, APoints[i].x, APoints[i].y, APoints[i].p, true))
            return false;
        (void)p.eventStrokeEnd4(f, s, box, true);
        return true;
      default:
        if (!p.eventStrokeBegin2(f, s, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < APoints.size(); ++i)
          (void)p.EventStrokeAdd2(f, s, APoints[i].x, APoints[i].y, APoints[i].p, nullptr, true,
                                  nullptr);
        (void)p.EventStrokeEnd(f, s, box, true);
        return true;
    }
  }

  std::unique_ptr<TPaper> paper_;
};

// The replaying side: a document whose window plays, its paint modes
// started as the window starts them, the document's players installed and
// a stream loaded into its recorder as a record file's stream is.
class CControlReplay {
 public:
  class CPlayingWindow final : public IDocumentWindow {
   public:
    [[nodiscard]] bool isEventPlaying() const override { return true; }
    [[nodiscard]] eEventType eventType() const override { return evtQVS; }
    [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  };

  CControlReplay() : paper_(TPaper::Create(&window_)) {
    if (paper_ == nullptr) return;
    if (!paper_->startPaintModeQR5()) {
      paper_.reset();
      return;
    }
    player_ = std::make_unique<CPaperEventPlayer>(*paper_);
  }
  ~CControlReplay() {
    // The players go before their document.
    player_.reset();
    paper_.reset();
  }
  CControlReplay(const CControlReplay&) = delete;
  CControlReplay& operator=(const CControlReplay&) = delete;

  [[nodiscard]] bool ok() const { return player_ != nullptr; }
  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  CPaperEventPlayer& player() { return *player_; }

  // The bytes as a stream of ACount events; whether all were loaded.
  bool Load(const std::vector<uint8_t>& ABytes, uint32_t ACount) {
    TMemoryStream ms;
    if (ms.Write(ABytes.data(), int64_t(ABytes.size())) != int64_t(ABytes.size())) return false;
    if (!ms.SetPosition(0)) return false;
    const uint32_t len = uint32_t(ABytes.size());
    return recorder().loadData(ms, len, ACount) == len;
  }

  // Steps until the end, an error or ALimit steps; the last result, and the
  // number of steps taken in AStepCount.
  eEvPlayStat StepToEnd(int32_t& AStepCount, int32_t ALimit = 1 << 20) {
    eEvPlayStat r = epsError;
    AStepCount = 0;
    while (AStepCount < ALimit) {
      r = player_->playEventSingle();
      ++AStepCount;
      if (r == epsEnd || r == epsError) break;
    }
    return r;
  }

 private:
  CPlayingWindow window_;
  std::unique_ptr<TPaper> paper_;
  std::unique_ptr<CPaperEventPlayer> player_;
};

}  // namespace testsupport
