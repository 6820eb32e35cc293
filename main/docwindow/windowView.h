// What the document window tells the tool window's navigator about its
// document.
#pragma once

#include <cstdint>

class TPaper;

// NOT BUILT YET: the tool window's navigator is not told the document's size;
// the answer is false.
[[nodiscard]] bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight);
