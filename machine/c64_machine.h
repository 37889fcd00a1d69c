// A C64 to run one program on: the 6510 over the C64's memory, the program put where LOAD puts it
// with BASIC's pointers, vectors and screen as LOAD and RUN leave them, and the stack of a SYS.
// There is no ROM: whoever runs the machine gives a call into the ROM its effect, then returns.
#pragma once

#include <cstdint>
#include <span>

#include "machine/c64_memory.h"
#include "machine/cpu6510.h"

namespace kestrune {

struct C64Machine {
    C64Machine() : cpu(memory) { memory.SetCycles(&cpu.cycles); }
    C64Machine(const C64Machine&) = delete;
    C64Machine& operator=(const C64Machine&) = delete;

    // Puts program (its bytes, without the load address) at load, as LOAD leaves it: BASIC's
    // start, variables and end pointers around it, the vectors in RAM, an empty screen; the stack
    // holds the return into BASIC that SYS leaves. The writes are forgotten.
    void Load(std::uint16_t load, std::span<const std::uint8_t> program);

    // Whether the program counter is in the ROM or the I/O area, where no code of the program's
    // can be.
    bool OutsideRam(std::uint16_t pc) const { return memory.OutsideRam(pc); }
    // Returns from a call into the ROM at once, as the routine's RTS would.
    void ReturnFromCall();

    C64Memory memory;
    Cpu6510<C64Memory> cpu;
};

// Where SYS returns to in BASIC: a program that returns there has ended.
inline constexpr std::uint16_t kSysReturn = 0xE147;

}  // namespace kestrune
