#include "machine/unpacker.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/disk_builder.h"
#include "text/unicode.h"

namespace kestrune {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "10 SYS2061" at $0801, then code from $080D on.
Bytes WithSysStub(const Bytes& code) {
    Bytes program = {0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
    program.insert(program.end(), code.begin(), code.end());
    return program;
}

Bytes Inverted(Bytes bytes) {
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(~byte);
    return bytes;
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// At $4000: INC $D020 / JMP $4000, then bytes of $78 up to size.
Bytes LoopAt4000(std::size_t size) {
    Bytes loop = {0xEE, 0x20, 0xD0, 0x4C, 0x00, 0x40};
    loop.resize(size, 0x78);
    return loop;
}

// At $080D: takes the n bytes after it ($081F on), inverted, to $4000 and jumps there.
Bytes Uninverting(const Bytes& payload) {
    const auto n = static_cast<std::uint8_t>(payload.size());
    return WithSysStub(Joined({0xA2, 0x00,         // ldx #0
                               0xBD, 0x1F, 0x08,   // lda $081f,x
                               0x49, 0xFF,         // eor #$ff
                               0x9D, 0x00, 0x40,   // sta $4000,x
                               0xE8,               // inx
                               0xE0, n,            // cpx #n
                               0xD0, 0xF3,         // bne lda
                               0x4C, 0x00, 0x40},  // jmp $4000
                              Inverted(payload)));
}

// At $080D: takes the 768 bytes after it ($082D on), inverted, to $4000 and jumps there.
Bytes UninvertingThreePages(Bytes payload) {
    payload.resize(768);
    return WithSysStub(Joined({0xA2, 0x00,         // ldx #0
                               0xBD, 0x2D, 0x08,   // lda $082d,x
                               0x49, 0xFF,         // eor #$ff
                               0x9D, 0x00, 0x40,   // sta $4000,x
                               0xBD, 0x2D, 0x09,   // lda $092d,x
                               0x49, 0xFF,         // eor #$ff
                               0x9D, 0x00, 0x41,   // sta $4100,x
                               0xBD, 0x2D, 0x0A,   // lda $0a2d,x
                               0x49, 0xFF,         // eor #$ff
                               0x9D, 0x00, 0x42,   // sta $4200,x
                               0xE8,               // inx
                               0xD0, 0xE5,         // bne lda
                               0x4C, 0x00, 0x40},  // jmp $4000
                              Inverted(payload)));
}

// At $4000: fills $6000-$63FF with NOPs that end in JMP $6000, and jumps there.
const Bytes kFiller = {0xA2, 0x00,                    // ldx #0
                       0xA9, 0xEA,                    // lda #$ea
                       0x9D, 0x00, 0x60,              // sta $6000,x
                       0x9D, 0x00, 0x61,              // sta $6100,x
                       0x9D, 0x00, 0x62,              // sta $6200,x
                       0x9D, 0x00, 0x63,              // sta $6300,x
                       0xE8,                          // inx
                       0xD0, 0xF1,                    // bne sta
                       0xA9, 0x4C, 0x8D, 0xFD, 0x63,  // lda #$4c, sta $63fd
                       0xA9, 0x00, 0x8D, 0xFE, 0x63,  // lda #$00, sta $63fe
                       0xA9, 0x60, 0x8D, 0xFF, 0x63,  // lda #$60, sta $63ff
                       0x4C, 0x00, 0x60};             // jmp $6000

TEST(Unpacker, AProgramThatWritesCodeAndJumpsIntoItIsUnpacked) {
    const Bytes payload = {0xEE, 0x20, 0xD0, 0x4C, 0x00, 0x40, 0x12, 0x34};
    const UnpackedProgram unpacked = Unpack(0x0801, Uninverting(payload));
    EXPECT_TRUE(unpacked.unpacked);
    EXPECT_EQ(unpacked.levels, 1);
    EXPECT_EQ(unpacked.load, 0x4000);
    EXPECT_EQ(unpacked.entry, 0x4000);
    EXPECT_EQ(unpacked.bytes, payload);
    EXPECT_EQ(Utf16ToUtf8(unpacked.end),
              "Unpacked: jumps to $4000 after " + std::to_string(unpacked.cycles) + " cycles");
}

TEST(Unpacker, ADecruncherThatMovesItselfFirstIsNotTakenForItsProgram) {
    // Copies the 18 bytes after it to $0340 (a verbatim copy of itself) and runs them there.
    const Bytes moved = {0xA2, 0x00,         // ldx #0
                         0xBD, 0x2F, 0x08,   // lda $082f,x (the payload)
                         0x49, 0xFF,         // eor #$ff
                         0x9D, 0x00, 0x40,   // sta $4000,x
                         0xE8,               // inx
                         0xE0, 0x40,         // cpx #64
                         0xD0, 0xF3,         // bne lda
                         0x4C, 0x00, 0x40};  // jmp $4000
    const Bytes payload = LoopAt4000(64);
    const Bytes program = WithSysStub(Joined(Joined({0xA2, 0x00,         // ldx #0
                                                     0xBD, 0x1D, 0x08,   // lda $081d,x
                                                     0x9D, 0x40, 0x03,   // sta $0340,x
                                                     0xE8,               // inx
                                                     0xE0, 0x12,         // cpx #18
                                                     0xD0, 0xF5,         // bne lda
                                                     0x4C, 0x40, 0x03},  // jmp $0340
                                                    moved),
                                             Inverted(payload)));
    const UnpackedProgram unpacked = Unpack(0x0801, program);
    EXPECT_EQ(unpacked.entry, 0x4000);
    EXPECT_EQ(unpacked.bytes, payload);
}

TEST(Unpacker, ADecruncherThatEndsInARoutineItMovesIntoLowMemoryIsNotTakenForIt) {
    // Unpacks the payload to $4000 as Uninverting does, then copies the routine after it to
    // $0100 and runs it there: it banks the ROM back in and jumps to $4000.
    const Bytes routine = {0xA9, 0x37,         // lda #$37
                           0x85, 0x01,         // sta $01
                           0x4C, 0x00, 0x40};  // jmp $4000
    const Bytes payload = LoopAt4000(64);
    const Bytes program = WithSysStub(Joined(Joined({0xA2, 0x00,         // ldx #0
                                                     0xBD, 0x31, 0x08,   // lda $0831,x
                                                     0x49, 0xFF,         // eor #$ff
                                                     0x9D, 0x00, 0x40,   // sta $4000,x
                                                     0xE8,               // inx
                                                     0xE0, 0x40,         // cpx #64
                                                     0xD0, 0xF3,         // bne lda
                                                     0xA2, 0x06,         // ldx #6
                                                     0xBD, 0x2A, 0x08,   // lda $082a,x
                                                     0x9D, 0x00, 0x01,   // sta $0100,x
                                                     0xCA,               // dex
                                                     0x10, 0xF7,         // bpl lda
                                                     0x4C, 0x00, 0x01},  // jmp $0100
                                                    routine),
                                             Inverted(payload)));
    const UnpackedProgram unpacked = Unpack(0x0801, program);
    EXPECT_EQ(unpacked.entry, 0x4000);
    EXPECT_EQ(unpacked.bytes, payload);
}

// A program that unpacks to code followed by bytes as dense as packed data is run on, and
// unpacks again; one that unpacks to code alone is not, though once started it makes code of its
// own and jumps into it.
TEST(Unpacker, AProgramPackedTwiceIsUnpackedTwice) {
    const UnpackedProgram unpacked =
        Unpack(0x0801, UninvertingThreePages(Joined(kFiller, testing::Noise(737, 3))));
    ASSERT_EQ(unpacked.levels, 2);
    EXPECT_EQ(unpacked.ends.size(), 2u);
    EXPECT_EQ(unpacked.load, 0x6000);
    EXPECT_EQ(unpacked.entry, 0x6000);
    ASSERT_EQ(unpacked.bytes.size(), 1024u);
    EXPECT_EQ(unpacked.bytes[0], 0xEA);
    EXPECT_EQ(unpacked.bytes[1021], 0x4C);
    EXPECT_TRUE(Utf16ToUtf8(unpacked.ends[0]).starts_with("Unpacked: jumps to $4000 after "));
    EXPECT_TRUE(Utf16ToUtf8(unpacked.ends[1]).starts_with("Unpacked: jumps to $6000 after "));

    const UnpackedProgram once = Unpack(0x0801, UninvertingThreePages(kFiller));
    EXPECT_EQ(once.levels, 1);
    EXPECT_EQ(once.entry, 0x4000);
    EXPECT_EQ(once.bytes, Joined(kFiller, Bytes(768 - kFiller.size(), 0x00)));
}

TEST(Unpacker, ABasicProgramUnpackedAndRunEndsAtRun) {
    // Writes "10 PRINT" at $0801, sets the end pointer to $0809 and jumps into RUN.
    const Bytes code = {0xA2, 0x07,              // ldx #7
                        0xBD, 0x28, 0x08,        // lda $0828,x
                        0x49, 0xFF,              // eor #$ff
                        0x9D, 0x01, 0x08,        // sta $0801,x
                        0xCA,                    // dex
                        0x10, 0xF5,              // bpl lda
                        0xA9, 0x09, 0x85, 0x2D,  // lda #9: sta $2d
                        0xA9, 0x08, 0x85, 0x2E,  // lda #8: sta $2e
                        0x20, 0x59, 0xA6,        // jsr $a659 (CLR)
                        0x4C, 0xAE, 0xA7};       // jmp $a7ae (RUN)
    const Bytes basic = {0x07, 0x08, 0x0A, 0x00, 0x99, 0x00, 0x00, 0x00};
    const UnpackedProgram unpacked = Unpack(0x0801, WithSysStub(Joined(code, Inverted(basic))));
    EXPECT_EQ(Utf16ToUtf8(unpacked.end), "Unpacked: runs the BASIC program (RUN)");
    EXPECT_EQ(unpacked.load, 0x0801);
    EXPECT_EQ(unpacked.bytes, basic);
}

TEST(Unpacker, EveryOtherEndIsNamed) {
    struct EndCase {
        std::uint16_t load;
        Bytes program;
        std::string end;
    };
    const EndCase cases[] = {
        {0x0801, WithSysStub({0x4C, 0x0D, 0x08}),
         "Not unpacked: still running after 100,002 cycles"},
        {0x0801, WithSysStub({0xEA, 0x02}),
         "Not unpacked: the processor stops at $080E (a JAM opcode) after 2 cycles"},
        {0x0801,
         {0x07, 0x08, 0x0A, 0x00, 0x99, 0x00, 0x00, 0x00},
         "Not unpacked: a BASIC program without a SYS in its first line"},
        {0xC000, {0x60}, "Not unpacked: returns to BASIC after 6 cycles"},
        // A jump into the I/O area, where no code can be: it returns at once, to BASIC.
        {0xC000, {0x4C, 0x00, 0xD0}, "Not unpacked: returns to BASIC after 9 cycles"},
        // A loop that keeps writing memory it never runs.
        {0xC000,
         {0xEE, 0x10, 0xC0, 0x4C, 0x00, 0xC0},
         "Not unpacked: still running after 100,005 cycles"},
    };
    for (const EndCase& c : cases) {
        const UnpackedProgram unpacked = Unpack(c.load, c.program, std::nullopt, 100'000);
        EXPECT_FALSE(unpacked.unpacked) << c.end;
        EXPECT_EQ(Utf16ToUtf8(unpacked.end), c.end);
    }
}

}  // namespace
}  // namespace kestrune
