// The preset thumbnails of the brush, nib and preset editors and pop-ups: a
// framed picture of one preset each (a nib, a colour swatch, a sample stroke
// painted by the brush engines), and the layer panel's blend-mode button,
// which shows the layer's blend mode and opens a menu of them. The previews
// take no mouse input.
#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "gui/widgets/itemPicker.h"
#include "gui/widgets/qrControl.h"
#include "main/brush/brushPreview.h"
#include "main/brush/brushStrokeSample.h"
#include "main/brush/gradation.h"
#include "main/brush/tone.h"
#include "main/brush/toolModel.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/presetPreviewLook.h"

class TPaintParam;

class TPresetPreview : public TQrGraphicControl {
 public:
  explicit TPresetPreview(QWidget* AParent = nullptr);

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }
  [[nodiscard]] const TMemoryGraphic& GetImage() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& GetWork() const { return FWork; }
  [[nodiscard]] const sRect& GetPreviewRect() const { return FPreviewRect; }
  [[nodiscard]] const TPresetPreviewLook& GetLook() const { return FLook; }

 protected:
  // Renders the preset into FWork; the base clears it to its clear colour.
  virtual void UpdateWork();
  // Composes FImage from FWork and repaints.
  virtual void DrawImages();
  // UpdateWork when FWork has pixels, DrawImages when FImage has.
  void Render();
  // A new size: FImage takes it, FWork and FPreviewRect the inner part, and
  // the preset is rendered; nothing when FImage already has it.
  void resizeEvent(QResizeEvent* Event) override;

  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  sRect FPreviewRect{0, 0, 0, 0};
  TPresetPreviewLook FLook;
};

// A nib in the theme's text colour with its density gradient.
class TPenNibPreview : public TPresetPreview {
 public:
  explicit TPenNibPreview(QWidget* AParent = nullptr);
  void SetShapeImageParam(const TShapeImageParam& AParam);
  [[nodiscard]] const TShapeImageParam& GetShapeImageParam() const { return FShapeImageParam; }

 protected:
  void UpdateWork() override;

 private:
  TShapeImageParam FShapeImageParam;
};

// A colour, always shown opaque.
class TSwatchPreview : public TPresetPreview {
 public:
  explicit TSwatchPreview(QWidget* AParent = nullptr);
  // The colour with its alpha forced to 255.
  void SetColor(TColor32 AColor);
  [[nodiscard]] TColor32 GetColor() const { return FColor; }

 protected:
  void UpdateWork() override;

 private:
  TColor32 FColor = Color32White;
};

// A gradation over the checkerboard, so that its transparency shows.
class TGradientPreview : public TPresetPreview {
 public:
  explicit TGradientPreview(QWidget* AParent = nullptr);
  // The gradation is referenced, never owned (nullptr: none, a transparent
  // picture); the attributes are copied.
  void SetGradient(const CGradObj* AGradient, const SGradAttr& AAttr);
  [[nodiscard]] const CGradObj* GetGradient() const { return FGradObj; }
  [[nodiscard]] const SGradAttr& GetGradAttr() const { return FGradAttr; }

 protected:
  void UpdateWork() override;

 private:
  TMTC FMTC;
  const CGradObj* FGradObj = nullptr;
  SGradAttr FGradAttr{};
};

// A screen tone multiplied over the work colour.
class TTonePreview : public TPresetPreview {
 public:
  explicit TTonePreview(QWidget* AParent = nullptr);
  // The tone is referenced, never owned (nullptr: none, a white picture).
  void SetTone(const CPatObj* ATone);
  [[nodiscard]] const CPatObj* GetTone() const { return FToneObj; }

 protected:
  void UpdateWork() override;

 private:
  TMTC FMTC;
  CToneMaker FToneMaker;
  const CPatObj* FToneObj = nullptr;
};

// A sample stroke painted with a brush's own parameters by the brush engines
// (TBrushStrokeSample); the control shows that picture, not the base's.
class TBrushStrokePreview : public TPresetPreview {
 public:
  explicit TBrushStrokePreview(QWidget* AParent = nullptr);
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FShown; }

  // Nothing for a set equal to the last one shown; otherwise redrawn and
  // repainted at once.
  void SetPaintParam(const TPaintParam& AParam);
  // The stroke's colour for the next redraw.
  void SetColor(Cardinal AColor);
  [[nodiscard]] const TBrushStrokeSample& GetSample() const { return FSample; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void ShowSample();

  TBrushStrokeSample FSample;
  TMemoryGraphic FShown;
};

// The layer panel's blend-mode button: a drop-down picker that shows the
// mode's name and opens a menu of the modes the layer type allows.
class TBlendModeDropDown : public TItemPicker {
 public:
  explicit TBlendModeDropDown(QWidget* AParent = nullptr);

  [[nodiscard]] TBlendMode GetBlendMode() const { return FBlendMode; }
  // Nothing for an equal mode; otherwise the mode and its name are stored,
  // OnChange fires and the picker is drawn anew.
  void SetBlendMode(TBlendMode AValue);
  [[nodiscard]] std::string_view GetBlendModeName() const { return FBlendModeName; }
  // The layer list's type of the layer (a layer set also offers pass-through).
  [[nodiscard]] uint8_t GetLayerType() const { return FLayerType; }
  void SetLayerType(uint8_t AValue) { FLayerType = AValue; }

 protected:
  [[nodiscard]] int32_t GetItemIndex() const override { return FBlendMode; }
  // Opens the menu below the picker and waits for the choice; OnChange fires
  // once whatever the outcome (the chosen mode, or the current one when the
  // menu closed without a choice). Nothing opens without a parent.
  bool DropDown(int32_t AItemIndex) override;
  void DrawIcon() override;

 private:
  TBlendMode FBlendMode = bmStandard;
  std::string_view FBlendModeName;
  uint8_t FLayerType = 0;
};
