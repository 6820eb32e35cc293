/*
 * Defines a two-argument SavePsdFile overload that writes nothing and returns 1.
 */
#include "main/docfiles/psdFile.h"

int32_t SavePsdFile(const std::string&, TPaper&) { return 1; }
