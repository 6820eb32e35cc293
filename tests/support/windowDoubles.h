// Stand-ins for what the document window's input works with: the document's
// owner, the window itself (IInputWindow), the tool window, the main window,
// the screen and the window system. Each answers what the test sets and
// writes down what it was told; a fresh one answers like a plain window at
// 100 % with nothing held, playing or transforming.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/toolModel.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/inputHost.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"

namespace testsupport {

// The document's owner as the paper sees it: a native record, played while
// `playing`.
class COwnerWindow final : public IDocumentWindow {
 public:
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  bool playing = false;
};

// The window's surface and view: view pixels are paper pixels times the
// zoom. The clock reads `clock`, moved on `clockStep` before every reading.
class CInputWindow final : public IInputWindow {
 public:
  [[nodiscard]] TPaper* paper() const override { return doc; }
  [[nodiscard]] uint32_t now() const override { return clock += clockStep; }
  void Repaint() override { ++repaints; }
  void RepaintScrollCorner() override {}
  void SetMouseCapture(bool c) override { captured = c; }
  void Beep() override { ++beeps; }
  void SetAutoScrollTimer(bool on) override { autoScrollTimer = on; }
  [[nodiscard]] bool hasKeyboardFocus() const override { return focus; }
  [[nodiscard]] bool isMinimized() const override { return minimized; }
  [[nodiscard]] sSize viewportSize() const override { return viewport; }
  [[nodiscard]] sSize clientSize() const override { return client; }
  [[nodiscard]] TPoint clientOrigin() const override { return origin; }
  [[nodiscard]] TPoint cursorPos() const override { return cursor; }
  [[nodiscard]] uint32_t heldModifiers() const override {
    return heldFrom != nullptr ? *heldFrom : held;
  }
  [[nodiscard]] bool spaceHeld() const override { return space; }
  [[nodiscard]] bool capsLockOn() const override { return false; }
  void SetCaption(const std::string& c) override { caption = c; }
  [[nodiscard]] sFPos viewToPaper(const sFPos& v) const override {
    if (throwInConversion) throw std::runtime_error("conversion");
    return sFPos{Single(v.x / z), Single(v.y / z)};
  }
  [[nodiscard]] sFPos paperToView(const sFPos& p) const override {
    return sFPos{Single(p.x * z), Single(p.y * z)};
  }
  [[nodiscard]] sBox paperBoxToView(const sBox& b) const override { return b; }
  [[nodiscard]] sRect visiblePaperRect() const override { return visible; }
  [[nodiscard]] double zoom() const override { return z; }
  void ZoomIn(const TPoint& p, bool alt) override { log.push_back(Zoom("in", p, alt)); }
  void ZoomOut(const TPoint& p, bool alt) override { log.push_back(Zoom("out", p, alt)); }
  void ZoomReset() override { log.push_back("reset"); }
  void RestoreSmoothZoom() override {}
  [[nodiscard]] Single viewRad() const override { return degree * 3.14159265f / 180; }
  [[nodiscard]] Single viewDegree() const override { return degree; }
  [[nodiscard]] bool viewFlipHorizontal() const override { return flip; }
  // Like the view: exact at right angles.
  [[nodiscard]] Single viewCos() const override {
    return degree == 180 ? -1.0f : std::cos(viewRad());
  }
  [[nodiscard]] Single viewSin() const override {
    return degree == 180 ? 0.0f : std::sin(viewRad());
  }
  void SetViewFlipHorizontal(bool f) override { flip = f; }
  void BeginRotate() override { log.push_back("beginRotate"); }
  void EndRotate() override { log.push_back("endRotate"); }
  void SetViewDegree(Single d) override { degree = d; }
  void RebuildRulerImage() override {}
  void RedrawViewImage() override {}
  void AdvanceAnts() override { antsOffset = (antsOffset + 1) % 8; }
  void SetThreadViewIndex() override {}
  [[nodiscard]] SScrollBarState scrollBar(bool h) const override { return h ? hbar : vbar; }
  void SetScrollPos(bool h, int32_t pos) override { (h ? hbar : vbar).pos = pos; }
  void ShiftPaperView(int32_t, int32_t) override {}
  void UpdatePaperView(const sBox&) override { ++viewUpdates; }
  void displayClientView(const sBox&) override {}
  void UpdateView(bool) override {}
  void StartMergeThread(const sRect&, bool, bool) override { ++merges; }
  [[nodiscard]] bool ghostVisible() const override { return false; }
  void EraseGhost() override {}
  void DrawGhost(const TPoint&) override {}
  [[nodiscard]] bool viewImagePixel(const TPoint&, Cardinal&) const override { return false; }
  [[nodiscard]] bool canUseTools() const override { return true; }
  [[nodiscard]] bool canChangeView() const override { return true; }
  [[nodiscard]] bool canAcceptEditCmd(bool, bool, bool, bool) override { return true; }
  bool syncObjects() override {
    if (syncsStroke && doc != nullptr) doc->syncStroke();
    return true;
  }
  [[nodiscard]] bool isInKeyOnly() const override { return false; }
  void UpdateControls(const TPoint&) override { ++controlUpdates; }
  [[nodiscard]] bool isReady() const override { return true; }
  [[nodiscard]] bool isSavingOrLoading() const override { return false; }
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] bool isEventPlayPaused() const override { return paused; }
  [[nodiscard]] bool isInputIgnored() const override { return ignored; }
  void pauseEventPlay(bool p) override { paused = p; }
  [[nodiscard]] bool isTransforming() const override { return transforming; }
  void transformEnd(bool apply) override { log.push_back(apply ? "apply" : "discard"); }
  void transformModifierChanged() override { log.push_back("modifier"); }
  void transformKeyUp(uint16_t, uint32_t) override {}
  [[nodiscard]] bool isTextEditing() const override { return false; }
  void textKeyUp(uint16_t, uint32_t) override {}
  // Every painted figure point passes here first: from the third on, failure
  // 1 throws a runtime error and failure 2 runs out of memory.
  void dragMoveObjectExecute() override {
    if (paintFailure == 1 && ++pointsBeforeFailure > 2) throw std::runtime_error("paint");
    if (paintFailure == 2 && ++pointsBeforeFailure > 2) throw std::bad_alloc();
  }
  [[nodiscard]] bool inMultiSelect() const override {
    return input != nullptr && input->state().has(stMultiSelect);
  }
  [[nodiscard]] TPoint gridCropping() const override { return TPoint{0, 0}; }
  [[nodiscard]] bool gridVisible() const override { return grid; }
  bool createLayer(TLayerMode m) override {
    log.push_back("createLayer " + std::to_string(int(m)));
    return createsLayers;
  }
  void waitMergeThreadIdle() override {
    ++waits;
    if (whileWaiting) {
      // Messages run during the wait: clicks arrive.
      auto pending = std::move(whileWaiting);
      whileWaiting = nullptr;
      pending();
    }
  }
  [[nodiscard]] int32_t viewImageLevel() const override { return 0; }
  void SetNumberedCursor(int32_t n) override { numberedCursor = n; }
  void SetDocumentModified(bool m) override { windowModified = m; }

  static std::string Zoom(const char* dir, TPoint p, bool alt) {
    return std::string("zoom ") + dir + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
           (alt ? " alt" : "");
  }

  TPaper* doc = nullptr;
  // The input, for the multi-point figure it collects; nullptr: none.
  TWindowInput* input = nullptr;
  mutable uint32_t clock = 1000;
  uint32_t clockStep = 0;
  int32_t antsOffset = 0;
  int32_t repaints = 0, beeps = 0, viewUpdates = 0, merges = 0, controlUpdates = 0, waits = 0;
  bool captured = false, autoScrollTimer = false, focus = false, minimized = false;
  bool space = false, flip = false, playing = false, paused = false, transforming = false;
  bool grid = false, ignored = false;
  // The keys held: `held`, or what heldFrom points at (a shell's) when set.
  uint32_t held = 0;
  const uint32_t* heldFrom = nullptr;
  sSize viewport{400, 300};
  sSize client{416, 316};  // the viewport and the scroll bars
  TPoint origin{0, 0};
  TPoint cursor{0, 0};
  double z = 1.0;
  Single degree = 0;
  sRect visible{{{0, 0, 64, 48}}};
  SScrollBarState hbar{}, vbar{};
  // syncObjects brings the document's stroke up to date.
  bool syncsStroke = false;
  // What createLayer answers.
  bool createsLayers = false;
  bool throwInConversion = false;
  int32_t paintFailure = 0;
  int32_t pointsBeforeFailure = 0;
  // Run once by the next wait for the merge thread.
  std::function<void()> whileWaiting;
  int32_t numberedCursor = -1;
  // What the window was told of the document's modified state.
  bool windowModified = false;
  std::string caption;
  std::vector<std::string> log;
};

// The tool window, both faces (the input's and the document window's): the
// pointer mode `mode`, a tool selected by a held key when keyMode, and what
// it was told written down. A temporary tool switches the mode it answers
// and makes `input` (when set) reinstall its procedures.
class CToolWindow final : public IToolWindowServices, public IDrawWindowTools {
 public:
  // IDrawWindowTools
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FToolSubMode(); }
  [[nodiscard]] TToolDetail ToolMode() const override { return detail; }
  void setDragObjectMode(bool AOn) override { dragObjectMode = AOn; }

  // IToolWindowServices
  [[nodiscard]] TToolSubKind FToolSubMode() const override { return hooked ? hookedMode : mode; }
  [[nodiscard]] TToolDetail FToolMode() const override { return detail; }
  bool CheckSysMode(eSYSMODE& m, int32_t& s, bool) override {
    if (!keyMode) return false;
    m = keySys;
    s = keySub;
    return true;
  }
  void HookSysMode(eSYSMODE m, int32_t s) override {
    TToolSubKind sk{};
    if (OperationClassToSubKind(m, s, sk)) {
      hooked = true;
      hookedMode = sk;
    }
    log.push_back("hook " + std::to_string(int(m)) + "," + std::to_string(s));
    if (input != nullptr) input->updateEventProcs(false);
  }
  void UnhookSysMode(bool ending) override {
    hooked = false;
    log.push_back(ending ? "unhook end" : "unhook");
    if (input != nullptr) input->updateEventProcs(false);
  }
  void HookMouse() override {}
  void UnhookMouse() override {}
  void SetDisplayScale(double) override { log.push_back("scale"); }
  void SetDisplayCenter(Single, Single) override {}
  void SetDisplayRotation(Single) override {}
  void SetGrabberMirror(bool) override {}
  [[nodiscard]] bool grabberControlVisible() const override { return grabberVisible; }
  void ResetGrabberScale() override {
    ++grabberResets;
    log.push_back("grabber scale 1");
  }
  void UpdateInfomationView(Single, Single) override { ++infoUpdates; }
  void UpdateInfomationViewOption(Single x, Single y, TInfomationViewOption o) override {
    info.push_back({x, y, o});
  }
  void UpdateRulerView(bool ASelectPreview) override {
    log.push_back(ASelectPreview ? "ruler view select" : "ruler view");
  }
  [[nodiscard]] bool loupeVisible() const override { return false; }
  void UpdateLoupeView(Single, Single, bool) override {}
  void SetForegroundColor(Cardinal c) override { log.push_back("fg " + Hex(c)); }
  void SetBackgroundColor(Cardinal c) override { log.push_back("bg " + Hex(c)); }
  void StartPickupColor(TColorPickerDst d) override {
    ++pickups;
    log.push_back(d == CPD_FOREGROUND ? "pick fg" : "pick bg");
  }
  void EndPickupColor(TColorPickerDst d) override {
    log.push_back(d == CPD_FOREGROUND ? "end fg" : "end bg");
  }
  [[nodiscard]] Single GetSelectNibRadius() const override { return selectNibRadius; }
  void SetPenRadius(Single r) override { radius = r; }
  [[nodiscard]] Single GetRealRadiusMax() const override { return radiusMax; }
  [[nodiscard]] Single GetRealRadiusMin() const override { return radiusMin; }

  static std::string Hex(Cardinal c) {
    char t[16];
    std::snprintf(t, sizeof t, "%08X", c);
    return t;
  }

  // What the information view was told, in order.
  struct SInfo {
    Single x, y;
    TInfomationViewOption option;
  };

  TWindowInput* input = nullptr;
  TToolSubKind mode = tskDrawLocus;
  TToolDetail detail = TToolDetail(0);
  bool hooked = false;
  TToolSubKind hookedMode = tskDrawLocus;
  bool keyMode = false;
  eSYSMODE keySys = SYSMODE_PAINT;
  int32_t keySub = 0;
  bool grabberVisible = false;
  Single selectNibRadius = 5;
  Single radius = 0;
  Single radiusMax = 100;
  Single radiusMin = 1;
  bool dragObjectMode = false;
  int32_t infoUpdates = 0, grabberResets = 0, pickups = 0;
  std::vector<SInfo> info;
  std::vector<std::string> log;
};

// The main window: the preferences, the application's stroke, the key bound
// to a command, the other document windows; what it was told written down.
class CMainWindow final : public IMainWindowServices {
 public:
  [[nodiscard]] const SInputPreferences& preferences() const override { return prefs; }
  [[nodiscard]] TStroke* GetStroke() const override { return GetAppShell().GetStroke(); }
  [[nodiscard]] bool tabletPaints() const override { return false; }
  void SetStatusTimer(bool on) override { statusTimer = on; }
  void SetCursorPaperPos(const TPoint& p) override { csrPos = p; }
  [[nodiscard]] TPoint GetCursorPaperPos() const override { return csrPos; }
  void SetLastStroke(uint32_t) override {}
  [[nodiscard]] bool getCommandFromKey(uint16_t key, bool, uint16_t& cmd, bool,
                                       bool) const override {
    if (!boundKey || key != *boundKey) return false;
    cmd = command;
    return true;
  }
  void ShowWarning(const std::string& t) override {
    warnings.push_back(t);
    log.push_back("warning " + t);
  }
  void PostCloseRequest() override { log.push_back("close"); }
  void RepeatLastFilter() override { log.push_back("filter"); }
  void ActivateNextWindow(bool next) override { log.push_back(next ? "next" : "prev"); }
  [[nodiscard]] std::vector<SOtherWindow> otherWindows() const override { return others; }
  void SetOtherWindowCaption(size_t i, const std::string& c) override {
    otherCaptions.resize(others.size());
    otherCaptions[i] = c;
  }
  void ShowStatus(const std::string& z, const std::string& r, bool clear) override {
    status.push_back("zoom '" + z + "' rot '" + r + "'" + (clear ? " clear" : ""));
  }
  void ShowStatusRotation(const std::string& r) override { status.push_back("rot '" + r + "'"); }
  void outputStatusHint(const std::string& AHint) override { hint = AHint; }

  SInputPreferences prefs;
  TPoint csrPos{0, 0};
  bool statusTimer = true;
  // The key bound to `command`; none when empty.
  std::optional<uint16_t> boundKey;
  uint16_t command = 0;
  std::vector<SOtherWindow> others;
  std::vector<std::string> otherCaptions;
  std::vector<std::string> status;
  std::vector<std::string> warnings;
  std::vector<std::string> log;
  std::string hint = "(none)";
};

// The screen a document window's view shows on: `size` client pixels; the
// repaints, the captions and the merge passes (their boxes and list flags)
// written down.
class CViewHost final : public IPaperViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return size; }
  void Repaint() override { ++repaints; }
  void UpdateCaption() override { ++captions; }
  void StartMergeThread(const sRect& ARect, bool AUpdateList) override {
    merges.push_back(ARect);
    listFlags.push_back(AUpdateList);
  }
  [[nodiscard]] int32_t EnbAutoSize() const override { return autoSize; }

  sSize size{160, 120};
  int32_t autoSize = 0;
  int32_t repaints = 0, captions = 0;
  std::vector<sRect> merges;
  std::vector<bool> listFlags;
};

// The window system: the cursor shown, the keys held, and the hourglass (how
// deep it is now, how deep it went, every call).
class CSurface final : public IDrawWindowSurface {
 public:
  void SetCursor(const SDrawWindowCursor& ACursor) override { cursor = ACursor; }
  [[nodiscard]] uint32_t heldModifiers() const override { return held; }
  void SetWaitCursor(bool AOn) override {
    waitCalls.push_back(AOn);
    waitDepth += AOn ? 1 : -1;
    if (waitDepth > waitDeepest) waitDeepest = waitDepth;
  }

  SDrawWindowCursor cursor;
  uint32_t held = 0;
  int32_t waitDepth = 0, waitDeepest = 0;
  std::vector<bool> waitCalls;
};

// A glyph canvas that keeps the polylines it is given, and their pens.
class CGlyphCanvas final : public IGlyphCanvas {
 public:
  void Polyline(const std::vector<TPoint>& APoints, int32_t APen) override {
    lines.push_back(APoints);
    pens.push_back(APen);
  }
  std::vector<std::vector<TPoint>> lines;
  std::vector<int32_t> pens;
};

// The application's renderers set to the standard pencil of radius ARadius,
// and AStroke to black at AOpacity, without tone or shape.
inline void UsePencil(TStroke& AStroke, float ARadius, Single AOpacity) {
  SPenParam pen{};
  pen.reset(ARadius);
  CPenRender5& r5 = *GetAppShell().GetPenRender5();
  r5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  r5.changePenParam(pen);
  GetAppShell().GetPenRender()->changePenParam(pen);
  GetAppShell().GetPenRender()->changeMode(PRMODE_Std, 255, -1, 1);
  AStroke.SetDrawColor(0x000000FFu);
  AStroke.setOpaque(AOpacity);
  AStroke.m_bUseTone = false;
  AStroke.m_bDrawShape = false;
}

// A new recording document of AWidth x AHeight at 72 dpi in the painting
// mode, owned by AOwner; nullptr when it could not be made.
inline std::unique_ptr<TPaper> NewPaintDocument(IDocumentWindow& AOwner, const std::string& APath,
                                                int32_t AWidth, int32_t AHeight) {
  std::unique_ptr<TPaper> paper = TPaper::Create(&AOwner);
  if (paper == nullptr ||
      !paper->eventEditCreate(APath, paper->FlowImage(), AWidth, AHeight, 72, false, false) ||
      !paper->startPaintModeQR5())
    return nullptr;
  return paper;
}

// The window's document made new at AWidth x AHeight and ADpi under APath;
// nullptr when it could not be.
inline TPaper* NewWindowDocument(TDrawWindow& AWindow, const std::string& APath, int32_t AWidth,
                                 int32_t AHeight, int32_t ADpi) {
  TPaper* paper = AWindow.paper();
  if (paper == nullptr ||
      !paper->eventEditCreate(APath, paper->getActiveFlow(), AWidth, AHeight, ADpi, false, false))
    return nullptr;
  return paper;
}

}  // namespace testsupport
