// What a find asks of the collection's index, and each file it finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/place.h"

namespace kestrune {

struct CatalogQuery {
    std::optional<std::string> folder;  // files under it (absolute, ending in '/') only
    std::optional<std::string> name;    // a glob (*, ?) or, without one, any part of the name
    std::optional<std::uint16_t> load;
    std::optional<std::string> type;    // "prg", "seq", ...
    std::optional<std::string> format;  // "d64", "t64", ...
    std::optional<std::string> sha1;    // of the file's bytes, in hexadecimal
    std::optional<std::string> sha256;
    std::optional<std::string> text;  // any part of the file's listing or text, in any case
    // Bytes the file holds one after the other, -1 for any byte.
    std::optional<std::vector<int>> bytes;
    std::size_t limit = 0;  // 0 for every hit
};

struct CatalogHit {
    Place place;  // its image by the file's absolute path, and its row
    std::string name;
    std::string type;
    int blocks = 0;
    std::optional<int> load;
    std::uint64_t size = 0;
    std::string sha1;
    std::string sha256;
    bool unpacked = false;  // found in what the file unpacks to, not in its own bytes
};

}  // namespace kestrune
