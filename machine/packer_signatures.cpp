#include "machine/packer_signatures.h"

#include <optional>
#include <vector>

#include "text/byte_pattern.h"

namespace kestrune {

std::string_view PackerAt(std::span<const std::uint8_t> memory, std::uint16_t entry) {
    if (entry >= memory.size()) return {};
    const std::span<const std::uint8_t> code = memory.subspan(entry);
    for (const PackerSignature& signature : kPackerSignatures) {
        const std::optional<std::vector<int>> pattern = ParseBytePattern(signature.pattern);
        if (pattern && pattern->size() <= code.size() &&
            FindBytePattern(code.first(pattern->size()), *pattern) == 0)
            return signature.name;
    }
    return {};
}

}  // namespace kestrune
