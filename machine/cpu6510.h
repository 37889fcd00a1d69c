// The 6510 of the C64 (an NMOS 6502 core): all 256 opcodes with their cycle counts, the
// undocumented ones as the common references describe them (the unstable ANE and LXA with the
// magic constant $EE, the SH* stores whose high byte turns into the stored value on a page
// crossing), decimal mode with the NMOS flags, and the BRK/IRQ/NMI sequences. Memory is a Bus:
// a type with Read(address) and Write(address, value), called once for every access the
// instruction makes that matters to a program (dummy reads are left out).
#pragma once

#include <cstdint>

namespace kestrune {

// Register file of the processor; the defaulted == compares all six registers at once, so two
// processor states can be checked in one expression.
struct CpuRegisters {
    std::uint16_t pc = 0;
    std::uint8_t a = 0, x = 0, y = 0;
    // Stack pointer within page $01: Push writes at $0100|s and then decrements s, so $FF is the
    // top and the stack wraps inside that page.
    std::uint8_t s = 0xFF;
    // $24 is U | I, so a new processor starts with interrupts masked and the always-one bit set.
    std::uint8_t p = 0x24;  // the flags: N V 1 B D I Z C

    bool operator==(const CpuRegisters&) const = default;
};

namespace flag {
// Bit masks of p, one per flag. U is set on every push of p and on every pull into p in this
// class.
inline constexpr std::uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, U = 0x20, V = 0x40,
                              N = 0x80;
}

// The cycles each opcode takes, a page crossed or a branch taken not counted.
// clang-format off
inline constexpr std::uint8_t kCycles[256] = {
//  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    7, 6, 0, 8, 3, 3, 5, 5, 3, 2, 2, 2, 4, 4, 6, 6,  // 0
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 1
    6, 6, 0, 8, 3, 3, 5, 5, 4, 2, 2, 2, 4, 4, 6, 6,  // 2
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 3
    6, 6, 0, 8, 3, 3, 5, 5, 3, 2, 2, 2, 3, 4, 6, 6,  // 4
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 5
    6, 6, 0, 8, 3, 3, 5, 5, 4, 2, 2, 2, 5, 4, 6, 6,  // 6
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 7
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // 8
    2, 6, 0, 6, 4, 4, 4, 4, 2, 5, 2, 5, 5, 5, 5, 5,  // 9
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // A
    2, 5, 0, 5, 4, 4, 4, 4, 2, 4, 2, 4, 4, 4, 4, 4,  // B
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // C
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // D
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // E
    2, 5, 0, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // F
};
// clang-format on

// The magic constant of the unstable ANE ($8B) and LXA ($AB).
inline constexpr std::uint8_t kUnstableMagic = 0xEE;

// Bus needs only Read(uint16_t) returning a byte and Write(uint16_t, uint8_t). The processor keeps
// a reference to it, so the bus must outlive the Cpu6510.
template <typename Bus>
class Cpu6510 {
  public:
    // Only the bus is bound here. Registers start at the CpuRegisters defaults, pc included at 0,
    // so the caller sets r.pc before stepping unless execution should begin at $0000.
    explicit Cpu6510(Bus& bus) : bus_(bus) {}

    // Public, so a host can load or inspect the state directly; a change here takes effect at the
    // next Step.
    CpuRegisters r;
    // Running total: Step adds each instruction's count, and Irq and Nmi add 7 each time they are
    // taken. Nothing in this class resets it.
    std::uint64_t cycles = 0;
    // A JAM opcode stopped the processor; only a reset starts it again.
    bool jammed = false;

    // Runs one instruction and returns the cycles it took (0 once jammed).
    int Step() {
        // A jammed processor fetches nothing, so pc and the bus stay untouched until jammed is
        // cleared from outside.
        if (jammed) return 0;
        // Fetch moves pc past the opcode, and every handler reads its operands from the new pc.
        const std::uint8_t op = Fetch();
        // Cycles the handler adds on top of the table: 1 for a page crossing it pays for, and 1 or
        // 2 for a taken branch.
        int extra = 0;
        Execute(op, extra);
        // The jam opcodes have 0 in kCycles and add nothing to extra, so the instruction that jams
        // also returns 0.
        const int taken = kCycles[op] + extra;
        cycles += static_cast<std::uint64_t>(taken);
        return taken;
    }

    // The interrupt sequences: the return address and the flags pushed, I set, the vector taken.
    void Irq() {
        if (r.p & flag::I) return;
        // false makes Interrupt clear B in the pushed p, which is what tells an IRQ from a BRK
        // that uses the same vector.
        Interrupt(0xFFFE, false);
    }
    // NMI ignores I, and the processor keeps no edge state, so each call is one NMI taken.
    void Nmi() { Interrupt(0xFFFA, false); }

  private:
    // Every memory access goes through Read and Write, so the bus sees each access once and in the
    // order the instruction makes it.
    std::uint8_t Read(std::uint16_t address) { return bus_.Read(address); }
    // Inlined as the bus's own Write is.
    [[gnu::always_inline]] void Write(std::uint16_t address, std::uint8_t value) {
        bus_.Write(address, value);
    }
    // Reads at pc and then increments it; uint16_t wraps $FFFF to $0000.
    std::uint8_t Fetch() { return Read(r.pc++); }
    // Little-endian, low byte first. The two Fetches are separate statements because the order in
    // which operands inside one expression are evaluated is unspecified.
    std::uint16_t FetchWord() {
        const std::uint8_t low = Fetch();
        return static_cast<std::uint16_t>(low | Fetch() << 8);
    }
    // Writes at $0100|s and then decrements s; s wraps from $00 to $FF, so the stack never leaves
    // page one.
    void Push(std::uint8_t value) { Write(static_cast<std::uint16_t>(0x100 | r.s--), value); }
    // The mirror of Push: increment first, then read. Pushing with s=$FF writes $01FF and leaves
    // s=$FE; a pull then reads $01FF and restores s=$FF.
    std::uint8_t Pull() { return Read(static_cast<std::uint16_t>(0x100 | ++r.s)); }

    // Shared by BRK, IRQ and NMI: pushes pc high, pc low, then p, sets I, and loads pc from the
    // little-endian vector. BRK's cycles come from kCycles, so only the hardware interrupts add
    // their 7 here.
    void Interrupt(std::uint16_t vector, bool brk) {
        Push(static_cast<std::uint8_t>(r.pc >> 8));
        Push(static_cast<std::uint8_t>(r.pc));
        // The pushed p always has U set. With brk it is p|U|B; otherwise the ~B mask clears B. For
        // example, p=$24 pushes $34 for BRK and $24 for IRQ.
        Push(static_cast<std::uint8_t>((r.p | flag::U | (brk ? flag::B : 0)) &
                                       (brk ? 0xFF : ~flag::B)));
        r.p |= flag::I;
        r.pc = static_cast<std::uint16_t>(Read(vector) | Read(vector + 1) << 8);
        if (!brk) cycles += 7;
    }

    // N copies bit 7 of value, and Z is set only when value is 0; all other flags are kept.
    void SetNZ(std::uint8_t value) {
        r.p = static_cast<std::uint8_t>((r.p & ~(flag::N | flag::Z)) | (value & flag::N) |
                                        (value == 0 ? flag::Z : 0));
    }
    // Changes only the bits in mask. Callers often pass a masked integer, where any nonzero value
    // means on.
    void SetFlag(std::uint8_t mask, bool on) {
        r.p = static_cast<std::uint8_t>(on ? r.p | mask : r.p & ~mask);
    }

    // Addressing: each gives the effective address; crossed counts a page crossed where the
    // instruction pays for it.
    std::uint16_t ZeroPage() { return Fetch(); }
    // The cast keeps the sum in page zero: $F0 plus X=$20 gives $10, not $0110.
    std::uint16_t ZeroPageX() { return static_cast<std::uint8_t>(Fetch() + r.x); }
    std::uint16_t ZeroPageY() { return static_cast<std::uint8_t>(Fetch() + r.y); }
    std::uint16_t Absolute() { return FetchWord(); }
    // Absolute,X or absolute,Y; the 16-bit sum wraps at $FFFF. Stores and read-modify-writes pass
    // false because their counts in kCycles are fixed.
    std::uint16_t Indexed(std::uint8_t index, int& extra, bool paysCrossing) {
        const std::uint16_t base = FetchWord();
        const auto address = static_cast<std::uint16_t>(base + index);
        // A crossing means the high bytes differ: $10F0 + $20 = $1110 adds 1, while $1000 + $20
        // adds nothing.
        if (paysCrossing && (base ^ address) & 0xFF00) ++extra;
        return address;
    }
    // (zp,X): both the pointer and its second byte wrap in page zero, so pointer $FF takes its
    // high byte from $00.
    std::uint16_t IndirectX() {
        const auto pointer = static_cast<std::uint8_t>(Fetch() + r.x);
        return static_cast<std::uint16_t>(Read(pointer) |
                                          Read(static_cast<std::uint8_t>(pointer + 1)) << 8);
    }
    // (zp),Y: the pointer wraps in page zero, but Y is added to the full 16-bit base. For example,
    // base $20F8 with Y=$10 gives $2108, a crossing.
    std::uint16_t IndirectY(int& extra, bool paysCrossing) {
        const std::uint8_t pointer = Fetch();
        const auto base = static_cast<std::uint16_t>(
            Read(pointer) | Read(static_cast<std::uint8_t>(pointer + 1)) << 8);
        const auto address = static_cast<std::uint16_t>(base + r.y);
        if (paysCrossing && (base ^ address) & 0xFF00) ++extra;
        return address;
    }

    // Binary mode works in unsigned, so the carry out lands in bit 8; decimal mode adds digit by
    // digit.
    void Adc(std::uint8_t m) {
        const unsigned c = r.p & flag::C;
        const unsigned sum = r.a + m + c;
        if (!(r.p & flag::D)) {
            // V is set when both operands have the same sign and the sum's sign differs: $50+$50 =
            // $A0 sets V and leaves C clear.
            SetFlag(flag::V, ~(r.a ^ m) & (r.a ^ sum) & 0x80);
            SetFlag(flag::C, sum > 0xFF);
            r.a = static_cast<std::uint8_t>(sum);
            SetNZ(r.a);
            return;
        }
        // Decimal: Z from the binary sum, N and V from the sum after the low digit's carry.
        unsigned low = (r.a & 0x0F) + (m & 0x0F) + c;
        // A low digit past 9 is corrected by 6, and its carry moves to the high digit as $10: low
        // $0A becomes $10.
        if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
        // result keeps the bits above 8. For $19+$01 with C clear, low is $10 and result is
        // $10+$00+$10 = $20.
        unsigned result = (r.a & 0xF0) + (m & 0xF0) + low;
        // For $99+$01 the binary sum is $9A, so Z is clear even though A ends as $00, with C set.
        SetFlag(flag::Z, (sum & 0xFF) == 0);
        SetFlag(flag::N, result & 0x80);
        SetFlag(flag::V, ~(r.a ^ m) & (r.a ^ result) & 0x80);
        // A high digit past 9 is corrected by $60, which also pushes the carry into bit 8.
        if (result >= 0xA0) result += 0x60;
        SetFlag(flag::C, result >= 0x100);
        r.a = static_cast<std::uint8_t>(result);
    }

    void Sbc(std::uint8_t m) {
        const int borrow = (r.p & flag::C) ? 0 : 1;
        // int, so a borrow shows as a negative difference: $00-$01 with C set gives -1 and clears
        // C.
        const int difference = r.a - m - borrow;
        // V is set when the operands differ in sign and the result's sign differs from A's:
        // $80-$01 = $7F sets V.
        SetFlag(flag::V, (r.a ^ m) & (r.a ^ difference) & 0x80);
        SetFlag(flag::C, difference >= 0);
        const auto binary = static_cast<std::uint8_t>(difference);
        SetNZ(binary);
        if (!(r.p & flag::D)) {
            r.a = binary;
            return;
        }
        // Decimal: the flags are the binary subtraction's.
        int low = (r.a & 0x0F) - (m & 0x0F) - borrow;
        // A negative low digit borrows: subtract 6 and carry -$10 into the high part. For $10-$01,
        // low -1 becomes (-7 & $0F) - $10 = -7, and the result is $10-7 = $09.
        if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
        int result = (r.a & 0xF0) - (m & 0xF0) + low;
        // A negative result means the high digit borrowed; subtracting $60 corrects it modulo 256,
        // so $00-$01 gives $99.
        if (result < 0) result -= 0x60;
        r.a = static_cast<std::uint8_t>(result);
    }

    // C means no borrow, that is reg >= m unsigned. N and Z come from the 8-bit difference, so
    // A=$01 against $02 gives $FF: N set, C clear.
    void Compare(std::uint8_t reg, std::uint8_t m) {
        SetFlag(flag::C, reg >= m);
        SetNZ(static_cast<std::uint8_t>(reg - m));
    }

    std::uint8_t Asl(std::uint8_t m) {
        SetFlag(flag::C, m & 0x80);
        m = static_cast<std::uint8_t>(m << 1);
        SetNZ(m);
        return m;
    }
    // Bit 0 goes to C; N always ends clear because a 0 enters bit 7.
    std::uint8_t Lsr(std::uint8_t m) {
        SetFlag(flag::C, m & 0x01);
        m = static_cast<std::uint8_t>(m >> 1);
        SetNZ(m);
        return m;
    }
    std::uint8_t Rol(std::uint8_t m) {
        // The old carry is saved before SetFlag overwrites C, and it then enters bit 0.
        const unsigned carry = r.p & flag::C;
        SetFlag(flag::C, m & 0x80);
        m = static_cast<std::uint8_t>(m << 1 | carry);
        SetNZ(m);
        return m;
    }
    std::uint8_t Ror(std::uint8_t m) {
        // The old carry is saved first and then enters bit 7.
        const unsigned carry = r.p & flag::C;
        SetFlag(flag::C, m & 0x01);
        m = static_cast<std::uint8_t>(m >> 1 | carry << 7);
        SetNZ(m);
        return m;
    }

    // N and V copy bits 7 and 6 of memory, not of A & m; only Z depends on A.
    void Bit(std::uint8_t m) {
        r.p = static_cast<std::uint8_t>((r.p & ~(flag::N | flag::V | flag::Z)) | (m & 0xC0) |
                                        ((r.a & m) == 0 ? flag::Z : 0));
    }

    void Branch(bool taken, int& extra) {
        // The signed offset is always fetched, so pc moves past the branch even when it is not
        // taken; the target is relative to the next instruction.
        const auto offset = static_cast<std::int8_t>(Fetch());
        if (!taken) return;
        const auto target = static_cast<std::uint16_t>(r.pc + offset);
        // A taken branch costs 1, or 2 when the target is on another page: pc $10FE plus $05 gives
        // $1103 and adds 2.
        extra += (target ^ r.pc) & 0xFF00 ? 2 : 1;
        r.pc = target;
    }

    // Read-modify-write at address: the value is written back, then the new one.
    template <typename Change>
    std::uint8_t Modify(std::uint16_t address, Change change) {
        // change runs between the two writes and may also change A and the flags; its return value
        // is both stored and returned.
        const std::uint8_t old = Read(address);
        Write(address, old);
        const std::uint8_t changed = change(old);
        Write(address, changed);
        return changed;
    }

    // SHA, SHX, SHY and TAS: value & (the base address's high byte + 1), stored where a page
    // crossing makes that value the address's high byte too.
    void StoreHigh(std::uint8_t value, std::uint8_t index, std::uint16_t base) {
        // Example: base $12F0, index $20, value $05. stored is $05 & $13 = $01, and because $1310
        // crossed a page the write goes to $0110; without a crossing it goes to base + index.
        const auto address = static_cast<std::uint16_t>(base + index);
        // The mask is an int. For a base on page $FF it is $100, so the stored byte is 0.
        const auto stored = static_cast<std::uint8_t>(value & ((base >> 8) + 1));
        const bool crossed = (base ^ address) & 0xFF00;
        Write(crossed ? static_cast<std::uint16_t>(stored << 8 | (address & 0xFF)) : address,
              stored);
    }
    // Reads a zero-page pointer that wraps within page zero without adding Y; StoreHigh adds Y so
    // that its crossing rule sees the base.
    std::uint16_t PointerOf(std::uint8_t pointer) {
        return static_cast<std::uint16_t>(Read(pointer) |
                                          Read(static_cast<std::uint8_t>(pointer + 1)) << 8);
    }

    // ANDs A with m, then rotates the result right with the old carry entering bit 7. The flags
    // differ by mode.
    void Arr(std::uint8_t m) {
        const std::uint8_t t = r.a & m;
        const unsigned carry = r.p & flag::C;
        std::uint8_t result = static_cast<std::uint8_t>(t >> 1 | carry << 7);
        if (!(r.p & flag::D)) {
            SetNZ(result);
            SetFlag(flag::C, result & 0x40);
            // In binary mode C is bit 6 and V is bit 6 XOR bit 5: result $60 sets C and clears V.
            SetFlag(flag::V, ((result >> 6) ^ (result >> 5)) & 1);
            r.a = result;
            return;
        }
        // N takes the old carry, which is now bit 7 of result.
        SetFlag(flag::N, carry);
        SetFlag(flag::Z, result == 0);
        // V is set when bit 6 differs between the AND result t and the rotated result.
        SetFlag(flag::V, (t ^ result) & 0x40);
        const unsigned low = t & 0x0F, high = t >> 4;
        // Each digit of t is rounded up to even and tested against 5. A low digit 5 gives 6, so
        // the low digit of result gets 6 added without carrying into the high digit.
        if (low + (low & 1) > 5)
            result = static_cast<std::uint8_t>((result & 0xF0) | ((result + 6) & 0x0F));
        // The same test on the high digit sets C and adds $60. For t=$A0, 10 > 5, so $60 is added.
        const bool carryOut = high + (high & 1) > 5;
        if (carryOut) result = static_cast<std::uint8_t>(result + 0x60);
        SetFlag(flag::C, carryOut);
        r.a = result;
    }

    // clang-format off
    void Execute(std::uint8_t op, int& extra) {
        // One case per opcode: each fetches its operands, does its work, and adds only crossing or
        // branch cycles to extra; the base count comes from kCycles in Step.
        switch (op) {
            // Loads and stores.
            case 0xA9: r.a = Fetch(); SetNZ(r.a); return;
            case 0xA5: r.a = Read(ZeroPage()); SetNZ(r.a); return;
            case 0xB5: r.a = Read(ZeroPageX()); SetNZ(r.a); return;
            case 0xAD: r.a = Read(Absolute()); SetNZ(r.a); return;
            // Indexed loads pay a page crossing (true); the indexed stores below pass false.
            case 0xBD: r.a = Read(Indexed(r.x, extra, true)); SetNZ(r.a); return;
            case 0xB9: r.a = Read(Indexed(r.y, extra, true)); SetNZ(r.a); return;
            case 0xA1: r.a = Read(IndirectX()); SetNZ(r.a); return;
            case 0xB1: r.a = Read(IndirectY(extra, true)); SetNZ(r.a); return;
            case 0xA2: r.x = Fetch(); SetNZ(r.x); return;
            case 0xA6: r.x = Read(ZeroPage()); SetNZ(r.x); return;
            case 0xB6: r.x = Read(ZeroPageY()); SetNZ(r.x); return;
            case 0xAE: r.x = Read(Absolute()); SetNZ(r.x); return;
            case 0xBE: r.x = Read(Indexed(r.y, extra, true)); SetNZ(r.x); return;
            case 0xA0: r.y = Fetch(); SetNZ(r.y); return;
            case 0xA4: r.y = Read(ZeroPage()); SetNZ(r.y); return;
            case 0xB4: r.y = Read(ZeroPageX()); SetNZ(r.y); return;
            case 0xAC: r.y = Read(Absolute()); SetNZ(r.y); return;
            case 0xBC: r.y = Read(Indexed(r.x, extra, true)); SetNZ(r.y); return;
            case 0x85: Write(ZeroPage(), r.a); return;
            case 0x95: Write(ZeroPageX(), r.a); return;
            case 0x8D: Write(Absolute(), r.a); return;
            case 0x9D: Write(Indexed(r.x, extra, false), r.a); return;
            case 0x99: Write(Indexed(r.y, extra, false), r.a); return;
            case 0x81: Write(IndirectX(), r.a); return;
            case 0x91: Write(IndirectY(extra, false), r.a); return;
            case 0x86: Write(ZeroPage(), r.x); return;
            case 0x96: Write(ZeroPageY(), r.x); return;
            case 0x8E: Write(Absolute(), r.x); return;
            case 0x84: Write(ZeroPage(), r.y); return;
            case 0x94: Write(ZeroPageX(), r.y); return;
            case 0x8C: Write(Absolute(), r.y); return;

            // Transfers and the stack.
            case 0xAA: r.x = r.a; SetNZ(r.x); return;
            case 0xA8: r.y = r.a; SetNZ(r.y); return;
            case 0x8A: r.a = r.x; SetNZ(r.a); return;
            case 0x98: r.a = r.y; SetNZ(r.a); return;
            case 0xBA: r.x = r.s; SetNZ(r.x); return;
            // Sets no flags, unlike the other transfers.
            case 0x9A: r.s = r.x; return;
            case 0x48: Push(r.a); return;
            // Pushed with B and U set, so a copy pushed by PHP or BRK differs from an IRQ or NMI
            // push only in B.
            case 0x08: Push(r.p | flag::B | flag::U); return;
            case 0x68: r.a = Pull(); SetNZ(r.a); return;
            // The pulled B is dropped and U forced on, so p never holds B after a pull.
            case 0x28: r.p = static_cast<std::uint8_t>((Pull() & ~flag::B) | flag::U); return;

            // Arithmetic and logic.
            case 0x69: Adc(Fetch()); return;
            case 0x65: Adc(Read(ZeroPage())); return;
            case 0x75: Adc(Read(ZeroPageX())); return;
            case 0x6D: Adc(Read(Absolute())); return;
            case 0x7D: Adc(Read(Indexed(r.x, extra, true))); return;
            case 0x79: Adc(Read(Indexed(r.y, extra, true))); return;
            case 0x61: Adc(Read(IndirectX())); return;
            case 0x71: Adc(Read(IndirectY(extra, true))); return;
            // $EB does the same as SBC immediate.
            case 0xE9: case 0xEB: Sbc(Fetch()); return;
            case 0xE5: Sbc(Read(ZeroPage())); return;
            case 0xF5: Sbc(Read(ZeroPageX())); return;
            case 0xED: Sbc(Read(Absolute())); return;
            case 0xFD: Sbc(Read(Indexed(r.x, extra, true))); return;
            case 0xF9: Sbc(Read(Indexed(r.y, extra, true))); return;
            case 0xE1: Sbc(Read(IndirectX())); return;
            case 0xF1: Sbc(Read(IndirectY(extra, true))); return;
            case 0x29: r.a &= Fetch(); SetNZ(r.a); return;
            case 0x25: r.a &= Read(ZeroPage()); SetNZ(r.a); return;
            case 0x35: r.a &= Read(ZeroPageX()); SetNZ(r.a); return;
            case 0x2D: r.a &= Read(Absolute()); SetNZ(r.a); return;
            case 0x3D: r.a &= Read(Indexed(r.x, extra, true)); SetNZ(r.a); return;
            case 0x39: r.a &= Read(Indexed(r.y, extra, true)); SetNZ(r.a); return;
            case 0x21: r.a &= Read(IndirectX()); SetNZ(r.a); return;
            case 0x31: r.a &= Read(IndirectY(extra, true)); SetNZ(r.a); return;
            case 0x09: r.a |= Fetch(); SetNZ(r.a); return;
            case 0x05: r.a |= Read(ZeroPage()); SetNZ(r.a); return;
            case 0x15: r.a |= Read(ZeroPageX()); SetNZ(r.a); return;
            case 0x0D: r.a |= Read(Absolute()); SetNZ(r.a); return;
            case 0x1D: r.a |= Read(Indexed(r.x, extra, true)); SetNZ(r.a); return;
            case 0x19: r.a |= Read(Indexed(r.y, extra, true)); SetNZ(r.a); return;
            case 0x01: r.a |= Read(IndirectX()); SetNZ(r.a); return;
            case 0x11: r.a |= Read(IndirectY(extra, true)); SetNZ(r.a); return;
            case 0x49: r.a ^= Fetch(); SetNZ(r.a); return;
            case 0x45: r.a ^= Read(ZeroPage()); SetNZ(r.a); return;
            case 0x55: r.a ^= Read(ZeroPageX()); SetNZ(r.a); return;
            case 0x4D: r.a ^= Read(Absolute()); SetNZ(r.a); return;
            case 0x5D: r.a ^= Read(Indexed(r.x, extra, true)); SetNZ(r.a); return;
            case 0x59: r.a ^= Read(Indexed(r.y, extra, true)); SetNZ(r.a); return;
            case 0x41: r.a ^= Read(IndirectX()); SetNZ(r.a); return;
            case 0x51: r.a ^= Read(IndirectY(extra, true)); SetNZ(r.a); return;
            case 0xC9: Compare(r.a, Fetch()); return;
            case 0xC5: Compare(r.a, Read(ZeroPage())); return;
            case 0xD5: Compare(r.a, Read(ZeroPageX())); return;
            case 0xCD: Compare(r.a, Read(Absolute())); return;
            case 0xDD: Compare(r.a, Read(Indexed(r.x, extra, true))); return;
            case 0xD9: Compare(r.a, Read(Indexed(r.y, extra, true))); return;
            case 0xC1: Compare(r.a, Read(IndirectX())); return;
            case 0xD1: Compare(r.a, Read(IndirectY(extra, true))); return;
            case 0xE0: Compare(r.x, Fetch()); return;
            case 0xE4: Compare(r.x, Read(ZeroPage())); return;
            case 0xEC: Compare(r.x, Read(Absolute())); return;
            case 0xC0: Compare(r.y, Fetch()); return;
            case 0xC4: Compare(r.y, Read(ZeroPage())); return;
            case 0xCC: Compare(r.y, Read(Absolute())); return;
            case 0x24: Bit(Read(ZeroPage())); return;
            case 0x2C: Bit(Read(Absolute())); return;

            // Increments, decrements, shifts and rotations.
            case 0xE8: SetNZ(++r.x); return;
            case 0xC8: SetNZ(++r.y); return;
            case 0xCA: SetNZ(--r.x); return;
            case 0x88: SetNZ(--r.y); return;
            case 0x0A: r.a = Asl(r.a); return;
            case 0x4A: r.a = Lsr(r.a); return;
            case 0x2A: r.a = Rol(r.a); return;
            case 0x6A: r.a = Ror(r.a); return;
            case 0x06: case 0x16: case 0x0E: case 0x1E:
                // ModifyAddress picks zero page, zero page X, absolute or absolute X from the
                // opcode's column.
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { return Asl(m); }); return;
            case 0x26: case 0x36: case 0x2E: case 0x3E:
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { return Rol(m); }); return;
            case 0x46: case 0x56: case 0x4E: case 0x5E:
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { return Lsr(m); }); return;
            case 0x66: case 0x76: case 0x6E: case 0x7E:
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { return Ror(m); }); return;
            case 0xC6: case 0xD6: case 0xCE: case 0xDE:
                // Only N and Z change; C keeps its value.
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { SetNZ(--m); return m; }); return;
            case 0xE6: case 0xF6: case 0xEE: case 0xFE:
                Modify(ModifyAddress(op, extra), [this](std::uint8_t m) { SetNZ(++m); return m; }); return;

            // Jumps, calls, returns and branches.
            case 0x4C: r.pc = FetchWord(); return;
            case 0x6C: JumpIndirect(); return;
            case 0x20: Call(); return;
            // JSR pushed the address of its own last byte, so RTS adds 1: a pulled $1002 resumes
            // at $1003.
            case 0x60: { const std::uint8_t low = Pull(); r.pc = static_cast<std::uint16_t>((low | Pull() << 8) + 1); return; }
            case 0x40: {
                // Pulls p, then pc low, then pc high, the reverse of Interrupt's push order;
                // unlike RTS, nothing is added to pc.
                r.p = static_cast<std::uint8_t>((Pull() & ~flag::B) | flag::U);
                const std::uint8_t low = Pull();
                r.pc = static_cast<std::uint16_t>(low | Pull() << 8);
                return;
            }
            // ++r.pc skips the byte after BRK, so the pushed return address is two past the opcode
            // and RTI resumes after it.
            case 0x00: ++r.pc; Interrupt(0xFFFE, true); return;
            case 0x10: Branch(!(r.p & flag::N), extra); return;
            case 0x30: Branch(r.p & flag::N, extra); return;
            case 0x50: Branch(!(r.p & flag::V), extra); return;
            case 0x70: Branch(r.p & flag::V, extra); return;
            case 0x90: Branch(!(r.p & flag::C), extra); return;
            case 0xB0: Branch(r.p & flag::C, extra); return;
            case 0xD0: Branch(!(r.p & flag::Z), extra); return;
            case 0xF0: Branch(r.p & flag::Z, extra); return;

            // Flags.
            case 0x18: r.p &= ~flag::C; return;
            case 0x38: r.p |= flag::C; return;
            case 0x58: r.p &= ~flag::I; return;
            case 0x78: r.p |= flag::I; return;
            case 0xB8: r.p &= ~flag::V; return;
            case 0xD8: r.p &= ~flag::D; return;
            case 0xF8: r.p |= flag::D; return;
            case 0xEA: return;

            // Undocumented: a read-modify-write and a logic or arithmetic step on its result.
            case 0x07: case 0x17: case 0x0F: case 0x1F: case 0x1B: case 0x03: case 0x13:
                // Shift left, then OR into A. The second SetNZ leaves N and Z from A, and C from
                // the shift.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { m = Asl(m); r.a |= m; SetNZ(r.a); return m; }); return;
            case 0x27: case 0x37: case 0x2F: case 0x3F: case 0x3B: case 0x23: case 0x33:
                // Rotate left, then AND into A; C comes from the rotation.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { m = Rol(m); r.a &= m; SetNZ(r.a); return m; }); return;
            case 0x47: case 0x57: case 0x4F: case 0x5F: case 0x5B: case 0x43: case 0x53:
                // Shift right, then XOR into A; C comes from the shift.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { m = Lsr(m); r.a ^= m; SetNZ(r.a); return m; }); return;
            case 0x67: case 0x77: case 0x6F: case 0x7F: case 0x7B: case 0x63: case 0x73:
                // Rotate right, then add the rotated value to A using the carry the rotation just
                // set, in decimal mode too.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { m = Ror(m); Adc(m); return m; }); return;
            case 0xC7: case 0xD7: case 0xCF: case 0xDF: case 0xDB: case 0xC3: case 0xD3:
                // Decrement memory, then compare A with the new value; only the compare sets
                // flags.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { --m; Compare(r.a, m); return m; }); return;
            case 0xE7: case 0xF7: case 0xEF: case 0xFF: case 0xFB: case 0xE3: case 0xF3:
                // Increment memory, then subtract it from A with Sbc's flags and decimal handling.
                Modify(CombinedAddress(op), [this](std::uint8_t m) { ++m; Sbc(m); return m; }); return;
            // Stores A & X and changes no flags.
            case 0x87: Write(ZeroPage(), r.a & r.x); return;
            case 0x97: Write(ZeroPageY(), r.a & r.x); return;
            case 0x8F: Write(Absolute(), r.a & r.x); return;
            case 0x83: Write(IndirectX(), r.a & r.x); return;
            // One byte goes into both A and X, and N and Z come from it.
            case 0xA7: r.a = r.x = Read(ZeroPage()); SetNZ(r.a); return;
            case 0xB7: r.a = r.x = Read(ZeroPageY()); SetNZ(r.a); return;
            case 0xAF: r.a = r.x = Read(Absolute()); SetNZ(r.a); return;
            case 0xBF: r.a = r.x = Read(Indexed(r.y, extra, true)); SetNZ(r.a); return;
            case 0xA3: r.a = r.x = Read(IndirectX()); SetNZ(r.a); return;
            case 0xB3: r.a = r.x = Read(IndirectY(extra, true)); SetNZ(r.a); return;

            // Undocumented: immediate.
            case 0x0B: case 0x2B: r.a &= Fetch(); SetNZ(r.a); SetFlag(flag::C, r.a & 0x80); return;
            // AND, then LSR of A; C takes bit 0 of the AND.
            case 0x4B: r.a = Lsr(r.a & Fetch()); return;
            case 0x6B: Arr(Fetch()); return;
            case 0xCB: Sbx(Fetch()); return;
            // The constant is ORed into A before the ANDs. With A=$00 and X and the operand both
            // $FF, A becomes $EE.
            case 0x8B: r.a = static_cast<std::uint8_t>((r.a | kUnstableMagic) & r.x & Fetch()); SetNZ(r.a); return;
            // Like $8B but without X in the AND, and the result goes to both A and X.
            case 0xAB: r.a = r.x = static_cast<std::uint8_t>((r.a | kUnstableMagic) & Fetch()); SetNZ(r.a); return;

            // Undocumented: the stores that take the address's high byte, and LAS.
            case 0x93: StoreHigh(r.a & r.x, r.y, PointerOf(Fetch())); return;
            case 0x9F: StoreHigh(r.a & r.x, r.y, FetchWord()); return;
            case 0x9E: StoreHigh(r.x, r.y, FetchWord()); return;
            case 0x9C: StoreHigh(r.y, r.x, FetchWord()); return;
            // S is set to A & X before the store, and that S is the value StoreHigh masks.
            case 0x9B: r.s = r.a & r.x; StoreHigh(r.s, r.y, FetchWord()); return;
            // Memory AND the old S is loaded into A, X and S together.
            case 0xBB: r.a = r.x = r.s = Read(Indexed(r.y, extra, true)) & r.s; SetNZ(r.a); return;

            // Undocumented: the NOPs, which read what they address.
            case 0x1A: case 0x3A: case 0x5A: case 0x7A: case 0xDA: case 0xFA: return;
            // Immediate NOPs consume their operand byte so pc lands on the next opcode.
            case 0x80: case 0x82: case 0x89: case 0xC2: case 0xE2: Fetch(); return;
            case 0x04: case 0x44: case 0x64: Read(ZeroPage()); return;
            case 0x14: case 0x34: case 0x54: case 0x74: case 0xD4: case 0xF4: Read(ZeroPageX()); return;
            case 0x0C: Read(Absolute()); return;
            // Absolute X NOPs pay a page crossing as loads do.
            case 0x1C: case 0x3C: case 0x5C: case 0x7C: case 0xDC: case 0xFC: Read(Indexed(r.x, extra, true)); return;

            // JAM: the processor stops, its address bus stuck.
            default: jammed = true; --r.pc; return;
        }
    }
    // clang-format on

    // JMP (): the pointer's high byte is read from the start of its page when the pointer ends
    // one.
    void JumpIndirect() {
        // For example, pointer $10FF reads its low byte at $10FF and its high byte at $1000, not
        // $1100.
        const std::uint16_t pointer = FetchWord();
        const std::uint8_t low = Read(pointer);
        const std::uint8_t high =
            Read(static_cast<std::uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF)));
        r.pc = static_cast<std::uint16_t>(low | high << 8);
    }

    // JSR: the return address (the call's last byte) is pushed between the two operand bytes.
    void Call() {
        // The low byte is fetched first, so the pc that is pushed points at the high operand byte;
        // RTS adds 1 to it.
        const std::uint8_t low = Fetch();
        Push(static_cast<std::uint8_t>(r.pc >> 8));
        Push(static_cast<std::uint8_t>(r.pc));
        r.pc = static_cast<std::uint16_t>(low | Fetch() << 8);
    }

    // SBX: X = (A & X) - operand, the carry as a compare leaves it.
    void Sbx(std::uint8_t m) {
        // Neither the incoming carry nor D is used. For A=$0F, X=$FF and operand $10, X becomes
        // $FF with C clear and N set.
        const std::uint8_t both = r.a & r.x;
        SetFlag(flag::C, both >= m);
        r.x = static_cast<std::uint8_t>(both - m);
        SetNZ(r.x);
    }

    // The address of the documented read-modify-write opcodes: zero page, zero page X,
    // absolute and absolute X by the opcode's column.
    std::uint16_t ModifyAddress(std::uint8_t op, int& extra) {
        // op & $1F maps every row of a column to one value ($06, $26 … $E6 all give $06); $1E
        // falls to absolute X, which pays no crossing.
        switch (op & 0x1F) {
            case 0x06:
                return ZeroPage();
            case 0x16:
                return ZeroPageX();
            case 0x0E:
                return Absolute();
            default:
                return Indexed(r.x, extra, false);
        }
    }

    // The address of the undocumented read-modify-write opcodes, whose columns 3, 7, B and F
    // take (zp,X), zp, abs, (zp),Y, zp X, abs Y and abs X; none pays for a page crossing.
    std::uint16_t CombinedAddress(std::uint8_t op) {
        // Collects crossing counts that nothing pays, since these opcodes have fixed cycle counts.
        int unused = 0;
        switch (op & 0x1F) {
            case 0x03:
                return IndirectX();
            case 0x07:
                return ZeroPage();
            case 0x0F:
                return Absolute();
            case 0x13:
                return IndirectY(unused, false);
            case 0x17:
                // In column $17, opcodes from $80 up to $BF take zero page Y; all other rows take
                // zero page X.
                return op >= 0x80 && op < 0xC0 ? ZeroPageY() : ZeroPageX();
            case 0x1B:
                return Indexed(r.y, unused, false);
            default:
                return Indexed(r.x, unused, false);
        }
    }

    // A reference, not owned: the bus must outlive this Cpu6510.
    Bus& bus_;
};

}  // namespace kestrune
