// The document as the stroke pixel writers read it. The window that shows
// the document makes one and sets it as the writers' window while it paints.
#pragma once

#include "main/brush/coverageMask.h"
#include "main/brush/strokeWriters.h"

class CMaskData;
class TPaper;

// A selection mask read through the brush's coverage interface.
class TMaskCoverageView final : public ICoverageMask {
 public:
  TMaskCoverageView() = default;
  explicit TMaskCoverageView(const CMaskData* AMask) : mask_(AMask) {}
  void Bind(const CMaskData* AMask) { mask_ = AMask; }
  [[nodiscard]] const CMaskData* Mask() const { return mask_; }

  [[nodiscard]] bool hasMask() const override;
  [[nodiscard]] TPoint viewPos() const override;
  [[nodiscard]] uint32_t effectMask(int32_t x, int32_t y, uint32_t a) const override;

 private:
  const CMaskData* mask_ = nullptr;
};

class TPaperPixelWriterDocument final : public IPixelWriterDocument {
 public:
  // The document must outlive this view of it.
  explicit TPaperPixelWriterDocument(const TPaper& APaper) : paper_(APaper) {}
  TPaperPixelWriterDocument(const TPaperPixelWriterDocument&) = delete;
  TPaperPixelWriterDocument& operator=(const TPaperPixelWriterDocument&) = delete;

  [[nodiscard]] CToneMngr* toneMngr() const override;
  [[nodiscard]] bool masksEnabled() const override;
  // The document's active mask at the time of the call; nullptr when the
  // current index holds none.
  [[nodiscard]] const ICoverageMask* activeMask() const override;
  [[nodiscard]] bool hasLayers() const override;
  // (0, 0) and false without an active layer.
  [[nodiscard]] TPoint activeLayerViewPos() const override;
  [[nodiscard]] bool activeLayerLockTransparent() const override;
  [[nodiscard]] bool isPlayingEvents() const override;
  [[nodiscard]] bool isPaintLevelQr1() const override;
  [[nodiscard]] Cardinal calcGradColor(int32_t x, int32_t y) const override;

 private:
  const TPaper& paper_;
  // Rebound to the active mask by each activeMask.
  mutable TMaskCoverageView mask_;
};
