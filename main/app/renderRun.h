// The unattended run: with "-render" the program plays the event record
// named on its command line to the end, writes the pictures asked for and
// exits with the result code (8 done, 9 an output could not be written, 10
// an error, 11 a protected record).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The whole program: the command line (without the program's name) to an
// exit status. Without "-render" (and with "-viewer") the main window runs,
// when there is a display; without one the run says so and returns 1 (10
// with "-viewer").
[[nodiscard]] int32_t RunProgram(std::span<const std::string> args);
