// A place in a collection of images: an image (a file, the member of an archive, the 1581
// partitions inside) and a file's row in it. The index stores places, find and dupes name them,
// and both front ends open them the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Session;

struct Place {
    std::string image;  // the file's path, in file system bytes
    std::optional<std::string> member;
    std::vector<int> partition;  // 1-based directory rows, each inside the one before
    int row = 0;                 // 1-based directory row, 0 for the image itself

    bool operator==(const Place&) const = default;
};

// "set.zip/inner.d81 > 1 > 2": the image's path, "/" and its member, and " > " before each
// partition row. The row is not part of it.
std::string PlaceLabel(const Place& place);

// The image of an archive that wanted names among names: by its name, or else by its number
// from 1; nothing for none.
std::optional<std::size_t> MemberNamed(const std::vector<std::string>& names,
                                       const std::string& wanted);

// In a session that shows a place's image, opens the partitions it lies in, each inside the one
// before, by their directory rows (however the list is sorted). Returns the first row that is no
// partition holding a directory, where it stops; nothing when every one opened.
std::optional<int> OpenPartitions(Session& session, const std::vector<int>& rows);

}  // namespace kestrune
