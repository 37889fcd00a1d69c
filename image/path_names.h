// A file's name as the loader and its messages use it, taken apart once where the file is read
// (from its path, or from an archive member's name).
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// The text after the last "/" (the whole path when there is none).
std::string_view FileNameOf(std::string_view path);

// The text of the file name from its last "." on, or empty when the name has no dot.
std::string_view ExtensionOf(std::string_view path);

struct FileName {
    // The name of the file at path (or of an archive's member).
    FileName(std::string_view path);
    FileName(const char* path) : FileName(std::string_view(path)) {}
    FileName(const std::string& path) : FileName(std::string_view(path)) {}

    std::string name;       // the text after the last "/"
    std::string extension;  // from its last "." on, in small letters; empty when it has none
    std::u16string shown;   // as messages show it: its control characters made visible
    // As the disk name field shows a file that has no name of its own: shown, in capitals.
    std::u16string shownUpper;

    // The name before its extension.
    std::string_view Stem() const {
        return std::string_view(name).substr(0, name.size() - extension.size());
    }
};

}  // namespace kestrune
