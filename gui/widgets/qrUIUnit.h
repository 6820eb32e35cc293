// The start and end of the toolkit's shared images on the window system:
// the gradient editors' stop markers and the grabber's icons, decoded from
// the program's own PNG resources. Once per process, main thread, after the
// application object exists; the end frees them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// False when the images already exist or an icon could not be decoded (the
// others are kept).
bool StartQrUIUnit();
void EndQrUIUnit();

// The bytes of the program's PNG resource of that name; false when there is
// none.
bool FindQrUIResource(std::string_view AName, const uint8_t*& AData, size_t& ASize);
