// The tool window's update guards. An operation that writes into the tool
// window's own controls holds its flag while it runs, so that the change
// events those writes provoke are ignored instead of flowing back into the
// document; the flag is dropped on every way out, an exception included.
#pragma once

#include <cstdint>

enum TPaletteState : uint8_t {
  psNone,
  psToolModeUpdate,
  psToolDensityUpdate,
  psSeedRangeUpdate,
  psToolAntiAliasUpdate,
  psPenSpaceUpdate,
  psBrushEffectUpdate,
  psPressureGammaUpdate,
  psNibShapeScaleUpdate,
  psNibRadiusUpdate,
  psNibMinRadiusUpdate,
  psNibAspectUpdate,
  psNibRotationUpdate,
  psNibAirMapUpdate,
  psNibFlatUpdate,
  psNibAddUpdate,
  psNibUsePressureScaleUpdate,
  psNibUsePressureDensityUpdate,
  psPaintParamChange,
  psOptionUpdate,
  psStylusSwitchUpdate,
  psGradientUpdate,
  psGradAttrUpdate,
  psToneUpdate,
  psDisplayCenterUpdate,
  psDisplayScaleUpdate,
  psDisplayRotationUpdate,
  psColorUpdate,
  psGrabberControlUpdate,
  psLayerBlendUpdate,
  psLayerDensityUpdate,
  psToolNameUpdate,
  psChangeToolMode,
  psPenMtdUpdate,
  psNibShapeUpdate,
  psChangeOptionViewSize,
  psPlayModeUpdate,
  psChangeOptionView,
};
inline constexpr int32_t kPaletteStateCount = 38;

// A set of guards, one bit per state. A value past the last state is no
// member and is never added.
class TPaletteStatus {
 public:
  [[nodiscard]] bool Contains(TPaletteState AState) const {
    return AState < kPaletteStateCount && (FBits & Bit(AState)) != 0;
  }
  void Include(TPaletteState AState) {
    if (AState < kPaletteStateCount) FBits |= Bit(AState);
  }
  void Exclude(TPaletteState AState) {
    if (AState < kPaletteStateCount) FBits &= ~Bit(AState);
  }
  [[nodiscard]] bool Empty() const { return FBits == 0; }
  [[nodiscard]] uint64_t Bits() const { return FBits; }

 private:
  static constexpr uint64_t Bit(TPaletteState AState) { return uint64_t(1) << AState; }
  uint64_t FBits = 0;
};

// Holds one guard for the life of a scope: included at construction,
// excluded at destruction, so also when an exception leaves the scope.
class TPaletteGuard {
 public:
  TPaletteGuard(TPaletteStatus& AStatus, TPaletteState AState) : FStatus(AStatus), FState(AState) {
    FStatus.Include(FState);
  }
  ~TPaletteGuard() { FStatus.Exclude(FState); }
  TPaletteGuard(const TPaletteGuard&) = delete;
  TPaletteGuard& operator=(const TPaletteGuard&) = delete;

 private:
  TPaletteStatus& FStatus;
  TPaletteState FState;
};
