// The C64's memory as its 6510 sees it: 64 KB of RAM, the processor port at $00/$01 that banks
// the BASIC, KERNAL and character ROMs and the I/O area in and out, and the I/O chips as far as
// a program that unpacks itself needs them. No ROM image is held: the ROM areas read as nothing
// (the KERNAL's hardware vectors excepted) and the runner gives a call into them its effect.
// The raster line and the CIA timers move on with the cycles; writes to I/O are kept only to be
// read back. Every RAM write is noted, so the runner can tell code it wrote from code it loaded.
#pragma once

#include <array>
#include <cstdint>

namespace kestrune {

class C64Memory {
  public:
    // The zero page, the stack and the two pages after them, where a decruncher keeps its
    // variables and often moves itself.
    static constexpr std::uint16_t kLowPages = 0x0400;

    C64Memory();

    // The cycles since the start, for the raster line and the timers.
    void SetCycles(const std::uint64_t* cycles) { cycles_ = cycles; }

    std::uint8_t Read(std::uint16_t address) {
        if (const std::uint8_t* page = readPages_[address >> 8]) return page[address & 0xFF];
        return ReadSpecial(address);
    }
    // Inlined into every opcode that stores (a call would cost a quarter of the speed).
    [[gnu::always_inline]] void Write(std::uint16_t address, std::uint8_t value) {
        if (writeRam_[address >> 8]) {
            ram_[address] = value;
            marks_[address] = kWritten | kFresh;
            lastWrites_[address >= kLowPages] = address;
            ++writes_;
            return;
        }
        WriteSpecial(address, value);
    }

    // RAM as it is, whatever is banked in.
    std::array<std::uint8_t, 0x10000>& Ram() { return ram_; }
    const std::array<std::uint8_t, 0x10000>& Ram() const { return ram_; }
    // Whether the run wrote the RAM byte at address.
    bool Written(std::uint16_t address) const { return marks_[address] & kWritten; }
    // Whether the RAM byte at address was written since it was last run as an opcode.
    bool Fresh(std::uint16_t address) const { return marks_[address] & kFresh; }
    // The byte at address is run as an opcode.
    void Executed(std::uint16_t address) { marks_[address] &= kWritten; }
    // How many RAM bytes the run wrote.
    std::size_t WrittenBytes() const;
    // Where the last RAM write above the low pages went.
    std::uint16_t LastWriteAbove() const { return static_cast<std::uint16_t>(lastWrites_[1]); }
    // How many RAM writes there were.
    std::uint64_t Writes() const { return writes_; }
    void ForgetWrites() {
        marks_.fill(0);
        lastWrites_ = {};
    }

    // The processor port's data register and direction register.
    void SetPort(std::uint8_t data, std::uint8_t direction);
    std::uint8_t Port() const { return port_; }
    // Whether a ROM or the I/O area is banked in at address now: no code of a program's is there.
    bool OutsideRam(std::uint16_t address) const { return !ramPages_[address >> 8]; }
    // Whether the I/O area is banked in at address now.
    bool IoAt(std::uint16_t address) const;

  private:
    std::uint8_t ReadSpecial(std::uint16_t address);
    void WriteSpecial(std::uint16_t address, std::uint8_t value);
    void Bank();
    std::uint8_t ReadIo(std::uint16_t address);
    std::uint64_t Cycles() const { return cycles_ != nullptr ? *cycles_ : 0; }

    std::array<std::uint8_t, 0x10000> ram_{};
    std::array<std::uint8_t, 0x1000> io_{};  // what was written to $D000-$DFFF
    // For each RAM byte, whether the run wrote it, and whether it did so since the byte was last
    // run as an opcode: a byte each, so that a write sets them with one store.
    static constexpr std::uint8_t kWritten = 1, kFresh = 2;
    std::array<std::uint8_t, 0x10000> marks_{};
    std::uint64_t writes_ = 0;
    // Where the last RAM writes went, in the low pages and above them: one store a write, to one or
    // the other. Not uint16_t, whose stores the compiler would have to take for changing the
    // registers.
    std::array<std::uint32_t, 2> lastWrites_{};
    // Per page: where reads come from (nothing for the port, I/O and ROM pages), and whether
    // writes go to RAM.
    std::array<const std::uint8_t*, 256> readPages_{};
    std::array<bool, 256> writeRam_{};
    std::array<bool, 256> ramPages_{};  // RAM is what reads see
    std::uint8_t port_ = 0x37;
    std::uint8_t direction_ = 0x2F;
    bool basic_ = true, kernal_ = true, io_in_ = true, charRom_ = false;
    const std::uint64_t* cycles_ = nullptr;
};

}  // namespace kestrune
