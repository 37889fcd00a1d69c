// Packed programs shown unpacked: the file taken out of a packed row is the unpacked program
// (File > Save File As, a row dragged out), and a picture it unpacks beside itself is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/disk_builder.h"
#include "viewer/session.h"
#include "views/pictures.h"

namespace kestrune {
namespace {

const std::filesystem::path kPacked =
    std::filesystem::path(KESTRUNE_SOURCE_DIR) / "tests" / "fixtures" / "packed";

TEST(UnpackedExport, APackedRowGoesOutUnpackedWhileUnpackedProgramsAreShown) {
    Session session;
    ASSERT_TRUE(
        session.Open((kPacked / "original.exo.prg").string(), [](const Message&) { return true; }));
    EXPECT_EQ(session.RowPacker(0), "Exomizer 3.1");
    std::optional<ExportedFile> file = session.ExportFile(0, ExportFormat::Native);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->bytes == testing::ReadFileBytes(kPacked / "original.exo.prg"));
    session.SetShowUnpacked(true);
    file = session.ExportFile(0, ExportFormat::Native);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "original.exo.unpacked.prg");
    EXPECT_TRUE(file->bytes == testing::ReadFileBytes(kPacked / "original.prg"));
}

// koala.exo.prg: "10 SYS2061" and an endless loop at $0801, and a Koala picture at $6000, packed
// together by Exomizer. The picture lies in the unpacked memory, not where the program loads.
TEST(UnpackedPicture, APictureUnpackedIntoMemoryIsDrawnFromThere) {
    Session session;
    ASSERT_TRUE(
        session.Open((kPacked / "koala.exo.prg").string(), [](const Message&) { return true; }));
    ASSERT_TRUE(session.Select(0));
    EXPECT_EQ(session.DetectedPictureFormat(), "");
    session.SetShowUnpacked(true);
    EXPECT_EQ(session.DetectedPictureFormat(), "koala");
    EXPECT_EQ(session.View(), ViewBasic);  // the program, "10 SYS2061", still opens
    const std::vector<std::uint8_t> unpacked =
        session.UnpackRow(0).value_or(UnpackedProgram{}).Prg();
    ASSERT_EQ(unpacked.size(), 2 + 0x8711 - 0x0801u);
    const std::span<const std::uint8_t> koala = std::span(unpacked).subspan(2 + 0x6000 - 0x0801);
    const Picture expected = DrawPicture(*FindPictureFormat("koala"), 0x6000, koala);
    const PicturePane& drawn = session.Picture();
    EXPECT_EQ(drawn.format, "koala");
    EXPECT_EQ(drawn.note, u"");
    EXPECT_TRUE(drawn.pixels == expected.pixels);
    EXPECT_EQ(session.PaneText(ViewPicture),
              u"Koala Painter, 320 x 200 pixels\r\nIn the unpacked memory at $6000.\r\n");
    // A format chosen draws the program itself.
    ASSERT_TRUE(session.SetPictureFormat("doodle"));
    EXPECT_NE(session.Picture().note, u"");
}

}  // namespace
}  // namespace kestrune
