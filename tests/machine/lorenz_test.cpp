// The Lorenz 6510 test suite (in the corpus): each of its programs tests an instruction (or a
// chip) against the real machine's results, prints what it finds through the KERNAL's character
// output, and on success loads the next program; after an error it waits for a key. Running
// them with those KERNAL calls caught tests the CPU as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/file_chain.h"
#include "image/loader.h"
#include "image/volume.h"
#include "machine/basic_stub.h"
#include "machine/c64_machine.h"
#include "text/unicode.h"

namespace kestrune {
namespace {

const std::filesystem::path kSuite =
    std::filesystem::path(KESTRUNE_CORPUS_DIR) / "vice_lorenz_Disk1.d64";

// The longest a test program runs.
constexpr std::uint64_t kMostCycles = 600'000'000;

struct Outcome {
    bool test = false;  // a program with machine code to run (one only asks for the next disk)
    bool passed = false;
    std::string printed;
};

Outcome RunTest(const std::vector<std::uint8_t>& file) {
    Outcome outcome;
    if (file.size() < 3) return outcome;
    const auto load = static_cast<std::uint16_t>(file[0] | file[1] << 8);
    const std::span program = std::span(file).subspan(2);
    C64Machine machine;
    machine.Load(load, program);
    const std::optional<std::int32_t> sys = FirstLineSys(program);
    if (!sys) return outcome;
    outcome.test = true;
    machine.cpu.r.pc = static_cast<std::uint16_t>(*sys);
    while (machine.cpu.cycles < kMostCycles) {
        const std::uint16_t pc = machine.cpu.r.pc;
        if (machine.OutsideRam(pc)) {
            switch (pc) {
                case 0xFFD2: {
                    const std::uint8_t c = machine.cpu.r.a;
                    outcome.printed += c == 13 ? '\n' : c >= 0x20 && c < 0x7F ? char(c) : '.';
                    break;
                }
                case 0xFFE4:  // waits for a key: an error was found
                    return outcome;
                case 0xFFBD:  // names the next program to load: this one passed
                case 0xFFD5:
                case 0xE16F:
                    outcome.passed = true;
                    return outcome;
                default:
                    break;
            }
            machine.ReturnFromCall();
            continue;
        }
        machine.cpu.Step();
        if (machine.cpu.jammed) break;
    }
    outcome.printed += " [stopped]";
    return outcome;
}

TEST(Lorenz, TheInstructionTestsOfTheSuitePass) {
    if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << "no corpus folder";
    const LoadOutcome loaded = LoadImage(
        kSuite.string(), [](const Message&) { return true; }, nullptr);
    ASSERT_TRUE(loaded.volume);
    int passed = 0, run = 0;
    std::string failed;
    for (const DirectoryEntry& entry : loaded.volume->entries) {
        std::string name;
        for (const std::uint8_t c : entry.name) {
            if (c != 0xA0) name += static_cast<char>(c);
        }
        FileChain chain;
        ReadFile(chain, *loaded.volume, entry);
        const std::vector<std::uint8_t> file(chain.Data().begin(), chain.Data().end());
        const Outcome outcome = RunTest(file);
        if (!outcome.test) continue;
        ++run;
        if (outcome.passed) {
            ++passed;
        } else {
            failed += name + ": " + outcome.printed + "\n";
        }
    }
    EXPECT_EQ(passed, run) << failed;
    EXPECT_GT(run, 100);
}

}  // namespace
}  // namespace kestrune
