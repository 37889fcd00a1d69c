#include "machine/c64_memory.h"

#include <algorithm>

namespace kestrune {

namespace {

// A PAL C64: 63 cycles a raster line, 312 lines a frame.
constexpr std::uint64_t kCyclesPerLine = 63;
constexpr std::uint64_t kLinesPerFrame = 312;

// The KERNAL's hardware vectors at $FFFA: NMI, RESET and IRQ, as the C64's own ROM has them.
constexpr std::array<std::uint8_t, 6> kHardwareVectors = {0x43, 0xFE, 0xE2, 0xFC, 0x48, 0xFF};

// What the processor port's pins read where the direction register makes them inputs: the
// three banking lines and the cassette sense are pulled up.
constexpr std::uint8_t kPortInputs = 0x17;

}  // namespace

C64Memory::C64Memory() {
    Bank();
}

void C64Memory::SetPort(std::uint8_t data, std::uint8_t direction) {
    port_ = data;
    direction_ = direction;
    // The port's registers are read where RAM would be: the bytes at $00 and $01 hold what they
    // read as, so that the zero page reads as fast as any other page.
    ram_[0] = direction_;
    ram_[1] = static_cast<std::uint8_t>((port_ & direction_) | (~direction_ & kPortInputs));
    Bank();
}

void C64Memory::Bank() {
    const unsigned lines = (port_ | ~direction_) & 7u;
    const bool loram = lines & 1, hiram = lines & 2, charen = lines & 4;
    basic_ = loram && hiram;
    kernal_ = hiram;
    io_in_ = (loram || hiram) && charen;
    charRom_ = (loram || hiram) && !charen;
    for (unsigned page = 0; page < 256; ++page) {
        const bool rom = (page >= 0xA0 && page < 0xC0 && basic_) || (page >= 0xE0 && kernal_) ||
                         (page >= 0xD0 && page < 0xE0 && (io_in_ || charRom_));
        readPages_[page] = rom ? nullptr : &ram_[page << 8];
        ramPages_[page] = !rom;
        // Writes under a ROM reach the RAM; writes to the I/O area reach the chips.
        writeRam_[page] = page != 0 && !(page >= 0xD0 && page < 0xE0 && io_in_);
    }
}

std::size_t C64Memory::WrittenBytes() const {
    return static_cast<std::size_t>(std::count_if(
        marks_.begin(), marks_.end(), [](std::uint8_t mark) { return mark & kWritten; }));
}

bool C64Memory::IoAt(std::uint16_t address) const {
    return io_in_ && address >= 0xD000 && address < 0xE000;
}

std::uint8_t C64Memory::ReadSpecial(std::uint16_t address) {
    if (address >= 0xD000 && address < 0xE000 && io_in_) return ReadIo(address);
    if (address >= 0xFFFA) return kHardwareVectors[address - 0xFFFA];
    // No ROM is held: its bytes read as nothing.
    return 0;
}

void C64Memory::WriteSpecial(std::uint16_t address, std::uint8_t value) {
    if (address < 0x100) {
        if (address == 0) {
            SetPort(port_, value);
        } else if (address == 1) {
            SetPort(value, direction_);
        } else {
            ram_[address] = value;
        }
        return;
    }
    io_[address - 0xD000] = value;
}

std::uint8_t C64Memory::ReadIo(std::uint16_t address) {
    const std::uint64_t cycles = Cycles();
    const auto line = static_cast<unsigned>((cycles / kCyclesPerLine) % kLinesPerFrame);
    const unsigned offset = address - 0xD000u;
    if (address < 0xD400) {
        // The VIC-II, its 64 registers repeated: the raster line moves on with the cycles.
        const unsigned reg = offset & 0x3F;
        if (reg == 0x11)
            return static_cast<std::uint8_t>((io_[0x11] & 0x7F) | ((line >> 1) & 0x80));
        if (reg == 0x12) return static_cast<std::uint8_t>(line);
        if (reg == 0x19) return static_cast<std::uint8_t>(io_[0x19] | 0x70);
        if (reg == 0x1E || reg == 0x1F) return 0;
        if (reg >= 0x2F) return 0xFF;
        return io_[reg];
    }
    if (address < 0xD800) {
        // The SID: the third voice's oscillator and envelope change all the time.
        const unsigned reg = offset & 0x1F;
        if (reg == 0x1B || reg == 0x1C)
            return static_cast<std::uint8_t>(cycles * 0x9E3779B1u >> 24);
        return 0;
    }
    if (address < 0xDC00) return io_[offset] & 0x0F;  // colour RAM holds four bits
    if (address < 0xDE00) {
        // The CIAs, their 16 registers repeated: no key is pressed and no joystick moved; the
        // timers count down from their latches.
        const unsigned base = address < 0xDD00 ? 0xC00 : 0xD00;
        const unsigned reg = offset & 0x0F;
        if (base == 0xC00 && (reg == 0x00 || reg == 0x01)) return 0xFF;
        if (reg >= 0x04 && reg <= 0x07) {
            const unsigned timer = base + (reg & 0x06);
            const unsigned latch = io_[timer] | io_[timer + 1] << 8;
            const auto count = static_cast<unsigned>(
                latch - cycles % (static_cast<std::uint64_t>(latch == 0 ? 0xFFFF : latch) + 1));
            return static_cast<std::uint8_t>(reg & 1 ? count >> 8 : count);
        }
        if (reg == 0x0D) return 0;
        return io_[base + reg];
    }
    return 0;
}

}  // namespace kestrune
