#include "machine/unpacker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <tuple>

#include "machine/basic_stub.h"
#include "machine/c64_machine.h"
#include "machine/packer_signatures.h"
#include "text/number_text.h"

namespace kestrune {

namespace {

// BASIC's RUN (the command, and the loop that runs the next statement) and its warm starts (the
// READY prompt): a program that unpacked a BASIC program ends at one of these.
constexpr std::array<std::uint16_t, 3> kRunEntries = {0xA871, 0xA7AE, 0xA7AE + 3};
constexpr std::array<std::uint16_t, 4> kWarmStarts = {0xA474, 0xA480, 0xE37B, 0xE386};
// The opcodes that move the program elsewhere, not counting the branches: JMP, JMP (), JSR, RTS
// and RTI.
constexpr bool IsTransfer(std::uint8_t op) {
    return op == 0x4C || op == 0x6C || op == 0x20 || op == 0x60 || op == 0x40;
}

// The bytes compared to tell a copy of the decruncher from code it unpacked.
constexpr std::size_t kCodeWindow = 24;
// Parts of the window, any of which may show the copy.
constexpr std::size_t kCodePart = 8;
// A decruncher moved elsewhere lies in a piece of written RAM no larger than this, or was moved
// before the run wrote more than this beyond the bytes it loaded.
constexpr unsigned kSmallPiece = 1024;
constexpr std::size_t kMovedMargin = 1024;

// A further level is given four times the cycles the level before took, and at least this many.
constexpr std::uint64_t kFurtherLevelCycles = 10'000'000;

std::u16string Address(std::uint16_t address) {
    std::u16string text = u"$";
    AppendHex(text, address, 4, true);
    return text;
}

std::u16string Cycles(std::uint64_t cycles) {
    return GroupedDecimal(cycles);
}

// Whether the code at address, as far as it was written, is a copy of bytes of program. A
// decruncher that moved itself may have changed its own code since (the operands of its loads
// and stores, as it steps through memory), so a part of the code that is a copy is enough.
bool CopiedFrom(const C64Memory& memory, std::uint16_t address,
                std::span<const std::uint8_t> program) {
    std::size_t length = 0;
    while (length < kCodeWindow && address + length < 0x10000 &&
           memory.Written(static_cast<std::uint16_t>(address + length)))
        ++length;
    const auto code = std::span(memory.Ram()).subspan(address, length);
    const auto found = [&](std::span<const std::uint8_t> part) {
        return !part.empty() && std::search(program.begin(), program.end(), part.begin(),
                                            part.end()) != program.end();
    };
    if (length < kCodePart) return found(code);
    for (std::size_t part = 0; part + kCodePart <= length; part += kCodePart) {
        if (found(code.subspan(part, kCodePart))) return true;
    }
    return false;
}

// The piece of RAM the run wrote around address, first to last: it goes no lower than $0200
// and does not reach into the I/O area.
std::pair<unsigned, unsigned> WrittenPiece(const C64Memory& memory, std::uint16_t address) {
    unsigned first = address, last = address;
    const auto written = [&](unsigned at) {
        return at < 0x10000 && memory.Written(static_cast<std::uint16_t>(at)) &&
               !memory.IoAt(static_cast<std::uint16_t>(at));
    };
    while (first > 0x200 && written(first - 1))
        --first;
    while (written(last + 1))
        ++last;
    return {first, last};
}

// Whether the code at address is the decruncher (or a routine of it) that moved itself, not
// code it unpacked. Both can be bytes of the loaded program: a packer stores as they are the
// bytes it cannot shorten, such as the start of a program no earlier bytes repeat. A decruncher
// moves itself before it unpacks, into low memory or a small piece of its own, so code found in
// the program is unpacked code only when it lies higher, in a larger piece, after the run wrote
// more than the program it loaded could have moved.
bool MovedDecruncher(const C64Memory& memory, std::uint16_t address,
                     std::span<const std::uint8_t> program) {
    if (!CopiedFrom(memory, address, program)) return false;
    if (address < C64Memory::kLowPages) return true;
    const auto [first, last] = WrittenPiece(memory, address);
    if (last - first < kSmallPiece) return true;
    return memory.WrittenBytes() <= program.size() + kMovedMargin;
}

// Whether the bytes from $0801 on begin a BASIC program: a first line linked forward to the
// next, ending before it, within last.
bool BeginsBasicProgram(const std::array<std::uint8_t, 0x10000>& ram, unsigned last) {
    const unsigned link = ram[0x0801] | ram[0x0802] << 8;
    return link > 0x0805 && link <= last + 1 && ram[link - 1] == 0;
}

// The program a run left in memory around entry: the bytes the run wrote, as one piece. The last
// byte a decruncher writes above the low pages is the last it unpacked (or, working backwards,
// the first): the piece ends (or starts) there, without the packed data left beside it or the
// tables below it. A piece that holds a BASIC program at $0801 starts there, and ends where
// BASIC's end pointer says when the run moved it there.
std::pair<std::uint16_t, std::vector<std::uint8_t>> WrittenAround(const C64Memory& memory,
                                                                  std::uint16_t entry,
                                                                  unsigned loadedEnd) {
    auto [first, last] = WrittenPiece(memory, entry);
    const unsigned lastWrite = memory.LastWriteAbove();
    if (lastWrite >= first && lastWrite <= last) {
        if (lastWrite >= entry)
            last = lastWrite;
        else
            first = lastWrite;
    }
    const auto& ram = memory.Ram();
    if (first <= 0x0801 && last >= 0x0801 && BeginsBasicProgram(ram, last)) {
        first = 0x0801;
        const unsigned end = ram[0x2D] | ram[0x2E] << 8;
        if (end != loadedEnd && end > 0x0801 && end <= last + 1) last = end - 1;
    }
    return {static_cast<std::uint16_t>(first),
            std::vector<std::uint8_t>(ram.begin() + first, ram.begin() + last + 1)};
}

// Relinks the lines of the BASIC program at $0801, as BASIC's LINKPRG does.
void RelinkBasic(std::array<std::uint8_t, 0x10000>& ram) {
    unsigned line = 0x0801;
    while (line + 4 < 0xFFFF && (ram[line] != 0 || ram[line + 1] != 0)) {
        unsigned end = line + 4;
        while (end < 0xFFFF && ram[end] != 0)
            ++end;
        const unsigned next = end + 1;
        ram[line] = static_cast<std::uint8_t>(next);
        ram[line + 1] = static_cast<std::uint8_t>(next >> 8);
        if (next <= line) break;
        line = next;
    }
}

enum class Stop { Running, Jumped, Ran, Returned, Jammed, Bound, Time };

class Runner {
  public:
    Runner(std::uint64_t mostCycles) : mostCycles_(mostCycles), started_(Clock::now()) {}

    C64Machine machine;

    // Runs until the program has unpacked something (or cannot), program being the bytes it
    // loaded from.
    // With quietEnds, a program that writes nothing for a while is taken to be running, not
    // unpacking, and the run ends there.
    Stop Run(std::span<const std::uint8_t> program, std::uint64_t until, bool quietEnds) {
        C64Memory& memory = machine.memory;
        Cpu6510<C64Memory>& cpu = machine.cpu;
        const std::uint64_t bound = std::min(until, mostCycles_);
        std::uint64_t nextQuiet =
            quietEnds ? cpu.cycles + kQuietCycles : std::numeric_limits<std::uint64_t>::max();
        std::uint64_t writesBefore = memory.Writes();
        // The bound, the clock and the quiet are looked at only when the first of them is due.
        std::uint64_t nextCheck = 0;
        for (;;) {
            if (cpu.cycles >= nextCheck) {
                if (cpu.cycles >= bound) return Stop::Bound;
                if (cpu.cycles >= nextClock_) {
                    nextClock_ = cpu.cycles + kClockEvery;
                    if (std::chrono::duration<double>(Clock::now() - started_).count() >
                        kMostUnpackSeconds)
                        return Stop::Time;
                }
                if (cpu.cycles >= nextQuiet) {
                    if (memory.Writes() == writesBefore) return Stop::Bound;
                    writesBefore = memory.Writes();
                    nextQuiet = cpu.cycles + kQuietCycles;
                }
                nextCheck = std::min({bound, nextClock_, nextQuiet});
            }
            const std::uint16_t pc = cpu.r.pc;
            if (machine.OutsideRam(pc)) {
                const Stop stop = CallRom(pc);
                if (stop != Stop::Running) return stop;
                continue;
            }
            const std::uint8_t op = memory.Ram()[pc];
            memory.Executed(pc);
            cpu.Step();
            if (cpu.jammed) return Stop::Jammed;
            if (IsTransfer(op) && memory.Fresh(cpu.r.pc) &&
                !MovedDecruncher(memory, cpu.r.pc, program)) {
                entry_ = cpu.r.pc;
                return Stop::Jumped;
            }
        }
    }

    // Where the program jumped to, once Run stopped for that.
    std::uint16_t Entry() const { return entry_; }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint64_t kClockEvery = 1 << 20;
    // A program that writes nothing in this many cycles is running, not unpacking.
    static constexpr std::uint64_t kQuietCycles = 1 << 18;

    // A call into the ROM, which is not there: BASIC's RUN and warm start end the run, the rest
    // return at once, those that matter with their effect.
    Stop CallRom(std::uint16_t pc) {
        Cpu6510<C64Memory>& cpu = machine.cpu;
        auto& ram = machine.memory.Ram();
        if (std::find(kRunEntries.begin(), kRunEntries.end(), pc) != kRunEntries.end())
            return Stop::Ran;
        if (std::find(kWarmStarts.begin(), kWarmStarts.end(), pc) != kWarmStarts.end() ||
            pc == kSysReturn)
            return Stop::Returned;
        switch (pc) {
            case 0xE544:  // clears the screen
                std::fill(ram.begin() + 0x400, ram.begin() + 0x7E8, 0x20);
                break;
            case 0xA659:  // CLR: the variables go
                std::copy_n(ram.begin() + 0x2D, 2, ram.begin() + 0x2F);
                std::copy_n(ram.begin() + 0x2D, 2, ram.begin() + 0x31);
                std::copy_n(ram.begin() + 0x37, 2, ram.begin() + 0x33);
                break;
            case 0xA533:  // relinks the program's lines
                RelinkBasic(ram);
                break;
            case 0xFFE4:  // GETIN: no key
            case 0xFFCF:  // CHRIN
                cpu.r.a = 0;
                break;
            default:
                break;
        }
        machine.ReturnFromCall();
        return Stop::Running;
    }

    std::uint64_t mostCycles_;
    Clock::time_point started_;
    std::uint16_t entry_ = 0;
    std::uint64_t nextClock_ = kClockEvery;
};

}  // namespace

UnpackedProgram Unpack(std::uint16_t load, std::span<const std::uint8_t> program,
                       std::optional<std::uint16_t> start, std::uint64_t mostCycles,
                       FurtherLevels further) {
    UnpackedProgram result;
    Runner runner(mostCycles);
    C64Machine& machine = runner.machine;
    machine.Load(load, program);
    if (!start && load == 0x0801) {
        const std::optional<std::int32_t> sys = FirstLineSys(program);
        if (!sys || *sys < 0 || *sys > 0xFFFF) {
            result.end = u"Not unpacked: a BASIC program without a SYS in its first line";
            result.ends.push_back(result.end);
            return result;  // nothing was run
        }
        start = static_cast<std::uint16_t>(*sys);
    }
    machine.cpu.r.pc = start.value_or(load);

    std::vector<std::uint8_t> loaded(program.begin(), program.end());
    // Where BASIC's end pointer stood after LOAD.
    const unsigned loadedEnd =
        std::min<unsigned>(load + static_cast<unsigned>(program.size()), 0xFFFF);
    std::uint64_t levelStart = 0;
    std::uint64_t until = mostCycles;
    std::string packers;
    bool packerKnown = false;
    std::array<std::uint8_t, 0x2000> written{};
    const auto noteWrites = [&] {
        for (unsigned address = 0; address < 0x10000; ++address) {
            if (machine.memory.Written(static_cast<std::uint16_t>(address)))
                written[address >> 3] |= static_cast<std::uint8_t>(1u << (address & 7));
        }
    };
    for (int level = 1; level <= kMostUnpackLevels; ++level) {
        const std::string_view packer = PackerAt(machine.memory.Ram(), machine.cpu.r.pc);
        const Stop stop = runner.Run(loaded, until, level > 1);
        const std::uint64_t cycles = machine.cpu.cycles;
        std::u16string end;
        std::uint16_t at = 0, entry = 0;
        std::vector<std::uint8_t> bytes;
        auto& ram = machine.memory.Ram();
        if (stop == Stop::Jumped) {
            entry = runner.Entry();
            std::tie(at, bytes) = WrittenAround(machine.memory, entry, loadedEnd);
            end =
                u"Unpacked: jumps to " + Address(entry) + u" after " + Cycles(cycles) + u" cycles";
        } else if (stop == Stop::Ran || stop == Stop::Returned) {
            // A BASIC program from $0801, unpacked when the run wrote it. A decruncher that
            // worked forwards last wrote its last byte, whatever it left in BASIC's end pointer
            // (PuCrunch leaves the end of the memory it used); else the pointer names its end.
            const unsigned lastWrite = machine.memory.LastWriteAbove();
            const unsigned basicEnd =
                lastWrite > 0x0802 && lastWrite <= WrittenPiece(machine.memory, 0x0801).second
                    ? lastWrite + 1
                    : ram[0x2D] | ram[0x2E] << 8;
            if (basicEnd > 0x0801 && machine.memory.Written(0x0801)) {
                at = 0x0801;
                bytes.assign(ram.begin() + 0x0801, ram.begin() + basicEnd);
                entry = 0x0801;
                end = stop == Stop::Ran ? u"Unpacked: runs the BASIC program (RUN)"
                                        : u"Unpacked: returns to BASIC with a new program";
            }
        }
        if (bytes.empty()) {
            // The level did not unpack: an earlier level's program is the result.
            if (level == 1) {
                switch (stop) {
                    case Stop::Jammed:
                        end = u"Not unpacked: the processor stops at " + Address(machine.cpu.r.pc) +
                              u" (a JAM opcode) after " + Cycles(cycles) + u" cycles";
                        break;
                    case Stop::Time:
                        end = u"Not unpacked: still running after " + Cycles(cycles) +
                              u" cycles (a second)";
                        break;
                    case Stop::Ran:
                    case Stop::Returned:
                        end =
                            u"Not unpacked: returns to BASIC after " + Cycles(cycles) + u" cycles";
                        break;
                    default:
                        end = u"Not unpacked: still running after " + Cycles(cycles) + u" cycles";
                        break;
                }
                result.end = end;
                result.ends.push_back(end);
                result.cycles = cycles;
            }
            break;
        }
        // A further level counts only where it unpacked more than the level before held.
        if (level > 1 && bytes.size() <= result.bytes.size()) break;
        result.unpacked = true;
        result.levels = level;
        result.load = at;
        result.bytes = std::move(bytes);
        result.entry = entry;
        result.cycles = cycles;
        result.ends.push_back(end);
        result.end = end;
        packers +=
            (level > 1 ? ", then " : "") + std::string(packer.empty() ? kUnknownPacker : packer);
        packerKnown = packerKnown || !packer.empty();
        result.packer = packerKnown ? packers : std::string();
        noteWrites();
        result.memory.assign(ram.begin(), ram.end());
        result.written.assign(written.begin(), written.end());
        if (stop != Stop::Jumped) break;
        // The program it unpacked is run on when it looks packed in turn (its entry may lie
        // outside the bytes taken for the program, before a BASIC program at $0801 say).
        if (entry < at) break;
        const std::size_t fromEntry = entry - at;
        if (fromEntry >= result.bytes.size()) break;
        const auto code = std::span(result.bytes).subspan(fromEntry);
        if ((further == FurtherLevels::KnownPackers ? PackerAt(ram, entry) : PackedCode(code))
                .empty())
            break;
        // It is run on from its entry.
        loaded = result.bytes;
        machine.memory.ForgetWrites();
        const std::uint64_t took = cycles - levelStart;
        levelStart = cycles;
        until = cycles + std::max(4 * took, kFurtherLevelCycles);
    }
    result.ran = machine.cpu.cycles;
    return result;
}

}  // namespace kestrune
