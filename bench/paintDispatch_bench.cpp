// One brush parameter push as a user's edit of the opacity makes it: the
// control's change written into the working copy, the classic controls'
// bookkeeping, the views told (they do nothing here) and the whole brush
// pushed into the tool window's real stroke state and both renderers, with a
// document window at the newest paint level taking the stroke parameters.
// Beside it, the push alone and a colour edit with its followers.
#include <benchmark/benchmark.h>

#include "main/brush/penShape.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolColorState.h"
#include "tests/toolwindow/paintDispatchFakes.h"

namespace {

class QuietWindow final : public IPaintDispatchWindow {
 public:
  bool EventPlaying() const override { return false; }
  bool HasStrokeMngr() const override { return true; }
  ePaintLevel ActPaintLevel() const override { return PAINT_LEVEL_Qr5; }
  void SetStrokeMngr4Param(const SStrokeParam& AParam) override { FParam = AParam; }
  void SetStrokeMngr5Param(const SStrokeParam& AParam) override { FParam = AParam; }
  void UpdateControls() override {}
  void updateEventProcs(bool) override {}

 private:
  SStrokeParam FParam{};
};

class Working final : public IBrushWorkingCopy {
 public:
  TPaintParam* AliasParam() override { return &FParam; }
  bool IsEmpty() const override { return false; }
  void SetAliasParam(TPaintParamType AType, Single AValue) override {
    if (AType == ppDensity) FParam.SetDensity(AValue);
    Changed();
  }
  void SetAliasParam(TPaintParamType, bool) override { Changed(); }
  void SetAliasParam(TPaintParamType, TInterpolateType) override { Changed(); }
  void SetAliasParam(TPaintParamType, TPaintAirMap) override { Changed(); }
  void SetAliasParam(TPaintParamType, const std::u16string&) override { Changed(); }
  void SetAliasShape(const CPenShapeObj&) override { Changed(); }
  bool SaveAlias() override { return true; }
  void ChangePaintMode(TPaintMode) override {}
  TPaintMode PaintModeOf() const override { return pmPencil5; }
  void ReselectIndex() override {}
  void UpdateLayout() override {}
  TPaintParamDispatch* Dispatch = nullptr;

 private:
  void Changed() {
    if (Dispatch != nullptr) Dispatch->PaintParamChange(TBrushControl::FDrpPenMtd);
  }
  TPaintParam FParam{pmPencil5};
};

struct Rig {
  TToolPaintObjects Objects;
  Working Work;
  paintDispatchFakes::QuietDispatchHost Host;
  QuietWindow Window;
  TPaletteStatus PalStat;
  TPaintParamDispatch Dispatch{PalStat, Objects, Work, Host};
  Rig() {
    Host.AutoSave = true;
    Work.Dispatch = &Dispatch;
    Dispatch.PaintParamChange(TBrushControl::FDrpPenMtd);
    Dispatch.SetWindow(&Window);
  }
};

void BM_OpacityEditPush(benchmark::State& state) {
  Rig rig;
  int64_t i = 0;
  for (auto _ : state) {
    // 1..100 %, never the value there was, so every edit writes and pushes.
    rig.Dispatch.NumToolDens.SetValue(float(1 + (i++ % 100)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OpacityEditPush);

void BM_ApplyPaintParam(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.Dispatch.ApplyPaintParam();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyPaintParam);

class QuietColorHost final : public IToolColorHost {
 public:
  Cardinal StrokeDrawColor() const override { return 0; }
  Cardinal StrokeBgColor() const override { return 0xFFFFFF; }
  void SetStrokeColors(Cardinal, Cardinal) override {}
  void SetGradientColors(TColor32, TColor32) override {}
  void SetPreferenceColors(TColor32, TColor32) override {}
  bool CellExchange() const override { return false; }
  bool FontWindowOpen() const override { return false; }
  void SetFontWindowColor(TColor32) override {}
  void ColorPickerKindChanged(int32_t) override {}
  void PressColorPickerKindButton(int32_t) override {}
};

void BM_ColorEdit(benchmark::State& state) {
  QuietColorHost host;
  TPaletteStatus palStat;
  TToolColorState colors(palStat, host);
  colors.ChangeColor(TColorSender::Stroke);
  int64_t i = 0;
  for (auto _ : state) {
    colors.NumCol1.SetValue(float(i++ % 256));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColorEdit);

}  // namespace
