// What a document asks of the window that shows it and of the application
// around it. A window or the headless render run implements these; the
// document only reads them.
#pragma once

#include <cstdint>
#include <string_view>

class TStroke;
class CPenRender;
class CPenRender5;
class CPenShapeObj;
class CToneMngr;
class CGradMngr;
class CColorSlotGroup;
class TFontTextEditor;

// The paint levels, oldest first: the engine generation the document's
// strokes use and how its undo is kept.
enum ePaintLevel : uint8_t {
  PAINT_LEVEL_Qr1 = 0,
  PAINT_LEVEL_Qr2 = 1,
  PAINT_LEVEL_Qr4 = 2,
  PAINT_LEVEL_Qr5 = 3,
  PAINT_LEVEL_MAX_NUM
};

enum TPaperMode : uint8_t { PM_NORMAL, PM_NETWORK, PM_SHUTDOWN };

// The kind of record a window plays: a version 1.1 record or a native one.
enum eEventType : uint8_t { evtTBV, evtQVS };

// The document window, as its document sees it (m_ownerDW).
class IDocumentWindow {
 public:
  virtual ~IDocumentWindow() = default;

  // m_eventPlaying: the window plays an event record; the document then takes
  // its stroke, renderers, nib and gradation colours from the player.
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  // eventType: the kind of record played.
  [[nodiscard]] virtual eEventType eventType() const = 0;
  // eventStroke: the stroke the window keeps for version 1.1 records;
  // nullptr when it has none.
  [[nodiscard]] virtual TStroke* eventStroke() const = 0;
  // Copies the part of layer ALayerIndex selected by mask AMaskIndex to the
  // clipboard; whether it was copied. A window without a clipboard answers
  // false, and a recorded cut then changes nothing.
  [[nodiscard]] virtual bool copyLayerToClipboardWithMask(int32_t /*ALayerIndex*/,
                                                          int32_t /*AMaskIndex*/) {
    return false;
  }
  // The warning box with OK and Cancel (UTF-8 text); true for OK. A window
  // that cannot ask answers Cancel, so that nothing the user was asked about
  // happens without the answer.
  [[nodiscard]] virtual bool confirmWarning(std::string_view utf8) {
    (void)utf8;
    return false;
  }

  // ---- The text edit, as the font window drives it. A window without an
  // edit has no editor, and the rest then does nothing.
  // The document's text editor while a text is edited; nullptr otherwise.
  [[nodiscard]] virtual TFontTextEditor* textEditor() const { return nullptr; }
  // The edited text drawn again into its layer, not recorded.
  virtual void redrawEditedText() {}
  // An open input-method composition ended by force (the editor commits it).
  virtual void closeImeWindow() {}
  // The composition font follows the writing direction.
  virtual void changeImmCompositionFont(bool AVert) { (void)AVert; }
  // The edit ended: recorded (AIsComplete) or dropped.
  virtual void endTextEdit(bool AIsComplete) { (void)AIsComplete; }
};

// The application shell: the main window's tools and the preferences.
class IAppShell {
 public:
  virtual ~IAppShell() = default;

  // The main window's stroke and renderers, used while no record plays;
  // nullptr when there are none.
  [[nodiscard]] virtual TStroke* GetStroke() const = 0;
  [[nodiscard]] virtual CPenRender* GetPenRender() const = 0;
  [[nodiscard]] virtual CPenRender5* GetPenRender5() const = 0;
  // The tool window's selected nib object; nullptr when none.
  [[nodiscard]] virtual CPenShapeObj* selectedPenShapeObj() const = 0;
  // The main window's screen-tone collection; nullptr when none.
  [[nodiscard]] virtual CToneMngr* GetMainToneMngr() const = 0;
  // The application's gradation collection; nullptr when none. Its working
  // copy is the current gradation documents paint with and record.
  [[nodiscard]] virtual CGradMngr* GetGradMngr() const { return nullptr; }
  // The main window's current paint level.
  [[nodiscard]] virtual ePaintLevel paintLevel() const = 0;
  // Preferences: the undo count and whether captions show the full path.
  [[nodiscard]] virtual int32_t undoMax() const = 0;
  [[nodiscard]] virtual bool titleFullpath() const = 0;
  // The main window's document-window counter as it stands now; it is
  // incremented before each document window is created.
  [[nodiscard]] virtual int32_t documentWindowCounter() const = 0;
  // Preference "AnchorPos": where a new free transform puts its anchor, 0 on
  // the frame centre, 1 on the paper centre. Shells that keep no preferences
  // answer the default, 0.
  [[nodiscard]] virtual uint32_t TransformAnchorPos() const { return 0; }
  // Preferences of the magic wand and the bucket: the colour tolerance
  // (wandLimit, fillLimit) and what they scan (wandTarget, fillTarget: 0 the
  // layer, otherwise the composited view). Shells that keep no preferences
  // answer the defaults.
  [[nodiscard]] virtual int32_t wandLimit() const { return 60; }
  [[nodiscard]] virtual int32_t wandTarget() const { return 0; }
  [[nodiscard]] virtual int32_t fillLimit() const { return 60; }
  [[nodiscard]] virtual int32_t fillTarget() const { return 0; }
  // Preference "UseOldShortCut": Ctrl, not Alt, takes away from a selection.
  [[nodiscard]] virtual bool UseOldShortCut() const { return false; }
  // The modifier keys held now, as the ssShift, ssAlt and ssCtrl bits of
  // GetInputShiftState; a shell without a keyboard holds none.
  [[nodiscard]] virtual uint32_t heldShiftState() const { return 0; }
  // The tool window's mask list redraws the entry of mask AIndex (< 0: the
  // current mask), resp. every entry; nothing without a tool window.
  virtual void UpdateMaskView(int32_t /*AIndex*/) {}
  virtual void UpdateMaskViewAll() {}
};

// The shell in use for the process; never nullptr. Without an installed one,
// the headless shell: a stroke and the renderers of both engine versions
// bound to it, and a gradation collection holding the built-in set (entry
// 0 current), made on first use; no nib or tones, PAINT_LEVEL_Qr5,
// undoMax 100, file names without their folders, counter 0.
[[nodiscard]] IAppShell& GetAppShell();
// Installs a shell (not owned; it must outlive its installation) and returns
// the one it replaces, nullptr meaning the headless one. nullptr restores the
// headless shell.
IAppShell* SetAppShell(IAppShell* shell);
