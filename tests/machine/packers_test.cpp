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

TEST(Packers, EveryPackerUnpacksToTheOriginalBytes) {
    const std::vector<std::uint8_t> original = testing::ReadFileBytes(kPacked / "original.prg");
    ASSERT_GT(original.size(), 2u);
    const std::vector<std::uint8_t> program(original.begin() + 2, original.end());
    struct PackedCase {
        std::string name;
        int levels;
        std::string packer;
    };
    const PackedCase cases[] = {
        {"original.exo.prg", 1, "Exomizer 3.1"},
        {"original.pu.prg", 1, "PuCrunch 1.14"},
        {"original.ts.prg", 1, "TSCrunch 1.3"},
        {"original.b2.prg", 1, "ByteBoozer 2.0"},
        {"original.dali.prg", 1, "Dali 0.3"},
        {"original.pu.exo.prg", 2, "Exomizer 3.1, then PuCrunch 1.14"},
        {"original.b2.ts.prg", 2, "TSCrunch 1.3, then ByteBoozer 2.0"},
    };
    for (const auto& [name, levels, packer] : cases) {
        const std::vector<std::uint8_t> packed = testing::ReadFileBytes(kPacked / name);
        ASSERT_GT(packed.size(), 2u) << name;
        const UnpackedProgram unpacked = Unpack(
            static_cast<std::uint16_t>(packed[0] | packed[1] << 8), std::span(packed).subspan(2));
        EXPECT_EQ(unpacked.levels, levels) << name;
        EXPECT_EQ(unpacked.packer, packer) << name;
        EXPECT_EQ(unpacked.load, 0x0801) << name;
        EXPECT_EQ(unpacked.entry, 0x080D) << name;
        EXPECT_TRUE(unpacked.bytes == program) << name;
        EXPECT_TRUE(Utf16ToUtf8(unpacked.end).starts_with("Unpacked: jumps to $080D after "))
            << name;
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
