// kestrune-cli unpack and show --unpacked, on programs packed by real packers
// (tests/fixtures/packed/make.sh says how).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/disk_builder.h"
#include "tests/support/run_program.h"

namespace kestrune {
namespace {

const std::filesystem::path kPacked =
    std::filesystem::path(KESTRUNE_SOURCE_DIR) / "tests" / "fixtures" / "packed";

testing::ProgramRun Cli(const std::vector<std::string>& arguments) {
    return testing::RunProgram(KESTRUNE_CLI_PATH, arguments);
}

// A number as the ends name it: 4,587,374.
std::string Grouped(std::uint64_t number) {
    std::string digits = std::to_string(number), text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(UnpackCli, WritesTheUnpackedProgramAndSaysHowItCameToIt) {
    const testing::TempDir dir;
    const std::string packed = (kPacked / "original.pu.exo.prg").string();
    const std::string out = (dir / "out.prg").string();
    const testing::ProgramRun run = Cli({"unpack", packed, "--row", "1", "--json", "-o", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["packed"], true);
    EXPECT_EQ(json["packer"], "Exomizer 3.1, then PuCrunch 1.14");
    EXPECT_EQ(json["levels"], 2);
    EXPECT_EQ(json["load"], 0x0801);
    EXPECT_EQ(json["size"], 28415);
    EXPECT_EQ(json["entry"], 0x080D);
    EXPECT_EQ(json["end"], "Unpacked: jumps to $080D after " +
                               Grouped(json["cycles"].get<std::uint64_t>()) + " cycles");
    EXPECT_TRUE(FileText(out) == FileText(kPacked / "original.prg"));
    // An existing file is never overwritten; - writes to standard output.
    EXPECT_EQ(Cli({"unpack", packed, "--row", "1", "-o", out}).exitCode, 2);
    EXPECT_TRUE(Cli({"unpack", packed, "--row", "1", "-o", "-"}).out ==
                FileText(kPacked / "original.prg"));
}

TEST(UnpackCli, AProgramThatIsNotPackedIsSaidSo) {
    const testing::ProgramRun run =
        Cli({"unpack", (kPacked / "original.prg").string(), "--row", "1", "--json"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(nlohmann::json::parse(run.out)["packed"], false);
    EXPECT_EQ(run.err, "kestrune-cli: Not unpacked: still running after 50,000,001 cycles\n");
}

TEST(UnpackCli, ShowUnpackedShowsEveryViewOfTheUnpackedProgram) {
    const std::string packed = (kPacked / "original.ts.prg").string();
    const nlohmann::json shown =
        nlohmann::json::parse(Cli({"show", packed, "--row", "1", "--unpacked", "--json"}).out);
    EXPECT_EQ(shown["status"],
              "Unpacked: jumps to $080D after 1,021,950 cycles (TSCrunch 1.3); BASIC program");
    // The Assembly view starts at the entry, the HEX/ASCII view at the load address.
    const std::string assembly =
        Cli({"show", packed, "--row", "1", "--unpacked", "--as", "assembly"}).out;
    EXPECT_NE(assembly.find("080d: ee 20 d0  inc $d020"), std::string::npos)
        << assembly.substr(0, 300);
    const std::string hex = Cli({"show", packed, "--row", "1", "--unpacked", "--as", "hex"}).out;
    EXPECT_NE(hex.find("0801: 0b 08 0a 00 9e 32 30 36"), std::string::npos) << hex.substr(0, 300);
}

TEST(UnpackCli, TheIndexFindsWhatPackedProgramsHold) {
    const testing::TempDir dir;
    std::filesystem::create_directories(dir / "disks");
    std::filesystem::copy_file(kPacked / "original.exo.prg", dir / "disks" / "game.prg");
    std::filesystem::copy_file(kPacked / "original.prg", dir / "disks" / "plain.prg");
    const std::string db = (dir / "index.sqlite").string();
    ASSERT_EQ(Cli({"index", (dir / "disks").string(), "--db", db}).exitCode, 0);
    const nlohmann::json plain =
        nlohmann::json::parse(Cli({"find", "--db", db, "--name", "plain", "--json"}).out);
    ASSERT_EQ(plain.size(), 1u);
    // The unpacked program is found by its digest, and the hit says it was found inside.
    const nlohmann::json hits = nlohmann::json::parse(
        Cli({"find", "--db", db, "--sha256", plain[0]["sha256"], "--json"}).out);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]["name"], "game");
    EXPECT_EQ(hits[0]["unpacked"], true);
    EXPECT_EQ(hits[1]["name"], "plain");
    EXPECT_EQ(hits[1]["unpacked"], false);
    // And by its bytes: "Kestrune" as the README spells it.
    const std::string found = Cli({"find", "--db", db, "--hex", "4b 65 73 74 72 75 6e 65"}).out;
    EXPECT_NE(found.find("\"game\" prg 49 $0801 (unpacked)"), std::string::npos) << found;
}

// A real cracked game of 1992 in a Lynx archive, packed by a packer the signature table does not
// know: the index runs it too, and reaches the crackers' telephone number inside. Run on, the
// crackers' code moves a decruncher of its own (which changes its own code as it goes) to $0400
// and unpacks the game, which starts at $5C58 as games do (SEI, the KERNAL's IOINIT and CINT).
TEST(UnpackCli, TheIndexUnpacksWhatAnUnknownPackerPacked) {
    const std::filesystem::path lynx = std::filesystem::path(KESTRUNE_CORPUS_DIR).parent_path() /
                                       "corpus-real" / "cbmfm_HAEGAR.LNX";
    if (!std::filesystem::exists(lynx)) GTEST_SKIP() << lynx << " is not here";
    const testing::TempDir dir;
    std::filesystem::copy_file(lynx, dir / "haegar.lnx");
    const std::string db = (dir / "index.sqlite").string();
    ASSERT_EQ(Cli({"index", (dir / "haegar.lnx").string(), "--db", db}).exitCode, 0);
    // "510-689-8893"
    const nlohmann::json hits = nlohmann::json::parse(
        Cli({"find", "--db", db, "--hex", "35 31 30 2d 36 38 39 2d 38 38 39 33", "--json"}).out);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["name"], "haegar+8 /arcade");
    EXPECT_EQ(hits[0]["unpacked"], true);
    const nlohmann::json unpacked = nlohmann::json::parse(
        Cli({"unpack", (dir / "haegar.lnx").string(), "--row", "1", "--json"}).out);
    EXPECT_EQ(unpacked["packer"], nullptr);
    EXPECT_EQ(unpacked["levels"], 2);
    EXPECT_EQ(unpacked["entry"], 0x5C58);
}

}  // namespace
}  // namespace kestrune
