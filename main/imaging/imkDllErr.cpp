/*
 * Returns the failure code unchanged, giving every failure one breakpoint.
 */
#include "main/imaging/imkDllErr.h"

ImkDllErr ImkFail(ImkDllErr err) {
  return err;
}
