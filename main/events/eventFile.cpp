#include "main/events/eventFile.h"

int32_t LoadEventFile(std::string_view /*path*/, CEventMngr& /*mngr*/) {
  return 40;
}
