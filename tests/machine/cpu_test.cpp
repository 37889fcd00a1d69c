#include "machine/cpu6510.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// 64 KB of RAM and nothing else.
struct FlatBus {
    std::array<std::uint8_t, 0x10000> ram{};
    std::uint8_t Read(std::uint16_t address) { return ram[address]; }
    void Write(std::uint16_t address, std::uint8_t value) { ram[address] = value; }
};

struct Stepped {
    CpuRegisters r;
    int cycles = 0;
    FlatBus bus;
};

// Runs one instruction, its bytes at $0200, from registers before.
Stepped Step(std::vector<std::uint8_t> code, CpuRegisters before,
             const std::vector<std::pair<std::uint16_t, std::uint8_t>>& memory = {}) {
    Stepped run;
    for (const auto& [address, value] : memory)
        run.bus.ram[address] = value;
    std::copy(code.begin(), code.end(), run.bus.ram.begin() + 0x200);
    Cpu6510<FlatBus> cpu(run.bus);
    cpu.r = before;
    cpu.r.pc = 0x200;
    run.cycles = cpu.Step();
    run.r = cpu.r;
    return run;
}

CpuRegisters With(std::uint8_t a, std::uint8_t p, std::uint8_t x = 0, std::uint8_t y = 0) {
    CpuRegisters r;
    r.a = a;
    r.x = x;
    r.y = y;
    r.p = static_cast<std::uint8_t>(p | flag::U);
    return r;
}

constexpr std::uint8_t kNVZC = flag::N | flag::V | flag::Z | flag::C;

struct ArithmeticCase {
    std::uint8_t opcode;  // immediate ADC, SBC, ...
    std::uint8_t a, operand, flagsIn;
    std::uint8_t result, flagsOut;  // N, V, Z and C
};

void ExpectArithmetic(const std::vector<ArithmeticCase>& cases) {
    for (const ArithmeticCase& c : cases) {
        const Stepped run = Step({c.opcode, c.operand}, With(c.a, c.flagsIn));
        const std::string name = std::to_string(c.opcode) + " " + std::to_string(c.a) + " " +
                                 std::to_string(c.operand) + " " + std::to_string(c.flagsIn);
        EXPECT_EQ(run.r.a, c.result) << name;
        EXPECT_EQ(run.r.p & kNVZC, c.flagsOut) << name;
        EXPECT_EQ(run.cycles, 2) << name;
    }
}

TEST(Cpu, BinaryAdditionAndSubtractionSetEveryFlag) {
    using namespace flag;
    ExpectArithmetic({
        {0x69, 0x01, 0x01, 0, 0x02, 0},
        {0x69, 0x7F, 0x01, 0, 0x80, N | V},
        {0x69, 0xFF, 0x01, 0, 0x00, Z | C},
        {0x69, 0x80, 0x80, 0, 0x00, Z | V | C},
        {0x69, 0x01, 0x01, C, 0x03, 0},
        {0xE9, 0x05, 0x03, C, 0x02, C},
        {0xE9, 0x05, 0x06, C, 0xFF, N},
        {0xE9, 0x80, 0x01, C, 0x7F, V | C},
        {0xE9, 0x05, 0x05, 0, 0xFF, N},
        {0xEB, 0x05, 0x05, C, 0x00, Z | C},  // the undocumented SBC
    });
}

TEST(Cpu, DecimalModeGivesTheNmosResultsAndFlags) {
    using namespace flag;
    ExpectArithmetic({
        {0x69, 0x12, 0x34, D, 0x46, 0},
        {0x69, 0x58, 0x46, D | C, 0x05, N | V | C},  // N and V of the digits' sum, $A5
        {0x69, 0x15, 0x26, D, 0x41, 0},
        {0x69, 0x81, 0x92, D, 0x73, V | C},
        // Z follows the binary sum ($9A), N the sum after the low digit's carry ($A0).
        {0x69, 0x99, 0x01, D, 0x00, N | C},
        {0x69, 0x09, 0x01, D, 0x10, 0},
        {0xE9, 0x46, 0x12, D | C, 0x34, C},
        {0xE9, 0x40, 0x13, D | C, 0x27, C},
        {0xE9, 0x32, 0x02, D, 0x29, C},
        {0xE9, 0x12, 0x21, D | C, 0x91, N},
        {0xE9, 0x21, 0x34, D | C, 0x87, N},
        {0xE9, 0x00, 0x00, D | C, 0x00, Z | C},
    });
}

TEST(Cpu, UndocumentedImmediatesAsTheReferencesDescribe) {
    using namespace flag;
    ExpectArithmetic({
        {0x0B, 0xF0, 0x81, 0, 0x80, N | C},          // ANC: C from bit 7
        {0x4B, 0x0F, 0x0B, 0, 0x05, C},              // ALR: AND, then LSR
        {0x6B, 0xFF, 0xC0, C, 0xE0, N | C},          // ARR: C from bit 6, V = bit 6 ^ bit 5
        {0x6B, 0xFF, 0x40, 0, 0x20, V},              //
        {0x6B, 0xFF, 0x55, D | C, 0x00, N | V | C},  // ARR in decimal mode: the digits fixed
        {0x8B, 0x00, 0xFF, 0, 0x00, Z},              // ANE: (A | $EE) & X & operand, X = 0
        {0xAB, 0x00, 0x11, 0, 0x00, Z},              // LXA: (A | $EE) & operand
    });
    // SBX: X = (A & X) - operand, carry as CMP; LXA loads X too.
    const Stepped sbx = Step({0xCB, 0x01}, With(0xFF, 0, 0x0F));
    EXPECT_EQ(sbx.r.x, 0x0E);
    EXPECT_EQ(sbx.r.p & kNVZC, flag::C);
    const Stepped lxa = Step({0xAB, 0xFF}, With(0x01, 0));
    EXPECT_EQ(lxa.r.a, 0xEF);
    EXPECT_EQ(lxa.r.x, 0xEF);
}

TEST(Cpu, CyclesCountPageCrossingsAndBranchesTaken) {
    struct CycleCase {
        std::vector<std::uint8_t> code;
        CpuRegisters before;
        int cycles;
    };
    const CycleCase cases[] = {
        {{0xBD, 0x00, 0x30}, With(0, 0, 0x10), 4},     // LDA abs,X on its page
        {{0xBD, 0xF8, 0x30}, With(0, 0, 0x10), 5},     // and across a page
        {{0x9D, 0x00, 0x30}, With(0, 0, 0x10), 5},     // STA abs,X pays always
        {{0x1E, 0xF8, 0x30}, With(0, 0, 0x10), 7},     // ASL abs,X
        {{0xB1, 0x10}, With(0, 0, 0, 0xFF), 6},        // LDA (zp),Y across a page
        {{0xDF, 0xF8, 0x30}, With(0, 0, 0x10), 7},     // DCP abs,X never pays more
        {{0xD0, 0x02}, With(0, 0), 3},                 // BNE taken on its page
        {{0xD0, 0xF0}, With(0, 0), 4},                 // taken into the page before
        {{0xF0, 0x02}, With(0, 0), 2},                 // BEQ not taken
        {{0x20, 0x00, 0x30}, With(0, 0), 6},           // JSR
        {{0x6C, 0x00, 0x30}, With(0, 0), 5},           // JMP ()
        {{0x00, 0x00}, With(0, 0), 7},                 // BRK
        {{0x1C, 0xF8, 0x30}, With(0, 0, 0x10), 5},     // NOP abs,X across a page
        {{0xBB, 0xF8, 0x30}, With(0, 0, 0, 0x10), 5},  // LAS abs,Y across a page
    };
    for (const CycleCase& c : cases)
        EXPECT_EQ(Step(c.code, c.before, {{0x10, 0x80}, {0x11, 0x30}}).cycles, c.cycles)
            << int(c.code[0]);
}

TEST(Cpu, ReadModifyWriteOpcodesChangeMemoryAndTheAccumulator) {
    struct MemoryCase {
        std::uint8_t opcode;  // zero page $40
        std::uint8_t a, m, flagsIn;
        std::uint8_t aOut, mOut, flagsOut;
    };
    using namespace flag;
    const MemoryCase cases[] = {
        {0x06, 0x00, 0x81, 0, 0x00, 0x02, C},      // ASL
        {0x26, 0x00, 0x80, C, 0x00, 0x01, C},      // ROL
        {0x66, 0x00, 0x01, 0, 0x00, 0x00, Z | C},  // ROR
        {0xC6, 0x00, 0x00, 0, 0x00, 0xFF, N},      // DEC
        {0x07, 0x01, 0x40, 0, 0x81, 0x80, N},      // SLO: ASL, ORA
        {0x27, 0xFF, 0x80, 0, 0x00, 0x00, Z | C},  // RLA: ROL, AND
        {0x47, 0x01, 0x03, 0, 0x00, 0x01, Z | C},  // SRE: LSR, EOR
        {0x67, 0x01, 0x02, 0, 0x02, 0x01, 0},      // RRA: ROR, ADC
        {0xC7, 0x05, 0x06, 0, 0x05, 0x05, Z | C},  // DCP: DEC, CMP
        {0xE7, 0x05, 0x03, C, 0x01, 0x04, C},      // ISC: INC, SBC
        {0x87, 0xF0, 0x00, 0, 0xF0, 0x30, 0},      // SAX (X = $3C)
        {0xA7, 0x00, 0x80, 0, 0x80, 0x80, N},      // LAX
    };
    for (const MemoryCase& c : cases) {
        const Stepped run = Step({c.opcode, 0x40}, With(c.a, c.flagsIn, 0x3C), {{0x40, c.m}});
        EXPECT_EQ(run.r.a, c.aOut) << int(c.opcode);
        EXPECT_EQ(run.bus.ram[0x40], c.mOut) << int(c.opcode);
        EXPECT_EQ(run.r.p & kNVZC, c.flagsOut) << int(c.opcode);
    }
    EXPECT_EQ(Step({0xA7, 0x40}, With(0, 0), {{0x40, 0x80}}).r.x, 0x80);
}

TEST(Cpu, StackCallsAndInterruptsKeepTheirAddressesAndFlags) {
    // JSR pushes the address of its last byte; RTS returns past it.
    Stepped call = Step({0x20, 0x34, 0x12}, With(0, 0));
    EXPECT_EQ(call.r.pc, 0x1234);
    EXPECT_EQ(call.r.s, 0xFD);
    EXPECT_EQ(call.bus.ram[0x1FF], 0x02);
    EXPECT_EQ(call.bus.ram[0x1FE], 0x02);
    // PHP pushes B and the unused bit; PLP takes neither.
    const Stepped php = Step({0x08}, With(0, flag::C));
    EXPECT_EQ(php.bus.ram[0x1FF], flag::C | flag::B | flag::U);
    CpuRegisters pulled = With(0, 0);
    pulled.s = 0xFE;
    EXPECT_EQ(Step({0x28}, pulled, {{0x1FF, 0xFF}}).r.p, 0xFF & ~flag::B);
    // BRK skips its signature byte, pushes P with B, sets I and takes the vector at $FFFE.
    const Stepped brk = Step({0x00, 0xEA}, With(0, 0), {{0xFFFE, 0x00}, {0xFFFF, 0x90}});
    EXPECT_EQ(brk.r.pc, 0x9000);
    EXPECT_EQ(brk.bus.ram[0x1FF], 0x02);
    EXPECT_EQ(brk.bus.ram[0x1FE], 0x02);
    EXPECT_EQ(brk.bus.ram[0x1FD], flag::B | flag::U);
    EXPECT_TRUE(brk.r.p & flag::I);
    // JMP ($30FF) takes its high byte from $3000.
    EXPECT_EQ(Step({0x6C, 0xFF, 0x30}, With(0, 0), {{0x30FF, 0x34}, {0x3000, 0x12}}).r.pc, 0x1234);
}

TEST(Cpu, HighByteStoresAndJams) {
    // SHA abs,Y stores A & X & (high byte + 1); across a page the value becomes the high byte.
    Stepped sha = Step({0x9F, 0x00, 0x30}, With(0xFF, 0, 0xFF, 0x10));
    EXPECT_EQ(sha.bus.ram[0x3010], 0x31);
    sha = Step({0x9F, 0xF8, 0x30}, With(0xFF, 0, 0x0F, 0x10));
    EXPECT_EQ(sha.bus.ram[0x0108], 0x01);  // $3108 turned into $0108: $0F & $31
    // TAS sets S to A & X, SHY stores Y & (high + 1), LAS loads memory & S.
    const Stepped tas = Step({0x9B, 0x00, 0x30}, With(0xF3, 0, 0x3F, 0));
    EXPECT_EQ(tas.r.s, 0x33);
    EXPECT_EQ(tas.bus.ram[0x3000], 0x31);
    EXPECT_EQ(Step({0x9C, 0x00, 0x30}, With(0, 0, 0x01, 0xFF)).bus.ram[0x3001], 0x31);
    const Stepped las = Step({0xBB, 0x00, 0x30}, With(0, 0, 0, 0), {{0x3000, 0x5A}});
    EXPECT_EQ(las.r.a, 0x5A & 0xFF);
    EXPECT_EQ(las.r.s, 0x5A);
    // A JAM opcode stops the processor where it stands.
    FlatBus bus;
    bus.ram[0x200] = 0x02;
    Cpu6510<FlatBus> cpu(bus);
    cpu.r.pc = 0x200;
    cpu.Step();
    EXPECT_TRUE(cpu.jammed);
    EXPECT_EQ(cpu.r.pc, 0x200);
    EXPECT_EQ(cpu.Step(), 0);
}

}  // namespace
}  // namespace kestrune
