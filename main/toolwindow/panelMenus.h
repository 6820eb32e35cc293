// The pop-up menus of the tool window's panels (option, brush list, pen-nib
// list, ruler, swatch, layer, mask and navigator), the new and delete
// buttons of the option and swatch panels, the drop targets that the new and
// delete buttons under the lists form, and the navigator's zoom-step and
// flip buttons.
//
// The menus are data: each row names its item, caption, submenu and, for a
// presentation item, its list type. The item states (enabled, ticked,
// visible, caption) live in TPanelMenus and are recomputed by the menu's
// opening handler each time it opens; a handler that has nothing to decide
// leaves them as they were. The window code builds the menus from the rows,
// runs the opening handler before a menu shows and applies the states, and
// hands each click back here.
//
// Nothing here changes document data: the lists, the collections, the
// document window and the main window's actions are reached through the
// host interfaces below.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/toolSettings.h"
#include "main/ui/color32.h"
#include "main/ui/qrType.h"

class CAppProfile;
class IPenNibMenuTarget;
class IRulerMenuTarget;

// ---- The menus as data

enum class TPanelMenu : uint8_t { Option, Brush, PenNib, Ruler, Swatch, Layer, Mask, Navigator };
inline constexpr int32_t kPanelMenuCount = 8;

// The items whose state the opening handlers set or whose click is handled
// here. None marks separators without a name and the layer and mask items
// that follow the main window's actions.
enum class TPanelMenuItem : uint8_t {
  None,
  // PopOption
  MenuOptItemNew,
  MenuOptItemDuplicate,
  MenuOptItemDelete,
  MenuOptItemEdit,
  MenuOptSetRevert,
  MenuOptSetAppend,
  MenuOptSetSaveAs,
  MenuOptSetOpen,
  N15,
  MenuOptDblClick,
  // PopBrush
  MenuBrushNew,
  MenuBrushDuplicate,
  MenuBrushDelete,
  MenuBrushEdit,
  MenuBrushDispText,
  MenuBrushDispIconS,
  MenuBrushDispIconM,
  MenuBrushDispIconL,
  MenuBrushDispListS,
  MenuBrushDispListM,
  MenuBrushDispListL,
  MenuBrushShowAll,
  MenuPMTRevert,
  MenuPMTAppend,
  MenuPMTSaveAs,
  MenuPMTOpen,
  // PopPenNib
  MenuPenNibNew,
  MenuPenNibDuplicate,
  MenuPenNibDelete,
  MenuPenNibEdit,
  MenuPenNibDispIconM,
  MenuPenNibDispIconL,
  MenuPenNibDispListM,
  MenuPenNibDispListL,
  MenuPSHRevert,
  MenuPSHAppend,
  MenuPSHSaveAs,
  MenuPSHOpen,
  // PopRuler
  MenuRulerNew,
  MenuRulerParallel,
  MenuRulerRadiant,
  MenuRulerCircle,
  MenuRulerPers,
  MenuRulerPersOne,
  MenuRulerPersTwo,
  MenuRulerPersThree,
  MenuRulerDuplicate,
  MenuRulerDelete,
  MenuRulerProperty,
  MenuRulerIconM,
  MenuRulerListM,
  // PopSwatch
  MenuSwatchAppend,
  MenuSwatchDispText,
  MenuSwatchDispIconS,
  MenuSwatchDispIconM,
  MenuSwatchDispIconL,
  MenuSwatchDispListS,
  MenuQPTRevert,
  MenuQPTAppend,
  MenuQPTSaveAs,
  MenuQPTOpen,
  // PopLayer
  MenuLayerAlpha,
  MenuLayerArrange,
  MenuLayerVisible,
  MenuLayerDispText,
  MenuLayerDispListS,
  MenuLayerDispListM,
  MenuLayerDispListL,
  // PopMask
  MenuMaskDispText,
  MenuMaskDispIconS,
  MenuMaskDispIconM,
  MenuMaskDispIconL,
  MenuMaskDispListS,
  MenuMaskDispListM,
  MenuMaskDispListL,
  // PopNavigator
  MenuNavigatorConterRot,
  MenuNavigatorFree,
  MenuNavigator32,
  MenuNavigator64,
  MenuNavigator96,
  MenuNavigator128,
  MenuNavigatorCustom,
};
inline constexpr int32_t kPanelMenuItemCount = int32_t(TPanelMenuItem::MenuNavigatorCustom) + 1;

// The program's name of an item ("MenuOptItemNew"); "" for None.
[[nodiscard]] std::string_view PanelMenuItemName(TPanelMenuItem AItem);

struct SPanelMenuRow {
  TPanelMenuItem item = TPanelMenuItem::None;
  // Empty for a separator.
  std::string_view caption;
  // The submenu the row stands in; None for the menu itself.
  TPanelMenuItem parent = TPanelMenuItem::None;
  // The row opens a submenu (its rows name it as their parent).
  bool submenu = false;
  // The item can show a tick.
  bool checkable = false;
  // A presentation item: the list type it shows and ticks.
  bool display = false;
  TListViewType listType = lvIconS;
  // The main window's action a layer or mask document item is bound to
  // (by its caption, see MenuActionTable); empty for the others.
  std::string_view action;
};

// The rows of a menu in order, submenu rows right after their submenu item.
[[nodiscard]] std::span<const SPanelMenuRow> PanelMenuRows(TPanelMenu AMenu);
// The menu an item belongs to; Option for None.
[[nodiscard]] TPanelMenu PanelMenuOfItem(TPanelMenuItem AItem);

// What an opening handler decides for an item.
struct SPanelMenuItemState {
  bool enabled = true;
  bool checked = false;
  bool visible = true;
  std::string caption;
};

// ---- The drop targets under the lists

enum class TListDropButton : uint8_t {
  FBtnSwtNew,
  FBtnSwtDel,
  FBtnLyrNew,
  FBtnSetNew,
  FBtnLyrDel,
  FBtnMskNew,
  FBtnMskDel,
  FBtnRulerNew,
  FBtnRulerDel,
  FBtnBrushNew,
  FBtnBrushDel,
  FBtnPenNibNew,
  FBtnPenNibDel,
};
inline constexpr int32_t kListDropButtonCount = 13;

// The buttons' hints, "short|long".
[[nodiscard]] std::string_view ListButtonHint(TListDropButton AButton);

// ---- The host

// The tool window's lists.
enum class TPanelList : uint8_t {
  DrpPenMtd,  // the option panel's brush drop-down
  ChkGrad,    // the gradation check list
  LstPenMtd,
  LstPenNib,
  LstRuler,
  LstSwt,
  LstLyr,
  LstMask,
};

// One list view with the operations used here (the list's own names; an
// invalid destination counts as the item count where the list says so).
class IPanelList {
 public:
  virtual ~IPanelList() = default;
  [[nodiscard]] virtual int32_t ItemCount() const = 0;
  [[nodiscard]] virtual int32_t SelectIndex() const = 0;
  // The last item pressed or dragged.
  [[nodiscard]] virtual int32_t LastIndex() const = 0;
  [[nodiscard]] virtual TListViewType ListType() const = 0;
  [[nodiscard]] virtual bool SupportsListType(TListViewType AType) const = 0;
  [[nodiscard]] virtual bool UseSelectPreview() const = 0;
  [[nodiscard]] virtual bool CanPutItem(int32_t ADst) = 0;
  // This list as both source and destination.
  [[nodiscard]] virtual bool CanDuplicateItem(int32_t ADst, int32_t ASrc) = 0;
  [[nodiscard]] virtual bool CanDeleteItem(int32_t ADst) = 0;
  [[nodiscard]] virtual bool CanEditItem(int32_t ADst) = 0;
  virtual bool CreateItem(bool AUpdt) = 0;
  virtual bool PutItem(int32_t ADst, bool AUpdt) = 0;
  virtual bool DuplicateItem(int32_t ADst, int32_t ASrc, bool AUpdt) = 0;
  // Item ASrc of this list copied into ADstView at ADst.
  virtual bool DuplicateItemInto(IPanelList& ADstView, int32_t ADst, int32_t ASrc, bool AUpdt) = 0;
  virtual bool DeleteItem(int32_t ADst, bool AUpdt) = 0;
  virtual bool EditItemValue(int32_t AIndex) = 0;
  virtual bool SelectItem(int32_t ADst, bool AUpdt) = 0;
  virtual void SetListType(TListViewType AType) = 0;
};

// The active document window.
class IPanelMenuWindow {
 public:
  virtual ~IPanelMenuWindow() = default;
  [[nodiscard]] virtual bool isFreeTransform() const = 0;
  // A free transform of the selection (with or without the layer) runs.
  [[nodiscard]] virtual bool isFreeTransformSelection() const = 0;
  [[nodiscard]] virtual bool hasTextEdit() const = 0;
  // TDrawWindow.canAcceptEditCmd with playback refused and a running
  // stroke refused; ANetOK allows the network mode.
  [[nodiscard]] virtual bool canAcceptEditCmd(bool ANetOK) = 0;
  // The document has an active ruler that can be edited.
  [[nodiscard]] virtual bool canUseRuler() = 0;
  virtual void dispatchReverse(bool AFirst) = 0;
  virtual void Repaint() = 0;
  virtual bool doLayersetCreateFromSelectedLayers(bool AShowDialog) = 0;
};

class IPanelMenuHost {
 public:
  virtual ~IPanelMenuHost() = default;
  // nullptr while no document window is active.
  [[nodiscard]] virtual IPanelMenuWindow* Window() = 0;
  [[nodiscard]] virtual TToolDetail ToolMode() const = 0;
  // nullptr while the list is not made.
  [[nodiscard]] virtual IPanelList* List(TPanelList AList) = 0;

  // ---- The collections (the tool window's load and save forwarders)
  // The file last loaded or saved, empty for none.
  [[nodiscard]] virtual std::string PresetLastPath(TPresetKind AKind) const = 0;
  [[nodiscard]] virtual bool PresetModified(TPresetKind AKind) const = 0;
  virtual bool LoadPreset(TPresetKind AKind, const std::string& APath, bool AAppend) = 0;
  // Through the collection's open and save dialogs; false when cancelled.
  virtual bool LoadPresetByDialog(TPresetKind AKind, bool AAppend) = 0;
  virtual bool SavePresetByDialog(TPresetKind AKind) = 0;

  // The Yes/No question with a confirmation icon; true for Yes.
  [[nodiscard]] virtual bool ConfirmYesNo(const std::string& AUtf8) = 0;
  // True when the action ran.
  virtual bool ExecuteAction(std::string_view AAction) = 0;

  // ---- The tool window's views
  virtual void UpdateOptionView(bool ARedraw) = 0;
  virtual void UpdateLayerView() = 0;
  virtual void UpdateNavigatorView() = 0;
  // FDrpPenMtd's edit dialog command and the gradation frame's list's.
  virtual void SetListEditDialog(bool AOn) = 0;
  [[nodiscard]] virtual bool BrushListShowsAll() const = 0;
  virtual void SetBrushListShowAll(bool AValue) = 0;
  // The stroke's drawing colour.
  [[nodiscard]] virtual TColor32 StrokeDrawColor() const = 0;
  // The swatch list's new colour from the colour dialog opened on AColor,
  // the new swatch selected; false when cancelled.
  virtual bool CreateSwatchItem(TColor32 AColor) = 0;
  virtual void SetSwatchDeleteEnabled(bool AEnabled) = 0;

  // ---- The navigator
  [[nodiscard]] virtual bool PreviewCounterRotate() const = 0;
  virtual void SetPreviewCounterRotate(bool AValue) = 0;
  [[nodiscard]] virtual bool PreviewForceSize() const = 0;
  virtual void SetPreviewForceSize(bool AValue) = 0;
  [[nodiscard]] virtual sSize PreviewForcedSize() const = 0;
  virtual void SetPreviewForcedSize(sSize ASize) = 0;
  // The custom-size dialog on ASize; true with the new size on OK.
  virtual bool ShowForceDialog(sSize& ASize) = 0;
  // The zoom edit's value in percent; setting it zooms the document through
  // the value's change event.
  [[nodiscard]] virtual double DispScalePercent() const = 0;
  virtual void SetDispScalePercent(double APercent) = 0;

  // ---- The clicks of the pen-nib and ruler menus (toolListMenus.h)
  virtual IPenNibMenuTarget& PenNibMenuTarget() = 0;
  virtual IRulerMenuTarget& RulerMenuTarget() = 0;
};

// The option panel's preset target: the list, its item and set words and
// the collection; none for a tool that has no preset list.
struct SOptionPresetTarget {
  TPanelList list = TPanelList::DrpPenMtd;
  std::string_view itemWord;
  std::string_view setWord;
  TPresetKind kind = pkPenMethod;
};
[[nodiscard]] bool OptionPresetTarget(TToolDetail ADetail, SOptionPresetTarget& ATarget);

// "選択された%sを削除してよろしいですか？" with the item word.
[[nodiscard]] std::string DeleteItemQuestion(std::string_view AItemWord);

// The zoom buttons: the step of the zoom table below (AIn false) or above
// APercent, in percent.
[[nodiscard]] double ZoomButtonStep(double APercent, bool AIn);

// ---- The component

class TPanelMenus {
 public:
  // Both outlive this object.
  TPanelMenus(CAppProfile& AProfile, IPanelMenuHost& AHost);

  [[nodiscard]] const SPanelMenuItemState& State(TPanelMenuItem AItem) const {
    return FStates[size_t(AItem)];
  }

  // ---- Opening handlers
  void PopOptionPopup();
  void PopBrushPopup();
  void PopPenNibPopup();
  void PopRulerPopup();
  void PopSwatchPopup();
  void PopLayerPopup();
  void PopMaskPopup();
  void PopNavigatorPopup();
  void Popup(TPanelMenu AMenu);

  // ---- Click handlers; false for an item the menu does not handle
  bool MenuOptionClick(TPanelMenuItem AItem);
  bool MenuBrushClick(TPanelMenuItem AItem);
  bool MenuPenNibClick(TPanelMenuItem AItem);
  bool MenuRulerClick(TPanelMenuItem AItem);
  bool MenuSwatchClick(TPanelMenuItem AItem);
  bool MenuLayerClick(TPanelMenuItem AItem);
  bool MenuMaskClick(TPanelMenuItem AItem);
  bool MenuNavigatorClick(TPanelMenuItem AItem);
  bool MenuClick(TPanelMenuItem AItem);

  // ---- Buttons
  void FBtnToolNewClick();
  // AAltHeld deletes without asking.
  void FBtnToolDelClick(bool AAltHeld);
  void FBtnSwtNewClick();
  void FLstSwtStartDrag();
  void FLstSwtEndDrag();
  // The zoom-out (AIn false) or zoom-in button.
  void FBtnZoomClick(bool AIn);
  void FBtnFlipHorizontalClick();

  // ---- Drop targets
  // Whether AButton takes an item dragged from ASource. ASourceIsOwnList
  // tells that ASource is the very list the button stands under (the swatch
  // new button takes any swatch list).
  [[nodiscard]] bool ListDropAccepts(TListDropButton AButton, IPanelList& ASource,
                                     bool ASourceIsOwnList);
  // The drop's effect; nothing when the button does not take it.
  bool ListDrop(TListDropButton AButton, IPanelList& ASource, bool ASourceIsOwnList);

 private:
  SPanelMenuItemState& St(TPanelMenuItem AItem) { return FStates[size_t(AItem)]; }
  // No free transform, no text edit and the edit guard; true without a
  // window.
  [[nodiscard]] bool EditsAllowed();
  [[nodiscard]] bool RevertAllowed(TPresetKind AKind) const;
  void SetDisplayItems(TPanelMenu AMenu, IPanelList* AList, bool AEnabled, bool AByType);
  bool ClickDisplayItem(TPanelMenu AMenu, TPanelMenuItem AItem, IPanelList& AList);

  CAppProfile& FProfile;
  IPanelMenuHost& FHost;
  std::array<SPanelMenuItemState, kPanelMenuItemCount> FStates;
};
