// The palette readers take a path: the input goes to a file in memory
// (/dev/shm) when the system has one, which is many times faster than /tmp.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzzSupport.h"

inline std::string WriteShmInput(std::string_view target, std::string_view extension,
                                 const uint8_t* data, size_t size) {
  static const bool shm = std::filesystem::is_directory("/dev/shm");
  if (!shm) return fuzzsupport::WriteInputFile(target, extension, data, size);
  const std::string path =
      "/dev/shm/" + std::string(target) + "_" + std::to_string(getpid()) + std::string(extension);
  FILE* f = std::fopen(path.c_str(), "wb");
  fuzzsupport::check(f != nullptr);
  fuzzsupport::check(size == 0 || std::fwrite(data, 1, size, f) == size);
  fuzzsupport::check(std::fclose(f) == 0);
  return path;
}
