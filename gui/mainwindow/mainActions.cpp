/*
 * Looks up catalogue entries by id or name, tells which rules make an action checkable, builds the
 * switched captions, and evaluates each action's rule into an SActionUpdate. TActionRules asks
 * IActionState lazily: each predicate is a std::optional filled on first use, so one instance asks
 * each question at most once. A caller that keeps one instance for a whole pass shares those
 * answers across actions. Many rules end in canModalAction, which blocks actions while a modal
 * form shows, while a text layer is edited (except a few ids) and during a free transform.
 */
#include "gui/mainwindow/mainActions.h"

#include "main/shell/shortCutManager.h"

// Id 0 never matches. Otherwise the first entry in catalogue order with the id wins, so a
// duplicated id resolves to its earlier entry.
std::optional<TMainAction> FindActionById(uint16_t AId) {
  if (AId == 0) return std::nullopt;
  for (const SActionEntry& e : kMainActions) {
    if (e.id == AId) return e.action;
  }
  return std::nullopt;
}

// A linear, exact and case-sensitive comparison of names; the first match in catalogue order wins.
std::optional<TMainAction> FindActionByName(std::string_view AName) {
  for (const SActionEntry& e : kMainActions) {
    if (e.name == AName) return e.action;
  }
  return std::nullopt;
}

// Only these rules carry a checked state. The constructor makes only their actions checkable, and
// Apply writes checked only to checkable actions.
bool RuleChecks(TActionRule ARule) {
  switch (ARule) {
    case TActionRule::LyrProtectA:
    case TActionRule::SelEnable:
    case TActionRule::ViewFlipHor:
    case TActionRule::ViewBGPat:
    case TActionRule::ViewSel:
    case TActionRule::ViewGrid:
    case TActionRule::ViewAA:
    case TActionRule::ViewSnap:
    case TActionRule::ViewSnapGrid:
    case TActionRule::ViewSnapRuler:
    case TActionRule::EventPause:
    case TActionRule::EventWait:
    case TActionRule::ShowView:
      return true;
    default:
      return false;
  }
}

// Each guard's four switches, in the order canAcceptEditCmd and canAcceptMaskCmd take them: netOK,
// playOK, needPause and ACheckStroking. A value outside the enumeration gets G1's switches.
SEditGuardSwitches EditGuardSwitches(TEditGuard AGuard) {
  switch (AGuard) {
    case TEditGuard::G1: return {false, false, true, true};
    case TEditGuard::G2: return {true, false, true, true};
    case TEditGuard::G3: return {true, false, true, false};
    case TEditGuard::G4: return {false, false, true, false};
    case TEditGuard::G5: return {false, true, true, false};
    case TEditGuard::G6: return {true, true, false, true};
  }
  return {false, false, true, true};
}

// Appends the fixed suffix to the last filter's name; for example, a name Blur becomes Blur(&L).
std::string FilterRepeatCaption(std::string_view AFilterName) {
  return std::string(AFilterName) + "(&L)";
}

// Cuts the caption at its first tab, which drops any key shown after it, then appends a tab and
// the manager's key string for the first shortcut bound to command AId with a non-zero key. With
// no such binding, the caption ends in a bare tab.
std::string BoundCaption(std::string_view ACaption, const CShortCutMngr& AMngr, uint16_t AId) {
  std::string text(ACaption.substr(0, ACaption.find('\t')));
  text += '\t';
  for (int32_t i = 0; i < AMngr.getCount(); ++i) {
    const CShortCutObj* o = AMngr.getObj(i);
    if (o->FCommand == AId && o->FKey != 0) {
      text += AMngr.getKeyString(i);
      break;
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// The predicates of a pass

bool TActionRules::Doc() {
  // Each predicate keeps its first answer for the life of this TActionRules, so hasDocument is
  // asked at most once.
  if (!FDoc) FDoc = FState.hasDocument();
  return *FDoc;
}

bool TActionRules::ModalFormShowing() {
  if (!FModalForm) FModalForm = FState.isModalFormShowing();
  return *FModalForm;
}

bool TActionRules::isEditTextLayer() {
  // Without a document the state is never asked, and false is cached.
  if (!FText) FText = Doc() && FState.isEditTextLayer();
  return *FText;
}

bool TActionRules::canFreeTransform() {
  if (!FTransform) FTransform = Doc() && FState.isFreeTransform();
  return *FTransform;
}

bool TActionRules::Single() {
  // True for a document that has no multiple-layer selection.
  if (!FSingle) FSingle = Doc() && !FState.SelectedMultipleLayers();
  return *FSingle;
}

bool TActionRules::View() {
  if (!FView) FView = Doc() && FState.canChangeView();
  return *FView;
}

bool TActionRules::Playing() {
  if (!FPlaying) FPlaying = Doc() && FState.isEventPlaying();
  return *FPlaying;
}

bool TActionRules::EditGuard(TEditGuard AGuard) {
  // One cache slot per guard, indexed by the enumeration's value.
  std::optional<bool>& cached = FEdit[size_t(AGuard)];
  if (!cached) {
    const SEditGuardSwitches s = EditGuardSwitches(AGuard);
    cached = Doc() && FState.canAcceptEditCmd(s.netOK, s.playOK, s.needPause, s.ACheckStroking);
  }
  return *cached;
}

bool TActionRules::MaskGuard(TEditGuard AGuard) {
  // There are only two slots, G1 and everything else, and the second is evaluated with G2's
  // switches. So MaskGuard(G3) answers the same as MaskGuard(G2).
  const size_t slot = AGuard == TEditGuard::G1 ? 0 : 1;
  std::optional<bool>& cached = FMask[slot];
  if (!cached) {
    const SEditGuardSwitches s = EditGuardSwitches(slot == 0 ? TEditGuard::G1 : TEditGuard::G2);
    cached = Doc() && FState.canAcceptMaskCmd(s.netOK, s.playOK, s.needPause, s.ACheckStroking);
  }
  return *cached;
}

bool TActionRules::canTextAction(std::optional<TMainAction> AAction) {
  // Outside text editing every action passes. During text editing only the listed catalogue ids
  // pass, and a call without an action, as canFilter makes, is false.
  if (!isEditTextLayer()) return true;
  if (!AAction) return false;
  // Ids 48 and 49 follow the text undo and redo counts, 50, 51 and 129 need selected text, and 53
  // and 128 always pass.
  switch (ActionEntry(*AAction).id) {
    case 48: return FState.textUndoCount() > 0;
    case 49: return FState.textRedoCount() > 0;
    case 50:
    case 51:
    case 129: return FState.textSelectCount() > 0;
    case 53:
    case 128: return true;
    default: return false;
  }
}

bool TActionRules::canModalAction(std::optional<TMainAction> AAction) {
  // The order matters: a modal form blocks everything, then text editing defers to canTextAction,
  // and an active free transform blocks the action only outside text editing.
  if (ModalFormShowing()) return false;
  if (isEditTextLayer()) return canTextAction(AAction);
  return !canFreeTransform();
}

bool TActionRules::canFilter() {
  // canModalAction is called without an action, so every filter is disabled while a text layer is
  // being edited.
  return Doc() && EditGuard(TEditGuard::G2) && FState.ActiveLayerIsRasterLayer() &&
         canModalAction(std::nullopt) && Single();
}

// ---------------------------------------------------------------------------
// The rules

namespace {

// Quitting, showing or hiding a docked view, and help entries whose rule is Always stay available
// behind a modal form.
bool RunsBehindModalForm(const SActionEntry& AEntry) {
  if (AEntry.action == TMainAction::ActFileExit) return true;
  if (AEntry.rule == TActionRule::ShowView) return true;
  const bool help = AEntry.menu == TMainMenu::mmHelp || AEntry.action == TMainAction::actOpenHtmlHelp;
  return help && AEntry.rule == TActionRule::Always;
}

// "ウェイトなし(&N)" for 0 and less, "&1" for 1, then 2-4, 5-8, 9-16 and more.
uint8_t EventWaitLevel(int32_t AWait) {
  if (AWait <= 0) return 0;
  if (AWait == 1) return 1;
  if (AWait <= 4) return 2;
  if (AWait <= 8) return 3;
  if (AWait <= 16) return 4;
  return 5;
}

}  // namespace

SActionUpdate TActionRules::Evaluate(TMainAction AAction) {
  const SActionEntry& e = ActionEntry(AAction);
  // Without a window every window predicate is false; Doc() first keeps the
  // state from being asked about a window it has not got.
  const auto modal = [&] { return canModalAction(AAction); };
  // g and m differ only in the cache and the state call behind them; both are false without a
  // document.
  const auto g = [&](TEditGuard AGuard) { return EditGuard(AGuard); };
  const auto m = [&](TEditGuard AGuard) { return MaskGuard(AGuard); };
  using G = TEditGuard;
  SActionUpdate u;
  bool& en = u.enabled;
  // Nothing of the main window runs behind a modal form, but quitting, the
  // help and showing or hiding a docked view stay open to the user.
  if (ModalFormShowing() && !RunsBehindModalForm(e)) return u;
  switch (e.rule) {
    case TActionRule::Always: en = true; break;
    // With no document, file commands are open; with one, canAcceptFileCmd decides.
    case TActionRule::FileOnly: en = !Doc() || FState.canAcceptFileCmd(); break;
    case TActionRule::Modal: en = modal(); break;
    case TActionRule::FileModal: en = (!Doc() || FState.canAcceptFileCmd()) && modal(); break;
    case TActionRule::FileNewFromCB: en = FState.clipboardHasImage() && modal(); break;
    case TActionRule::FileClose: en = View(); break;
    case TActionRule::Save: en = Doc() && FState.canSave() && modal(); break;
    case TActionRule::EventSave: en = Doc() && FState.canSaveEvent() && modal(); break;
    case TActionRule::FileRevert:
      en = Doc() && FState.canSave() && FState.hasFileName() && FState.isModified() && modal();
      break;
    case TActionRule::FilePrint: en = FState.hasPrinter() && g(G::G1) && modal(); break;
    case TActionRule::G1Modal: en = g(G::G1) && modal(); break;
    case TActionRule::G2Modal: en = g(G::G2) && modal(); break;
    case TActionRule::DocG1Modal: en = Doc() && g(G::G1) && modal(); break;
    case TActionRule::M1Modal: en = m(G::G1) && modal(); break;
    case TActionRule::M2Modal: en = m(G::G2) && modal(); break;

    case TActionRule::EditUndo:
      // During text editing, undo is not gated by canUndo; the decision is left to modal(), which
      // applies canTextAction to this action.
      en = FState.documentCount() > 0 && (isEditTextLayer() || (Doc() && FState.canUndo())) &&
           modal();
      break;
    case TActionRule::EditRedo:
      en = FState.documentCount() > 0 && (isEditTextLayer() || (Doc() && FState.canRedo())) &&
           modal();
      break;
    case TActionRule::EditCut:
      // The text branch needs only guard G1; the layer branch needs G4, an enabled active mask and
      // a single layer.
      if (isEditTextLayer()) {
        en = g(G::G1) && !FState.isEventProtected() && modal();
      } else {
        en = g(G::G4) && FState.isActiveMaskEnable() && !FState.isEventProtected() && modal() &&
             Single();
      }
      break;
    case TActionRule::EditCopyLayer:
      en = g(G::G5) && !FState.isEventProtected() && modal() && !FState.ActiveLayerIsLayerset() &&
           Single();
      break;
    case TActionRule::EditCopyImage: en = g(G::G6) && modal(); break;
    case TActionRule::EditPasteNew:
      // The clipboard must hold text while a text layer is being edited, and an image otherwise.
      en = Doc() && g(G::G4) &&
           (isEditTextLayer() ? FState.clipboardHasText() : FState.clipboardHasImage()) && modal();
      break;
    case TActionRule::EditFill:
      en = Doc() && g(G::G3) && FState.ActiveLayerIsRasterLayer() && modal() && Single();
      break;
    case TActionRule::EditDelete:
      en = Doc() && (FState.canDeleteWithSelect() || g(G::G3)) &&
           FState.ActiveLayerIsRasterLayer() && modal() && Single();
      break;
    case TActionRule::EditDens2A:
      en = g(G::G2) && FState.canEditActiveLayerAlpha() && modal() && Single();
      break;
    case TActionRule::EditUndoClear:
      en = FState.documentCount() > 0 && Doc() && (FState.canUndo() || FState.canRedo()) &&
           modal();
      break;
    case TActionRule::EventRecStop:
      en = Doc() && FState.isEventRecording() && View() && modal();
      break;
    case TActionRule::ImgCanvasCol: en = g(G::G1) && FState.bVisCanvasCol() && modal(); break;

    case TActionRule::LyrNew:
      en = Doc() && !Playing() && !FState.isNetworkPaper() && FState.CanLayerAdd() && g(G::G1) &&
           modal();
      break;
    case TActionRule::LyrsetNew:
      en = Doc() && !Playing() && FState.CanLayerAdd() && g(G::G1) && modal();
      break;
    case TActionRule::LyrDup: {
      en = g(G::G2) && modal();
      // The caption is written even when the action is disabled, choosing the layer-set wording
      // only for a single selected layer set.
      const bool set = Doc() && FState.ActiveLayerIsLayerset() && Single();
      u.caption = std::string(set ? kCaptionDupLayerset : kCaptionDupLayer);
      break;
    }
    case TActionRule::LyrDel: {
      en = Doc() && g(G::G1) && FState.CanLayerDelete() && modal();
      const bool set = Doc() && FState.ActiveLayerIsLayerset() && Single();
      u.caption = std::string(set ? kCaptionDelLayerset : kCaptionDelLayer);
      break;
    }
    case TActionRule::LyrSelDup:
      en = Doc() && g(G::G1) && FState.canSplitLayerWithMask() && FState.canEditActiveLayerAlpha() &&
           modal() && Single();
      break;
    case TActionRule::LyrSelNew:
      en = Doc() && g(G::G1) && FState.canSplitLayerWithMask() && !FState.ActiveLayerIsTextLayer() &&
           modal() && Single();
      break;
    case TActionRule::LyrClipUnder:
      // The clip caption is chosen only when the action is enabled; otherwise none is written.
      if (Doc() && g(G::G1)) {
        en = modal();
        if (en) {
          u.caption = std::string(FState.SelectedLayersIsClipped() ? kCaptionClipRelease
                                                                    : kCaptionClipUnder);
        }
      }
      break;
    case TActionRule::LyrReleaseClipGroup:
    case TActionRule::LyrMergeClipGroup:
      en = Doc() && g(G::G1) && FState.isClippingGroup() && Single();
      break;
    case TActionRule::LyrAlpha:
      en = g(G::G2) && FState.canEditActiveLayerAlpha() && modal() && Single();
      break;
    case TActionRule::LyrSel2A:
      en = g(G::G1) && FState.canEditActiveLayerAlpha() && modal() && Single();
      break;
    case TActionRule::LyrProtectA:
      en = g(G::G2) && modal() && FState.canMaskProtect();
      u.checked = en && FState.SelectedLayersIsProtectedMask();
      break;
    case TActionRule::LyrMergeD:
      // A single selected layer set switches both the caption and the test: merging the set needs
      // only G1 and modal(), while merging down also needs a single layer and CanLayerCombLower.
      if (Doc() && FState.ActiveLayerIsLayerset() && Single()) {
        u.caption = std::string(kCaptionMergeLayerset);
        en = g(G::G1) && modal();
      } else {
        u.caption = std::string(kCaptionMergeDown);
        en = Doc() && g(G::G1) && Single() && FState.CanLayerCombLower() && modal();
      }
      break;
    case TActionRule::LyrTransform: en = Doc() && g(G::G3) && !isEditTextLayer(); break;
    case TActionRule::ViewCurLyr:
      // Enabled when more than one layer is visible or when the active layer is hidden.
      en = g(G::G1) && (FState.getVisibleLayerCount() > 1 || !FState.isActiveLayerVisible()) &&
           modal();
      break;
    case TActionRule::ViewAllLyr:
      // Enabled while at least one layer is hidden.
      en = g(G::G1) && FState.getVisibleLayerCount() < FState.layerCount() && modal();
      break;
    case TActionRule::ViewNoLyr: en = g(G::G1) && FState.getVisibleLayerCount() >= 1 && modal(); break;
    case TActionRule::LyrRasterize: en = Doc() && FState.ActiveLayerIsTextLayer() && modal(); break;
    case TActionRule::LyrTrimOut:
      en = g(G::G2) && Single() && FState.ActiveLayerHasExtendSize() && modal();
      break;

    case TActionRule::SelAll: en = g(G::G4) && modal(); break;
    case TActionRule::SelCancel: en = isEditTextLayer() ? modal() : m(G::G1) && modal(); break;
    case TActionRule::MaskNewFromLyrD:
      en = g(G::G1) && !FState.ActiveLayerIsLayerset() && modal() && Single();
      break;
    case TActionRule::MaskNewFromLyrA: en = g(G::G1) && modal() && Single(); break;
    case TActionRule::MaskDup: en = m(G::G1) && modal(); break;
    case TActionRule::MaskDel: en = g(G::G1) && FState.getMaskCount() > 1 && modal(); break;
    case TActionRule::SelEnable:
      en = m(G::G1) && modal();
      // The check reads bEnbMask directly, so it can show even while the action is disabled.
      u.checked = Doc() && FState.bEnbMask();
      break;
    case TActionRule::MaskTrimOut: en = m(G::G2) && FState.isActiveMaskExtend() && modal(); break;
    case TActionRule::MaskOption: en = g(G::G1) && FState.hasActiveMask() && modal(); break;

    case TActionRule::FilterRepeat: {
      // The caption follows the last filter's name even while the action is disabled; an empty
      // name writes no caption.
      en = canFilter() && FState.hasLastFilter();
      const std::string name = FState.lastFilterName();
      if (!name.empty()) u.caption = FilterRepeatCaption(name);
      break;
    }
    case TActionRule::Filter: en = canFilter(); break;

    case TActionRule::DocView: en = View(); break;
    case TActionRule::ViewZoomAuto: en = Doc() && FState.CanZoomAuto(); break;
    case TActionRule::ViewSizeFit: en = Doc() && !FState.isMaximized() && View(); break;
    case TActionRule::ViewFlipHor:
      en = View();
      u.checked = en && FState.isViewMirrored();
      break;
    case TActionRule::ViewBGPat:
      en = View();
      u.checked = Doc() && !FState.bVisCanvasCol();
      break;
    case TActionRule::ViewSel:
      en = m(G::G1);
      u.checked = Doc() && FState.bVisMask();
      break;
    case TActionRule::ViewGrid:
      en = View();
      u.checked = Doc() && FState.isGridVisible();
      break;
    case TActionRule::ViewAA:
      en = View();
      u.checked = Doc() && FState.isZoomAntialias();
      break;
    case TActionRule::ViewSnap:
      en = View();
      u.checked = Doc() && FState.isSnap();
      break;
    case TActionRule::ViewSnapGrid:
      en = View();
      u.checked = Doc() && FState.isSnapToGrid();
      break;
    case TActionRule::ViewSnapRuler:
      en = Doc() && FState.getRulerCount() > 0;
      u.checked = Doc() && FState.isSnapToRuler();
      break;
    case TActionRule::EventPause:
    case TActionRule::EventStep:
      en = Doc() && FState.supportEventPlayPause() && Playing() && modal();
      // EventStep shares the enabling but is never checked; pause is checked only while playback
      // is paused.
      u.checked = e.rule == TActionRule::EventPause && Playing() && FState.isEventPlayPaused();
      break;
    case TActionRule::EventWait:
      en = modal();
      // Each wait entry's param names a level. For a wait of 6, EventWaitLevel gives 3, so only
      // the entry whose param is 3 is checked.
      u.checked = EventWaitLevel(FState.eventWait()) == e.param;
      break;
    case TActionRule::EventStop: en = Doc() && Playing() && modal(); break;

    case TActionRule::RulerNew: en = Doc() && !Playing() && g(G::G1) && modal(); break;
    case TActionRule::RulerEdit:
      en = Doc() && FState.canUseRuler() && !Playing() && g(G::G1) && modal();
      break;
    // Arranging needs more than one open document.
    case TActionRule::WindowArrange: en = FState.documentCount() > 1 && View(); break;
    case TActionRule::WindowMinimizeAll: en = View(); break;
    case TActionRule::ShowView:
      en = true;
      // Always enabled; param indexes the docked view whose display state sets the check.
      u.checked = FState.isViewDisplayed(TDockView(e.param));
      break;
  }
  return u;
}
