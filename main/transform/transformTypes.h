// The vocabulary of the free transform, shared by the engine and the
// document's events (the recorded packets keep these values).
#pragma once

#include <cstdint>

enum eTransformMode : uint8_t {
  tmScale,
  tmRotate,
  tmSkew,
  tmPerspective,
  tmDistort,
  tmFreeTransform
};

enum eTransformCommand : uint8_t {
  tcMove,
  tcMoveOneSide,
  tcAnchor,
  tcScale,
  tcScaleProportionally,
  tcScaleAnchor,
  tcScaleAnchorProportionally,
  tcRotate,
  tcSkew,
  tcSkewSymmetry,
  tcSkewAnchor,
  tcPerspective,
  tcDistort,
  tcDistortSymmetry,
  tcDistortAnchor,
  tcDoNothing
};

enum eTransformMethod : uint8_t { tmMesh, tmWarp, tmHomography };

enum eTransformTarget : uint8_t { transTargetLayer, transTargetSelection, transTargetBoth };

// Bit 0 Alt, bit 1 Ctrl, bit 2 Shift.
enum eCommandShiftType : uint8_t {
  csNone,
  csAlt,
  csCtrl,
  csCtrlAlt,
  csShift,
  csShiftAlt,
  csShiftCtrl,
  csShiftCtrlAlt
};

enum eMappingMethod : uint8_t { mmNearestNeighbor, mmIntegration, mmAnisotropic };

// Where a new frame puts its anchor (the shell's preference "AnchorPos"):
// 1 the paper centre; 0, and any other value, the frame centre.
inline constexpr uint32_t kAnchorOnFrameCentre = 0;
inline constexpr uint32_t kAnchorOnPaperCentre = 1;
