// The unpacker on arbitrary programs: the first two bytes are the load address, the rest the
// program, run for at most two million cycles. What it unpacks lies in the 64 KB and every end is
// named.
#include <cstdint>
#include <span>

#include "machine/unpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto load = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const kestrune::UnpackedProgram unpacked =
        kestrune::Unpack(load, std::span(data + 2, size - 2), std::nullopt, 2'000'000);
    if (unpacked.end.empty() || unpacked.ends.empty()) __builtin_trap();
    if (unpacked.unpacked &&
        (unpacked.levels < 1 || unpacked.levels > kestrune::kMostUnpackLevels ||
         unpacked.bytes.empty() || unpacked.load + unpacked.bytes.size() > 0x10000))
        __builtin_trap();
    return 0;
}
