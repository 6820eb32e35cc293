/*
 * Each preview keeps two buffers. FWork holds the preset's own rendering at the inner size, 4
 * pixels smaller each way. FImage covers the whole control and is composed from FWork by
 * ComposePresetPreview with FLook. Render only touches buffers that already have pixels, so
 * setters called before the first resize just store their value. TBrushStrokePreview paints its
 * sample into FShown instead. TBlendModeDropDown checks with QPointer after every callback that
 * may delete it.
 */
#include "gui/widgets/presetPreview.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "gui/base/ttcQt.h"
#include "gui/widgets/menuBelow.h"
#include "main/brush/blendModeMenu.h"
#include "main/brush/paintParam.h"
#include "main/brush/presetPreviewRender.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/uiText.h"

// ---- Preset preview base ----

TPresetPreview::TPresetPreview(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(SysColor32BtnFace), FWork(SysColor32Window) {
  // Previews take no mouse input.
  SetStandardMouseEvents(false);
}

void TPresetPreview::UpdateWork() {
  (void)FWork.Clear();
}

void TPresetPreview::DrawImages() {
  (void)ComposePresetPreview(FImage, FWork, FLook);
  update();
}

void TPresetPreview::Render() {
  // FWork is rendered first because DrawImages composes FImage from it.
  if (FWork.GetPrepared()) UpdateWork();
  if (FImage.GetPrepared()) DrawImages();
}

void TPresetPreview::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  const int32_t w = width();
  const int32_t h = height();
  // An unchanged size does nothing, so repeated resize events cost no rendering.
  if (FImage.Width() == w && FImage.Height() == h) return;
  (void)FImage.SetSize(w, h);
  (void)FImage.Clear();
  (void)FWork.SetSize(std::max(w - 4, 0), std::max(h - 4, 0));
  FPreviewRect = PresetPreviewRect(w, h);
  Render();
}

// ---- Nib ----

TPenNibPreview::TPenNibPreview(QWidget* AParent) : TPresetPreview(AParent) {
  InitShapeImageParam(FShapeImageParam);
}

void TPenNibPreview::SetShapeImageParam(const TShapeImageParam& AParam) {
  FShapeImageParam = AParam;
  Render();
}

void TPenNibPreview::UpdateWork() {
  TPresetPreview::UpdateWork();
  (void)DrawNibShapeImage(FWork, FShapeImageParam, SysColor32WindowText, SysColor32WindowText, true,
                          1.0f);
}

// ---- Swatch ----

TSwatchPreview::TSwatchPreview(QWidget* AParent) : TPresetPreview(AParent) {}

void TSwatchPreview::SetColor(TColor32 AColor) {
  // Alpha is forced before storing, so GetColor also returns the opaque colour; alpha 128 becomes
  // 255.
  AColor.a = 255;
  FColor = AColor;
  Render();
}

void TSwatchPreview::UpdateWork() {
  TPresetPreview::UpdateWork();
  // The base clears with the old colour; the swatch is the work buffer cleared again in the new
  // one.
  FWork.SetColor(FColor);
  (void)FWork.Clear();
}

// ---- Gradation ----

TGradientPreview::TGradientPreview(QWidget* AParent) : TPresetPreview(AParent) {
  InitGradAttr(FGradAttr);
  // A checkerboard behind the gradation makes its transparent parts visible.
  FLook.UseCheckBoard = true;
}

void TGradientPreview::SetGradient(const CGradObj* AGradient, const SGradAttr& AAttr) {
  FGradObj = AGradient;
  FGradAttr = AAttr;
  Render();
}

void TGradientPreview::UpdateWork() {
  TPresetPreview::UpdateWork();
  (void)RenderGradationPreview(FWork, FMTC, FGradObj, FGradAttr);
}

// ---- Tone ----

TTonePreview::TTonePreview(QWidget* AParent) : TPresetPreview(AParent) {}

void TTonePreview::SetTone(const CPatObj* ATone) {
  FToneObj = ATone;
  Render();
}

void TTonePreview::UpdateWork() {
  TPresetPreview::UpdateWork();
  (void)RenderTonePreview(FWork, FMTC, FToneMaker, FToneObj);
}

// ---- Brush stroke ----

TBrushStrokePreview::TBrushStrokePreview(QWidget* AParent) : TPresetPreview(AParent) {}

void TBrushStrokePreview::SetPaintParam(const TPaintParam& AParam) {
  // The sample reports whether the parameters changed, so an equal set repaints nothing.
  if (FSample.SetPaintParam(AParam)) ShowSample();
}

void TBrushStrokePreview::SetColor(Cardinal AColor) {
  // This only stores the colour; it shows at the next ShowSample.
  FSample.SetColor(AColor);
}

void TBrushStrokePreview::resizeEvent(QResizeEvent* Event) {
  TPresetPreview::resizeEvent(Event);
  // The base sizes FImage first; the sample then takes the full control size.
  if (FSample.SetSize(width(), height())) ShowSample();
}

void TBrushStrokePreview::ShowSample() {
  const int32_t w = FSample.ClientWidth();
  const int32_t h = FSample.ClientHeight();
  // With an empty sample, or a failed SetSize, FShown keeps its last picture and nothing repaints.
  if (w < 1 || h < 1 || !FShown.SetSize(w, h)) return;
  const TTC& picture = FSample.Picture();
  for (int32_t y = 0; y < h; ++y) {
    TColor32* row = FShown.ScanLine(y);
    for (int32_t x = 0; x < w; ++x)
      row[x] = TColor32::FromBGRA(picture.getColor(x, y) | 0xFF000000u);
  }
  update();
}

// ---- Blend-mode drop-down ----

TBlendModeDropDown::TBlendModeDropDown(QWidget* AParent)
    : TItemPicker(AParent), FBlendModeName(::GetBlendModeName(bmStandard)) {
  SetPickerType(ipDrop);
}

void TBlendModeDropDown::SetBlendMode(TBlendMode AValue) {
  if (AValue == FBlendMode) return;
  FBlendMode = AValue;
  FBlendModeName = ::GetBlendModeName(AValue);
  // OnChange may destroy this widget; the guard skips Redraw in that case.
  QPointer<TBlendModeDropDown> self(this);
  if (OnChange) OnChange(*this);
  if (self.isNull()) return;
  Redraw();
}

bool TBlendModeDropDown::DropDown(int32_t AItemIndex) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return false;
  std::vector<SBlendModeMenuItem> items;
  BuildBlendModeMenu(FLayerType, items);
  // Owned by the parent window; deleted here unless the parent went first.
  QPointer<QMenu> menu(new QMenu(parent));
  for (const SBlendModeMenuItem& item : items) {
    if (item.Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action =
        menu->addAction(QString::fromUtf8(item.Name.data(), qsizetype(item.Name.size())));
    action->setData(item.Command);
    action->setCheckable(true);
    // Only the item whose mode equals AItemIndex is checked.
    action->setChecked(int32_t(item.Mode) == AItemIndex);
  }

  // picked stays 0 when the menu closes without any action being triggered.
  int32_t picked = 0;
  QObject::connect(menu.data(), &QMenu::triggered, menu.data(),
                   [&picked](QAction* AAction) { picked = AAction->data().toInt(); });
  QPointer<TBlendModeDropDown> self(this);
  ExecMenuBelow(*this, *menu);
  // If the menu was deleted during the run, its result is ignored.
  const int32_t command = !menu.isNull() ? picked : 0;
  delete menu.data();
  if (self.isNull()) return false;
  // CloseUp may also delete the picker, hence the second check.
  CloseUp();
  if (self.isNull()) return false;

  TBlendMode mode = FBlendMode;
  // SetBlendMode fires OnChange itself, so exactly one of the two branches fires it.
  if (!BlendModeFromCommand(command, mode) || mode == FBlendMode) {
    // The owner hears of every closing, also without a new mode.
    if (OnChange) OnChange(*this);
  } else {
    SetBlendMode(mode);
  }
  return false;
}

void TBlendModeDropDown::DrawIcon() {
  FWork.SetColor(FColors.IconBack);
  (void)FWork.Clear();
  // Width 8 would leave a box from 4 to 4 after the margins, so only the background is drawn.
  if (FWork.Width() <= 8) return;
  sRect box{4, 0, FWork.Width() - 4, FWork.Height()};
  const std::u16string name =
      QString::fromUtf8(FBlendModeName.data(), qsizetype(FBlendModeName.size())).toStdU16String();
  (void)FWork.DrawText(name, box, FromQFont(font()), FColors.IconGlyph,
                       DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
