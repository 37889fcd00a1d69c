// While packed programs are shown unpacked, the file taken out of a packed row is the unpacked
// program (File > Save File As, a row dragged out).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "viewer/session.h"

namespace kestrune {
namespace {

const std::filesystem::path kPacked =
    std::filesystem::path(KESTRUNE_SOURCE_DIR) / "tests" / "fixtures" / "packed";

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(UnpackedExport, APackedRowGoesOutUnpackedWhileUnpackedProgramsAreShown) {
    Session session;
    ASSERT_TRUE(
        session.Open((kPacked / "original.exo.prg").string(), [](const Message&) { return true; }));
    EXPECT_EQ(session.RowPacker(0), "Exomizer 3.1");
    std::optional<ExportedFile> file = session.ExportFile(0, ExportFormat::Native);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->bytes == FileBytes(kPacked / "original.exo.prg"));
    session.SetShowUnpacked(true);
    file = session.ExportFile(0, ExportFormat::Native);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "original.exo.unpacked.prg");
    EXPECT_TRUE(file->bytes == FileBytes(kPacked / "original.prg"));
}

}  // namespace
}  // namespace kestrune
