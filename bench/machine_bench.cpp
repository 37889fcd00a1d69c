// The 6510's speed: emulated cycles a second on one core, running a copy loop through the C64's
// memory map (banking, the port, every write noted) as the unpacker runs a decruncher.
#include <benchmark/benchmark.h>

#include <array>

#include "machine/c64_machine.h"

namespace kestrune {
namespace {

// At $1000: copies 256 bytes from $2000 to $3000 with an ADC and an EOR on the way, forever.
constexpr std::array<std::uint8_t, 17> kCopyLoop = {
    0xA2, 0x00,        // ldx #0
    0xBD, 0x00, 0x20,  // lda $2000,x
    0x69, 0x01,        // adc #1
    0x49, 0x55,        // eor #$55
    0x9D, 0x00, 0x30,  // sta $3000,x
    0xE8,              // inx
    0xD0, 0xF4,        // bne lda
    0xF0, 0xEE,        // beq ldx (always)
};

void CpuCycles(benchmark::State& state) {
    C64Machine machine;
    machine.Load(0x1000, kCopyLoop);
    machine.cpu.r.pc = 0x1000;
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        const std::uint64_t start = machine.cpu.cycles;
        while (machine.cpu.cycles - start < 1'000'000) {
            machine.memory.Executed(machine.cpu.r.pc);
            machine.cpu.Step();
        }
        cycles += machine.cpu.cycles - start;
    }
    state.counters["cycles/s"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(CpuCycles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune
