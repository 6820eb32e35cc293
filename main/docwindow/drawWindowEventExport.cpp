// The document window's end of recording and the export of its recording
// through the event save dialog.
#include <filesystem>

#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/files/fileFormat.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"

namespace {

constexpr std::string_view kStopRecordingQuestion =
    "イベント記録を終了します。\r一度終了すると、記録を再開することはできません";
constexpr std::string_view kSaveEventsQuestion = "今までのイベントを保存しますか?";

}  // namespace

bool TDrawWindow::eventStopRecording(bool msg) {
  CEventMngr* mngr = FPaper != nullptr ? FPaper->__getEventMngr() : nullptr;
  // Returns true when there is nothing to stop: no event manager, or no recording in progress.
  if (mngr == nullptr || !isEventRecording()) return true;
  if (msg) {
    // Cancelling the first question keeps the recording and returns false. The export's own result
    // does not stop the recording from ending.
    if (FUndoSaveHost->ConfirmOkCancel(kStopRecordingQuestion) != mrOk) return false;
    if (FUndoSaveHost->ConfirmYesNo(kSaveEventsQuestion) == mrYes) (void)exportEventDlg(false);
  }
  return mngr->stopRecording();
}

bool TDrawWindow::exportEventDlg(bool lock) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!canSaveEvent() || isStrokingNow()) return false;
  std::string initialName;
  // An unsaved document offers no name. A document named cat.png offers cat.qv5.
  if (!FPaper->Filename().empty()) {
    initialName =
        std::filesystem::path(FPaper->Filename()).filename().replace_extension(".qv5").string();
  }
  std::string folder = StartFolder(FUndoSaveHost->Folders().eventPath);
  std::string path;
  // lock only presets the protection choice, and the dialog may change it.
  bool protect = lock;
  if (!ExecuteSaveEventDialog(path, protect, initialName, folder)) return false;
  if (!ExportEventFile(path, protect)) return false;
  // The chosen folder is stored only after the export succeeded.
  StoreFolder(folder, true);
  return true;
}
