// The preset pop-up of the collection lists: the resizable panel a drop
// presentation opens, with a list view of the same class on the same
// collection, a close mark, a menu of item, presentation and set commands
// and, for gradations and tones, the attribute row and a preview of the
// working item. The owning list creates it through its kind's creator
// (CreatePenMethodPopup, CreatePenNibPopup, CreateSwatchPopup,
// CreateGradientPopup, CreateTonePopup), binds its events while it is open
// and frees it through the destroy function, which keeps its list type in
// the preferences. Sizes are client sizes; the panel is its client area.
#pragma once

#include <QAction>
#include <QMenu>
#include <array>
#include <cstdint>
#include <memory>

#include "gui/lists/qrListView.h"
#include "main/toolwindow/presetPopupRules.h"
#include "main/ui/numMngr.h"

class QSizeGrip;
class TQrGlyphButton;
class TQrGlyphLabel;
class TNumLabelEditPopup;
class TGradientPreview;
class TTonePreview;

// The items of PresetPopupMenu, in menu order (separators left out).
enum TPresetPopupMenuItem : uint8_t {
  ppmItemAppend,
  ppmItemDuplicate,
  ppmItemDelete,
  ppmItemEdit,
  ppmDispAll,
  ppmDispText,
  ppmDispIconS,
  ppmDispIconM,
  ppmDispIconL,
  ppmDispListS,
  ppmDispListM,
  ppmDispListL,
  ppmPreviewHide,
  ppmPreviewS,
  ppmPreviewM,
  ppmPreviewL,
  ppmSetRevert,
  ppmSetAppend,
  ppmSetSave,
  ppmSetOpen,
};
inline constexpr int32_t kPresetPopupMenuItemCount = ppmSetOpen + 1;

class TPresetPopupForm : public TListPopupForm {
 public:
  // The smallest client area: 223 x 97.
  static constexpr int32_t kMinClientWidth = 223;
  static constexpr int32_t kMinClientHeight = 97;
  // The gradation and tone pop-ups' attribute row and default preview.
  static constexpr int32_t kAttributeRows = 120;

  explicit TPresetPopupForm(QWidget* AOwner = nullptr);
  ~TPresetPopupForm() override;

  // ---- Built by the creators ----

  // Takes the list (made with the pop-up as parent; the pop-up owns it):
  // list rectangle, command set lvcSelect and lvcEditDialog. The creator
  // then attaches the collection and calls SetOldIndex.
  void PlaceList(TQrListView& AList);
  void SetOldIndex(int32_t AIndex) { FOldIndex = AIndex; }
  // The show-all item for the brush pop-up; its state is the list's.
  void UseDispAll(bool ADispAll);
  // The attribute row and the preview; the pop-up grows by 120 pixels and
  // its minimum height with it.
  void BuildGradientRow();
  void BuildToneRow();

  // ---- The pop-up ----

  [[nodiscard]] TPresetPopupKind Kind() const;
  [[nodiscard]] bool SupportPreview() const { return FSupportPreview; }
  [[nodiscard]] TPopupPreviewHeight PreviewHeight() const { return FPreviewHeight; }
  // Shows, hides or resizes the preview; the pop-up and its minimum height
  // change by the preview's change, everything else keeps its size.
  // Nothing without a change in pixels.
  void SetPreviewHeight(TPopupPreviewHeight Value);
  [[nodiscard]] bool DispAll() const { return FDispAll; }
  [[nodiscard]] int32_t MinClientHeight() const { return minimumHeight(); }
  // The list rectangle: left of the close mark's column, above the
  // attribute row.
  [[nodiscard]] QRect ListRect() const;
  [[nodiscard]] QRect CloseMarkRect() const;
  [[nodiscard]] QRect MenuArrowRect() const;

  // By list kind: the stored list type when supported, for gradations and
  // tones the stored preview height when 0 to 3, then the stored client
  // size (at least the minimum). The swatch pop-up loads nothing.
  void LoadSettings() override;
  // The list type, the preview height and the client size into the
  // preferences; the swatch pop-up saves nothing.
  void SaveSettings() override;

  // The attribute controls from the list (the list views call these when
  // their selection changes while the pop-up is open).
  virtual void ReadGradAttr();
  virtual void ReadToneAttr();

  // ---- The menu ----

  [[nodiscard]] QMenu& PresetPopupMenu() { return *FMenu; }
  [[nodiscard]] QAction& MenuItem(TPresetPopupMenuItem AItem) const { return *FItems[AItem]; }
  // Captions, enabling, ticks and visibility as the menu opens.
  void PresetPopupMenuPopup();

  // ---- The attribute controls (nullptr in the other pop-ups) ----

  [[nodiscard]] TQrGlyphButton* BtnGradLine() const { return FBtnGradLine; }
  [[nodiscard]] TQrGlyphButton* BtnGradRad() const { return FBtnGradRad; }
  [[nodiscard]] TQrGlyphButton* BtnGradCir() const { return FBtnGradCir; }
  [[nodiscard]] TQrGlyphButton* BtnGradRet() const { return FBtnGradRet; }
  [[nodiscard]] TQrGlyphButton* BtnGradInf() const { return FBtnGradInf; }
  [[nodiscard]] TQrGlyphButton* BtnGradRemind() const { return FBtnGradRemind; }
  [[nodiscard]] TNumMngr* NumGradRep() const { return FNumGradRep.get(); }
  [[nodiscard]] TGradientPreview* GradPreview() const { return FGradPreview; }
  [[nodiscard]] TNumMngr* NumToneX() const { return FNumToneX.get(); }
  [[nodiscard]] TNumMngr* NumToneY() const { return FNumToneY.get(); }
  [[nodiscard]] TNumMngr* NumToneScl() const { return FNumToneScl.get(); }
  [[nodiscard]] TQrGlyphButton* BtnToneInvert() const { return FBtnToneInvert; }
  [[nodiscard]] TTonePreview* TonePreview() const { return FTonePreview; }

 protected:
  // While the menu runs its clicks are no presses outside the panel.
  void AppMessage(TAppMessage& Msg, bool& Handled) override;
  void AppShortCut(TAppMessage& Msg, bool& Handled) override;
  void AppDeactivate() override;

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  void BuildMenu();
  void MenuItemChange(TPresetPopupMenuItem AItem);
  void MenuDispChange(TPresetPopupMenuItem AItem);
  void MenuPreviewChange(TPresetPopupMenuItem AItem);
  void MenuSetChange(TPresetPopupMenuItem AItem);
  void GradAttrChange();
  void ToneAttrChange();
  void Relayout();
  void SetGlyphStates(TGlyphState ACloseState, TGlyphState AArrowState);
  [[nodiscard]] int32_t GlyphWidth() const;
  [[nodiscard]] int32_t BottomRows() const;

  QMenu* FMenu = nullptr;
  std::array<QAction*, kPresetPopupMenuItemCount> FItems{};
  bool FMenuRunning = false;
  QSizeGrip* FSizeGrip = nullptr;

  TGlyphState FCloseState = gsNone;
  bool FCloseDown = false;
  TGlyphState FArrowState = gsNone;
  bool FUseDispAll = false;
  bool FDispAll = false;
  bool FSupportPreview = false;
  TPopupPreviewHeight FPreviewHeight = pphDefault;

  TGradientPreview* FGradPreview = nullptr;
  std::unique_ptr<TNumMngr> FNumGradRep;
  TQrGlyphLabel* FLblGradRep = nullptr;
  TNumLabelEditPopup* FEdtGradRep = nullptr;
  TQrGlyphButton* FBtnGradLine = nullptr;
  TQrGlyphButton* FBtnGradRad = nullptr;
  TQrGlyphButton* FBtnGradCir = nullptr;
  TQrGlyphButton* FBtnGradRet = nullptr;
  TQrGlyphButton* FBtnGradInf = nullptr;
  TQrGlyphButton* FBtnGradRemind = nullptr;

  TTonePreview* FTonePreview = nullptr;
  std::unique_ptr<TNumMngr> FNumToneX;
  std::unique_ptr<TNumMngr> FNumToneY;
  std::unique_ptr<TNumMngr> FNumToneScl;
  TQrGlyphLabel* FLblToneScl = nullptr;
  TNumLabelEditPopup* FEdtToneScl = nullptr;
  TQrGlyphLabel* FLblToneX = nullptr;
  TNumLabelEditPopup* FEdtToneX = nullptr;
  TQrGlyphLabel* FLblToneY = nullptr;
  TNumLabelEditPopup* FEdtToneY = nullptr;
  TQrGlyphButton* FBtnToneInvert = nullptr;

  bool FReading = false;
};
