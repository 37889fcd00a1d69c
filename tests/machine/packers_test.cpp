// Programs packed by real packers (tests/fixtures/packed/make.sh says how), each unpacked to
// exactly the bytes of the program that was packed, at its address, from its entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/packer_signatures.h"
#include "machine/unpacker.h"
#include "tests/support/disk_builder.h"
#include "text/unicode.h"

namespace kestrune {
namespace {

const std::filesystem::path kPacked =
    std::filesystem::path(KESTRUNE_SOURCE_DIR) / "tests" / "fixtures" / "packed";

// The programs packed: original.prg, and plain_start.prg, whose code at its entry is followed by
// bytes no packer can shorten, so that most packers store its start as it is; plain_start.prg
// also as loaded at $1000 and started at $100C, and packed by the packers' other decrunchers;
// basic.prg, a BASIC program packed to be run.
TEST(Packers, EveryPackerUnpacksToTheOriginalBytes) {
    struct PackedCase {
        std::string name;
        std::string original;
        int levels;
        std::string packer;
        std::uint16_t load = 0x0801;
        std::uint16_t entry = 0x080D;
        std::string end = "Unpacked: jumps to ";
    };
    const std::string run = "Unpacked: runs the BASIC program (RUN)";
    const PackedCase cases[] = {
        {"original.exo.prg", "original.prg", 1, "Exomizer 3.1"},
        {"original.pu.prg", "original.prg", 1, "PuCrunch 1.14"},
        {"original.ts.prg", "original.prg", 1, "TSCrunch 1.3"},
        {"original.b2.prg", "original.prg", 1, "ByteBoozer 2.0"},
        {"original.dali.prg", "original.prg", 1, "Dali 0.3"},
        {"original.pu.exo.prg", "original.prg", 2, "Exomizer 3.1, then PuCrunch 1.14"},
        {"original.b2.ts.prg", "original.prg", 2, "TSCrunch 1.3, then ByteBoozer 2.0"},
        {"plain_start.exo.prg", "plain_start.prg", 1, "Exomizer 3.1"},
        {"plain_start.pu.prg", "plain_start.prg", 1, "PuCrunch 1.14"},
        {"plain_start.ts.prg", "plain_start.prg", 1, "TSCrunch 1.3"},
        {"plain_start.b2.prg", "plain_start.prg", 1, "ByteBoozer 2.0"},
        {"plain_start.dali.prg", "plain_start.prg", 1, "Dali 0.3"},
        {"plain_start_1000.exo.prg", "plain_start.prg", 1, "Exomizer 3.1", 0x1000, 0x100C},
        {"plain_start_1000.b2.prg", "plain_start.prg", 1, "ByteBoozer 2.0", 0x1000, 0x100C},
        {"plain_start.pu_short.prg", "plain_start.prg", 1, "PuCrunch 1.14"},
        {"plain_start.ts_x2.prg", "plain_start.prg", 1, "TSCrunch 1.3"},
        {"plain_start.dali_small.prg", "plain_start.prg", 1, "Dali 0.3"},
        {"basic.exo.prg", "basic.prg", 1, "Exomizer 3.1", 0x0801, 0x0801, run},
        {"basic.pu.prg", "basic.prg", 1, "PuCrunch 1.14", 0x0801, 0x0801, run},
    };
    for (const PackedCase& c : cases) {
        const std::vector<std::uint8_t> prg = testing::ReadFileBytes(kPacked / c.original);
        ASSERT_GT(prg.size(), 2u) << c.original;
        const std::vector<std::uint8_t> program(prg.begin() + 2, prg.end());
        const std::vector<std::uint8_t> packed = testing::ReadFileBytes(kPacked / c.name);
        ASSERT_GT(packed.size(), 2u) << c.name;
        const UnpackedProgram unpacked = Unpack(
            static_cast<std::uint16_t>(packed[0] | packed[1] << 8), std::span(packed).subspan(2));
        EXPECT_EQ(unpacked.levels, c.levels) << c.name;
        EXPECT_EQ(unpacked.packer, c.packer) << c.name;
        EXPECT_EQ(unpacked.load, c.load) << c.name;
        EXPECT_EQ(unpacked.entry, c.entry) << c.name;
        EXPECT_TRUE(unpacked.bytes == program) << c.name;
        EXPECT_TRUE(Utf16ToUtf8(unpacked.end).starts_with(c.end)) << c.name;
    }
}

// A program looks packed by the decruncher at its start, or, where no decruncher of the table is,
// by bytes after a SYS line as dense as packed data.
TEST(Packers, AProgramLooksPackedByItsDecruncherOrByItsDensity) {
    const auto withStub = [](std::vector<std::uint8_t> code) {
        std::vector<std::uint8_t> program = {0x0B, 0x08, 0x0A, 0x00, 0x9E, '2',
                                             '0',  '6',  '1',  0x00, 0x00, 0x00};
        program.insert(program.end(), code.begin(), code.end());
        return program;
    };
    const std::vector<std::uint8_t> exomizer = testing::ReadFileBytes(kPacked / "original.exo.prg");
    const std::vector<std::uint8_t> original = testing::ReadFileBytes(kPacked / "original.prg");
    struct LooksCase {
        std::string what;
        std::uint16_t load;
        std::vector<std::uint8_t> program;
        std::string_view packer;
    };
    const LooksCase cases[] = {
        {"Exomizer", 0x0801, {exomizer.begin() + 2, exomizer.end()}, "Exomizer 3.1"},
        {"a program of text", 0x0801, {original.begin() + 2, original.end()}, ""},
        {"noise after a SYS line", 0x0801, withStub(testing::Noise(1000, 7)), kUnknownPacker},
        {"too little noise to tell", 0x0801, withStub(testing::Noise(400, 7)), ""},
        {"noise at $C000", 0xC000, testing::Noise(1000, 7), ""},
    };
    for (const LooksCase& c : cases)
        EXPECT_EQ(PackerOfProgram(c.load, c.program), c.packer) << c.what;
}

}  // namespace
}  // namespace kestrune
