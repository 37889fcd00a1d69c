// Running a packed program until it has unpacked itself: the program is put into a C64's memory
// as LOAD leaves it and started as RUN would (a BASIC program at its SYS, any other at its load
// address or where the user says), and run on our 6510 until it jumps into code it wrote itself
// (not a copy of its own decruncher), or into BASIC's RUN or warm start. What it unpacked is then
// taken out as a program of its own, and run again while it unpacks further (up to eight levels).
// Every run is bounded (50 million cycles and a second) and every end is named.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

// The bounds of one unpacking.
inline constexpr std::uint64_t kMostUnpackCycles = 50'000'000;
inline constexpr double kMostUnpackSeconds = 1.0;
inline constexpr int kMostUnpackLevels = 8;

struct UnpackedProgram {
    // Whether anything was unpacked: levels > 0.
    bool unpacked = false;
    int levels = 0;
    // The packers the decrunchers' code names, level by level ("Exomizer 3.1, then PuCrunch
    // 1.14"; "an unknown packer" for a level the signature table does not know); empty when no
    // level's packer is known.
    std::string packer;
    // The unpacked program: where it lies, its bytes and where it starts.
    std::uint16_t load = 0;
    std::vector<std::uint8_t> bytes;
    std::uint16_t entry = 0;
    // The cycles of the whole run, and how it ended: "Unpacked: jumps to $0810 after 2,345,678
    // cycles", "Unpacked: runs the BASIC program (RUN)", "Not unpacked: still running after
    // 50,000,000 cycles", ...; one text a level.
    std::uint64_t cycles = 0;
    std::vector<std::u16string> ends;

    // The unpacked program as a PRG file holds it: its load address, then its bytes.
    std::vector<std::uint8_t> Prg() const {
        std::vector<std::uint8_t> prg = {static_cast<std::uint8_t>(load),
                                         static_cast<std::uint8_t>(load >> 8)};
        prg.insert(prg.end(), bytes.begin(), bytes.end());
        return prg;
    }
    // The memory as the run left it, and a bit for each byte the run wrote at any level (address
    // / 8, bit address % 8): what the program unpacked beside itself, such as a picture, lies
    // there. Both empty when nothing was unpacked.
    std::vector<std::uint8_t> memory;
    std::vector<std::uint8_t> written;
    // Whether the run wrote every byte from first up to (not including) last.
    bool Wrote(std::size_t first, std::size_t last) const {
        for (std::size_t address = first; address < last; ++address) {
            if (address >> 3 >= written.size() || !(written[address >> 3] & 1u << (address & 7)))
                return false;
        }
        return true;
    }
    // The end of the run, the last of ends.
    std::u16string end;
    // Every cycle the run took, a further level that came to nothing included.
    std::uint64_t ran = 0;
};

// Which programs unpacked once are run on to see whether they unpack again: those that look
// packed themselves (the table knows the decruncher at their entry, or the bytes from there on
// are as dense as packed data), or only those whose decruncher the table knows (the index, which
// unpacks many programs, does so). A program that does not look packed is not run on: once
// started, a program that makes code of its own (unrolled loops, a game's levels) and jumps into
// it would be taken for one that unpacked again.
enum class FurtherLevels { LooksPacked, KnownPackers };

// Unpacks program, whose bytes lie from load on; start is where to start it instead of where RUN
// would.
UnpackedProgram Unpack(std::uint16_t load, std::span<const std::uint8_t> program,
                       std::optional<std::uint16_t> start = std::nullopt,
                       std::uint64_t mostCycles = kMostUnpackCycles,
                       FurtherLevels further = FurtherLevels::LooksPacked);

}  // namespace kestrune
