#include "machine/packer_signatures.h"

#include <optional>
#include <vector>

#include "machine/basic_stub.h"
#include "text/byte_pattern.h"

namespace kestrune {

namespace {

std::string_view PackerOfCode(std::span<const std::uint8_t> code) {
    for (const PackerSignature& signature : kPackerSignatures) {
        const std::optional<std::vector<int>> pattern = ParseBytePattern(signature.pattern);
        if (pattern && pattern->size() <= code.size() &&
            FindBytePattern(code.first(pattern->size()), *pattern) == 0)
            return signature.name;
    }
    return {};
}

}  // namespace

std::string_view PackerAt(std::span<const std::uint8_t> memory, std::uint16_t entry) {
    return entry < memory.size() ? PackerOfCode(memory.subspan(entry)) : std::string_view();
}

std::string_view PackerOfProgram(std::uint16_t load, std::span<const std::uint8_t> program) {
    std::int32_t start = load;
    if (load == 0x0801) start = FirstLineSys(program).value_or(-1);
    if (start < load || start - load >= static_cast<std::int32_t>(program.size())) return {};
    return PackerOfCode(program.subspan(static_cast<std::size_t>(start - load)));
}

}  // namespace kestrune
