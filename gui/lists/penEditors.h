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

// NOT BUILT YET: the brush editor. Each would duplicate the selected brush at
// the end of the list (Create) or take the current one (Edit), open the
// editor and answer true when it closed with OK; until the editor exists both
// answer false and change nothing.
bool CreatePenMethodByEditor(TPenMethodListView& AView);
bool EditPenMethodByEditor(TPenMethodListView& AView);

// NOT BUILT YET: the nib editor. Create appends ANib, or a duplicate of the
// selected nib without one; both answer false and change nothing until the
// editor exists.
bool CreatePenNibByEditor(TPenNibListView& AView, const CPenShapeObj* ANib);
bool EditPenNibByEditor(TPenNibListView& AView);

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
