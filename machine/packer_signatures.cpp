/*
 * Names the packer behind a C64 program by matching the first bytes of its machine code against
 * the kPackerSignatures patterns. For code started from BASIC it falls back to a byte-entropy test
 * that reports an unknown packer. PackerOfProgram finds where the code begins, at the SYS target
 * for a load at $0801 or else at the load address, and passes that tail on; PackerAt does the same
 * for an entry point in a memory image. No match gives an empty view.
 */
#include "machine/packer_signatures.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "machine/basic_stub.h"
#include "text/byte_pattern.h"

namespace kestrune {

namespace {

std::string_view PackerOfCode(std::span<const std::uint8_t> code) {
    for (const PackerSignature& signature : kPackerSignatures) {
        // A pattern that does not parse, or is longer than code, is skipped; a match must start at
        // offset 0.
        const std::optional<std::vector<int>> pattern = ParseBytePattern(signature.pattern);
        if (pattern && pattern->size() <= code.size() &&
            FindBytePattern(code.first(pattern->size()), *pattern) == 0)
            return signature.name;
    }
    return {};
}

// Packed data is nearly as dense as noise; code, text and graphics are well below.
constexpr double kPackedEntropy = 7.0;
constexpr std::size_t kLeastPackedBytes = 512;

// The bits of entropy a byte of bytes carries, by how often each value occurs.
double Entropy(std::span<const std::uint8_t> bytes) {
    std::array<std::size_t, 256> counts{};
    for (const std::uint8_t byte : bytes)
        ++counts[byte];
    double bits = 0;
    const auto total = static_cast<double>(bytes.size());
    for (const std::size_t count : counts) {
        if (count == 0) continue;
        const double share = static_cast<double>(count) / total;
        // Shannon entropy in bits per byte: 0 for a single repeated value, up to 8 when all 256
        // values occur equally often.
        bits -= share * std::log2(share);
    }
    return bits;
}

}  // namespace

std::string_view PackerAt(std::span<const std::uint8_t> memory, std::uint16_t entry) {
    return entry < memory.size() ? PackerOfCode(memory.subspan(entry)) : std::string_view();
}

std::string_view PackedCode(std::span<const std::uint8_t> code) {
    const std::string_view known = PackerOfCode(code);
    if (!known.empty()) return known;
    return code.size() >= kLeastPackedBytes && Entropy(code) >= kPackedEntropy ? kUnknownPacker
                                                                               : std::string_view();
}

std::string_view PackerOfProgram(std::uint16_t load, std::span<const std::uint8_t> program) {
    std::int32_t start = load;
    if (load == 0x0801) start = FirstLineSys(program).value_or(-1);
    // A failed FirstLineSys gives -1, which is below any load address; a start before or past the
    // program returns empty.
    if (start < load || start - load >= static_cast<std::int32_t>(program.size())) return {};
    const auto code = program.subspan(static_cast<std::size_t>(start - load));
    return load == 0x0801 ? PackedCode(code) : PackerOfCode(code);
}

}  // namespace kestrune
