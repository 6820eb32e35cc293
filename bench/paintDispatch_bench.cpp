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

class QuietHost final : public IPaintDispatchHost {
 public:
  TToolDetail ToolMode() const override { return tdPencil5; }
  void ChangeToolMode(TToolDetail) override {}
  void SetToolSubMode(TToolSubKind) override {}
  bool IsPlay() const override { return false; }
  bool UseOptionFrames() const override { return false; }
  void OptionFrameValueChange(TBrushControl) override {}
  void UpdateOptionView(bool) override {}
  void UpdatePenNibView() override {}
  void UpdatePenMtdView() override {}
  Single NibGaugeDisplayScale() const override { return 1; }
  bool DrawToolAutoSave() const override { return true; }
  void ClearNibListSelection() override {}
  void ShowBrushControls() override {}
  bool GradationChecked() const override { return false; }
  bool ToneChecked() const override { return false; }
  int32_t GradationCount() const override { return 0; }
  int32_t ToneCount() const override { return 0; }
  SGradAttr LoadAliasAttributes() const override { return SGradAttr{}; }
  void StoreAliasAttributes(const SGradAttr&) override {}
  void SyncGradationSelection(TBrushControl) override {}
  bool IsUsingSpecialGrad() const override { return false; }
  void ShowGradAttr(const SGradAttr&, bool) override {}
  bool PenMtdVisible() const override { return true; }
  bool GradVisible() const override { return false; }
  std::u16string SelectedGradationName() const override { return {}; }
  void SetSelectedGradationName(const std::u16string&) override {}
  void InitBrushFrame() override {}
  void SetFrameSubmode(TSubPaintMode) override {}
  TNumMngr* FrameNibModel(TNibModelKind) override { return nullptr; }
  bool TurnFrameNibGauge(Single) override { return false; }
};

struct Rig {
  TToolPaintObjects Objects;
  Working Work;
  QuietHost Host;
  QuietWindow Window;
  TPaletteStatus PalStat;
  TPaintParamDispatch Dispatch{PalStat, Objects, Work, Host};
  Rig() {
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
