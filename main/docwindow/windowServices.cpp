/*
 * With no shell installed, the JPEG options dialog always reports a cancel and leaves option
 * untouched.
 */
#include "main/docwindow/windowServices.h"

bool ExecuteJpegOptionDialog(TJpegSaveOption&) { return false; }
