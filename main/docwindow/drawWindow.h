// The document window, as far as it runs without a screen: it owns its
// document, plays an event record on it step by step, saves the document
// by extension, and at the end of a render run writes the requested
// pictures and ends the run with a result code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/brush/strokeWriters.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/drawWindowFilters.h"
#include "main/docwindow/drawWindowViewHost.h"
#include "main/docwindow/layerDialogs.h"
#include "main/docwindow/mergeThread.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/printJob.h"
#include "main/docwindow/renderSettings.h"
#include "main/docwindow/textInput.h"
#include "main/docwindow/uiCallQueue.h"
#include "main/docwindow/undoSaveHost.h"
#include "main/docwindow/windowPlayback.h"
#include "main/docwindow/windowInput.h"
#include "main/events/eventCode.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPacket11.h"
#include "main/layers/undoCmd.h"
#include "main/paper/paperHost.h"
#include "main/raster/geomRecords.h"
#include "main/transform/transformTypes.h"

class CLayerData;
class CMaskData;
class IClipboard;
class TPaper;
class TMTC;
class TRulerData;
enum TRulerType : uint8_t;
class CPaperEventPlayer;
class TStroke;
class TPaperPixelWriterDocument;
class TFlowImage;
class TMemoryGraphic;
class TFontList;
class TFontTextEditor;
class TFontWindow2;

class TDrawWindow final : public IDocumentWindow, public IInputWindow, public IMergeThreadWindow {
 public:
  // A window with a new, empty document; check paper() before use.
  explicit TDrawWindow(SRenderSettings& settings);
  ~TDrawWindow() override;
  TDrawWindow(const TDrawWindow&) = delete;
  TDrawWindow& operator=(const TDrawWindow&) = delete;

  [[nodiscard]] TPaper* paper() const override { return FPaper.get(); }
  // The window's view of its document. Without a screen its viewport is
  // empty and it draws nothing.
  [[nodiscard]] TPaperView& View() { return FView; }
  // The screen, merge thread and tool window the view works with.
  void SetViewHost(IPaperViewHost& AHost) {
    FView.SetHost(AHost);
    FViewHost = &AHost;
  }
  // The same, the host's merge-thread questions going to this window's
  // thread.
  void SetViewHost(TDrawWindowViewHost& AHost) {
    AHost.FMergeWindow = this;
    SetViewHost(static_cast<IPaperViewHost&>(AHost));
  }

  // What a filter run and the players of the window's record see of the
  // window (TDrawWindowFilters); nullptr while it has no document.
  [[nodiscard]] IFilterWindow* FilterWindow() {
    return FPaper != nullptr ? &FFilters : nullptr;
  }

  // IDocumentWindow
  // (and IInputWindow)
  [[nodiscard]] bool isEventPlaying() const override { return m_eventPlaying; }
  [[nodiscard]] eEventType eventType() const override { return FEventType; }
  [[nodiscard]] TStroke* eventStroke() const override { return FEventStroke.get(); }

  // ---- Recording and playback
  [[nodiscard]] bool isEventProtected() const;
  [[nodiscard]] bool isEventRecording() const;
  // Recording, not protected.
  [[nodiscard]] bool canSaveEvent() const;
  // The event export once its dialog has given the path and the choice of a
  // protected file: the recording is written to path, with lock as a file
  // that can no longer be appended to, while the recording in memory stays
  // open. False when nothing may be exported (not recording, protected, a
  // stroke open) or when the file was not written; each failing protection
  // step warns.
  bool ExportEventFile(const std::string& path, bool lock);
  // Reads and checks the record and plays its first event. In a render run
  // a failure ends the run: 11 for a protected record, 10 otherwise.
  bool openQVS(const std::string& fileName);
  // One playback step. In a render run a failing step ends the run with 10,
  // and the end of the record writes the outputs and ends it.
  eEvPlayStat playEventQVS();

  // The pixel writers' window of this thread: this window's document, so
  // that strokes, fills and filters read its tones and mask. A window on a
  // screen takes the role on activation; the render run's window is never
  // activated and takes it for its playback. Giving it up leaves another
  // window's role alone, and must come before the document goes.
  void TakeWriterRole();
  void ReleaseWriterRole();

  // ---- Saving and the end of a run
  // The document by the path's extension: the merged picture as BMP, JPEG
  // or PNG, the native document, or nothing for other kinds; once the merge
  // thread is idle (not during a playback). dlg: report the outcome. A
  // written file enters the recent files; the native save clears the
  // modified flag.
  bool savePaper(const std::string& path, bool dlg);
  // The outputs the command line asked for, and in a render run the
  // protected copy of the record and the end of the run.
  bool renderEventEnd(bool qvs);
  // Ends the run with code: its marker file, then the close request.
  void renderQuit(const std::string& evpath, int32_t code);

  // The run has ended (a close was requested), and with which code.
  [[nodiscard]] bool closeRequested() const { return FCloseRequested; }
  [[nodiscard]] int32_t resultCode() const { return FResultCode; }
  // An output, copy or marker of the run that could not be written, and the
  // system's reason (an errno value; 0 when the system gave none), so that
  // the run can say which and why (the result code alone cannot).
  struct SFailedWrite {
    std::string path;
    int error = 0;
  };
  [[nodiscard]] const std::vector<SFailedWrite>& FailedWrites() const { return FFailedWrites; }

  // The slot of the progress snapshot after p of n events, or -1 for none.
  [[nodiscard]] static int32_t SnapshotIndex(uint32_t p, uint32_t n);

  // ---- Version 1.1 records (.tbv)
  // Loads the record and plays its first instruction, which makes the
  // document. In a render run a failure ends the run: 11 for a protected
  // record, 10 otherwise.
  bool openTBV(const std::string& fileName);
  // One playback step: one instruction, or one point of an open stroke. The
  // end of the record (or an instruction that cannot be played) ends the
  // playback and writes the outputs; in a render run an instruction that
  // fails ends the run with 10.
  void playEventTBV();
  // Whether a step is held back at time (ms): never while eventWait is 0 or
  // less; otherwise the steps of a current record come eventWait ms apart
  // and those of a version 1.1 record 8 ms apart.
  [[nodiscard]] bool checkEventPlayWait(uint32_t time);
  // One instruction of AEvent, or one point of its open stroke, applied to
  // the document with AStroke as the player's stroke. AInst: the first code
  // read (a protection marker passed over included); inside a stroke, the
  // stroke's code. ARefresh: the caller is to merge the document's last
  // update rectangle; the instructions that refresh their own box leave it
  // false. False at the end of the record, at a code it does not know and
  // at an instruction that fails (a warning says which); true, nothing
  // read, while the next record is not whole yet.
  bool EventAnalyze(TEventPacket& AEvent, TStroke& AStroke, bool& ARefresh, uint16_t& AInst);

  TEventPacket eventPacket;
  int32_t eventWait = 0;
  uint32_t m_eventThen = 0;
  int32_t FTbvCount = 0;
  // The preference: new documents are named by the date.
  bool UseDateFileName = false;
  // ---- end of Version 1.1 records

  std::string eventPath;
  bool m_eventPlaying = false;
  TEventCodeCount m_info{};
  // Thumbnails of the merged picture as playback passes each tenth.
  std::array<std::unique_ptr<TMTC>, 10> FIndexImages;

  // ---- Window lifecycle, guards and placement (drawWindowLifecycle.cpp)
  //
  // A window on a screen is made, placed, activated and closed through
  // these; the render run uses none of them. The surface and the tools are
  // not owned and must outlive the window (or be replaced before they go).
  void SetSurface(IDrawWindowSurface& ASurface) { FSurface = &ASurface; }
  void SetTools(IDrawWindowTools& ATools) { FTools = &ATools; }


  // Creation past the document: counters and state cleared, the document's
  // ready event bound, the smoothing preference taken, the window placed
  // without advancing the cascade.
  void FormCreate();
  // The tool window's window ended its edits, the main window told, the
  // window's pointer cursor refreshed; the tool window shown this window.
  void FormActivate();
  // An open stroke ended at the main window's last stroke position, the
  // brush outline erased, curve mode left.
  void FormDeactivate();
  // Whether the window may close now; asks about unsaved changes.
  [[nodiscard]] bool FormCloseQuery();
  // What the window leaves behind: snapshots freed, the document freed, the
  // main and tool windows told.
  void FormDestroy();
  // The document's modified flag; the caption refreshed. The previous flag.
  bool setModified(bool sw);
  // The current document freed and APaper adopted (owned from now on).
  // False, nothing changed, for nullptr.
  bool AttachPaper(std::unique_ptr<TPaper> APaper);
  // The document became ready (or stopped being): the tool window shows this
  // window (or none, when it showed this one).
  void PaperChangeReadyState(bool AValue);

  // Where a dragged item comes from.
  enum class EDragSource : uint8_t { LayerList, MaskList, RulerList, Other };
  // What is dragged: the list it comes from, the document that list shows,
  // and the list's selected mask or ruler (nullptr: none). The layer list's
  // selection is the document's selected layers.
  struct SDragItem {
    EDragSource Source = EDragSource::Other;
    TPaper* Document = nullptr;
    const CMaskData* Mask = nullptr;
    const TRulerData* Ruler = nullptr;
  };
  // Whether a drop of the item would be taken: from one of the three lists
  // of a document whose record is not protected, a mask only with its image;
  // never while a record plays. FormDragDrop pastes it (doPasteLayers,
  // doPasteMask, doPasteRuler); false when nothing was pasted.
  [[nodiscard]] bool FormDragOver(const SDragItem& AItem) const;
  bool FormDragDrop(const SDragItem& AItem);

  // The transform pop-up: every item enabled exactly while a free transform
  // runs, the item of its mode checked (-1: none).
  struct STransformMenuState {
    bool Enabled = false;
    int32_t Checked = -1;
  };
  [[nodiscard]] STransformMenuState PopupTransformMenuPopup() const;
  // The running transform's mode set to the item's tag (0 tmScale to 5
  // tmFreeTransform); false when none runs or the tag is none of those.
  bool PopupTransformMenuClick(int32_t ATag);
  // A free transform runs: the pointer mode is one of its drag kinds.
  [[nodiscard]] bool isFreeTransform() const;

  // The window sized to the zoomed paper and cascaded (mv) inside the main
  // window; a maximised or minimised window only repaints without AForce.
  void formSizeCorrect(bool mv, bool AForce);

  // ---- Window messages
  enum class ESysCommand : uint8_t { Maximize, Restore, Minimize, Other };
  // False when the command is ignored (the view may not change now). A
  // maximise records childWinMax on, a restore (not minimised) off.
  bool WMSysCommand(ESysCommand ACommand, bool AMinimized);
  // After the command: a window back in the normal state has the main
  // window recompute its children.
  void WMSysCommandDone(bool ANormalState);
  // The size grip: both bars shown and the client point in the box at the
  // vertical bar's left and the horizontal bar's top.
  [[nodiscard]] bool HitTestGrowBox(const TPoint& AClient) const;
  void WMEnterSizeMove();
  void WMExitSizeMove();
  // The pointer left the client area (or moves over the frame).
  void WMMouseLeave();
  // The brush outline follows the pointer for the pen and the pen-size tool;
  // the cursor changes as the pointer enters or leaves the size box.
  void WMMouseMove(int32_t X, int32_t Y);
  void WMLButtonDown(int32_t X, int32_t Y);
  void WMLButtonUp(int32_t X, int32_t Y);
  // The merge thread finished: the whole view resampled and repainted.
  void WMMergeDone() override;

  // ---- Guards
  [[nodiscard]] bool hasFileName() const { return !filePath.empty(); }
  // A save of the document is under way (its progress lets messages run).
  [[nodiscard]] bool isSavingToFile() const { return FSavingToFile; }
  // The window takes keys only; never in this program.
  [[nodiscard]] bool isInKeyOnly() const override { return false; }
  [[nodiscard]] bool canChangeView() const override;
  // The general edit guard; syncObjects runs when it answers true.
  [[nodiscard]] bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause,
                                      bool ACheckStroking) override;
  [[nodiscard]] bool canUseTools() const override;
  // The document's stroke settings brought up to date; true.
  bool syncObjects() override;
  // Inside a stroke: the recorder's, while a native record plays; the
  // version 1.1 record's own, while one plays; else the pen's (the input's).
  [[nodiscard]] bool isStrokingNow() const;
  // The cursor for a client point: over the size box its size cursor, else
  // the tool's (and the brush outline erased for tools that hide it).
  void UpdateControls(int32_t X, int32_t Y);
  void UpdateControls(const TPoint& AClient) override { UpdateControls(AClient.x, AClient.y); }
  // The cursor UpdateControls chooses now for AOverEditableText (the point
  // lies over an editable text layer).
  [[nodiscard]] SDrawWindowCursor ChooseCursor(bool AOverEditableText) const;
  // The input's state flags (TWindowInput owns them).
  [[nodiscard]] const TDrawWindowState& DrawWindowState() const { return FInput->state(); }
  void SetDrawWindowState(const TDrawWindowState& AState) { FInput->SetDrawWindowState(AState); }

  // ---- A loaded document shown
  // Caption, centre, size, scroll bars, zoom fitted, the whole view
  // rendered and repainted.
  void afterLoadFile();
  // Save As with its dialog; false when refused, cancelled or not written.
  bool doSaveAs();

  std::string filePath;
  bool FLoadingFromFile = false;
  bool FNowResizeWindow = false;
  bool FCalcFormSize = false;
  TToolSubKind FLastToolSubKind = tskDrawLocus;
  // ---- end of Window lifecycle
  // ---- Playback in the window
  // The main window, tool window and preferences playback works with (not
  // owned; it must outlive the window or be replaced first).
  void SetEventPlayHost(IEventPlayHost& AHost) { FPlayHost = &AHost; }
  [[nodiscard]] IEventPlayHost& EventPlayHost() const { return *FPlayHost; }
  // A current-format record plays: it can be paused.
  [[nodiscard]] bool supportEventPlayPause() const;
  [[nodiscard]] bool isEventPlayPaused() const override;
  // Pauses (sw) or resumes a current-format playback; nothing otherwise.
  void pauseEventPlay(bool sw) override;
  // Percent played.
  [[nodiscard]] float getEventPlayProgress() const;
  // The step command: resumes, plays one step and pauses again while the
  // record still plays.
  eEvPlayStat stepEventPlay();
  // The playback's part of a close request: false while a step runs, and the
  // window then closes when the step returns.
  [[nodiscard]] bool eventPlayCloseQuery();
  // A record that could not be started leaves the window ignoring all input.
  [[nodiscard]] bool isInputIgnored() const override { return FInputIgnored; }

  // Set by the main window's and tool window's stop command.
  bool m_eventStop = false;
  // Set by the main window when playback starts (its clock).
  uint32_t eventPlayStartTime = 0;
  bool FCloseAfterLastEventPlaying = false;
  // ---- end of Playback in the window


  // ---- The merge thread (drawWindowMerge.cpp)
  //
  // The window's way to its UI thread (not owned; it must outlive the
  // window), and with it the merge thread started on the document. Without
  // one (a render run) no thread runs: every level reads merged and is
  // composited by its first reader, and the pictures are those of the
  // level-0 composite at the end. Calls the thread queues for the window are
  // dropped once the thread is ended or the window gone.
  void SetUIThread(IUICallPoster& AUIThread);
  // nullptr while no thread runs.
  [[nodiscard]] TWindowMerge* Merge() const { return FMerge.get(); }
  // What the view asks of the thread (TDrawWindowViewHost).
  [[nodiscard]] bool IsLevelMerged(int32_t ALevel) const;
  void SetUpdateViewFlag();
  // The level the view shows now handed to the thread.
  void HandViewIndexToMerge();
  // The paper's size changed: the thread's next pass gives the navigator
  // the new size (its preview rebuilt) instead of refreshing it.
  void markResizePreview();
  // A pass over ARect (paper pixels); during a playback every level is
  // merged at once instead.
  void StartMerge(const sRect& ARect, bool AUpdateList);
  // Held while the view reads a merged level (empty without a thread).
  [[nodiscard]] std::unique_lock<std::mutex> LockMergedLevels();

  // IMergeThreadWindow
  void PostToUIThread(std::function<void()> ACall) override;
  void UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) override;
  void BltPaperView(const sBox* AViewBox) override;
  void displayClientView(const sBox* AViewBox) override;
  [[nodiscard]] int32_t ViewMipmapIndex() const override;
  [[nodiscard]] sBox ViewportPaperBox() const override;
  [[nodiscard]] sBox PaperRectToViewBox(const sRect& ARect) const override;
  void ShowMergeWarning(const std::string& AMessage) override;
  void UpdateNavigatorView() override;
  void SetDisplaySize() override;
  void ClearStopMergeFlag() override;
  void UpdateToolLists(bool AWithPlayViews) override;
  void ProcessMessages() override;

  // ---- Input (drawWindowInput.cpp)
  //
  // The window owns its input handlers and hands them its mouse and key
  // events; they see the window through IInputWindow, the tool window and
  // the main window through the services set here (until then those of a
  // window without them). Set the services before the first event: the
  // handlers are made anew.
  void SetInputServices(IToolWindowServices& ATool, IMainWindowServices& AMain);
  [[nodiscard]] TWindowInput& Input() { return *FInput; }
  [[nodiscard]] const TWindowInput& Input() const { return *FInput; }

  // IInputWindow: the surface
  [[nodiscard]] uint32_t now() const override;
  void Repaint() override;
  void RepaintScrollCorner() override;
  void SetMouseCapture(bool ACapture) override;
  void Beep() override;
  void SetAutoScrollTimer(bool AEnabled) override;
  [[nodiscard]] bool hasKeyboardFocus() const override;
  [[nodiscard]] bool isMinimized() const override;
  [[nodiscard]] sSize viewportSize() const override;
  [[nodiscard]] sSize clientSize() const override;
  [[nodiscard]] TPoint clientOrigin() const override;
  [[nodiscard]] TPoint cursorPos() const override;
  [[nodiscard]] uint32_t heldModifiers() const override;
  [[nodiscard]] bool spaceHeld() const override;
  [[nodiscard]] bool capsLockOn() const override;
  void SetCaption(const std::string& ACaption) override;
  // IInputWindow: the view
  [[nodiscard]] sFPos viewToPaper(const sFPos& AView) const override;
  [[nodiscard]] sFPos paperToView(const sFPos& APaper) const override;
  [[nodiscard]] sBox paperBoxToView(const sBox& APaper) const override;
  [[nodiscard]] sRect visiblePaperRect() const override;
  [[nodiscard]] double zoom() const override;
  void ZoomIn(const TPoint& APos, bool AAlt) override;
  void ZoomOut(const TPoint& APos, bool AAlt) override;
  void ZoomReset() override;
  void RestoreSmoothZoom() override;
  [[nodiscard]] Single viewRad() const override;
  [[nodiscard]] Single viewDegree() const override;
  [[nodiscard]] bool viewFlipHorizontal() const override;
  void SetViewFlipHorizontal(bool AFlip) override;
  void BeginRotate() override;
  void EndRotate() override;
  void SetViewDegree(Single ADegree) override;
  void RebuildRulerImage() override;
  void RedrawViewImage() override;
  [[nodiscard]] Single viewCos() const override;
  [[nodiscard]] Single viewSin() const override;
  void AdvanceAnts() override;
  void SetThreadViewIndex() override;
  [[nodiscard]] SScrollBarState scrollBar(bool AHorizontal) const override;
  void SetScrollPos(bool AHorizontal, int32_t APos) override;
  void ShiftPaperView(int32_t dx, int32_t dy) override;
  void UpdatePaperView(const sBox& AViewBox) override;
  void displayClientView(const sBox& AViewBox) override;
  void UpdateView(bool AAll) override;
  // The merge thread's pass over the box (the view host's); AForce is the
  // host's matter.
  void StartMergeThread(const sRect& APaperRect, bool ARefreshLists, bool AForce) override;
  [[nodiscard]] bool ghostVisible() const override;
  void EraseGhost() override;
  void DrawGhost(const TPoint& AView) override;
  [[nodiscard]] bool viewImagePixel(const TPoint& APaper, Cardinal& AColour) const override;
  // IInputWindow: the window's other parts
  [[nodiscard]] bool isReady() const override;
  [[nodiscard]] bool isSavingOrLoading() const override;
  // No text editor runs in the window yet (nothing starts one), so none is
  // ended or told. The free transform's end and keys are in
  // drawWindowTransform.cpp.
  [[nodiscard]] bool isTransforming() const override { return isFreeTransform(); }
  void transformEnd(bool AApply) override;
  void transformModifierChanged() override;
  void transformKeyUp(uint16_t AKey, uint32_t AData) override;
  // ---- Text editing on the canvas (drawWindowText.cpp)
  //
  // A press of a text tool opens the document's editor (TPaper::
  // createCustomTextEditor) on the text layer under it, on a new text layer
  // or, for the selection text, on the selection, and the font window. The
  // window routes the pointer, the keys and the input method's composition
  // to the editor, draws the text into its layer without recording while it
  // is edited, blinks the caret and ends the edit as one recorded text or
  // cancels it.
  //
  // A text layer's editor is open in this window.
  [[nodiscard]] bool isTextEditing() const override;
  void textKeyUp(uint16_t AKey, uint32_t AData) override;
  // A key, character or composition message while a text layer is edited;
  // true when the message was handled here (AMsg.consumed: the key goes
  // nowhere else; AMsg.translate: the caller sends the key's text as Char
  // messages instead of running its shortcut).
  bool textWndProc(STextMessage& AMsg);
  // The composition messages; true when handled.
  bool imeWndProc(STextMessage& AMsg);
  // The toolkit's input-method context (not owned; nullptr: none).
  void SetInputMethodContext(IInputMethodContext* AContext) { FImeContext = AContext; }
  // The window's font (the composition's face) and the screen's vertical
  // resolution its height is computed for.
  void SetInputMethodFont(std::u16string AFace, int32_t ADpi);
  // The composition font matches the edited text: the window font's face
  // ("@" first for vertical writing), 16 points, turned by 270 degrees for
  // vertical writing. initImmCompositionFont restores the saved font.
  void changeImmCompositionFont(bool AVert) override;
  void initImmCompositionFont();
  // An open composition ended by force.
  void closeImeWindow() override;
  // The editor's undo and redo (the composition closed first) and its
  // selection commands; false without an editor.
  bool textUndo();
  bool textRedo();
  bool textSelectAll();
  bool textSelectClear();
  // The open edit ended: recorded (AIsComplete) or dropped. An empty text
  // deletes its layer; when the guards refuse that, the edit stays open.
  void endTextEdit(bool AIsComplete) override;
  // The document's editor while a text is edited (IDocumentWindow).
  [[nodiscard]] TFontTextEditor* textEditor() const override { return TextEditor(); }
  // The editor's text drawn again into the active layer, not recorded.
  void redrawEditedText() override;
  // The text tools' procedures (IInputWindow).
  void textLDown(uint32_t AShift, TPoint v) override;
  void textLHold(uint32_t AShift, TPoint v) override;
  void textLUp(uint32_t AShift, TPoint v) override;
  void textDblClk(uint32_t AShift, TPoint v) override;
  void textMouseMove(uint32_t AShift, TPoint v) override;
  void textKeyDown(uint16_t AKey, uint32_t AShift) override;
  void textCaretStep() override;
  // The topmost visible text layer whose text box holds the paper point
  // (the active layer when it is one of the hits); members of a set count
  // only while that set and its outermost enclosing set are shown. -1: none.
  [[nodiscard]] int32_t findTextLayerAt(const sFPos& APaper) const;
  // The paper point lies in the editor's display rectangle.
  [[nodiscard]] bool isInTextDisplayRect(const sFPos& APaper) const;
  // The list drawn into layer idx at pos over box (the box drawn written
  // back) through the document's eventDrawText, recorded with undo;
  // isEvenPlay is not used. On success the view and the layer list follow,
  // and the changed area is merged unless the left button is down.
  bool doFontDraw2(int32_t idx, TFontList* list, const TPoint& pos, sBox& box,
                   bool makeTextLayer, bool undo, bool isEvenPlay);
  // The old text path: the stroke's coverage as a selection (trgtMask) or
  // blended into its layer.
  bool doFontDraw(TStroke& strk, const sBox& box, bool trgtMask, bool undo);
  // The active text layer moved without a record; its moved text recorded.
  bool dragLHold_moveText(int32_t dx, int32_t dy);
  bool drag_exeMoveText(int32_t idx, int32_t dx, int32_t dy, bool undo);
  // The caret inverted on the screen (drawing it twice erases it).
  void drawCaret();
  // A new font window for the edit.
  void showFontWindow();
  [[nodiscard]] TFontWindow2* FontWindow() const { return FDlgFont.get(); }
  // Whether the font window shows; the tool window's colour picks then go
  // to its colour cell (setFontWindowColor), and from there to the text.
  [[nodiscard]] bool fontWindowShowing() const;
  void setFontWindowColor(sBGRA AColor);
  [[nodiscard]] bool HasCaret() const { return bHasCaret; }
  [[nodiscard]] uint16_t CaretInterval() const { return FCaretInterval; }

 private:
  [[nodiscard]] TFontTextEditor* TextEditor() const;
  // One undo or redo step of the editor, then the text drawn again.
  bool textUndoOrRedo(bool (TFontTextEditor::*AStep)());
  // The font window takes the editor's settings when it is showing.
  void fontWindowFollowsEditor(bool ARequireText);
  // The editor opened at paper point pos by a press without one.
  bool openTextEditor(uint32_t AShift, const sFPos& APos);
  // A key's release told to the editor with the modifiers held; the caret
  // drawn and its blink restarted.
  void textKeyRelease(uint16_t AKey, uint32_t AShift);
  std::unique_ptr<TFontWindow2> FDlgFont;
  IInputMethodContext* FImeContext = nullptr;
  std::u16string FImeFontFace = u"MS UI Gothic";
  int32_t FImeFontDpi = 96;
  int32_t FOldLayerIdx = 0;
  bool bHasCaret = false;
  uint16_t FCaretInterval = 0;
  // The press and the last handled move, paper points.
  sFPos FTextFirstPos{0, 0};
  sFPos FTextLastPos{0, 0};
  // The text cursor (CR_TEXT) over the text, where a drag selects; another
  // (CR_MOVE) where a drag moves the text.
  int32_t FTextCursor = 0;

 public:
  // ---- end of Text editing on the canvas
  // ---- Moving and dragging objects (drawWindowDrag.cpp)
  // The pending layer or selection move recorded as one move (the input's).
  void dragMoveObjectExecute() override;
  [[nodiscard]] int32_t viewImageLevel() const override;
  void UpdateViewBox(const sBox* AViewBox, bool AAnts) override;
  void UpdateAntsShifted(const sBox* AViewBox, int32_t ADX, int32_t ADY) override;
  void SetNumberedCursor(int32_t ANumber) override;
  void SetWaitCursor(bool AOn) override;
  void SetDocumentModified(bool AModified) override { (void)setModified(AModified); }
  [[nodiscard]] bool documentModified() const override;
  void setDragObjectMode(bool AOn) override;
  void UpdateLayerAndMaskViews() override;
  void FitViewAfterCrop() override;
  // ---- end of Moving and dragging objects
  [[nodiscard]] bool inMultiSelect() const override { return FInput->state().has(stMultiSelect); }
  // ---- Grid and ruler overlay (drawWindowGrid.cpp)
  // The grid lines skipped between two drawn ones at the last grid drawing;
  // the document's grid switch.
  [[nodiscard]] TPoint gridCropping() const override { return FView.GridCropping(); }
  [[nodiscard]] bool gridVisible() const override;
  // What the view's grid and ruler overlay read of the preferences and the
  // tool window (TDrawWindowViewHost asks these).
  [[nodiscard]] sSize overlayGridSize() const;
  [[nodiscard]] Cardinal overlayGridColor() const;
  [[nodiscard]] bool rulerToolSelected() const;
  // ---- end of Grid and ruler overlay
  void setIsRulerEditing(bool AEditing) override { FView.SetRulerEditing(AEditing); }
  [[nodiscard]] bool isRulerEditing() const override { return FView.IsRulerEditing(); }
  // IInputWindow: what the fill, selection and single-click tools need
  // (drawWindowInput.cpp)
  void waitMergeThreadIdle() override { WaitMergeIdle(); }

  // ---- Layer and layer-set commands (drawWindowLayerCmds.cpp)
  //
  // The main window's layer actions, the layer list and the tool window call
  // these. Each finishes a pending object drag first (unless said), applies
  // one recorded operation of the document and refreshes: "refresh" below
  // is the document marked modified, the whole view with its ants updated
  // and repainted, and the document's last update rectangle merged with the
  // tool window's lists; "controls" the cursor feedback at the pointer. Each
  // answers the operation's result and refreshes nothing when it failed
  // (unless said); a guard that refuses answers false, nothing changed.

  // The dialogs the commands run (not owned; it must outlive the window or
  // be replaced first). Until set, every dialog answers cancelled.
  void SetLayerDialogs(ILayerDialogs& ADialogs) { FLayerDialogs = &ADialogs; }
  // Where a new layer, text layer or set goes: directly above the active
  // layer, or at the active index (inside the set) when the active layer is
  // the end marker of an expanded set.
  [[nodiscard]] int32_t LayerInsertIndex() const;

  // A paper-sized layer of mode lm above the active one (CanLayerAdd);
  // pixel writers, controls and the layer list refreshed.
  bool createLayer(TLayerMode lm) override;
  // A transparent white text layer "テキスト" at the insertion index, not
  // recorded (the text it gets is); no drag finished; lm is not used.
  bool createTextLayer(TLayerMode lm);
  // The new-layer dialog, then the layer it asks for, recorded. A name left
  // at the suggested caption gives the document's own caption; only a
  // filled layer redraws the view.
  bool createLayerDlg();
  // The selected layers, else the active set (its copy captioned anew), else
  // the active layer, duplicated; the view refreshed again on success.
  bool duplicateSelectedLayer();
  bool duplicateLayer();
  // The selected layers, else the active set, else the active layer deleted.
  bool deleteSelectedLayer();
  bool deleteCurLayer();
  bool deleteLayer(int32_t AIndex);
  // The selection made the active layer's alpha; the alpha inverted; the
  // alpha set to the low byte of cc.
  bool doLayerMask();
  bool notLayerMask();
  bool fillLayerMask(uint32_t cc);
  // Every shown layer merged into one (over the canvas colour when ATp is
  // 0); controls also after a failure.
  bool doBindAll(int32_t ATp, int32_t AVersion);
  // The active layer merged into the one below; the active set merged into
  // one layer.
  bool bindLayerLower(uint32_t ver);
  bool mergeLayerset(uint32_t ver);
  // Visibility. The one- and several-layer forms update only the changed
  // box; the one-layer form merges without refreshing the lists, the
  // several-layer form refreshes them. None marks the document modified.
  bool doLayerVisible(int32_t AIndex, bool AVisible, bool AMouseDown, bool AUndo);
  bool doLayersVisible(bool AVisible, std::span<const uint8_t> ATargetList,
                       std::vector<uint8_t>& ABackup, bool AUndo);
  bool doVisibleOnlyActiveLayer();
  // No drag finished.
  bool doVisibleOnlyOneLayer(int32_t AIndex);
  bool doFlipVisibleAllLayer();
  bool doLayerVisAll(bool vis);
  // Links are gone from the program: both do nothing and answer false.
  bool doLink(int32_t AParent, int32_t ATarget, bool AUndo);
  bool doUnlink(int32_t AParent, int32_t ATarget, bool AUndo);
  // The active text layer made a raster layer; the active layer cut to the
  // paper. Both only mark the document modified.
  bool doLayerRasterize();
  bool doLayerTrimPaperSize();
  // The selected part of the active layer moved (copied with ACopy) to a new
  // layer above it.
  bool doLayerSplit(bool ACopy);
  // The opacity of the selected layers, else of the active one.
  bool doSelectedLayersOpacity(uint8_t AOpacity, bool AUndo);
  // Redraws and merges whatever the operation did (also when it throws).
  bool doLayerOpacity(int32_t ALayerIndex, uint8_t AOpacity, bool AUndo);
  // Every layer's opacity kept and put back, not recorded; no drag finished.
  void BackupOpacity();
  void RestoreOpacity();
  // Changes nothing; false.
  bool doSelectedLayersMaskProtected(bool AProtect);
  // Clipping: inverted for the active layer (for the selected layers: all
  // clipped unless all are); the active layer's group released; the group
  // merged into one layer (no merge pass).
  bool doLayerClipping();
  bool doReleaseClippingGroup();
  bool doBindClippingGroup();
  // Layer sets, in blend mode LM_PASSTHROUGH with the document's next set
  // caption; AShowDialog is not used. Controls always.
  bool doLayersetCreate(bool AShowDialog);
  bool doLayersetCreateFromSelectedLayers(bool AShowDialog);
  bool doLayersetDelete();
  bool doLayersetDuplicate(bool AChangeCaption);
  // The layer properties dialog of the active layer; its changes applied as
  // one recorded property event. True when something changed.
  bool doLayerInfoWin();
  [[nodiscard]] bool SelectedMultipleLayers() const;
  [[nodiscard]] bool SelectedLayersIsClipped() const;
  // The active layer is a set's end marker (which stands for the set).
  [[nodiscard]] bool ActiveLayerIsLayerset() const;
  [[nodiscard]] bool ActiveLayerIsRasterLayer() const;
  [[nodiscard]] bool ActiveLayerIsTextLayer() const;

  // The selected layers flipped or turned: nothing while the left button is
  // down; without a selection image the document turns them. Whether it
  // acted.
  bool FlipLayersHorizontally();
  bool FlipLayersVertically();
  bool RotateLayers90();
  bool RotateLayers180();
  bool RotateLayers270();
  // The free transform of the selected layers the flips and turns start
  // over a selection image (ARotate: tmRotate, else tmScale).
  bool transformLayer(bool ARotate);

 private:
  ILayerDialogs* FLayerDialogs = &NoLayerDialogs();
  enum class ELayerTurn : uint8_t { FlipH, FlipV, Rot90, Rot180, Rot270 };
  bool turnSelectedLayers(ELayerTurn ATurn);
  // The refresh and its parts (see above).
  void refreshLayerCommand(bool AUpdateLists = true);
  void redrawWholeView(bool AUpdateLists);
  void redrawChangedBox(bool AUpdateLists);
  void updateControlsAtPointer();
  void setupPixelWriters();

 public:
  // ---- end of Layer and layer-set commands

  // ---- Free transform (drawWindowTransform.cpp)
  //
  // The window drives the document's free transform of the selection or of
  // the selected layers: starts it (the pointer mode becomes a transform
  // drag mode), drags its handles, keeps the preview going through the merge
  // thread and ends it through the document, which records the result.
  // Start of a transform of the selection; false when the document could
  // not start one (nothing changed then).
  bool transformSelect();
  // Start of a transform of the selected layers in a mode, or only the mode
  // changed of one that runs. Warns for a text layer among them (and goes
  // on) and when the layers hold nothing (false).
  bool transformLayer(eTransformMode ATransformMode);
  // Asks whether to apply: 6 yes, 7 no, 2 cancel.
  [[nodiscard]] int32_t showTransformEndDialog();
  // The drag handlers the drag mode hands its transform kinds to: view
  // point v, the modifier bits (ss) held.
  void transformDragStart(uint32_t AShift, TPoint v) override;
  void transformDrag(uint32_t AShift, TPoint v) override;
  // Whether a drag of the transform is open (the press not released yet).
  [[nodiscard]] bool transformDragging() const { return FTransformDrag; }
  void transformDragEnd(uint32_t AShift, TPoint v) override;
  void transformHover(uint32_t AShift, TPoint v) override;
  void transformKeyDown(uint16_t AKey, uint32_t AData) override;
  // A double click applies the transform.
  void transformDblClk(uint32_t AShift, TPoint v);
  // The cursor of the transform at view point v.
  void updateTransformCursor(TPoint v);
  // The tool window's parameter commands.
  void changeTransformParamStart();
  void changeTransformParamEnd();
  void setPerspectiveRatio(uint32_t ARatio);
  void TransformFlipLR();
  void TransformFlipTB();
  void TransformRotate90();
  void TransformRotate180();
  void TransformRotate270();
  // The cursor number of a command at view point v (anchor aView; for the
  // scale commands the angle in degrees between the current marker and its
  // opposite plus the view's rotation, nullptr when unknown: 0, the cursor
  // then stays).
  [[nodiscard]] static int32_t TransformCursorNumber(eTransformCommand ACommand, const sFPos& v,
                                                     const sFPos& aView,
                                                     const Single* AScaleAngle);
  // The rotation value the tool window shows after adding ADelta degrees to
  // AValue: within (-180, 180].
  [[nodiscard]] static Single AddTransformRotation(Single AValue, Single ADelta);
  // The status bar's hint the transform shows now (empty: none).
  [[nodiscard]] const std::string& TransformHint() const { return FTransformHint; }
  // The transform's context menu is the window's.
  [[nodiscard]] bool TransformMenuInstalled() const { return FTransformMenuInstalled; }

 private:
  void setTransformHint(bool AConcave);
  void transformMerge();
  void transformSelectionRefresh(bool AAll);
  void transformAnchorToTools();
  [[nodiscard]] eCommandShiftType transformShiftType() const;
  void transformCommandChanged();
  void endTransformInput();
  void setTransformDrag(bool AValue);
  std::string FTransformHint;
  // A handle (or a numeric parameter of the tool window) is being dragged.
  bool FTransformDrag = false;
  bool FTransformMenuInstalled = false;

 public:
  // ---- end of Free transform

  // ---- Paper and selection commands (drawWindowPaperCmds.cpp)
  //
  // Each finishes a pending object move, runs one recorded operation of the
  // document and refreshes the view; false when refused, cancelled or when
  // the operation failed (nothing changed then). The dialogs and the tool
  // window come through the host set here (not owned; it must outlive the
  // window or be replaced first).
  void SetPaperCommandHost(IPaperCommandHost& AHost) { FPaperCmdHost = &AHost; }
  bool changePaperColor(Cardinal cc);
  // The canvas size, the dialog's anchor kept; the view keeps its place
  // relative to the window's centre.
  bool resizePaper();
  // The pixel size resampled, or only the resolution value set (no record).
  bool changeReso();
  // Flips, quarter and half turns and the negative of the whole document;
  // true for those six once the guard passed. ARefresh is not used.
  bool doPaperCmd(eEditCmd cmd, bool ARefresh);
  // The same edits of the active layer; the quarter turns answer false.
  bool doLayerCmd(eEditCmd cmd);
  bool doSelectFill(int32_t idx, Cardinal color, bool undo, bool rec) override;
  // The document has an enabled mask with an image.
  [[nodiscard]] bool canDeleteWithSelect() const override;
  bool doSelectDelete(int32_t idx, bool undo) override;
  bool doAllDelete() override;
  bool doSelectAll();
  bool doDeselectAll();
  bool doSelectInvert();
  // A new selection from a layer's alpha (its brightness, inverted, with
  // AInvert); from the members of a set at its end marker; nothing at its
  // begin marker, which still refreshes the ants and the mask view.
  bool doSelectLayerOpacity(bool AInvert);
  bool doSelectLayerOpacity(int32_t ALayerIndex, bool AInvert);
  bool doSelectExpand();
  bool doSelectContract();
  // Grown or shrunk by one pixel, without a dialog.
  bool doSelectExpand1();
  bool doSelectContract1();
  // The mask properties: name, crop to the paper, position.
  bool DoMaskInfoWin();

 private:
  IPaperCommandHost* FPaperCmdHost = &NoPaperCommandHost();
  // Modified, the whole view with its ants, repaint, the changed rectangle
  // merged with the tool window's lists.
  void paperCmdRefresh();
  // Modified, only the changed rectangle's view box (with ants), repaint,
  // merge.
  void paperCmdRefreshChangedBox();
  // The ants over the whole viewport, or over the changed rectangle's view
  // box, and a repaint.
  void paperCmdRefreshAnts(bool AChangedBoxOnly);
  // After a change of the paper's size: the view fitted or the window
  // sized, the scroll ranges and the view's level.
  void paperCmdFitResizedView(bool ACenterAlways);
  bool doSelectGrow(bool AGrow);

 public:
  // ---- end of Paper and selection commands

  // ---- Ruler commands (drawWindowRulerCmds.cpp)
  //
  // The main window's ruler commands and the ruler list's. Each finishes a
  // pending object drag first and answers whether it recorded a change.
  // A new ruler of the kind over the visible part of the view (the
  // viewport's corners in paper pixels), after the active one, active and
  // shown; the window then snaps to the ruler. False without a document.
  bool createOnePointPers();
  bool createTwoPointPers();
  bool createThreePointPers();
  bool createParallelRuler();
  bool createRadiantRuler();
  bool createCircleRuler();
  // The active ruler duplicated (the copy active) or removed; false without
  // a ruler list or when the document refused.
  bool duplicateRuler(bool undo);
  bool removeRuler(bool undo);
  // The rename dialog on the active ruler's title; a different title is
  // recorded.
  bool doRulerNameWin();
  // The property dialog of the active ruler, which edits its editing copy
  // live; on OK a changed title and changed options are recorded. The view
  // shows the stored ruler again afterwards in every case.
  bool doRulerOptionWin();
  // IInputWindow: what the ruler tool asks of the window.
  [[nodiscard]] const TViewGeometry* rulerViewGeometry() const override { return &FView.Geometry(); }
  void showRulerOptions(bool AEditing) override;

 private:
  bool createRulerOfKind(TRulerType AKind);
  // The overlay from the ruler as it is, the view composed and repainted.
  void redrawRulerOverlay();

 public:
  // ---- end of Ruler commands

  // ---- Clipboard and drop commands (drawWindowClipboard.cpp)
  //
  // Each copy puts one fresh set of formats on the clipboard set here (not
  // owned; it must outlive the window or be replaced first); until then the
  // window has none, and copies and pastes answer false. The text variants
  // act on the text editor's selection while a text layer is edited.
  void SetClipboard(IClipboard& AClipboard) { FClipboard = &AClipboard; }
  [[nodiscard]] IClipboard& Clipboard() const { return *FClipboard; }
  // The edit guard, then the edited text's selection or the active layer.
  bool copyToClipboard(int32_t AUnused = -1);
  // The merged picture, as composited: with an enabled selection, 32 bits
  // with the selection's box opaque and the box as "qrClipBox"; otherwise
  // 24 bits over white. The merged picture itself is not changed.
  bool copyVramToClipboard();
  // Layer idx (< 0: the active one) with its attributes (and a text layer's
  // text) as the three bitmap blocks of its whole image; through the
  // selection when one is enabled and the layer is not a text layer.
  bool copyLayerToClipboard(int32_t idx);
  // The part of layer idx under mask midx (< 0: the active one), with the
  // source's attributes and the mask's bounds on the layer as "qrClipBox";
  // the masked copy handed over in newld when asked and the copy was put.
  // False when masking is off or the mask has no image.
  bool copyLayerToClipboardWithMask(int32_t idx, int32_t midx,
                                    std::unique_ptr<CLayerData>* newld);
  // IDocumentWindow: the document's recorded cut copies through this.
  [[nodiscard]] bool copyLayerToClipboardWithMask(int32_t ALayerIndex,
                                                  int32_t AMaskIndex) override;
  // The text variants while a text layer is edited (drawWindowTextClipboard.cpp);
  // without an edit they do nothing and answer false. The copy puts the
  // editor's selected text (an empty selection answers true and leaves the
  // clipboard as it was); the cut copies the selection and cuts it; the
  // paste gives the clipboard's text to the editor (false without text).
  // Cut and paste close an open composition first and draw the text again.
  bool copyTextToClipboard();
  bool doCutText();
  bool doPasteText();
  // The selected part of the active layer cut to the clipboard (recorded).
  bool doCutLayer();
  // The clipboard's picture as a new layer above the active one, with the
  // clipboard's layer attributes (a text layer from its text); attributes of
  // a set marker paste nothing and answer true.
  bool doPasteNew();
  // The clipboard's picture into the active layer; without one, a warning.
  bool pasteStd();
  // The selected layers of ASource (sets whole, markers paired) above the
  // active layer; a raster layer at least as large as this paper reaches.
  bool doPasteLayers(TPaper& ASource);
  // A copy of the mask after the active mask.
  bool doPasteMask(const CMaskData& AMask);
  // A copy of the ruler (a known kind) after the active ruler.
  bool doPasteRuler(const TRulerData& ARuler);
  // The document cropped to the selection's bounds; false, nothing done,
  // without a selection inside the paper.
  bool doCrop();

 private:
  // The clipboard emptied after a copy that failed.
  bool failedCopy();
  TNoClipboard FNoClipboard;
  IClipboard* FClipboard = &FNoClipboard;

 public:
  // ---- end of Clipboard and drop commands

  // ---- The window's side of the tablet's route (ITabletPaintHost)
  [[nodiscard]] bool nowResizeWindow() const { return FNowResizeWindow; }

  // ---- Undo and redo, saving, the export of the recording (drawWindowUndo.cpp,
  // drawWindowSave.cpp, drawWindowEventExport.cpp)
  //
  // The questions, lists, folders and recent files go through the host set
  // here (not owned; it must outlive the window or be replaced first).
  void SetUndoSaveHost(IUndoSaveHost& AHost) { FUndoSaveHost = &AHost; }
  [[nodiscard]] IUndoSaveHost& UndoSaveHost() const { return *FUndoSaveHost; }
  // The document's flow image; nullptr without a document.
  [[nodiscard]] TFlowImage* getActiveFlow() const;
  // A save may start: a normal, unlocked document, no playback, no save or
  // load under way, the view free to change.
  [[nodiscard]] bool canSave() const;
  // The active layer is a raster layer without transparency lock.
  [[nodiscard]] bool canEditActiveLayerAlpha() const;
  [[nodiscard]] bool canMaskProtect() const;
  [[nodiscard]] bool SelectedLayersIsProtectedMask() const;
  // The transparency lock toggled on the active layer, or set on every
  // selected layer unless all have it (then cleared); recorded with undo.
  bool doSelectedLayersProtectMask();
  // Masks are enabled and mask midx (the active one when negative) has an
  // image.
  [[nodiscard]] bool isMaskEnable(int32_t midx) const;
  [[nodiscard]] bool canUndo() const;
  [[nodiscard]] bool canRedo() const;
  // One step back (forward) through the history and the view refreshed by
  // what it changed (ut). Refused (false) unless the edit guard passes (net
  // yes, playback no, pause needed, strokes checked), no button is held and
  // no stroke is drawn.
  bool Undo(udUpdateType& ut);
  bool Redo(udUpdateType& ut);
  // Asks, then clears the whole history on Yes; true either way. False while
  // a stroke is drawn or a record plays.
  bool disposeUndoAll();
  // The preferences taken again: the undo limit and the scroll bars.
  void dispatchProfile();
  // The picture of the active dated name beside the document (or in the
  // preference folder); the document keeps its name.
  bool saveAutoBmp();
  // Layer idx by the layer dialog, then as below.
  bool saveLayer(int32_t idx);
  // Layer idx alone as a BMP or PNG file of its full image, with its alpha.
  bool saveLayer(const std::string& path, int32_t idx);
  // This new window's document made from tc (sides limited to 10000): with
  // lyr the layer attributes on the window's clipboard, with clp the clip
  // box there. path names
  // the document (a new name when empty).
  void attachFile(const std::string& path, const TMTC& tc, int32_t dpi, bool lyr, bool clp);
  // Ends the recording for good; with msg asks first and offers the export.
  bool eventStopRecording(bool msg);
  // The export dialog (a protected record when its box is ticked, lock its
  // first state), then ExportEventFile.
  bool exportEventDlg(bool lock);

 private:
  IUndoSaveHost* FUndoSaveHost = &NoUndoSaveHost();
  // The by-extension writer of savePaper: the message it leaves for the
  // user, empty when it has none; false also when the JPEG options were
  // cancelled (ACancelled).
  bool SavePaperByFormat(const std::string& path, std::string& message, bool& ACancelled);
  // Until the window's merge thread is idle with no request waiting, the
  // window's messages handled between polls of its idle event; at once
  // without a thread.
  void WaitMergeIdle();
  bool StepHistory(bool ARedo, udUpdateType& ut);
  void RefreshAfterUndo(udUpdateType ut);
  // The grabber control shown or hidden for the pointer mode (UpdateControls).
  void UpdateGrabber(int32_t X, int32_t Y);
  // The folder a dialog starts in: the document's own (FileIODir bit 0, when
  // it exists), else the separate one (bit 1) or the common one.
  [[nodiscard]] std::string StartFolder(const std::string& ASeparate) const;
  void StoreFolder(const std::string& AFolder, bool AEvent);
  // ---- end of Undo and redo, saving, the export of the recording

 public:
  // ---- Printing (drawWindowPrint.cpp)
  //
  // The layout the print preview edits (copies, fit, centre, margins,
  // scale); it lives and dies with the window.
  TPrintValue FPrintValue;
  // Until level 0 of the merged images is up to date: its done flag looked
  // at every 100 ms. A merge thread gone idle with level 0 still owed (a
  // pass stopped and not asked for again) would never mark it, so the level
  // is then merged here. At once without a thread or a document.
  void waitPrintMergedLevel();
  // The print preview's picture of the copies (DrawPrintPreview over the
  // level-0 merged image).
  void DrawPrintFormPreview(TMemoryGraphic& AImage, const TRect& ARect, TPoint ARepeat,
                            int32_t AQuality);
  // The merged picture printed through AJob on APrinter as FPrintValue lays
  // it out, the canvas colour shown during the job only; the copies are drawn
  // from the last row and column back to the first. False, the job aborted
  // when it had begun, when there is no document, nothing can be placed or
  // the job fails.
  bool printMergedImage(const TPrinterInfo& APrinter, IPrintJob& AJob);
  // ---- end of Printing


 private:
  [[nodiscard]] std::string OutputName(const std::string& evpath, std::string_view ext) const;
  void TakeSnapshot(int32_t index);

  SRenderSettings& FSettings;
  // Before the player, which holds it.
  friend class TDrawWindowFilters;
  TDrawWindowFilters FFilters{*this};
  std::unique_ptr<TPaper> FPaper;
  TDrawWindowViewHost FNoScreen;
  TPaperView FView{FNoScreen};
  IPaperViewHost* FViewHost = &FNoScreen;
  std::unique_ptr<CPaperEventPlayer> FPlayer;
  eEventType FEventType = evtQVS;
  bool _insideEventPlay = false;
  bool FCloseRequested = false;
  int32_t FResultCode = -1;
  bool FMarkerWritten = false;
  bool FSavingToFile = false;
  std::vector<SFailedWrite> FFailedWrites;
  // Version 1.1 playback: the window's own stroke, a stroke open, its
  // points so far, its code, and whether the last instruction failed.
  std::unique_ptr<TStroke> FEventStroke;
  bool FStroking = false;
  int32_t cntStroking = 0;
  uint16_t FStrokeInst = 0;
  bool FTbvFailed = false;
  // Merges the document's images over a box an instruction changed and
  // shows it.
  void RefreshOwnBox(const sBox& ABox);
  bool endOfPlaybackTBV();

  // ---- Playback in the window (private)
  IEventPlayHost FDefaultPlayHost;
  IEventPlayHost* FPlayHost = &FDefaultPlayHost;
  bool FInputIgnored = false;
  // The replayed foreground colour the event frame shows; none yet.
  bool FEventColorShown = false;
  Cardinal FEventForeColor = 0;
  eEvPlayStat playEventQVSStep();
  // The view and the tool window after a current-format step.
  void refreshAfterStep(bool AAfterStop);
  bool endOfPlayback(TReportReason AReason, uint32_t APlayed);
  // The played stroke's settings and colours to the tool window when they
  // changed.
  void showPlayStroke(TStroke* AStroke);
  // The view after a record opened: centred, fitted, scrolled, shown.
  void showOpenedRecord(bool AZoomAlt);
  void stopEventTBV();
  void closeAfterStep();
  // The document's size to the tool window's navigator.
  void tellNavigatorSize();
  // ---- end of Playback in the window (private)
  // The played version 1.1 record saved again, protected, beside the
  // outputs; true without a copy for a record too short to protect.
  bool SaveLockedTbvCopy();

  // Window lifecycle
  [[nodiscard]] bool HeadlessMode() const;
  // The pointer mode the guards and the cursor go by: the temporary tool of
  // a held key, else the tool window's.
  [[nodiscard]] TToolSubKind CurrentSubKind() const;
  void JoinMergeThread();
  // The thread started when the window has a UI thread and a document and
  // runs none yet.
  void StartOwnMergeThread();
  // The thread terminated and joined (a pass in progress ends its band), and
  // the calls it queued dropped.
  void EndMergeThread();
  IUICallPoster* FUIThread = nullptr;
  // Calls queued for the window run only while this lives.
  std::shared_ptr<const bool> FQueuedCallsAlive = std::make_shared<const bool>(true);
  std::unique_ptr<TWindowMerge> FMerge;
  static void OnPaperReadyState(TPaper& ASender, bool AReady, void* AContext);
  [[nodiscard]] IPaperViewHost& ViewHost() const { return *FViewHost; }
  IDrawWindowSurface FNoSurface;
  IDrawWindowSurface* FSurface = &FNoSurface;
  IDrawWindowTools* FTools = &NoDrawWindowTools();
  // The pointer was over the size box at its last move.
  bool FOverGrowBox = false;

  // Input: the handlers of the pointer and the keys, and the document as
  // the pixel writers read it while this window is active.
  std::unique_ptr<TWindowInput> FInput;
  std::unique_ptr<TPaperPixelWriterDocument> FWriterDocument;
  void MakeWriterDocument();
  // The writers' role for one call of the player: a record paints with its
  // own document's tones and mask whichever window is active, and the role
  // goes back to the window that held it before, also when the call throws.
  // The writers a step selected stay with the playing window (a stroke of
  // the record goes on over several steps), and the ones the holder's open
  // stroke selected go back with the role. Nothing inside may run the
  // message loop (another window could close).
  class TStepWriterRole {
   public:
    explicit TStepWriterRole(TDrawWindow& AWindow);
    ~TStepWriterRole();
    TStepWriterRole(const TStepWriterRole&) = delete;
    TStepWriterRole& operator=(const TStepWriterRole&) = delete;

   private:
    TDrawWindow& FWindow;
    const IPixelWriterDocument* FPrevious;
    SStrokePixelWriterSelection FPreviousWriters;
    // The window held the role already (it is the active one).
    bool FHeldBefore;
  };
  // What this window's last player call left selected; none before its
  // first.
  std::optional<SStrokePixelWriterSelection> FPlayWriters;
};
