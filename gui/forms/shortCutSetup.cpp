#include "gui/forms/shortCutSetup.h"

TModalResult ExecuteShortCutSetup(TDrawWindow* /*window*/) {
  return mrCancel;
}
