#include "image/picture_file.h"

#include <string>

#include "image/path_names.h"
#include "text/unicode.h"

namespace kestrune {

const PictureName* PictureNameOf(const FileName& fileName) {
    const std::string& extension = fileName.extension;
    for (const PictureName& name : kPictureNames) {
        if (extension.size() == name.pattern.size() + 1 && extension.substr(1) == name.pattern)
            return &name;
    }
    return nullptr;
}

Volume OpenPictureFile(std::vector<std::uint8_t> bytes, const FileName& fileName) {
    const std::string_view stem = fileName.Stem();
    const PictureName* named = PictureNameOf(fileName);
    Volume volume;
    volume.format = named != nullptr ? named->pattern : std::string_view("prg");
    if (named != nullptr) volume.pictureFormats = named->formats;
    volume.disk.diskName = fileName.shownUpper;
    Hold(volume, std::move(bytes));
    AddStoredFile(volume, PetsciiName(stem), 0x82,
                  StoredFile{0, volume.held->size(), std::nullopt, {}});
    return volume;
}

}  // namespace kestrune
