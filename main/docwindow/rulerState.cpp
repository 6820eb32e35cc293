/*
 * Finds a document's active ruler and answers whether the window may use or show it; a null
 * document or ruler manager gives nullptr or false.
 */
#include "main/docwindow/rulerState.h"

#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"

TRulerData* activeRulerOf(const TPaper* APaper) {
  if (APaper == nullptr || APaper->__getRulerMngr() == nullptr) return nullptr;
  return APaper->__getRulerMngr()->getActiveData();
}

bool canUseRuler(const TPaper* APaper) {
  const TRulerData* r = activeRulerOf(APaper);
  return r != nullptr && APaper->__getRulerMngr()->Count() > 0 && r->FVisible;
}

bool isShowRuler(const TPaper* APaper) {
  const TRulerData* r = activeRulerOf(APaper);
  return r != nullptr && r->FVisible;
}
