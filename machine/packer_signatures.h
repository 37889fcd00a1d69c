// The packers whose decrunchers are known by their code: the bytes that start a packed program's
// machine code (at its SYS address) for each, the addresses and sizes that vary from one packed
// program to the next left open; a row for each decruncher a packer chooses between.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrune {

struct PackerSignature {
    std::string_view name;     // with its version
    std::string_view pattern;  // bytes as find --hex takes them, ?? for any byte
};

// clang-format off
inline constexpr PackerSignature kPackerSignatures[] = {
    {"Exomizer 3.1",     "ba bd ?? ?? 9d fc 00 ca d0 f7 a0 ?? 4c"},
    {"Exomizer 3.1",     "78 e6 01 ba bd ?? ?? 9d fc 00 ca d0 f7 a0 ?? 4c"},  // unpacking under the ROM
    {"PuCrunch 1.14",    "78 ee 30 d0 a9 ?? 85 01 a2 34 bd ?? ?? 9d ff 01 ca d0 f7 a2 ?? bd"},  // and -ffast
    {"PuCrunch 1.14",    "78 a9 ?? 85 01 a9 ?? 85 2d a9 ?? 85 2e a2 ?? bd ?? ?? 9d f6 00 ca d0 f7"},  // -fshort, -fbasic
    {"TSCrunch 1.3",     "78 a2 cc bd 1a 08 95 00 ca d0 f8 4c 02 00 34 bd ?? ?? 9d 00 ff e8 d0 f7 c6 07"},
    {"TSCrunch 1.3",     "78 a9 0b 8d 11 d0 a2 cc bd 1f 08 95 00 ca d0 f8 4c 02 00"},  // -b
    {"TSCrunch 1.3",     "78 a9 34 85 01 a2 d0 bd 1f 08 9d fb 00 ca d0 f7 4c 00 01"},  // -x2
    {"ByteBoozer 2.0",   "78 a9 34 85 01 a2 b7 bd 1e 08 95 0f ca d0 f8 4c 10 00 bd ?? ?? 9d 00 ff"},
    {"Dali 0.3",         "78 a2 0b 9a a0 ec 48 b7 00 be 20 08 96 00 88 d0 f5 4c 03 00"},
    {"Dali 0.3",         "78 a0 b7 be 1a 08 96 00 88 d0 f8 4c 03 00"},  // --small
};
// clang-format on

// The packer whose decruncher starts at entry in memory (64 KB); empty for none known.
std::string_view PackerAt(std::span<const std::uint8_t> memory, std::uint16_t entry);

// How a packer the table does not know is named.
inline constexpr std::string_view kUnknownPacker = "an unknown packer";

// The packer of the machine code that code starts with: the one the table names, or an unknown
// packer when the bytes of code are as dense as packed data (at least 7 bits of entropy a byte,
// over half a kilobyte or more); empty for code that does not look packed.
std::string_view PackedCode(std::span<const std::uint8_t> code);

// The packer of a program (its bytes from load on) whose machine code starts where RUN would
// start it: at the SYS of a program at $0801, else at its load address. Only a BASIC program is
// taken for packed by an unknown packer (PackedCode); a program at another address, by the table.
// Empty for a program that does not look packed.
std::string_view PackerOfProgram(std::uint16_t load, std::span<const std::uint8_t> program);

}  // namespace kestrune
