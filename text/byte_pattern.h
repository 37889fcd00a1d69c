// Bytes a user types to find ("a9 ?? 8d"), and where they stand in a file: the hex search of a
// pane and the collection's find both read and search them so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrune {

// Two hexadecimal digits a byte (either case) or ?? for any byte, spaces between the bytes or
// none: the bytes (-1 for any); nothing for anything else, a lone digit, or no byte at all.
std::optional<std::vector<int>> ParseBytePattern(std::u16string_view text);
std::optional<std::vector<int>> ParseBytePattern(std::string_view text);

// Where pattern first matches in bytes at or after from; nothing where it does not. The first
// byte the pattern fixes is looked for with memchr.
std::optional<std::size_t> FindBytePattern(std::span<const std::uint8_t> bytes,
                                           const std::vector<int>& pattern, std::size_t from = 0);

// Every place pattern matches in bytes, left to right and not overlapping.
std::vector<std::size_t> FindBytes(std::span<const std::uint8_t> bytes,
                                   const std::vector<int>& pattern);

}  // namespace kestrune
