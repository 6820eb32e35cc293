// The transform panel's interfaces over a real document window, its
// document and its running transform engine. The tool window keeps one link
// per attached window and hands it out as IOptionTransformHost::Window.
#pragma once

#include "main/toolwindow/optionTransform.h"

class TDrawWindow;
class TPaper;
class TSelectTransform;

class TSelectTransformLink final : public IOptionTransformEngine {
 public:
  // The engine the calls go to; set before each use.
  void Bind(TSelectTransform& AEngine) { FEngine = &AEngine; }
  [[nodiscard]] sFPos Anchor() const override;
  void changeTransformParam(eTransformCommand ACommand, Single AU, Single AV,
                            Single AAngle) override;
  void saveTransStartPoints() override;
  void SetScaleW(Single AValue) override;
  void SetScaleH(Single AValue) override;
  void SetLastOptAngle(Single ARadians) override;
  void SetForceScaleProportionally(bool AValue) override;
  [[nodiscard]] Single DistortionH() const override;
  [[nodiscard]] Single DistortionV() const override;

 private:
  TSelectTransform* FEngine = nullptr;
};

class TPaperTransformLink final : public IOptionTransformDocument {
 public:
  void Bind(TPaper& APaper) { FPaper = &APaper; }
  // The link bound to the engine running now.
  [[nodiscard]] IOptionTransformEngine* FreeTransformer() override;
  [[nodiscard]] sSize PaperSize() const override;
  bool doTransform(eTransformCommand ACommand, Single AX, Single AY, Single AAngle) override;
  [[nodiscard]] sRect LastUpdateRect() const override;
  [[nodiscard]] TRulerData* getActiveRulerData() const override;
  bool eventPersRot(int32_t AIndex, Single AAngle, bool ARecord) override;
  bool eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool ARecord) override;
  bool eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay, bool ARecord) override;
  bool eventCircleRulerEditOpt(int32_t AIndex, Single AAngle, const sFSize& ARadius,
                               bool ARecord) override;
  bool eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool ARecord) override;

 private:
  TPaper* FPaper = nullptr;
  TSelectTransformLink FEngine;
};

class TDrawWindowTransformLink final : public IOptionTransformWindow {
 public:
  explicit TDrawWindowTransformLink(TDrawWindow& AWindow) : FWindow(AWindow) {}
  [[nodiscard]] IOptionTransformDocument* Document() override;
  // The headless window paints at once; nothing waits.
  void Update() override {}
  void UpdatePaperView() override;
  void StartMergeThread(const sRect& APaperRect, bool AUpdateList, bool AForce) override;
  void transformEnd(bool AApply) override;
  void setPerspectiveRatio(uint32_t ARatio) override;
  void TransformFlipLR() override;
  void TransformFlipTB() override;
  void changeTransformParamStart() override;
  void changeTransformParamEnd() override;
  void setIsRulerEditing(bool AEditing) override;
  void makeRulerImage() override;
  void BltPaperView() override;
  void Repaint() override;

 private:
  // The frame drawn over the view reads the engine's snapshot of its points.
  void SnapViewPoints();

  TDrawWindow& FWindow;
  TPaperTransformLink FDocument;
};
