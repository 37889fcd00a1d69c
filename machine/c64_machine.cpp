#include "machine/c64_machine.h"

#include <algorithm>
#include <array>

namespace kestrune {

void C64Machine::Load(std::uint16_t load, std::span<const std::uint8_t> program) {
    auto& ram = memory.Ram();
    std::fill(ram.begin() + 0x400, ram.begin() + 0x7E8, 0x20);
    const std::size_t size = std::min<std::size_t>(program.size(), 0x10000u - load);
    std::copy_n(program.begin(), size, ram.begin() + load);
    const auto end = static_cast<std::uint16_t>(std::min<std::size_t>(load + size, 0xFFFF));
    const auto word = [&](unsigned at, std::uint16_t value) {
        ram[at] = static_cast<std::uint8_t>(value);
        ram[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    word(0x2B, 0x0801);
    for (const unsigned pointer : {0x2D, 0x2F, 0x31, 0xAE})
        word(pointer, end);
    word(0x33, 0xA000);
    word(0x37, 0xA000);
    ram[0x288] = 0x04;
    // BASIC's and the KERNAL's vectors, as the ROM sets them.
    constexpr std::array<std::uint16_t, 6> kBasicVectors = {0xE38B, 0xA483, 0xA57C,
                                                            0xA71A, 0xA7E4, 0xAE86};
    for (std::size_t i = 0; i < kBasicVectors.size(); ++i)
        word(0x300 + 2 * i, kBasicVectors[i]);
    constexpr std::array<std::uint16_t, 15> kKernalVectors = {
        0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
        0xF157, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};
    for (std::size_t i = 0; i < kKernalVectors.size(); ++i)
        word(0x314 + 2 * i, kKernalVectors[i]);
    memory.SetPort(0x37, 0x2F);
    // SYS leaves the return into BASIC on the stack.
    ram[0x1F8] = kSysReturn >> 8;
    ram[0x1F7] = (kSysReturn - 1) & 0xFF;
    cpu.r.s = 0xF6;
    cpu.r.p = 0x20;
    memory.ForgetWrites();
}

void C64Machine::ReturnFromCall() {
    const auto& ram = memory.Ram();
    const std::uint8_t low = ram[0x100 | ++cpu.r.s];
    const std::uint8_t high = ram[0x100 | ++cpu.r.s];
    cpu.r.pc = static_cast<std::uint16_t>((low | high << 8) + 1);
    cpu.cycles += 6;
}

}  // namespace kestrune
