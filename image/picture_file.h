// A C64 picture on its own (.koa, .art, .fli, ...): one row named after the file, a program with
// its load address, drawn in the Picture view as its name says. A name may stand for two formats
// (an .ocp file is an Art Studio or an Advanced Art Studio picture): the one whose load address
// and length the file has is taken, else the first.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "image/path_names.h"
#include "image/volume.h"

namespace kestrune {

struct PictureName {
    std::string_view pattern;                 // the extension, small letters, no dot
    std::array<std::string_view, 2> formats;  // the Picture view's keys, the likelier first
    std::string_view mimeType;
    std::string_view comment;  // what the desktop calls such a file
};

// clang-format off
inline constexpr std::array<PictureName, 16> kPictureNames = {{
    // pattern  formats                                      MIME type                         comment
    {"koa",    {"koala", ""},                               "image/x-c64-koala",              "Commodore 64 Koala Painter picture"},
    {"kla",    {"koala", ""},                               "image/x-c64-koala-kla",          "Commodore 64 Koala Painter picture"},
    {"gg",     {"koala-gg", ""},                            "image/x-c64-koala-gg",           "Commodore 64 Koala Painter picture, GG packed"},
    {"art",    {"artstudio", "advanced-artstudio"},         "image/x-c64-art-studio",         "Commodore 64 Art Studio picture"},
    {"ocp",    {"artstudio", "advanced-artstudio"},         "image/x-c64-ocp",                "Commodore 64 OCP Art Studio picture"},
    {"hpi",    {"artstudio", "advanced-artstudio"},         "image/x-c64-hpi",                "Commodore 64 Art Studio hires picture"},
    {"aas",    {"advanced-artstudio", "artstudio"},         "image/x-c64-advanced-art-studio","Commodore 64 Advanced Art Studio picture"},
    {"mpic",   {"advanced-artstudio", "artstudio"},         "image/x-c64-mpic",               "Commodore 64 Advanced Art Studio picture"},
    {"ami",    {"amica", ""},                               "image/x-c64-amica",              "Commodore 64 Amica Paint picture"},
    {"dd",     {"doodle", "doodle-jj"},                     "image/x-c64-doodle",             "Commodore 64 Doodle picture"},
    {"ddl",    {"doodle", "doodle-jj"},                     "image/x-c64-doodle-ddl",         "Commodore 64 Doodle picture"},
    {"jj",     {"doodle-jj", "doodle"},                     "image/x-c64-doodle-jj",          "Commodore 64 Doodle picture, JJ packed"},
    {"fli",    {"fli-designer", "fli-graph"},               "image/x-c64-fli",                "Commodore 64 FLI picture"},
    {"bml",    {"fli-graph", "fli-designer"},               "image/x-c64-fli-graph",          "Commodore 64 FLI Graph picture"},
    {"afl",    {"afli", ""},                                "image/x-c64-afli",               "Commodore 64 AFLI picture"},
    {"hfc",    {"afli", ""},                                "image/x-c64-hires-fli-crest",    "Commodore 64 Hires FLI picture"},
}};
// clang-format on

// The row of the file's name, in any letter case; nothing for another name.
const PictureName* PictureNameOf(const FileName& fileName);

Volume OpenPictureFile(std::vector<std::uint8_t> bytes, const FileName& fileName);

}  // namespace kestrune
