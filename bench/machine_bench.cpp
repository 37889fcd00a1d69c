// The 6510's speed: emulated cycles a second on one core, running a copy loop through the C64's
// memory map (banking, the port, every write noted) as the unpacker runs a decruncher; and the
// unpacking of a 28 KB program packed by each real packer of the test fixtures, and of a 40 KB
// one packed by Exomizer.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine/c64_machine.h"
#include "machine/unpacker.h"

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

void UnpackFixture(benchmark::State& state, const char* name) {
    std::ifstream file(
        std::filesystem::path(KESTRUNE_SOURCE_DIR) / "tests" / "fixtures" / "packed" / name,
        std::ios::binary);
    const std::vector<std::uint8_t> packed{std::istreambuf_iterator<char>(file), {}};
    if (packed.size() < 3) {
        state.SkipWithError("no fixture");
        return;
    }
    const auto load = static_cast<std::uint16_t>(packed[0] | packed[1] << 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Unpack(load, std::span(packed).subspan(2)));
}
BENCHMARK_CAPTURE(UnpackFixture, exomizer, "original.exo.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, exomizer_40k, "large.exo.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, pucrunch, "original.pu.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, tscrunch, "original.ts.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, byteboozer2, "original.b2.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, dali, "original.dali.prg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackFixture, pucrunch_then_exomizer, "original.pu.exo.prg")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune
