// The document window's input: one dispatcher for its mouse and key events,
// the tool procedures of the active system mode, temporary modes, the pen
// samples that become strokes, and the view tools, the colour picker and the
// small pointer services the handlers share.
//
// Everything runs on the window's thread. The window owns one TWindowInput
// and hands it its events; what the input needs of the window, the tool
// window and the main window goes through inputHost.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/docwindow/inputHost.h"
#include "main/layers/mask2.h"
#include "main/raster/geomRecords.h"

class TStroke;
class TWindowInput;

// The window's input state flags, bit n for the n-th value.
enum TDrawWindowStateFlag : uint8_t {
  stLBtn,
  stRBtn,
  stMBtn,
  stFirst,
  stDirty,
  stIgnore,
  stMultiSelect,
  stMoveObject,
  stForceEnd,
  stHookSysMode,
  stShowGlyph,
  stRotate,
  stZoom,
  stSnap,
  stSnapFigure,
};

// The set of those flags in a 16-bit word.
class TDrawWindowState {
 public:
  [[nodiscard]] bool has(TDrawWindowStateFlag f) const { return (bits_ >> f) & 1u; }
  void set(TDrawWindowStateFlag f) { bits_ = uint16_t(bits_ | (1u << f)); }
  void clear(TDrawWindowStateFlag f) { bits_ = uint16_t(bits_ & ~(1u << f)); }
  [[nodiscard]] uint16_t bits() const { return bits_; }

 private:
  uint16_t bits_ = 0;
};

// The procedures of one system mode. Any of them may be empty.
using TMouseProc = void (TWindowInput::*)(uint32_t AShift, TPoint APos);
using TKeyProc = void (TWindowInput::*)(uint16_t AKey, uint32_t AData);
using TShowProc = void (TWindowInput::*)(IGlyphCanvas& ACanvas);
using TExeProc = bool (TWindowInput::*)(int32_t AParam, TPoint APos);
using TForceEndProc = void (TWindowInput::*)(std::optional<TPoint> APos);

struct SEventProcs {
  TMouseProc onLDown = nullptr;
  TMouseProc onLHold = nullptr;
  TMouseProc onLUp = nullptr;
  TMouseProc onLDblClk = nullptr;
  TMouseProc onRDown = nullptr;
  TMouseProc onRHold = nullptr;
  TMouseProc onRUp = nullptr;
  TMouseProc onRDblClk = nullptr;
  TMouseProc onMouseMove = nullptr;
  TKeyProc onKeyDown = nullptr;
  TShowProc showProc = nullptr;
  TExeProc exeProc = nullptr;
  TForceEndProc forceEnd = nullptr;
};

// The record of each system mode, indexed by eSYSMODE.
[[nodiscard]] const SEventProcs& EventProcsOf(eSYSMODE AMode);
// The record with every procedure empty, installed while a record plays.
[[nodiscard]] const SEventProcs& EmptyEventProcs();
// Whether every procedure of the record is empty.
[[nodiscard]] bool IsEmptyEventProcs(const SEventProcs& AProcs);

// The middle button's temporary tool per preference value.
struct SMiddleButtonMode {
  eSYSMODE mode;
  int32_t sub;
};
inline constexpr int32_t kMiddleButtonModeCount = 11;
// The row of a mouseMBtnFunc value (its low 7 bits); false for a value past
// the table.
[[nodiscard]] bool MiddleButtonMode(int32_t AFunc, SMiddleButtonMode& AMode);

// The errors the handlers report before they end the open operation.
inline constexpr const char* kReportException = "例外発生のため実行できません";
inline constexpr const char* kReportMemory = "メモリ不足のため実行できませんでした";

// More samples than this end the stroke.
inline constexpr uint32_t kMaxStrokeSamples = 60000;

class TWindowInput {
 public:
  TWindowInput(IInputWindow& AWindow, IToolWindowServices& ATool, IMainWindowServices& AMain);
  TWindowInput(const TWindowInput&) = delete;
  TWindowInput& operator=(const TWindowInput&) = delete;

  // =========================================================== Dispatch
  [[nodiscard]] const TDrawWindowState& state() const { return FDrawWindowState; }
  // The main window these handlers work for.
  [[nodiscard]] IMainWindowServices& mainWindow() const { return FMain; }
  // The flags as the window restores them.
  void SetDrawWindowState(const TDrawWindowState& AState) { FDrawWindowState = AState; }
  [[nodiscard]] const SEventProcs& eventProcs() const { return *FProcs; }
  // Installs the record of the tool window's pointer mode; with AForceEnd the
  // running operation of the old record is ended first.
  void updateEventProcs(bool AForceEnd);
  // The empty record: no input reaches a tool while a record plays.
  void installEmptyEventProcs();
  // Ends the open button operation as a release without a position.
  void stopCurrentEvent();

  void FormMouseDown(TMouseButton AButton, uint32_t AShift, int32_t X, int32_t Y);
  void FormMouseMove(uint32_t AShift, int32_t X, int32_t Y);
  void FormMouseUp(TMouseButton AButton, uint32_t AShift, int32_t X, int32_t Y);
  // AMousePos on the screen. Always handled.
  bool FormMouseWheel(uint32_t AShift, int32_t AWheelDelta, TPoint AMousePos);
  void WMKeyDown(uint16_t AKey, uint32_t AData);
  void WMSysKeyDown(uint16_t AKey, uint32_t AData);
  void WMSysKeyUp(uint16_t AKey, uint32_t AData);
  void FormKeyUp(uint16_t AKey, uint32_t AData);
  // True when handled.
  bool checkKeyboardAccelarator(uint16_t AKey, uint32_t AData);
  bool checkSysKeydownAccelarator(uint16_t AKey, uint32_t AData);
  bool checkSysKeyupAccelarator(uint16_t AKey, uint32_t AData);
  // Every 100 ms while the auto-scroll timer runs.
  void TimerAutoScrollTimer();

  [[nodiscard]] bool canRefreshView() const;
  [[nodiscard]] bool canAcceptMaskCmd(bool ANetOK, bool APlayOK, bool ANeedPause,
                                      bool ACheckStroking);
  bool showGlyph(IGlyphCanvas& ACanvas);
  bool drawGlyphOutline(IGlyphCanvas& ACanvas, int32_t APen);
  // exeProc after syncObjects; false when the record has none.
  bool executeProc(int32_t AParam, TPoint APos);
  // The figure's points (paper pixels), closed or not: the first fposNum of
  // the list's entries; the list's size is its capacity.
  std::vector<sFPos> fposList;
  bool FIsClosedLine = false;

  void reportExceptionAndStop();
  void reportMemoryAndStop();

  // Temporary modes.
  void applyTemporaryModeFor(bool AAnyMode) { (void)applyTemporaryMode(AAnyMode); }
  void unhookTemporaryMode(bool AEnding);

  // =========================================================== Pen input
  // One sample: -1 refused, began or ended the stroke; 1 added or thinned.
  int32_t doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb, bool AConvert);
  void chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add, bool AConvert);
  // Screen or view position to paper pixels, snapped; false refuses.
  bool correctPosition(Single& x, Single& y, Single prs, bool tablet);
  // The stroke grid snap of a paper point and its integer view point.
  bool gridSnapStroke(sFPos& APaper, TPoint AView);
  [[nodiscard]] bool isStrokingNow() const;
  [[nodiscard]] uint32_t getStrokingCount() const;
  bool switchPaintLevel(ePaintLevel ALevel);
  bool beginStrokeAtLevel(TStroke& AStroke, Single x, Single y, Single p);
  bool addStrokeSampleAtLevel(TStroke& AStroke, Single x, Single y, Single p);
  bool endStrokeAtLevel(TStroke& AStroke, sBox& ABox);

  // Snapping to the grid and to rulers.
  // The switches (snapSwitches.cpp): snapping on (bSnap, mirrored in stSnap)
  // and what it snaps to. setSnapGrid and setSnapRuler take an argument they
  // do not use.
  [[nodiscard]] bool isSnapGrid() const { return FSnapType == sntSnapGrid; }
  [[nodiscard]] bool isSnapRuler() const { return FSnapType == sntSnapRuler; }
  void setSnapGrid(bool AUnused);
  void setSnapRuler(bool AUnused);
  void changeSnap();
  // Off when snapping is on with the ruler selected, on otherwise; the ruler
  // selected either way.
  void changeSnapRuler();
  bool bSnap = false;
  eSnapType FSnapType = sntSnapGrid;
  // Ruler and grid snapping of a stroke or a figure point (rulerSnap.cpp).
  // Grid: snapping on, the grid selected and shown by the document.
  [[nodiscard]] bool canSnapGrid() const;
  // Ruler: snapping on, the ruler selected, the document's active ruler
  // shown, and that ruler snapping the tool variant in the pointer mode.
  [[nodiscard]] bool canSnapRuler() const;
  [[nodiscard]] bool canSnap() const { return canSnapGrid() || canSnapRuler(); }
  // The stroke runs around the active circle ruler: its points come from
  // snapCircle alone.
  [[nodiscard]] bool isSnapFigure() const;
  void initRulerSnap() { FIsSnapping = false; }
  // A ruler-snapped stroke begins at the view point (x, y); on a document
  // painting with the version-5 engine its interpolation becomes linear
  // until setRulerSnapEnd. Nothing while ruler snapping does not apply or
  // a snapped stroke has begun.
  void setRulerSnapBegin(Single x, Single y);
  // The begun snapped stroke ended, the interpolation type put back.
  void setRulerSnapEnd();
  // APos1 (paper pixels) snapped to the active ruler from APos0; false
  // refuses the point (no ruler, or the ruler does not yet accept the
  // start). With AIsFixVanish the guide chosen for the first accepted point
  // holds for the rest of the stroke; without it each call chooses anew.
  bool snapPaint(const sFPos& APos0, sFPos& APos1, Single APrs, bool AIsFixVanish);
  // The same with view points: converted to paper pixels and back when
  // AConvViewPos2PaperPos (else taken as they are), APos1 truncated.
  bool snapPaint(TPoint APos0, TPoint& APos1, Single APrs, bool AIsFixVanish,
                 bool AConvViewPos2PaperPos);
  // A dragged box from corner APos1 to APos2 (paper pixels) bent into the
  // plane of the active perspective ruler: the snapped corners, and the
  // four corners of the box in the order start, beside the start, end,
  // below the start. Other rulers leave everything as it is. Always false.
  bool snapBox(sFPos& APos1, sFPos& APos2, sFPos& AP1, sFPos& AP2, sFPos& AP3, sFPos& AP4);
  // The circle ruler's stroke driven to the ring point of ACursorPos: the
  // first point begins it, later ones paint the skipped ring points with
  // rising pressure, AStrokeEnd ends it on the ring. False without an active
  // circle ruler or a stroke to paint with.
  bool snapCircle(const sFPos& ACursorPos, Single APressure, bool AStrokeEnd);
  // The stroke's snapping ended: grid snapping forgets its line, ruler
  // snapping ends the snapped stroke.
  void setSnapEnd();

  bool FStroking = false;
  uint32_t cntStroking = 0;
  uint32_t FLastStrokeAddTime = 0;
  sFPos FLastStrokePos{0, 0};
  bool nowTabletPaint = false;
  bool FIsSnapping = false;
  sFPos FSnapBeginPos{0, 0};
  Single FSnapBeginPressure = 0;
  // A ruler-snapped stroke has begun (setRulerSnapBegin).
  bool FIsSnapBegin = false;
  int32_t FSnapX = -1;
  int32_t FSnapY = -1;

  // =========================================================== View tools
  // The procedures of the paint, zoom, colour-picker and grabber modes.
  void paintLDown(uint32_t AShift, TPoint v);
  void paintLHold(uint32_t AShift, TPoint v);
  void paintLUp(uint32_t AShift, TPoint v);
  void defaultLDblClk(uint32_t AShift, TPoint v);
  void defaultMouseMove(uint32_t AShift, TPoint v);
  void pickerRDown(uint32_t AShift, TPoint v);
  void pickerRHold(uint32_t AShift, TPoint v);
  void pickerRUp(uint32_t AShift, TPoint v);
  void zoomLDown(uint32_t AShift, TPoint v);
  void zoomLDoubleClick(uint32_t AShift, TPoint v);
  void spuitLDown(uint32_t AShift, TPoint v);
  void spuitLHold(uint32_t AShift, TPoint v);
  void spuitLUp(uint32_t AShift, TPoint v);
  void spuitMouseMove(uint32_t AShift, TPoint v);
  void grabberLDown(uint32_t AShift, TPoint v);
  void grabberLHold(uint32_t AShift, TPoint v);
  void grabberLUp(uint32_t AShift, TPoint v);
  void grabberDblClk(uint32_t AShift, TPoint v);
  void grabberKeyDown(uint16_t AKey, uint32_t AData);
  void defaultForceEnd(std::optional<TPoint> APos);

  void updateMousePos(TPoint v);
  [[nodiscard]] bool canPaint();
  [[nodiscard]] bool canPickupColor(TPoint APos) const;
  // $AARRGGBB; 0 when nothing can be picked.
  [[nodiscard]] Cardinal pickUpColor(TPoint APos, TColorPickerSource ASource) const;
  void doColorPicker(TPoint APos, TColorPickerDst ADst, TColorPickerSource ASource);
  void doZoom(bool zin);
  void doZoom(TPoint APos, bool zin, bool alt);
  void SetDisplayCenter(Single dx, Single dy);
  void dispatchRotate(Single deg, bool first);
  void doRotate(Single AAngle);
  void dispatchReverse(bool first);
  bool doAutoScroll(TPoint APos, bool ATablet, bool AScreen);
  bool doAutoScroll(TPoint APos);
  // The step toward the inner box (16 pixels inside the viewport), (0, 0)
  // inside it.
  [[nodiscard]] TPoint autoScrollStep(TPoint APos) const;
  [[nodiscard]] TPoint calcViewBound(TPoint APos, bool ALeft) const;
  [[nodiscard]] TPoint convToCanvasScale(TPoint ASrc) const;
  // The window's caption from its document's, numbered among the other
  // windows of the same caption; with clr only the status fields cleared.
  void updateCaption(bool clr);
  void Timer1Timer();
  void scrollView(int32_t dx, int32_t dy);
  void stopAutoScroll();

  TPoint FViewCursorPos{0, 0};
  sFPos FPaperCursorPos{0, 0};
  TColorPickerSource FColorPickerSource = CPS_MERGEDIMAGE;
  TColorPickerDst FColorPickerDst = CPD_FOREGROUND;
  bool FDragging = false;
  Single FOrgRadius = 0;
  bool bUnUpdateFlg = false;
  Single FBeginRotRad = 0;
  bool m_bAutoScrolled = false;
  TPoint tabletOfs{0, 0};
  TPoint FFirstPos{0, 0};
  sFPos FFirstFPos{0, 0};
  TPoint FLastpos{0, 0};

  // =========================================================== Figure tools
  // (drawWindowFigures.cpp) The draw mode's procedures; figureLUp,
  // figureDblClk, figureRDown/RHold/RUp and figureKeyDown serve the fill and
  // select modes too.
  void drawLDown(uint32_t AShift, TPoint v);
  void drawLHold(uint32_t AShift, TPoint v);
  void figureLUp(uint32_t AShift, TPoint v);
  void figureDblClk(uint32_t AShift, TPoint v);
  void figureRDown(uint32_t AShift, TPoint v);
  void figureRHold(uint32_t AShift, TPoint v);
  void figureRUp(uint32_t AShift, TPoint v);
  void drawMouseMove(uint32_t AShift, TPoint v);
  void figureKeyDown(uint16_t AKey, uint32_t AData);
  void drawShow(IGlyphCanvas& ACanvas);
  // The pointer's figure painted (eventDrawExecute); AParam is not used.
  bool drawExecute(int32_t AParam, TPoint APos);

  // The figure of draw mode dm painted with the current brush as one
  // recorded stroke, the pointer at view point p1 completing it; every point
  // has the brush opacity as its pressure. True when something was painted
  // (or the paint level has no figures). p0 and rec are not used. The
  // stroke's pressure switches and the stroke manager's parameters are as
  // before afterwards, also when painting failed.
  bool eventDrawExecute(TPoint p0, TPoint p1, eDRAWMODE dm, bool rec);
  // The end p1 of a line from p0 snapped, then turned to 15-degree steps
  // while the constraint key is held. The integer form truncates back.
  bool correctLinePos(const sFPos& p0, sFPos& p1);
  bool correctLinePos(const TPoint& p0, TPoint& p1);
  // Shift (Ctrl in the old shortcut scheme); Ctrl (Shift in the old one).
  [[nodiscard]] bool figureConstraintKey() const;
  [[nodiscard]] bool figureCentreKey() const;
  // The ring stroke of the circle ruler: points n to b of the 1024 of ARing
  // (paper pixels), the pressure rising from the last snap pressure to p.
  void paintRingSegment(const sFPos* ARing, int32_t n, int32_t b, Single p, bool AStopShort);

  // Point lists: count 0, room for max(n, 4) entries; false after a warning
  // when memory runs out.
  bool setupPosList(int32_t n);
  bool setupFPosList(int32_t n);
  [[nodiscard]] TPoint* __getPosList() { return posList.data(); }
  [[nodiscard]] sFPos* __getFPosList() { return fposList.data(); }
  // Both lists emptied and freed.
  void clearFigureLists();
  // A figure begun at pos: two entries of pos; false (the button operation
  // ended) when the list cannot be had.
  bool beginFigurePoints(const sFPos& pos);
  // The box from s to e into entries 0 to 3 (fposNum 4), snapped when
  // snapping applies.
  void buildFigureBox(const sFPos& s, const sFPos& e, bool ASquare, bool ACentre);
  // The ellipse's outline from s to e into the list (fposNum its points);
  // with AMinimum nothing (fposNum 0) while shorter than 16 / max(zoom, 1).
  void buildFigureEllipse(const sFPos& s, const sFPos& e, bool ASquare, bool ACentre,
                          bool AMinimum);
  // The curve from curveFPos0 to curveFPos1 bent by C into the list
  // (fposNum its points, posNum one less).
  void buildQuadraticCurve(const sFPos& C);
  // The dotted outline of the first n entries of fposList, open or closed.
  void drawDottedPolyline(IGlyphCanvas& ACanvas, int32_t n);
  void drawDottedClosedPolyline(IGlyphCanvas& ACanvas, int32_t n);

  int32_t fposNum = 0;
  int32_t posNum = 0;
  std::vector<TPoint> posList;
  sFPos curveFPos0{0, 0};
  sFPos curveFPos1{0, 0};
  bool FIsCurveMode = false;
  sFPos FLastFPos{0, 0};
  sFPos tmpFPos{0, 0};
  sFPos tmpFPos2{0, 0};
  TPoint FScrollPos{0, 0};
  Single FLastSnapPressure = 0;

  // The strong grid snap of a figure point (paper pixels); true.
  bool snapFigureGridPoint(sFPos& APos);
  // The box of entries (x0, y0), (x1, y0), (x1, y1), (x0, y1) snapped to
  // the active ruler through the corner form above; always false.
  bool snapBox(std::array<sFPos, 4>& ACorners);

 private:
  // A multi-click figure appends its point at the release (curve: fixes the
  // end point or ends the curve).
  void appendFigurePoint(const sFPos& APos);
  // A one-drag figure painted at its release.
  void finishOneDragFigure(TPoint v);
  // The figure's placing ended: the multi-click, outline and dirty flags
  // cleared, curve mode left, the view repainted without the outline.
  void endFigure();
  // The outline shown again (it is drawn into the composed view image).
  void refreshFigureOutline();
  void showFigureInfo(const sFPos& APos, TInfomationViewOption AOption);
  // An open path of paper points painted as one figure stroke; a closed one
  // paints its first point again and ends there.
  void paintFigurePath(const std::vector<sFPos>& APath, bool AClosed, Single APressure,
                       TStroke& AStroke, bool AAddLast);

 public:
  // =========================================================== Shape fills, selections, single clicks
  // The fill mode's exeProc: the figure of the pointer mode filled on the
  // active layer; the document marked modified when it was.
  bool fillFigureExecute(int32_t AParam, TPoint APos);
  // The figures from FFirstFPos (and the point list) to the pointer's view
  // point, each one recorded fill; false, nothing changed, for a shape that
  // fills nothing.
  bool fillRectangleAt(int32_t AParam, TPoint APos);
  bool fillPolygonAt(int32_t AParam, TPoint APos);
  bool fillEllipseAt(int32_t AParam, TPoint APos);
  // The polygon of the point list with APos as its last point, in the
  // active layer's coordinates; false with two points or fewer.
  bool collectFigurePoints(std::vector<sFPos>& AList, const sFPos& APos);
  // The point to the nearest grid lines (paper pixels, or view pixels with
  // AInView); without AStrong only the axis nearer to its line moves, with
  // it both axes within their tolerance. Nothing while the grid is hidden.
  void snapGridPoint(sFPos& APos, bool AStrong, bool AInView) const;
  void snapGridPointInt(TPoint& APos, bool AStrong, bool AInView) const;
  // The box constraints of the two modes.
  [[nodiscard]] bool fillSquare() const;
  [[nodiscard]] bool fillFromCentre() const;
  [[nodiscard]] bool selectSquare() const;
  [[nodiscard]] bool selectFromCentre() const;
  // Alt, or Ctrl in the old shortcut scheme: the key that takes away from
  // a selection.
  [[nodiscard]] bool subtractKey() const;

  // The press of a fill or selection figure at paper point pos (snapped):
  // its point list begun, the figure's flags set, the drag started.
  void beginShapeFigure(int32_t AFigure, const sFPos& pos);
  void fillLDown(uint32_t AShift, TPoint v);
  void fillLHold(uint32_t AShift, TPoint v);
  void fillMouseMove(uint32_t AShift, TPoint v);
  void fillShow(IGlyphCanvas& ACanvas);
  // The drag of both modes: the figure follows the pointer.
  void figureHold(bool ASelect, TPoint v);
  void selectLDown(uint32_t AShift, TPoint v);
  void selectLHold(uint32_t AShift, TPoint v);
  void selectLUp(uint32_t AShift, TPoint v);
  void selectMouseMove(uint32_t AShift, TPoint v);
  void selectKeyDown(uint16_t AKey, uint32_t AData);
  void selectShow(IGlyphCanvas& ACanvas);
  // The select mode's exeProc: the figure from FFirstPos to APos combined
  // into the selection; the document marked modified when it changed.
  bool selectExecute(int32_t AParam, TPoint APos);
  bool selectRectFigure(TPoint p0, TPoint p1);
  bool selectEllipseFigure(TPoint p0, TPoint p1);
  bool selectPolygonFigure(TPoint p0, TPoint p1);
  void singleLDown(uint32_t AShift, TPoint v);
  void singleMouseMove(uint32_t AShift, TPoint v);
  // The cursor of the selection figures and of the magic wand for the keys
  // held now (nothing for other pointer modes).
  void updateSelectCursor(TPoint v);
  void updateWandCursor();
  // The number those set; false when they would leave the cursor alone.
  [[nodiscard]] bool selectCursorNumber(TPoint v, int32_t& ANumber) const;
  [[nodiscard]] bool wandCursorNumber(int32_t& ANumber) const;

  // One press of a single-click tool waiting to be carried out: the click
  // in the active layer's coordinates, that layer, and the combine mode at
  // the click.
  struct SSingleDownInfo {
    TPoint layerPos;
    eMaskAddType maskAddType;
    int32_t layer = -1;
  };
  std::deque<SSingleDownInfo> FSingleDownList;

  // =========================================================== Ruler editing
  // (rulerInput.cpp) The ruler tool's procedures: the document's active
  // ruler edited on the canvas by its kind, the editing copy shown while the
  // button is held and the finished edit recorded through the document. A
  // hidden (or missing) active ruler leaves every handler idle. The key
  // handlers, the double clicks of the radial and circle rulers and the
  // hovers of the parallel and radial rulers do nothing.
  void rulerLDown(uint32_t AShift, TPoint v);
  void rulerLHold(uint32_t AShift, TPoint v);
  void rulerLUp(uint32_t AShift, TPoint v);
  void rulerDblClk(uint32_t AShift, TPoint v);
  void rulerMouseMove(uint32_t AShift, TPoint v);
  void rulerKeyDown(uint16_t AKey, uint32_t AData);
  // The parallel ruler's drag line, dotted, while it is dragged.
  void rulerShow(IGlyphCanvas& ACanvas);
  void persLDown(uint32_t AShift, TPoint v);
  void persLHold(uint32_t AShift, TPoint v);
  void persLUp(uint32_t AShift, TPoint v);
  // Only the eye level's reset (the double click on a turn handle) acts; it
  // is applied to the ruler directly, neither recorded nor undoable.
  void persDblClk(uint32_t AShift, TPoint v);
  void pers_cursorHover(uint32_t AShift, TPoint v);
  void parallelLDown(uint32_t AShift, TPoint v);
  void parallelLHold(uint32_t AShift, TPoint v);
  void parallelLUp(uint32_t AShift, TPoint v);
  // The angle recorded as 0.
  void parallelDblClk(uint32_t AShift, TPoint v);
  // While the constraint key is held, the end turned about the start to the
  // nearest multiple of 15 degrees at the same distance (single precision).
  void parallelCorrectPos(const sFPos& AStart, sFPos& AEnd) const;
  void radiantLDown(uint32_t AShift, TPoint v);
  void radiantLHold(uint32_t AShift, TPoint v);
  // Records the centre at the release point, also where it was pressed.
  void radiantLUp(uint32_t AShift, TPoint v);
  void circleLDown(uint32_t AShift, TPoint v);
  void circleLHold(uint32_t AShift, TPoint v);
  void circleLUp(uint32_t AShift, TPoint v);
  void circle_cursorHover(uint32_t AShift, TPoint v);
  // A handle taken at the view point v over APaper: the press and the last
  // point kept there, editing on.
  void rulerGrab(const sFPos& APaper, TPoint v);
  // The ruler overlay rebuilt, the view redrawn and the window repainted.
  void rulerRepaint();
  // While a handle is held: the overlay rebuilt over the editing copy, the
  // option window following it, the window repainted.
  void rulerEditShow();
  // An edit let go: everything repainted, the option window back on the
  // ruler, editing off and the document marked modified when it was recorded.
  void rulerEditEnd(bool ARecorded);

  // The pointer was over a handle of the active ruler at the last hover.
  bool FIsActiveRulerPoint = false;
  // The perspective handle grabbed: vanishing point, edit command, the
  // modifiers at the press.
  int32_t FPersEditIdx = -1;
  int32_t FPersEditCmd = 0;
  uint32_t FPersEditShift = 0;
  // =========================================================== end of Ruler editing

  // =========================================================== Moving and dragging objects
  // (drawWindowDrag.cpp) The procedures of the drag mode: layer, selection
  // and layer-with-selection moves, the gradation and the crop; the free
  // transform's drags go to the window. A move stays pending (stMoveObject)
  // over several drags and arrow keys, the layers and the mask moved in
  // memory only, until dragMoveObjectExecute records it as one move.
  void dragLDown(uint32_t AShift, TPoint v);
  void dragLHold(uint32_t AShift, TPoint v);
  void dragLUp(uint32_t AShift, TPoint v);
  void dragDblClk(uint32_t AShift, TPoint v);
  // The right-button colour picker.
  void dragRDown(uint32_t AShift, TPoint v);
  void dragRHold(uint32_t AShift, TPoint v);
  void dragRUp(uint32_t AShift, TPoint v);
  // The cursor over the canvas (and the status bar's hint with it).
  void dragMouseMove(uint32_t AShift, TPoint v);
  // The arrow keys: a move by 1 pixel, 10 with Shift.
  void dragKeyDown(uint16_t AKey, uint32_t AData);
  void dragShow(IGlyphCanvas& ACanvas);
  // No effect.
  void dragForceEnd(std::optional<TPoint> APos);
  // The pending move recorded as one document operation; nothing when none
  // is pending. A failed layer move warns and leaves the layers where they
  // were before the move.
  void dragMoveObjectExecute();
  // The positions of every layer a drag moves, top down; their count. The
  // saved positions put back; whether there were any.
  int32_t saveLayerMovePositions();
  bool restoreLayerMovePositions();
  // The paper offset of the view point v from FFirstPos; with AConstrain the
  // axis of the smaller offset is zeroed (the horizontal on a tie). Whether
  // the offset is not zero.
  bool viewDeltaToPaperOffset(TPoint v, bool AConstrain, TPoint& AOffset) const;
  // The cursor the drag mode shows now (0: the tool's own).
  [[nodiscard]] int32_t dragCursor() const { return FDragCursor; }
  // The layer move's cursor for the view point v as the document is now.
  [[nodiscard]] int32_t layerMoveCursorAt(TPoint v) const;
  // FDragCursor set to ACursor, the hint shown or cleared with it.
  void setDragCursor(int32_t ACursor);

  struct SLayerMoveInfo {
    int32_t idx = 0;
    TPoint viewPos{0, 0};
  };
  eDRAGMODE FDragObjectType = DRAGMODE_MOVE_LAYER;
  int32_t FDragMoveObjectOffsetX = 0;
  int32_t FDragMoveObjectOffsetY = 0;
  TPoint FOrgObjectPos{0, 0};
  sRect FDragObjectRect{{{0, 0, 0, 0}}};
  sRect FDragObjectHoldRect{{{0, 0, 0, 0}}};
  std::vector<SLayerMoveInfo> FLayerPosList;
  bool FCanDrag = false;
  TPoint tmpPos{0, 0};
  TPoint tmpPos2{0, 0};

 private:
  [[nodiscard]] bool currentDragKind(eDRAGMODE& AKind) const;
  // The moves' beginnings; false (nothing begun) when the document cannot.
  bool beginLayerMove(bool ASelect, bool ACopy);
  bool beginSelectMove();
  bool beginLayerSelectMove();
  void beginMoveObject();
  // Every saved layer at its saved position moved by (dx, dy) on the paper.
  void placeSavedLayers(int32_t dx, int32_t dy);
  // A release's or an arrow key's offset applied to the pending move.
  void applyLayerMoveOffset(TPoint AOffset);
  void applyLayerSelectMoveOffset(TPoint AOffset);
  // The press picks the active layer (layerMoveClickSelect); false when no
  // layer has content under it.
  bool clickSelectLayer(TPoint APaper);
  // The selection's value (0..255) under a paper point at the view's level.
  [[nodiscard]] int32_t maskValueAt(TPoint APaper) const;
  [[nodiscard]] TPoint activeLayerPosition() const;
  [[nodiscard]] TPoint paperPointOf(TPoint v) const;
  [[nodiscard]] sBox viewBoxOf(const sRect& APaper) const;
  // Shift (Ctrl with UseOldShortCut); Alt (Shift with UseOldShortCut).
  [[nodiscard]] bool constraintKey(uint32_t AShift) const;
  [[nodiscard]] bool dragAltKey(uint32_t AShift) const;
  void dragGradationEnd(uint32_t AShift, TPoint v);
  void dragCropEnd(uint32_t AShift, TPoint v);
  // The tool window's information view shows the accumulated offset plus
  // ALive, the part of the drag not yet added to it.
  void showMoveOffset(TPoint ALive);
  // The selection tool's arrow key: the selection moved by 1 pixel (10 with
  // Shift) as a pending selection move, begun when none is pending; a
  // pending move of the layers is recorded first, a lifted area keeps the
  // key.
  void selectKeyMove(uint16_t AKey);
  int32_t FDragCursor = 0;

 public:
  // =========================================================== end of Moving and dragging objects

  // =========================================================== Text tools
  // (windowTextInput.cpp) The procedures of the text mode; the editing
  // itself is the window's (IInputWindow's text hooks).
  // A pending object move recorded; nothing more unless the pointer mode is
  // a text tool.
  void textLDown(uint32_t AShift, TPoint v);
  void textLHold(uint32_t AShift, TPoint v);
  // The left button counts as up before the window takes the release.
  void textLUp(uint32_t AShift, TPoint v);
  void textDblClk(uint32_t AShift, TPoint v);
  void textMouseMove(uint32_t AShift, TPoint v);
  // The modifiers held go with the key.
  void textKeyDown(uint16_t AKey, uint32_t AData);
  // =========================================================== end of Text tools

 private:
  bool applyTemporaryMode(bool AAnyMode);
  // Whether the current pointer mode may act now (during playback only the
  // modes that leave the document alone).
  [[nodiscard]] bool mayAct() const;
  [[nodiscard]] eSYSMODE currentSysMode() const;
  void callMouse(TMouseProc AProc, uint32_t AShift, TPoint APos);
  void releaseButton(TMouseButton AButton, uint32_t AShift, std::optional<TPoint> APos);
  void releaseAndClean(TMouseButton AButton, uint32_t AShift, std::optional<TPoint> APos);
  void callForceEnd(std::optional<TPoint> APos);
  void recordFirstPositions(TPoint APos);
  void rotateByDrag(TPoint v);
  void penSizeByDrag(TPoint v);
  // The stroke's changed box to the view and the screen.
  void showStrokeBox(const sBox& APaperBox);
  [[nodiscard]] TStroke* currentStroke() const;
  [[nodiscard]] int32_t grabberKind() const;

  IInputWindow& FWindow;
  IToolWindowServices& FTool;
  IMainWindowServices& FMain;
  const SEventProcs* FProcs;
  TDrawWindowState FDrawWindowState;
  // The stroke that FStroking refers to.
  TStroke* FOpenStroke = nullptr;
};
