// Where a BASIC program hands over to its machine code: the loader stub of a machine-code program
// (10 SYS2061) that RUN starts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

// The number after a SYS in the program's first line (its bytes from the first line's link on),
// or nothing when the first line has no SYS followed by digits.
std::optional<std::int32_t> FirstLineSys(std::span<const std::uint8_t> program);

}  // namespace kestrune
