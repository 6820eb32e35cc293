// The name of a new document that has no file yet.
#pragma once

#include <string>

// With AUseDateFileName today's date as "yyyy-mm-dd"; otherwise
// "名称未設定 n", n counting the names made so far in this process from 1.
[[nodiscard]] std::string MakeNewFileName(bool AUseDateFileName);
