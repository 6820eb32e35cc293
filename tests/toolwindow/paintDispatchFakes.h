// Pieces the brush dispatch's fakes share: a host whose views do nothing,
// and the stores a working copy makes when a control writes one value.
#pragma once

#include <cstdint>
#include <string>

#include "main/brush/paintParam.h"
#include "main/toolwindow/paintDispatch.h"

namespace paintDispatchFakes {

// The dispatch's host with nothing shown: the pencil, no playback, the
// classic controls, no gradation or tone.
class QuietDispatchHost final : public IPaintDispatchHost {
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
  bool DrawToolAutoSave() const override { return AutoSave; }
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

  bool AutoSave = false;
};

// A number written into the parameters; another type is not kept.
inline void StoreValue(TPaintParam& AParam, TPaintParamType AType, Single AValue) {
  switch (AType) {
    case ppDensity:
      AParam.SetDensity(AValue);
      break;
    case ppSpace:
      AParam.SetSpace(AValue);
      break;
    case ppRadius:
      AParam.SetRadius(AValue);
      break;
    case ppMinRadius:
      AParam.SetMinRadius(AValue);
      break;
    case ppAspect:
      AParam.SetAspect(AValue);
      break;
    case ppRotation:
      AParam.SetRotation(AValue);
      break;
    case ppShapeImage:
      AParam.SetShapeImageScale(AValue);
      break;
    case ppFlat:
      AParam.SetFlat(AValue);
      break;
    case ppAdd:
      AParam.SetAdd(AValue);
      break;
    case ppEffect1:
      AParam.SetEffect1(AValue);
      break;
    case ppPrsGamma:
      AParam.SetPrsGamma(AValue);
      break;
    case ppSmoothLevel:
      AParam.SetSmoothLevel(int32_t(AValue));
      break;
    default:
      break;
  }
}

// A switch written into the parameters; another type is not kept.
inline void StoreValue(TPaintParam& AParam, TPaintParamType AType, bool AValue) {
  switch (AType) {
    case ppDigitize:
      AParam.SetDigitize(AValue);
      break;
    case ppPrsDensity:
      AParam.SetPrsDensity(AValue);
      break;
    case ppPrsRadius:
      AParam.SetPrsRadius(AValue);
      break;
    case ppSmoothEdge:
      AParam.SetSmoothEdge(AValue);
      break;
    default:
      break;
  }
}

}  // namespace paintDispatchFakes
