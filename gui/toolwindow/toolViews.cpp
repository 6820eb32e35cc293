/*
 * Builds the tool window and its dockable palettes. The constructor wraps the tool window in a
 * fresh TDockFloatManager, lays out the tool buttons, then creates the views in a fixed order
 * through NewView, which keeps ownership in FViews; menus made by NewMenu live in FMenus. Every
 * user action leaves through an FEvents callback, checked for presence first, so an empty
 * TToolViewEvents leaves the controls inert. ResetPosition regroups the views into six floating
 * palettes beside the main window's client area. Release must run before the views are dropped: it
 * detaches them from their palettes, frees the manager and nulls the raw widget pointers it leaves
 * dangling.
 */
#include "gui/toolwindow/toolViews.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <cassert>
#include <string_view>

#include "gui/base/qtText.h"
#include "gui/lists/eventListView.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/rulerListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/lists/toneListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/raster/vclUtil.h"
#include "main/toolwindow/toolMode.h"

namespace {

// Bounds given as left, top, right, bottom.
void Place(QWidget& W, int Left, int Top, int Right, int Bottom) {
  // Turns edges into Qt's width and height; for example, Place(w, 17, 79, 59, 96) gives a 42 by 17
  // rectangle at (17, 79).
  W.setGeometry(Left, Top, Right - Left, Bottom - Top);
}

QLabel* NewLabel(QWidget& Parent, const char* Text, int Left, int Top, int Right, int Bottom) {
  // The label is parented to Parent, so Qt deletes it with the parent; most callers discard the
  // returned pointer.
  auto* label = new QLabel(QString::fromUtf8(Text), &Parent);
  Place(*label, Left, Top, Right, Bottom);
  return label;
}

TQrGlyphButton* NewGlyphButton(QWidget& Parent, TQrGlyphType Glyph, int Left, int Top, int Right,
                               int Bottom, const char* Hint = nullptr) {
  auto* button = new TQrGlyphButton(&Parent);
  button->SetGlyphType(Glyph);
  Place(*button, Left, Top, Right, Bottom);
  // A null Hint leaves the tooltip unset.
  if (Hint != nullptr) button->setToolTip(QString::fromUtf8(Hint));
  return button;
}

TQrGlyphLabel* NewGlyphLabel(QWidget& Parent, TQrGlyphType Glyph, int Left, int Top, int Right,
                             int Bottom) {
  auto* label = new TQrGlyphLabel(&Parent);
  label->SetGlyphType(Glyph);
  Place(*label, Left, Top, Right, Bottom);
  return label;
}

TNumEdit* NewNumEdit(QWidget& Parent, int Left, int Top, int Right, int Bottom) {
  auto* edit = new TNumEdit(&Parent);
  Place(*edit, Left, Top, Right, Bottom);
  return edit;
}

// Maps Qt modifier flags onto the ss bit set the navigator wheel event takes, so Shift plus Ctrl
// gives ssShift | ssCtrl; any other modifier is dropped.
uint32_t ShiftOfModifiers(Qt::KeyboardModifiers Mods) {
  uint32_t shift = 0;
  if (Mods.testFlag(Qt::ShiftModifier)) shift |= ssShift;
  if (Mods.testFlag(Qt::AltModifier)) shift |= ssAlt;
  if (Mods.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
  return shift;
}

// The tool strip's glyphs by the variant table's glyph.
constexpr std::array<TQrGlyphType, 43> kToolGlyphs = {
    qgPencil5,     qgPencil4,       qgPencil1,        qgEraser5,       qgSeedEraser,
    qgEraser4,     qgEraser1,       qgWaterColor5,    qgWaterColor4,   qgWaterColor1,
    qgAirBrush5,   qgAirBrush4,     qgAirBrush1,      qgBlur4,         qgFingertip4,
    qgSpread4,     qgBlur1,         qgFingertip1,     qgBurn4,         qgDodge4,
    qgBurn1,       qgDodge1,        qgFillRectangle,  qgFillEllipse,   qgFillPolygon,
    qgFillLasso,   qgSeedFill,      qgGradient,       qgSelectRectangle, qgSelectEllipse,
    qgSelectPolygon, qgSelectLasso, qgMagicWand,      qgMoveLayer,     qgMoveLayerWithSelection,
    qgFillText,    qgSelectText,    qgRuler,          qgCrop,          qgSpuit,
    qgGrabber,     qgDegree,        qgZoom};

// The list panels with new and delete buttons, by tag.
int32_t ListSlot(int32_t Tag) {
  // Tags outside 0 .. 12 fall back to slot 0, so a bad tag lands on slot 0's buttons instead of
  // indexing past the 13 slots NewButton and DeleteButton check.
  return Tag >= 0 && Tag < 13 ? Tag : 0;
}

}  // namespace

// What the event frame asks of its brush image: the replayed brush shown
// read-only. The frame keeps a pointer to the brush it shows, so the copy
// lives here.
class TToolViews::TEventBrushImageCalls final : public IEventBrushImage {
 public:
  // Holds the frame image by reference, so the image must outlive this object; BuildOptionLayouts
  // creates the image first.
  explicit TEventBrushImageCalls(TFrameOptBrushImage& AImage) : FImage(AImage) {}
  void PrepareReplayedBrush(const TPaintParam& ABrush) override {
    TAspectRotation& gauge = FImage.aspRot();
    // Aspect editing follows the replayed brush's aspect support bit; dropping and editing stay
    // off because the brush is only shown.
    gauge.SetSupportAspect((ABrush.FSupportParams & ParamBit(ppAspect)) != 0);
    gauge.SetSupportDrop(false);
    gauge.SetReadOnly(true);
    gauge.update();
  }
  void ShowReplayedBrush(const TPaintParam& ABrush) override {
    // The new copy is made before the frame lets go of the old one.
    auto brush = std::make_unique<TPaintParam>(ABrush);
    FImage.setParam(*brush);
    FBrush = std::move(brush);
    // The paint mode and shape image are read from the kept copy rather than ABrush, so they refer
    // to the same object the frame now points to.
    FImage.changePaintMode(FBrush->FMode);
    FImage.setShapeImage(*FBrush, true);
  }

 private:
  TFrameOptBrushImage& FImage;
  std::unique_ptr<TPaintParam> FBrush;
};

// ---- Construction ----

TToolViews::TToolViews(QWidget& MainWindow, std::unique_ptr<TDockFloatForm> ToolWindow,
                       TToolViewEvents Events)
    : FMainWindow(&MainWindow), FEvents(std::move(Events)) {
  // Without a supplied tool window, a new one parented to the main window is made.
  if (ToolWindow == nullptr) ToolWindow = std::make_unique<TDockFloatForm>(&MainWindow);
  FPalMngr = std::make_unique<TDockFloatManager>(&MainWindow);
  // A fresh manager takes any palette that belongs to none.
  TDockFloatForm* added = FPalMngr->AddForm(*ToolWindow);
  // The assert exists only in debug builds, hence the (void) cast to keep the variable used in
  // release builds.
  assert(added != nullptr);
  (void)added;
  // The unique_ptr gives up ownership here; the palette manager frees the tool window when Release
  // resets it.
  FToolWindow = ToolWindow.release();
  FToolWindow->SetDockSite(false);
  const dock::TDockFrameExtent f = TDockFloatForm::FrameExtent();
  // The window is widened and heightened by the frame extent, so the client area is exactly
  // kClientWidth by kClientHeight, offset by the frame's left and top.
  FToolWindow->resize(kClientWidth + f.Width(), kClientHeight + f.Height());
  FToolWindow->ClientArea().setGeometry(f.Left, f.Top, kClientWidth, kClientHeight);
  CreateToolButtons();

  // Room for every view is reserved up front; each Create call below adds one through NewView.
  FViews.reserve(kBuildOrder.size());
  // Each Create call returns its view, and the option and loupe creators also store it themselves
  // before they use it.
  FOptionView = CreateOptionView();
  FNavigatorView = CreateNavigatorView();
  FInfomationView = CreateInfomationView();
  FColorView = CreateColorView();
  FSwatchView = CreateSwatchView();
  FPenMtdView = CreatePenMtdView();
  FPenNibView = CreatePenNibView();
  FLayerView = CreateLayerView();
  FMaskView = CreateMaskView();
  FRulerView = CreateRulerView();
  FEventView = CreateEventView();
  FLoupeView = CreateLoupeView();
  // The layer view's menu hooks forward the blend menu's item hover, open and close to the event
  // set, each only when set.
  FLayerView->OnMenuItemSelect = [this](TQrDockView& View, int32_t Index) {
    if (FEvents.LayerBlendPreview) FEvents.LayerBlendPreview(View, Index);
  };
  FLayerView->OnEnterMenuLoop = [this](TQrDockView& View) {
    if (FEvents.LayerBlendPopupStart) FEvents.LayerBlendPopupStart(View);
  };
  FLayerView->OnExitMenuLoop = [this](TQrDockView& View) {
    if (FEvents.LayerBlendPopupEnd) FEvents.LayerBlendPopupEnd(View);
  };
}

TToolViews::~TToolViews() {
  // Release returns at once when FPalMngr is already null, so a FreeToolForm followed by this
  // destructor does not repeat the work.
  Release();
}

QMenu* TToolViews::NewMenu() {
  // The menu has no Qt parent; FMenus owns it until Release clears the list.
  FMenus.push_back(std::make_unique<QMenu>());
  return FMenus.back().get();
}

TQrDockView* TToolViews::NewView(int32_t Tag, const QString& Caption, QMenu* Menu) {
  // A null Menu gives a view without a view menu, as the information view has; the Tag is what
  // FindViewByTag matches.
  FViews.push_back(std::make_unique<TQrDockView>());
  TQrDockView* view = FViews.back().get();
  view->SetTag(Tag);
  view->SetCaption(Caption);
  view->SetViewMenu(Menu);
  return view;
}

void TToolViews::CreateToolButtons() {
  QWidget& client = FToolWindow->ClientArea();
  for (size_t i = 0; i < kButtonTools.size(); ++i) {
    // kButtonTools and ToolButtonTable must list the tools in the same order, which the assert
    // below checks in debug builds.
    const SToolButtonDef& def = ToolButtonTable()[i];
    const TToolKind tool = def.tool;
    assert(tool == kButtonTools[i]);
    TQrGlyphButton* button =
        NewGlyphButton(client, GlyphOfToolGlyph(def.glyph), def.left, def.top,
                       def.left + def.width, def.top + def.height, std::string(def.hint).c_str());
    button->SetGroupIndex(1);
    button->SetAllowAllUp(false);
    // A button with a drop-down gets a checkable menu of every variant whose tool kind is this
    // button's tool, each action's data holding the variant's index.
    if (!def.dropDownMenu.empty()) {
      QMenu* menu = NewMenu();
      for (int d = 0; d < kToolDetailCount; ++d) {
        const auto variant = TToolDetail(d);
        if (ToolDetailToToolKind(variant) != tool) continue;
        QAction* item = menu->addAction(Utf8ToQString(GetToolDisplayName(variant)));
        item->setCheckable(true);
        item->setData(d);
        QObject::connect(item, &QAction::triggered, menu, [this, variant] {
          if (FEvents.ToolMenuClick) FEvents.ToolMenuClick(variant);
        });
      }
      // The check marks are refreshed each time the menu opens, from whatever variant
      // CurrentToolDetail reports at that moment.
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        if (FEvents.CurrentToolDetail) MenuPopup(*menu, FEvents.CurrentToolDetail());
      });
      FToolMenus[tool] = menu;
      button->SetPickerType(ipIconDrop);
      button->SetPopupMenu(menu);
    }
    FToolButtons[i] = button;
  }
  // The pencil starts down, before any handler listens.
  FToolButtons[0]->SetDown(true);
  for (size_t i = 0; i < kButtonTools.size(); ++i) {
    const TToolKind tool = kButtonTools[i];
    // Each handler captures its own tool by value, so ToolButtonDown learns which tool's button
    // went down.
    FToolButtons[i]->OnDown = [this, tool](TItemPicker& Sender) {
      if (FEvents.ToolButtonDown) FEvents.ToolButtonDown(tool, static_cast<TQrGlyphButton&>(Sender));
    };
  }

  // The twin color cell and the two check lists sit below the buttons in the client area, which
  // owns them as their Qt parent.
  FToolCell = new TTwinColorCell(&client);
  FToolCell->SetBounds(9, 178, 40, 40);
  // A bit mask built from the command enum values: the check lists support only select and the
  // edit dialog.
  const TListViewCommandTypes commands = TListViewCommandTypes((1u << lvcSelect) | (1u << lvcEditDialog));
  FChkGrad = new TGradientListView(&client);
  FChkGrad->setGeometry(1, 226, 54, 32);
  FChkGrad->SetListType(lvCheckDrop);
  FChkGrad->SetSupportCommand(commands);
  FChkTone = new TToneListView(&client);
  FChkTone->setGeometry(1, 262, 54, 32);
  FChkTone->SetListType(lvCheckDrop);
  FChkTone->SetSupportCommand(commands);
}

TQrDockView* TToolViews::CreateOptionView() {
  // The option view's caption starts as pencil 4's display name; SetOptionCaption changes it when
  // the tool variant changes.
  TQrDockView* view = NewView(dvtOption, Utf8ToQString(GetToolDisplayName(tdPencil4)), NewMenu());
  view->setMinimumHeight(162);
  view->resize(view->width(), 162);
  // Stored before BuildOptionLayouts, which returns false while FOptionView is null.
  FOptionView = view;
  (void)BuildOptionLayouts();
  return view;
}

TQrDockView* TToolViews::CreateNavigatorView() {
  TQrDockView* view = NewView(dvtNavigator, QStringLiteral("ナビゲータ"), NewMenu());
  FPreview = new TPreviewControl(view);
  FPreview->SetBounds(0, 1, 210, 77);
  (void)NewGlyphLabel(*view, qgZoom, 0, 79, 16, 96);
  FEdtDispScale = NewNumEdit(*view, 17, 79, 59, 96);
  (void)NewLabel(*view, "%", 59, 79, 72, 96);
  FBtnZoomOut = NewGlyphButton(*view, qgZoomOut, 73, 79, 93, 96, "縮小表示");
  FBtnZoomIn = NewGlyphButton(*view, qgZoomIn, 93, 79, 113, 96, "拡大表示");
  (void)NewGlyphLabel(*view, qgDegree, 117, 79, 133, 96);
  FEdtDispRot = NewNumEdit(*view, 134, 79, 176, 96);
  (void)NewLabel(*view, "°", 177, 79, 187, 96);
  FBtnFlipHorizontal = NewGlyphButton(*view, qgFlipHorizontal, 188, 79, 208, 96, "左右反転");
  FBtnFlipHorizontal->SetGroupIndex(325);
  FBtnFlipHorizontal->SetAllowAllUp(true);
  // Wheel turns over the view and over the preview both reach NavigatorWheel; the view already
  // passes ss bits, while the preview's Qt modifiers are converted first.
  view->OnMouseWheel = [this](uint32_t Shift, int32_t Delta, QPoint Pos) {
    if (FEvents.NavigatorWheel) FEvents.NavigatorWheel(Shift, Delta, Pos);
  };
  FPreview->OnMouseWheel = [this](Qt::KeyboardModifiers Mods, int Delta, const QPoint& Pos) {
    if (FEvents.NavigatorWheel) FEvents.NavigatorWheel(ShiftOfModifiers(Mods), Delta, Pos);
  };
  return view;
}

TQrDockView* TToolViews::CreateInfomationView() {
  // The information view has no view menu.
  TQrDockView* view = NewView(dvtInfomation, QStringLiteral("情報"), nullptr);
  // A fixed height.
  view->setMinimumHeight(view->height());
  view->setMaximumHeight(view->height());
  FPBoxInfCol = new QWidget(view);
  Place(*FPBoxInfCol, 5, 21, 19, 35);
  const std::array<const char*, 3> rgb = {"R", "G", "B"};
  // Rows sit at a 16 pixel pitch: row i spans 5 + 16i down 13 pixels, so the B row spans 37 .. 50;
  // the empty labels are the value fields beside the captions.
  for (int i = 0; i < 3; ++i) {
    (void)NewLabel(*view, rgb[i], 25, 5 + 16 * i, 38, 5 + 16 * i + 13);
    (void)NewLabel(*view, "", 50, 5 + 16 * i, 75, 5 + 16 * i + 13);
  }
  const std::array<const char*, 2> xy = {"X", "Y"};
  for (int i = 0; i < 2; ++i) {
    (void)NewLabel(*view, xy[i], 25, 61 + 16 * i, 38, 61 + 16 * i + 13);
    (void)NewLabel(*view, "", 38, 61 + 16 * i, 78, 61 + 16 * i + 13);
  }
  // The selection rows' tops are listed because their spacing is uneven; the last two rows have
  // empty captions.
  const std::array<const char*, 6> sel = {"X", "Y", "W", "H", "", ""};
  const std::array<int, 6> selTop = {5, 19, 34, 48, 63, 77};
  for (size_t i = 0; i < sel.size(); ++i) {
    (void)NewLabel(*view, sel[i], 130, selTop[i], 143, selTop[i] + 13);
    (void)NewLabel(*view, "", 143, selTop[i], 183, selTop[i] + 13);
  }
  view->OnPaint = [this](TCustomDockView& View) {
    if (FEvents.InfomationPaint) FEvents.InfomationPaint(View);
  };
  return view;
}

TQrDockView* TToolViews::CreateColorView() {
  TQrDockView* view = NewView(dvtColor, QStringLiteral("カラー"), NewMenu());
  view->setMaximumHeight(266);
  FColSamp = new TColorPicker(view);
  Place(*FColSamp, 46, 0, 182, 96);
  const std::array<const char*, 3> hsv = {"H", "S", "V"};
  // The H, S and V rows sit at a 19 pixel pitch, so the S edit spans 22 .. 39.
  for (int i = 0; i < 3; ++i) {
    FColorLabels[i] = NewLabel(*view, hsv[i], 6, 5 + 19 * i, 14, 5 + 19 * i + 13);
    FColorEdits[i] = NewNumEdit(*view, 16, 3 + 19 * i, 44, 3 + 19 * i + 17);
  }
  FColorCell = new TTwinColorCell(view);
  FColorCell->SetBounds(12, 61, 32, 32);
  QMenu* colSampMenu = NewMenu();
  const std::array<TQrGlyphType, 4> glyphs = {qgColSampAreaS, qgColSampCircleA, qgColSampCircleS,
                                              qgColSampSlider};
  const std::array<const char*, 4> hints = {"エリアとスライダーを表示", "カラーサークルとエリアを表示",
                                            "カラーサークルとスライダーを表示", "スライダーを表示"};
  // The four sample-kind buttons stack at a 16 pixel pitch (the fourth spans 50 .. 66), share
  // group 400 and one popup menu; the first starts down.
  for (int i = 0; i < 4; ++i) {
    TQrGlyphButton* button =
        NewGlyphButton(*view, glyphs[i], 184, 2 + 16 * i, 210, 18 + 16 * i, hints[i]);
    button->SetGroupIndex(400);
    button->SetPopupMenu(colSampMenu);
    FColSampButtons[i] = button;
  }
  FColSampButtons[0]->SetDown(true);
  return view;
}

bool TToolViews::ChangeColSampKind(int32_t AKind, TColorPickerSpace ASpace) {
  // Delegates to the global ChangeColorPickerKind on the color picker and returns its result.
  return ::ChangeColorPickerKind(FColSamp, AKind, ASpace);
}

void TToolViews::AddListButtons(TQrDockView& View, int32_t Slot) {
  // New and delete sit at the bottom right, disabled until other code enables them, and are stored
  // by the list's tag through ListSlot.
  TQrGlyphButton* add = NewGlyphButton(View, qgCreate, 174, 80, 192, 96);
  TQrGlyphButton* del = NewGlyphButton(View, qgDelete, 192, 80, 210, 96);
  add->setEnabled(false);
  del->setEnabled(false);
  FNewButtons[ListSlot(Slot)] = add;
  FDeleteButtons[ListSlot(Slot)] = del;
}

TQrDockView* TToolViews::CreateSwatchView() {
  TQrDockView* view = NewView(dvtSwatch, QStringLiteral("色見本"), NewMenu());
  FLstSwt = new TSwatchListView(view);
  Place(*FLstSwt, 0, 0, 210, 80);
  AddListButtons(*view, dvtSwatch);
  return view;
}

TQrDockView* TToolViews::CreatePenMtdView() {
  TQrDockView* view = NewView(dvtPenMtd, QStringLiteral("ブラシ集"), NewMenu());
  FLstPenMtd = new TPenMethodListView(view);
  Place(*FLstPenMtd, 0, 0, 210, 80);
  FLstPenMtd->SetListType(lvListS);
  // The list keeps the selected brush, whose working copy the tool paints
  // with.
  FLstPenMtd->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDelete) |
                                                      QrSetBit(lvcDrag) | QrSetBit(lvcDrop) |
                                                      QrSetBit(lvcEditDialog)));
  AddListButtons(*view, dvtPenMtd);
  // Runs only when the handler is set, and only after the list exists, so the handler can fill it.
  if (FEvents.UpdatePenMtdView) FEvents.UpdatePenMtdView();
  return view;
}

TQrDockView* TToolViews::CreatePenNibView() {
  TQrDockView* view = NewView(dvtPenNib, QStringLiteral("ペン先集"), NewMenu());
  FLstPenNib = new TPenNibListView(view);
  Place(*FLstPenNib, 0, 0, 210, 80);
  FLstPenNib->SetListType(lvIconL);
  AddListButtons(*view, dvtPenNib);
  // Same rule as the brush list: the handler is called after the nib list exists.
  if (FEvents.UpdatePenNibView) FEvents.UpdatePenNibView();
  return view;
}

TQrDockView* TToolViews::CreateLayerView() {
  TQrDockView* view = NewView(dvtLayer, QStringLiteral("レイヤー"), NewMenu());
  FPopLayerBlend = NewMenu();
  for (int m = 0; m < kBlendModeCount; ++m) {
    QAction* item = FPopLayerBlend->addAction(Utf8ToQString(GetBlendModeName(TBlendMode(m))));
    // An item's identifier is 1000 + its blend mode.
    item->setData(1000 + m);
  }
  view->WatchMenu(*FPopLayerBlend);
  // InstantPopup opens the blend mode menu on a plain click of the drop button.
  FDrpLyrMode = new QToolButton(view);
  Place(*FDrpLyrMode, 2, 2, 99, 18);
  FDrpLyrMode->setToolTip(QStringLiteral("合成モード"));
  FDrpLyrMode->setMenu(FPopLayerBlend);
  FDrpLyrMode->setPopupMode(QToolButton::InstantPopup);
  (void)NewGlyphLabel(*view, qgDensity, 105, 2, 121, 18);
  FEdtLyrDens = NewNumEdit(*view, 123, 1, 160, 18);
  (void)NewLabel(*view, "%", 162, 4, 173, 17);
  TQrGlyphButton* protect = NewGlyphButton(*view, qgProtectAlpha, 174, 2, 192, 18);
  protect->SetGroupIndex(326);
  protect->SetAllowAllUp(true);
  TQrGlyphButton* clipping = NewGlyphButton(*view, qgLayerClipping, 192, 2, 210, 18);
  clipping->SetGroupIndex(327);
  clipping->SetAllowAllUp(true);
  FLstLyr = new TLayerListView(view);
  Place(*FLstLyr, 0, 20, 210, 79);
  // The layer list has a third button for a new set; it is stored apart because the slots hold
  // only new and delete buttons.
  TQrGlyphButton* newLayer = NewGlyphButton(*view, qgCreate, 156, 80, 174, 96);
  newLayer->setEnabled(false);
  TQrGlyphButton* newSet = NewGlyphButton(*view, qgSet, 174, 80, 192, 96);
  newSet->setEnabled(false);
  TQrGlyphButton* del = NewGlyphButton(*view, qgDelete, 192, 80, 210, 96);
  del->setEnabled(false);
  FNewButtons[dvtLayer] = newLayer;
  FNewSetButton = newSet;
  FDeleteButtons[dvtLayer] = del;
  return view;
}

TQrDockView* TToolViews::CreateMaskView() {
  TQrDockView* view = NewView(dvtMask, QStringLiteral("マスク"), NewMenu());
  FLstMask = new TMaskListView(view);
  Place(*FLstMask, 0, 1, 210, 79);
  AddListButtons(*view, dvtMask);
  return view;
}

TQrDockView* TToolViews::CreateRulerView() {
  TQrDockView* view = NewView(dvtRuler, QStringLiteral("定規"), NewMenu());
  // Snap and display, then (after the edit button) floor, wall 1 and wall 2.
  const std::array<int, 5> lefts = {2, 20, 74, 92, 110};
  // These and the edit button are toggles, each in a group of its own: a
  // button of no group would never show down.
  for (size_t i = 0; i < lefts.size(); ++i) {
    // Button i gets group 329 + i, so the fifth button sits at left 110 in group 333.
    auto* button = new TQrImageButton(view);
    Place(*button, lefts[i], 2, lefts[i] + 18, 18);
    button->SetGroupIndex(329 + int32_t(i));
    button->SetAllowAllUp(true);
    FRulerImageButtons[i] = button;
  }
  // The edit button shows down while rulers are edited.
  FBtnRuler = NewGlyphButton(*view, qgRuler, 38, 2, 56, 18);
  FBtnRuler->SetGroupIndex(328);
  FBtnRuler->SetAllowAllUp(true);
  // New and delete at the right end, as under the other lists.
  TQrGlyphButton* add = NewGlyphButton(*view, qgCreate, 174, 2, 192, 18);
  add->setEnabled(false);
  FNewButtons[dvtRuler] = add;
  TQrGlyphButton* del = NewGlyphButton(*view, qgDelete, 192, 2, 210, 18);
  del->setEnabled(false);
  FDeleteButtons[dvtRuler] = del;
  // The ruler list fills the area below the button row, from 20 to 96.
  FLstRuler = new TRulerListView(view);
  Place(*FLstRuler, 0, 20, 210, 96);
  return view;
}

TQrDockView* TToolViews::CreateEventView() {
  TQrDockView* view = NewView(dvtEvent, QStringLiteral("イベント"), NewMenu());
  FLstEvent = new TEventListView(view);
  Place(*FLstEvent, 0, 0, 210, 80);
  return view;
}

TQrDockView* TToolViews::CreateLoupeView() {
  TQrDockView* view = NewView(dvtLoupe, QStringLiteral("ルーペ"), NewMenu());
  view->setMaximumHeight(320);
  FLoupe = new TLoupeControl(view);
  // Stored before LoupeViewResize, which reads FLoupeView.
  FLoupeView = view;
  // Re-centres the loupe each time the view is resized.
  view->OnResize = [this](TQrDockView&) { LoupeViewResize(); };
  LoupeViewResize();
  return view;
}

// ---- Queries ----

TQrDockView* TToolViews::FindViewByTag(int32_t Tag) const {
  // Linear search returning the first view with the tag, or nullptr when no view has it.
  for (const auto& view : FViews) {
    if (view->Tag() == Tag) return view.get();
  }
  return nullptr;
}

std::vector<TQrDockView*> TToolViews::Views() const {
  // Non-owning pointers in creation order; they stay valid only until Release clears FViews.
  std::vector<TQrDockView*> views;
  for (const auto& view : FViews)
    views.push_back(view.get());
  return views;
}

TQrGlyphType TToolViews::GlyphOfToolGlyph(TToolGlyph AGlyph) {
  // Glyph values past the 43-entry table fall back to qgPencil5.
  return AGlyph < kToolGlyphs.size() ? kToolGlyphs[AGlyph] : qgPencil5;
}

TToolKind TToolViews::LastPlayTool(bool APlay) const {
  // Until a mode state is attached, the state class's initial list answers; index 1 holds the play
  // tool and index 0 the other.
  const auto& tools =
      FModeState != nullptr ? FModeState->LastPlayTools() : TToolModeState::kInitialLastPlayTools;
  return tools[APlay ? 1 : 0];
}

TQrGlyphButton* TToolViews::GetToolButton(TToolKind Tool) const {
  // Linear search; a tool without a button of its own gives nullptr.
  for (size_t i = 0; i < kButtonTools.size(); ++i) {
    if (kButtonTools[i] == Tool) return FToolButtons[i];
  }
  return nullptr;
}

QMenu* TToolViews::ToolMenu(TToolKind Tool) const {
  // Only an out-of-range tool is refused here; otherwise the stored entry is returned as it
  // stands.
  return size_t(Tool) < FToolMenus.size() ? FToolMenus[Tool] : nullptr;
}

void TToolViews::MenuPopup(QMenu& Menu, TToolDetail Current) {
  // Checks just the action whose data equals Current and clears the check on every other one.
  for (QAction* item : Menu.actions())
    item->setChecked(item->data().toInt() == int(Current));
}

TQrGlyphButton* TToolViews::NewButton(int32_t Tag) const {
  // Same 0 .. 12 range as ListSlot, but an out-of-range tag gives nullptr instead of slot 0.
  return Tag >= 0 && Tag < 13 ? FNewButtons[Tag] : nullptr;
}

TQrGlyphButton* TToolViews::DeleteButton(int32_t Tag) const {
  return Tag >= 0 && Tag < 13 ? FDeleteButtons[Tag] : nullptr;
}

void TToolViews::SetOptionCaption(TToolDetail Variant) {
  FOptionView->SetCaption(Utf8ToQString(GetToolDisplayName(Variant)));
}

bool TToolViews::BuildOptionLayouts() {
  if (FOptionView == nullptr) return false;
  // A second call finds the classic controls built and returns true without building again.
  if (FClassicOptions != nullptr) return true;
  TQrDockView& view = *FOptionView;
  FClassicOptions = std::make_unique<TClassicOptionControls>(view);

  // Every frame is parented to the option view; the event frame's brush image is parented to the
  // event frame itself.
  FFrameOptBrush = new TFrameOptBrushUtil(&view);
  FFrameOptBrush->init();
  FFrameOptFillFigure = new TFrameOptFillFigure(&view);
  FFrameoptSeedFill = new TFrameOptSeedFill(&view);
  FFrameOptSelect = new TFrameOptSelect(&view);
  FFrameOptLayerMove = new TFrameOptLayerMove(&view);
  FFrameOptLayerMove->initView();
  FFrameOptFreeTransform = new TFrameOptFreeTransform(&view);
  FFrameOptGradation = new TFrameOptGradation(&view);
  FFrameOptGrabber = new TFrameOptGrabber(&view);
  FFrameOptEyedropper = new TFrameOptEyedropper(&view);
  FFrameOptRuler = new TFrameOptRuler(&view);
  FFrameOptEvent = new TFrameOptEvent(&view);
  FEventBrushImage = new TFrameOptBrushImage(FFrameOptEvent);
  FEventBrushImage->init();
  // The calls object is made after its image and handed to the event frame together with it.
  FEventBrushImageCalls = std::make_unique<TEventBrushImageCalls>(*FEventBrushImage);
  FFrameOptEvent->setBrushImageFrame(FEventBrushImage, FEventBrushImageCalls.get());
  // Every frame starts at the origin and hidden, so none shows until one is chosen.
  for (QWidget* f : OptionFrames()) {
    f->move(0, 0);
    f->hide();
  }
  // The frames fill the whole view now, and again on each resize of the option view.
  AlignOptionFrames();
  view.OnResize = [this](TQrDockView&) { AlignOptionFrames(); };
  return true;
}

std::array<QWidget*, 11> TToolViews::OptionFrames() const {
  // A fixed list of 11 frame pointers; after Release they are null, which AlignOptionFrames checks
  // for.
  return {FFrameOptBrush,      FFrameOptFillFigure,    FFrameoptSeedFill,  FFrameOptSelect,
          FFrameOptLayerMove,  FFrameOptFreeTransform, FFrameOptGradation, FFrameOptGrabber,
          FFrameOptEyedropper, FFrameOptRuler,         FFrameOptEvent};
}

void TToolViews::AlignOptionFrames() {
  for (QWidget* f : OptionFrames()) {
    if (f != nullptr) f->setGeometry(FOptionView->rect());
  }
}

bool TToolViews::SetPlayMode(bool APlay) {
  // Returns false and does nothing while FPlayModeHandler is empty.
  if (!FPlayModeHandler) return false;
  FPlayModeHandler(APlay);
  return true;
}

// ---- Layout ----

void TToolViews::LoupeViewResize() {
  const QWidget& view = *FLoupeView;
  // The loupe is capped at 320 per side and centred, so a 400 by 250 view gives a 320 by 250 loupe
  // at (40, 0).
  const int w = std::min(view.width(), 320);
  const int h = std::min(view.height(), 320);
  FLoupe->SetBounds((view.width() - w) / 2, (view.height() - h) / 2, w, h);
}

void TToolViews::ResetPosition(const QRect& MainClient) {
  const int rRight = MainClient.x() + MainClient.width();
  const int rBottom = MainClient.y() + MainClient.height();
  for (int32_t tag : kFreeOrder) {
    // Every tag in kFreeOrder must name a created view, since the result is dereferenced without a
    // check.
    TQrDockView& view = *FindViewByTag(tag);
    (void)FPalMngr->RemoveView(view);
    view.ResetSize();
    // The loupe is made square using its reset width.
    if (tag == dvtLoupe) view.resize(view.width(), view.width());
  }
  FToolWindow->hide();
  FToolWindow->move(MainClient.topLeft());
  FToolWindow->show();

  const int frameHeight = TDockFloatForm::FrameExtent().Height();
  // One palette holding Tags as tabs of one pane, its tabs activated in
  // Activate's order, the window taking Height (when given) each time.
  auto NewPalette = [this, frameHeight](std::initializer_list<int32_t> Tags,
                                        std::initializer_list<int32_t> Activate, int Height) {
    TDockFloatForm& form = *FPalMngr->AddForm();
    for (int32_t tag : Tags)
      (void)form.DockView(0, *FindViewByTag(tag));
    TDockViewManager& pane = *form.PaneAt(0);
    for (int32_t index : Activate) {
      pane.SelectTab(index);
      // The client height is Height minus the frame height, so 150 gives 150 - frameHeight; a
      // Height of 0 leaves the size alone.
      if (Height > 0) form.SetClientHeight(Height - frameHeight);
    }
    return &form;
  };
  // A palette Top down to the bottom of the main window's client.
  auto PlaceDown = [frameHeight, rBottom](TDockFloatForm& Form, int Left, int Top) {
    Form.move(Left, Top);
    // The palette's client reaches the main client's bottom edge, after taking off the frame
    // height.
    Form.SetClientHeight(rBottom - Top - frameHeight);
  };
  // Palettes a, b and c stack at the main client's right edge, with x = rRight - a->width(); d
  // runs from under c down to the bottom.
  TDockFloatForm* a = NewPalette({dvtNavigator, dvtLoupe, dvtInfomation, dvtEvent}, {3, 2, 1, 0}, 150);
  const int x = rRight - a->width();
  a->move(x, MainClient.y());
  TDockFloatForm* b = NewPalette({dvtColor, dvtSwatch}, {1, 0}, 150);
  b->move(x, a->y() + a->height());
  TDockFloatForm* c = NewPalette({dvtRuler}, {0}, 150);
  c->move(x, b->y() + b->height());
  TDockFloatForm* d = NewPalette({dvtLayer, dvtMask}, {0}, 0);
  PlaceDown(*d, x, c->y() + c->height());
  // The mask view takes the layer view's height, since the two share one pane.
  FMaskView->resize(FMaskView->width(), FLayerView->height());
  // Palettes e and f sit just left of that column, with f running from under e down to the bottom.
  TDockFloatForm* e = NewPalette({dvtPenMtd, dvtPenNib}, {1, 0}, 200);
  e->move(x - e->width(), MainClient.y());
  TDockFloatForm* f = NewPalette({dvtOption}, {0}, 0);
  PlaceDown(*f, x - f->width(), e->y() + e->height());
  for (TDockFloatForm* form : {a, b, c, d, e, f})
    form->ShowMM();
  if (FMainWindow != nullptr) {
    // Focus goes back to the main window once the palettes are up.
    FMainWindow->activateWindow();
    FMainWindow->setFocus();
  }
}

void TToolViews::Release() {
  // A second call does nothing, because the first leaves FPalMngr null.
  if (FPalMngr == nullptr) return;
  for (int32_t tag : kFreeOrder) {
    // Views are taken out of their palettes first, since FViews owns them and the palettes are
    // freed next.
    if (TQrDockView* view = FindViewByTag(tag)) (void)FPalMngr->RemoveView(*view);
  }
  // Frees every palette, the tool window with its buttons included.
  FPalMngr.reset();
  // These widgets lived in the tool window, freed with the manager, so their pointers are cleared
  // rather than used again.
  FToolWindow = nullptr;
  FToolButtons.fill(nullptr);
  FToolCell = nullptr;
  FChkGrad = nullptr;
  FChkTone = nullptr;
  FNewSetButton = nullptr;
  // The frames go with the option view.
  FFrameOptBrush = nullptr;
  FFrameOptFillFigure = nullptr;
  FFrameoptSeedFill = nullptr;
  FFrameOptSelect = nullptr;
  FFrameOptLayerMove = nullptr;
  FFrameOptFreeTransform = nullptr;
  FFrameOptGradation = nullptr;
  FFrameOptGrabber = nullptr;
  FFrameOptRuler = nullptr;
  FFrameOptEvent = nullptr;
  FFrameOptEyedropper = nullptr;
  FEventBrushImage = nullptr;
  // Clearing FViews frees the views and, with them, the option frames; the parentless menus are
  // freed last.
  FViews.clear();
  FMenus.clear();
}

// ---- Entry points ----

std::unique_ptr<TToolViews> CreateToolForm(QWidget& MainWindow,
                                           std::unique_ptr<TDockFloatForm> ToolWindow,
                                           TToolViewEvents Events) {
  auto views = std::make_unique<TToolViews>(MainWindow, std::move(ToolWindow), std::move(Events));
  (void)views->SetPlayMode(false);
  return views;
}

void FreeToolForm(std::unique_ptr<TToolViews>& Views) {
  if (Views == nullptr) return;
  // Release runs before the reset, so the destructor's own Release finds nothing left to do.
  Views->Release();
  Views.reset();
}
