// What the brush and nib lists open: the tool window's brush and nib editors
// and the preset pop-ups of their drop presentations. The lists call these
// and re-select their current item afterwards.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/lists/qrListView.h"

class CPenMethodMngr;
class CPenShapeMngr;
class CPenShapeObj;
class TPenMethodListView;
class TPenNibListView;

// The brush and nib editors. The lists call these four; the tool window's
// windows (gui/toolwindow, which this library may not include) install what
// they do through SetPenEditors. Create duplicates the selected brush after
// the last one (resp. appends ANib, or a copy of the selected nib without
// one) and edits it; Edit edits the selected item. Each answers true when
// the editor closed with 1. Without installed editors they change nothing
// and answer false.
bool CreatePenMethodByEditor(TPenMethodListView& AView);
bool EditPenMethodByEditor(TPenMethodListView& AView);
bool CreatePenNibByEditor(TPenNibListView& AView, const CPenShapeObj* ANib);
bool EditPenNibByEditor(TPenNibListView& AView);

// What the four calls run.
class IPenEditors {
 public:
  virtual bool CreatePenMethod(TPenMethodListView& AView) = 0;
  virtual bool EditPenMethod(TPenMethodListView& AView) = 0;
  virtual bool CreatePenNib(TPenNibListView& AView, const CPenShapeObj* ANib) = 0;
  virtual bool EditPenNib(TPenNibListView& AView) = 0;

 protected:
  ~IPenEditors() = default;
};
// Installs the editors (nullptr removes them) and answers the ones replaced.
// Main thread only; the editors must outlive their installation.
IPenEditors* SetPenEditors(IPenEditors* AEditors);
[[nodiscard]] IPenEditors* PenEditors();

// The preset pop-ups (gui/lists/presetPopupForm.h): a panel with its own
// list of the same class on the same collection (command set lvcSelect and
// lvcEditDialog) and the selection it had when it opened. The brush pop-up
// shows every brush, switched to the paint mode of the collection's current
// brush, with the show-all item; it is not made for a collection without
// brushes (nullptr, the drop button acts as a press on the item). Its old
// index is a collection index. The nib pop-up takes the working nib and
// selects ASelectIndex.
[[nodiscard]] std::unique_ptr<TListPopupForm> CreatePenMethodPopup(TPenMethodListView& AView,
                                                                   CPenMethodMngr& AManager);
[[nodiscard]] std::unique_ptr<TListPopupForm> CreatePenNibPopup(TPenNibListView& AView,
                                                                CPenShapeMngr& AManager,
                                                                CPenShapeObj& AAlias,
                                                                int32_t ASelectIndex);
// Keeps the pop-up's list type in the preferences, frees the pop-up and
// clears the variable; the close event that asks for it comes from the
// pop-up itself, so it goes once control is back in the event loop.
void DestroyPenMethodPopup(std::unique_ptr<TListPopupForm>& AForm);
void DestroyPenNibPopup(std::unique_ptr<TListPopupForm>& AForm);
