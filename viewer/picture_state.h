// The Picture view of the file on show: the format its load address and length name, the one
// chosen for it, the colours of sprites and characters, and the picture, drawn when first asked
// for and drawn again after any of these changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "viewer/picture_pane.h"
#include "viewer/show_row.h"
#include "views/pictures.h"

namespace kestrune {

struct FileChain;

class PictureState {
  public:
    // A new file on show, which names detected (or none): no format is chosen, nothing drawn.
    // inMemory holds the detected picture when it lies in memory the file unpacked, not in the
    // file.
    void ShowFile(const PictureFormat* detected, std::optional<MemoryPicture> inMemory = {});
    // The picture of chain, the file on show (none while no file is on show), in the format
    // chosen or else the one detected; with what the view says of it in words.
    const PicturePane& Drawn(const FileChain* chain);
    const std::u16string& Text() const { return text_; }

    // Chooses a format by key ("auto": the one detected); false for a key it does not know.
    // True when the choice changed the picture.
    bool Choose(std::string_view key, bool& changed);
    void SetColours(const PictureColourChoice& colours);
    // Whether the picture's format takes the colours (sprites and characters).
    bool TakesColours() const;

    std::string_view DetectedKey() const;
    std::string_view ChosenKey() const;

  private:
    const PictureFormat* Format() const;

    const PictureFormat* detected_ = nullptr;
    const PictureFormat* chosen_ = nullptr;
    std::optional<MemoryPicture> inMemory_;
    std::optional<PicturePane> picture_;
    PictureColours colours_;
    std::u16string text_;
};

}  // namespace kestrune
