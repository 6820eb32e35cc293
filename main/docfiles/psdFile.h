// Layered documents as PSD files.
#pragma once

#include <cstdint>
#include <string>

class TPaper;

// NOT BUILT YET: the PSD writer; answers 1 and writes nothing.
[[nodiscard]] int32_t SavePsdFile(const std::string& path, TPaper& paper);
