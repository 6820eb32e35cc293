#include "main/docwindow/windowServices.h"

bool ExecuteJpegOptionDialog(TJpegSaveOption&) { return false; }
int32_t SaveDocFile(const std::string&, TPaper&) { return 1; }
int32_t SavePsdFile(const std::string&, TPaper&) { return 1; }
