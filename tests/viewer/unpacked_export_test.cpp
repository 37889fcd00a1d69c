// While packed programs are shown unpacked, the file taken out of a packed row is the unpacked
// program (File > Save File As, a row dragged out).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/disk_builder.h"
#include "viewer/session.h"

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

}  // namespace
}  // namespace kestrune
