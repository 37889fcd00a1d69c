#include "text/byte_pattern.h"

#include <algorithm>
#include <cstring>

#include "text/parsing.h"

namespace kestrune {

namespace {

template <typename Char>
std::optional<std::vector<int>> Parse(std::basic_string_view<Char> text) {
    std::vector<int> pattern;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return std::nullopt;
        if (text[i] == '?' && text[i + 1] == '?') {
            pattern.push_back(-1);
        } else {
            const int high = HexDigitValue(static_cast<char16_t>(text[i]));
            const int low = HexDigitValue(static_cast<char16_t>(text[i + 1]));
            if (high < 0 || low < 0) return std::nullopt;
            pattern.push_back(high * 16 + low);
        }
        i += 2;
    }
    if (pattern.empty()) return std::nullopt;
    return pattern;
}

}  // namespace

std::optional<std::vector<int>> ParseBytePattern(std::u16string_view text) {
    return Parse(text);
}

std::optional<std::vector<int>> ParseBytePattern(std::string_view text) {
    return Parse(text);
}

std::optional<std::size_t> FindBytePattern(std::span<const std::uint8_t> bytes,
                                           const std::vector<int>& pattern, std::size_t from) {
    if (pattern.empty() || bytes.size() < pattern.size() || from > bytes.size() - pattern.size())
        return std::nullopt;
    const auto fixed = std::find_if(pattern.begin(), pattern.end(), [](int b) { return b >= 0; });
    if (fixed == pattern.end()) return from;
    const auto k = static_cast<std::size_t>(fixed - pattern.begin());
    const std::size_t last = bytes.size() - pattern.size();
    const std::uint8_t* data = bytes.data();
    for (std::size_t start = from; start <= last;) {
        const void* found = std::memchr(data + start + k, *fixed, last - start + 1);
        if (found == nullptr) return std::nullopt;
        start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data) - k;
        bool all = true;
        for (std::size_t i = 0; i < pattern.size() && all; ++i)
            all = pattern[i] < 0 || data[start + i] == pattern[i];
        if (all) return start;
        ++start;
    }
    return std::nullopt;
}

std::vector<std::size_t> FindBytes(std::span<const std::uint8_t> bytes,
                                   const std::vector<int>& pattern) {
    std::vector<std::size_t> found;
    for (std::optional<std::size_t> at = FindBytePattern(bytes, pattern); at;
         at = FindBytePattern(bytes, pattern, *at + pattern.size()))
        found.push_back(*at);
    return found;
}

}  // namespace kestrune
