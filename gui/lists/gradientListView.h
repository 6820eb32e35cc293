// The gradation list: the gradations of a gradation collection, previews
// rendered over the checkerboard. The selection is the collection's current
// gradation. The attributes shared by gradations without their own (type,
// round trip, endless repeat, repeat count) are kept here and given to the
// collection. A collection with the special two-colour gradation keeps it
// first: it can be neither deleted nor moved, and nothing is put in its
// place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/lists/collectionListView.h"
#include "gui/lists/presetPopupForm.h"
#include "main/brush/gradMngr.h"
#include "main/brush/gradation.h"

// The shape of the common attributes: linear, radial, circular.
enum TGradientType : uint8_t { gtStandard, gtRadial, gtCircular };

class TGradientListView;

// How the gradation list reaches its collection.
struct TGradientCollection {
  using TManager = CGradMngr;
  using TItem = CGradObj;
  using TView = TGradientListView;
  static CGradObj* Item(CGradMngr& M, int32_t AIndex) { return M.getGrad(AIndex); }
  static CGradObj* Active(CGradMngr& M) { return M.getActiveGrad(); }
  static void RemakeWorking(CGradMngr& M) { (void)M.makeModifiedGrad(); }
  // setCurGrad makes the working gradation anew.
  static void SetCurrent(CGradMngr& M, int32_t AIndex) { (void)M.setCurGrad(AIndex); }
  static int32_t Insert(CGradMngr& M, int32_t AIndex, std::unique_ptr<CGradObj> Item) {
    return M.insertGrad(AIndex, std::move(Item));
  }
  static bool Delete(CGradMngr& M, int32_t AIndex) { return M.deleteGrad(AIndex); }
  static std::unique_ptr<CGradObj> Copy(const CGradObj& Item) {
    return std::make_unique<CGradObj>(Item);
  }
  static bool CreateByEditor(TGradientListView& V);
  static bool EditByEditor(TGradientListView& V);
  static std::unique_ptr<TPresetPopupForm> CreatePopup(TGradientListView& V, CGradMngr& M);
  static void DestroyPopup(std::unique_ptr<TListPopupForm>& AForm);
  static void ReadPopup(TPresetPopupForm& APopup) { APopup.ReadGradAttr(); }
};

class TGradientListView : public TCollectionListView<TGradientCollection> {
 public:
  explicit TGradientListView(QWidget* AOwner = nullptr);
  ~TGradientListView() override;

  // ---- The common attributes ----

  [[nodiscard]] TGradientType CommonType() const { return FCommonType; }
  [[nodiscard]] bool CommonRound() const { return FCommonRound; }
  [[nodiscard]] bool CommonInfinity() const { return FCommonInfinity; }
  [[nodiscard]] int32_t CommonRepeat() const { return FCommonRepeat; }
  // Each redraws when the value changes; none fires OnChange.
  void SetCommonType(TGradientType Value);
  void SetCommonRound(bool Value);
  void SetCommonInfinity(bool Value);
  void SetCommonRepeat(int32_t Value);
  // The four as a record without its own-attributes flag.
  [[nodiscard]] SGradAttr CommonAttr() const;
  // Takes the four from the record (values outside the tables read as the
  // first entry), gives the record to the collection, redraws, OnChange.
  void SetCommonAttr(const SGradAttr& Value);

  // ---- The working gradation ----

  // The collection's working gradation; nullptr when none.
  [[nodiscard]] CGradObj* AliasGradient() const;
  [[nodiscard]] CColorSlotGroup* AliasColorSlots() const;
  // The working gradation's attributes; an empty record without one.
  [[nodiscard]] SGradAttr LoadAliasAttributes() const;
  // Changes the working gradation's attributes and copies them into the
  // current gradation; attributes without the own flag also become the
  // common attributes. A refused change warns "操作に失敗しました".
  void StoreAliasAttributes(const SGradAttr& Value);

  // Every gradation's foreground and background stops take the two colours
  // (opaque) and the working gradation is made anew; OnChange. False
  // without a collection or without gradations.
  bool SetColor(TColor32 Foreground, TColor32 Background);

  // ---- Items ----

  [[nodiscard]] CGradObj* GetSelectItemRef() const;

  // ---- The item interface ----

  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src) override;
  [[nodiscard]] bool CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  // Never the special gradation.
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;

 protected:
  // Attach takes the collection's common attributes; Detach leaves no
  // selection.
  void ManagerAttached() override;
  void ManagerDetached() override;
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  void TakeCommonAttr(const SGradAttr& Value);

  TGradientType FCommonType = gtStandard;
  bool FCommonRound = false;
  bool FCommonInfinity = false;
  int32_t FCommonRepeat = 1;
};

// The gradation pop-up (gui/lists/presetPopupForm.h): a list of the same
// collection with the attribute row and the preview, 120 pixels taller than
// the smallest pop-up; the stored list type, else middle icons.
[[nodiscard]] std::unique_ptr<TPresetPopupForm> CreateGradientPopup(TGradientListView& AListView,
                                                                    CGradMngr& AManager);
// Keeps the pop-up's list type in the preferences, frees the pop-up once
// control returns to the event loop and clears the variable.
void DestroyGradientPopup(std::unique_ptr<TListPopupForm>& AForm);
// The gradation editor sits above the lists; the tool window installs it.
// It runs on the list's collection and answers whether it closed with its
// close button.
using TGradientEditorProc = std::function<bool(TGradientListView& AListView)>;
// Installs the editor and returns the one it replaces; an empty one
// uninstalls.
TGradientEditorProc SetGradientEditor(TGradientEditorProc AEditor);
// The editor on the collection's gradations, the list's current one
// selected. False, nothing changed, while no editor is installed.
[[nodiscard]] bool EditGradientByEditor(TGradientListView& AListView);
// A copy of the selected gradation after the last one (selected, with
// notification), then the editor. False, nothing added, while no editor is
// installed or when no copy can be made.
[[nodiscard]] bool CreateGradientByEditor(TGradientListView& AListView);
