/*
 * Hands back the error code it is given, unchanged.
 */
#include "platform/imaging/imkDllErr.h"

ImkDllErr ImkFail(ImkDllErr err) {
  return err;
}
