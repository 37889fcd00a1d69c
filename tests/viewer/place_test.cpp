#include "viewer/place.h"

#include <gtest/gtest.h>

#include "tests/support/disk_builder.h"
#include "tests/support/format_builders.h"
#include "viewer/session.h"

namespace kestrune {
namespace {

TEST(Place, LabelNamesTheFileTheMemberAndEachPartition) {
    const std::pair<Place, std::string> cases[] = {
        {{"/c/games.d64", {}, {}, 3}, "/c/games.d64"},
        {{"set.zip", "inner.d81", {1}, 2}, "set.zip/inner.d81 > 1"},
        {{"a.d81", {}, {4, 1}, 0}, "a.d81 > 4 > 1"},
    };
    for (const auto& [place, label] : cases)
        EXPECT_EQ(PlaceLabel(place), label);
}

TEST(Place, MemberIsTakenByNameBeforeNumber) {
    const std::vector<std::string> names = {"a.d64", "2", "c.d64"};
    EXPECT_EQ(MemberNamed(names, "c.d64"), 2u);
    EXPECT_EQ(MemberNamed(names, "2"), 1u);  // the member named "2", not the second
    EXPECT_EQ(MemberNamed(names, "3"), 2u);
    for (const std::string wanted : {"0", "4", "x.d64", "1x", ""})
        EXPECT_FALSE(MemberNamed(names, wanted)) << wanted;
}

// A D81 whose second row is a partition: sorted by name, the partition is listed first, and is
// still found by its directory row.
TEST(Place, PartitionsAreOpenedByTheirDirectoryRowsHoweverTheListIsSorted) {
    auto disk = testing::LayoutDiskBuilder::D81("OUTER");
    disk.Entry({40, 3}, 0, {0x82, 60, 0, "ZFILE", 1})
        .Entry({40, 3}, 1, {0x85, 50, 0, "PART", 120})
        .PartitionDirectory(50, 3, "INNER");
    const testing::TempDir dir;
    const std::string path = testing::WriteFile(dir / "parts.d81", disk.bytes()).string();
    Session session;
    ASSERT_TRUE(session.Open(path, [](const Message&) { return true; }));
    session.SortBy(ColumnFileName);
    ASSERT_EQ(session.PositionOfDirectoryRow(2), 0);

    EXPECT_EQ(OpenPartitions(session, {1}), 1);  // a file, no partition
    EXPECT_EQ(session.PartitionDepth(), 0);
    EXPECT_EQ(OpenPartitions(session, {2}), std::nullopt);
    EXPECT_EQ(session.PartitionDepth(), 1);
    EXPECT_EQ(session.DiskName().substr(0, 5), u"INNER");
    EXPECT_EQ(OpenPartitions(session, {9}), 9);  // no such row inside it
}

}  // namespace
}  // namespace kestrune
