#include "main/document/Paper.h"

bool TPaper::eventMaskVisible(bool /*AVisible*/, bool /*AUndo*/) {
  return false;
}

bool TPaper::eventMaskEnable(bool /*AEnable*/, bool /*AUndo*/) {
  return false;
}
