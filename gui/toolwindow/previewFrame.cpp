#include "gui/toolwindow/previewFrame.h"

#include "main/filters/filterCore.h"

TPreviewFilter::TPreviewFilter(QWidget* AOwner) : QWidget(AOwner) { resize(208, 230); }

bool TPreviewFilter::Attach(CFlt4Core* ACore, const void* AArgPtr, int32_t AArgSize) {
  FltMngr = ACore;
  if (ACore == nullptr || !ACore->CheckParams()) return false;
  ArgPtr = AArgPtr;
  ArgSize = AArgSize;
  return true;
}

void TPreviewFilter::DrawViewTC() { update(); }
