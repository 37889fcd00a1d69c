// Every real file of the shared corpora, used through kestrune-cli as a user would: the
// directory, every row in every view (and as a picture where one is named), the check and the
// map, every file extracted; then both folders indexed into a fresh index, found in, their
// duplicates and every file exported. Each command ends with a documented exit code, within
// 2 s and 512 MB, and prints no control character to a terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_builder.h"
#include "tests/support/run_program.h"

namespace kestrune {
namespace {

using nlohmann::json;
using testing::ProgramRun;

const std::filesystem::path kCorpora[] = {
    KESTRUNE_CORPUS_DIR,
    std::filesystem::path(KESTRUNE_CORPUS_DIR).parent_path() / "corpus-real",
};

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers a program takes several times the time and memory: the bounds are the
// release build's to keep, what is checked here is that every command ends well.
constexpr bool kBounded = false;
#else
constexpr bool kBounded = true;
#endif
constexpr double kMostSeconds = 2.0;
constexpr long kMostKiB = 512 * 1024;

// A text for a terminal holds no control character but tab, line feed and carriage return,
// and no C1 control (U+0080 to U+009F, C2 80 to C2 9F in UTF-8); the one escape it may hold
// turns reverse video on and off (ESC [7m, ESC [m) around a C64 name's reversed characters.
std::string ControlIn(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (text.compare(i, 4, "\x1b[7m") == 0 || text.compare(i, 3, "\x1b[m") == 0) {
            i += text[i + 2] == '7' ? 3 : 2;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return "byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return "a C1 control at " + std::to_string(i);
    }
    return {};
}

struct Command {
    std::vector<std::string> arguments;
    std::set<int> codes;   // the exit codes it may end with (2: a file that is no image)
    bool terminal = true;  // its output is text for a terminal
};

class Runner {
  public:
    // Runs every command, two at a time, checking each as it ends.
    std::vector<ProgramRun> Run(const std::vector<Command>& commands) {
        std::vector<ProgramRun> runs(commands.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next++) < commands.size();) {
                runs[i] = testing::RunProgram(KESTRUNE_CLI_PATH, commands[i].arguments);
                Check(commands[i], runs[i]);
            }
        };
        std::thread other(work);
        work();
        other.join();
        return runs;
    }

    // Runs one command and checks it.
    ProgramRun RunOne(const Command& command) {
        ProgramRun run = testing::RunProgram(KESTRUNE_CLI_PATH, command.arguments);
        Check(command, run);
        return run;
    }

  private:
    void Check(const Command& command, const ProgramRun& run) {
        std::string said;
        for (const std::string& argument : command.arguments)
            said += " " + argument;
        const std::lock_guard lock(mutex_);
        EXPECT_TRUE(command.codes.count(run.exitCode)) << said << ": exit " << run.exitCode << "\n"
                                                       << run.err.substr(0, 2000);
        if constexpr (kBounded) {
            EXPECT_LE(run.seconds, kMostSeconds) << said;
            EXPECT_LE(run.maximumResidentKiB, kMostKiB) << said;
        }
        EXPECT_EQ(ControlIn(run.err), "") << said;
        if (command.terminal) {
            EXPECT_EQ(ControlIn(run.out), "") << said;
        }
    }

    std::mutex mutex_;
};

// The commands that open one image: its directory, every row shown, its sectors, its files out.
std::vector<Command> ImageCommands(Runner& runner, const std::vector<std::string>& image,
                                   const std::filesystem::path& out) {
    const auto with = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 2, image.begin() + 1, image.end());
        return arguments;
    };
    const ProgramRun listed = runner.RunOne({with({"dir", image[0], "--json"}), {0, 2, 3}, false});
    std::vector<Command> commands = {
        {with({"dir", image[0]}), {0, 2, 3}},
        {with({"dir", image[0], "--charset", "upper"}), {0, 2, 3}},
        {with({"check", image[0]}), {0, 2, 3, 4}},
        {with({"check", image[0], "--json"}), {0, 2, 3, 4}, false},
        {with({"map", image[0]}), {0, 2, 3}},
        {with({"extract", image[0], "--all", "-d", out.string()}), {0, 2, 3}},
    };
    if (listed.exitCode != 0 && listed.exitCode != 3) return commands;
    const json directory = json::parse(listed.out);
    const std::size_t rows = directory["rows"].size();
    for (std::size_t row = 1; row <= rows; ++row) {
        commands.push_back(
            {with({"show", image[0], "--row", std::to_string(row), "--json"}), {0, 2, 3}, false});
    }
    return commands;
}

TEST(CorpusCli, EveryRealFileThroughEveryCommand) {
    for (const std::filesystem::path& corpus : kCorpora) {
        if (!std::filesystem::exists(corpus))
            GTEST_SKIP() << corpus << " is not here: the shared corpora are not checked";
    }
    testing::TempDir dir;
    Runner runner;
    std::vector<Command> commands;
    std::size_t files = 0;
    for (const std::filesystem::path& corpus : kCorpora) {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv")
                paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            ++files;
            const std::filesystem::path out = dir / ("out" + std::to_string(files));
            std::filesystem::create_directory(out);
            // An archive of several images lists them, numbered, on stderr: each is opened.
            const ProgramRun first = runner.RunOne({{"dir", path.string()}, {0, 2, 3}});
            std::vector<std::vector<std::string>> images = {{path.string()}};
            if (first.exitCode == 2 && first.err.find("--member NUMBER") != std::string::npos) {
                images.clear();
                for (std::size_t at = first.err.find("\n  "); at != std::string::npos;
                     at = first.err.find("\n  ", at + 1)) {
                    const std::size_t colon = first.err.find(':', at);
                    images.push_back(
                        {path.string(), "--member", first.err.substr(at + 3, colon - at - 3)});
                }
            }
            for (const std::vector<std::string>& image : images) {
                std::vector<Command> more = ImageCommands(runner, image, out);
                commands.insert(commands.end(), more.begin(), more.end());
            }
        }
    }
    const std::vector<ProgramRun> runs = runner.Run(commands);
    EXPECT_GT(files, 100u);

    // A row that opens in the Picture view is drawn, and written out as a PNG.
    std::vector<Command> pictures;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::vector<std::string>& arguments = commands[i].arguments;
        if (arguments[0] != "show" || runs[i].exitCode != 0 ||
            json::parse(runs[i].out)["view"] != "picture")
            continue;
        std::vector<std::string> drawn = arguments;
        drawn.back() = "--as";
        drawn.insert(drawn.end(), {"picture", "--png", "-"});
        pictures.push_back({drawn, {0}, false});
        drawn.resize(drawn.size() - 2);
        pictures.push_back({drawn, {0}});
    }
    EXPECT_GT(pictures.size(), 30u);
    runner.Run(pictures);

    // Both folders into a fresh index, found in, their duplicates, every file exported.
    const std::string db = (dir / "index.sqlite").string();
    std::vector<std::string> index = {"index", "--db", db};
    for (const std::filesystem::path& corpus : kCorpora)
        index.push_back(corpus.string());
    runner.RunOne({index, {0, 3}});
    runner.Run({
        {{"find", "--db", db, "--name", "a"}, {0}},
        {{"find", "--db", db, "--name", "*.*", "--json"}, {0}, false},
        {{"find", "--db", db, "--load", "$0801", "--limit", "50"}, {0}},
        {{"find", "--db", db, "--text", "print"}, {0}},
        {{"find", "--db", db, "--hex", "a9 ?? 8d 20 d0"}, {0}},
        {{"dupes", "--db", db}, {0}},
        {{"dupes", "--db", db, "--json"}, {0}, false},
        {{"export", "--db", db, "--jsonl"}, {0}, false},
    });
}

}  // namespace
}  // namespace kestrune
