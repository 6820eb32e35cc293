// The tool window's brush list and size control as the document windows
// and the user reach them, and its tool cursors.
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include "gui/base/cursorTable.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "main/brush/penMethod.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/penListRows.h"
#include "main/toolwindow/toolCursors.h"
#include "main/toolwindow/toolMode.h"

void TToolForm::BindBrushList() {
  TPenMethodListView& list = FViews->LstPenMtd();
  FBrushListRow = list.GetSelectIndex();
  // The list holds the working copy too: a change with the row it had is a
  // write of the working copy (or the list re-selecting its row), which
  // loads the controls and pushes; another row the user picked is a brush
  // chosen, which the tool follows. A row the program selects (the tool
  // change moving the list to the new tool's type, the first rows, a
  // playback restoring its state) is no choice of the user's.
  list.SetOnChange([this](TQrListView& /*Sender*/) {
    TPenMethodListView& l = FViews->LstPenMtd();
    const int32_t row = l.GetSelectIndex();
    const bool chosen = l.UserPick() && row != FBrushListRow &&
                        !FMode->FPalStat().Contains(psToolModeUpdate) &&
                        !FMode->FPalStat().Contains(psPenMtdUpdate);
    FBrushListRow = row;
    if (!chosen) {
      FDispatch->PaintParamChange(TBrushControl::FDrpPenMtd);
      return;
    }
    bool hasMode = false;
    TPaintMode mode{};
    if (l.Manager() != nullptr) {
      if (const CPenMethodObj* brush = l.Manager()->getCurObj()) {
        const uint8_t type = GetPenMethodPaintMode(*brush);
        if (type < kPenMethodTypeCount) {
          hasMode = true;
          mode = PenMethodListPaintMode(l.PaintLevel(), TPenMethodType(type));
        }
      }
    }
    // The paint mode, the tool and the row re-selected raise no change of
    // their own while this one runs: the controls load and push once here.
    FDispatch->FLstPenMtdChange(hasMode, mode);
    FBrushListRow = l.GetSelectIndex();
    FDispatch->PaintParamChange(TBrushControl::FDrpPenMtd);
  });
  list.SetOnChangeManager(
      [this](TQrListView& /*Sender*/) { FDispatch->PaintParamChange(TBrushControl::FDrpPenMtd); });
  // Only the user's pick of a brush of another type takes the tool along.
  list.SetOnChangePaintMode([this](TQrListView& /*Sender*/) {
    if (FViews->LstPenMtd().UserPick()) {
      FDispatch->FDrpPenMtdChangePaintMode(TBrushControl::FDrpPenMtd);
    }
    ShowToolButtons();
  });
}

Single TToolForm::GetSelectNibRadius() const {
  const TPaintParam& p = FViews->LstPenMtd().AliasPaintParam();
  return p.FUseShapeImage ? p.FShapeImageScale * 100 : p.GetRadius();
}

void TToolForm::SetPenRadius(Single ARadius) {
  const bool bitmap = FViews->LstPenMtd().AliasPaintParam().FUseShapeImage;
  TNumMngr* size = nullptr;
  if (FMode->FUseOldOptionView()) {
    size = bitmap ? &FDispatch->NumNibShpScl : &FDispatch->NumNibRadius;
  } else {
    size = FOptions->FrameNibModel(bitmap ? TNibModelKind::ShapeScale : TNibModelKind::Radius);
  }
  if (size != nullptr) size->SetValue(ARadius);
}

int32_t TToolForm::PaintModeCursor(TPaintMode AMode) const {
  return FCursors->PaintModeCursor(AMode);
}

int32_t TToolForm::SubModeCursor(TToolSubKind ASubKind) const {
  return FCursors->SubModeCursor(ASubKind);
}

void TToolForm::SetCursorTable() {
  if (FCursors == nullptr) FCursors = std::make_unique<TToolCursorTables>();
  FCursors->SetCursorTable(AppProfile(), [](const std::string& APath) {
    const QImage image(QString::fromStdString(APath));
    if (image.isNull()) return false;
    RegisterCursor(CR_USERFILE, QCursor(QPixmap::fromImage(image)));
    return true;
  });
  TDrawWindow* w = FLinks.ActiveWindow ? FLinks.ActiveWindow() : nullptr;
  if (w != nullptr) {
    const TPoint p = FLinks.CursorPos ? FLinks.CursorPos() : TPoint{0, 0};
    w->UpdateControls(p.x, p.y);
  }
}
