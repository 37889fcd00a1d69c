#include "viewer/picture_state.h"

#include "image/file_chain.h"
#include "text/number_text.h"

namespace kestrune {

void PictureState::ShowFile(const PictureFormat* detected, std::optional<MemoryPicture> inMemory) {
    detected_ = detected;
    inMemory_ = std::move(inMemory);
    chosen_ = nullptr;
    picture_.reset();
}

const PictureFormat* PictureState::Format() const {
    return chosen_ != nullptr ? chosen_ : detected_;
}

const PicturePane& PictureState::Drawn(const FileChain* chain) {
    if (picture_) return *picture_;
    picture_.emplace();
    const PictureFormat* format = Format();
    if (chain == nullptr) return *picture_;
    if (format == nullptr) {
        text_ =
            u"This file's load address and length name no picture format: choose one to draw it "
            u"as that.";
        return *picture_;
    }
    // The picture detected in memory is drawn from there; any format chosen draws the file.
    const bool inMemory = inMemory_ && format == detected_;
    Picture drawn = inMemory ? DrawPicture(*format, inMemory_->address, inMemory_->bytes, colours_)
                             : DrawPicture(*format,
                                           chain->hasLoadAddress
                                               ? std::optional<std::int32_t>(chain->startAddress)
                                               : std::nullopt,
                                           chain->Content(), colours_);
    picture_->format = format->key;
    picture_->formatName = format->name;
    picture_->width = drawn.width;
    picture_->height = drawn.height;
    picture_->pixels = std::move(drawn.pixels);
    picture_->note = std::move(drawn.note);
    text_ = std::u16string(format->name) + u", ";
    AppendDecimal(text_, drawn.width);
    text_ += u" x ";
    AppendDecimal(text_, drawn.height);
    text_ += u" pixels\r\n";
    if (inMemory) {
        text_ += u"In the unpacked memory at $";
        AppendHex(text_, static_cast<std::uint32_t>(inMemory_->address), 4, true);
        text_ += u".\r\n";
    }
    if (!picture_->note.empty()) text_ += picture_->note + u"\r\n";
    return *picture_;
}

bool PictureState::Choose(std::string_view key, bool& changed) {
    const PictureFormat* format = nullptr;
    if (key != "auto") {
        format = FindPictureFormat(key);
        if (format == nullptr) return false;
    }
    changed = format != chosen_;
    if (changed) {
        chosen_ = format;
        picture_.reset();
    }
    return true;
}

void PictureState::SetColours(const PictureColourChoice& colours) {
    colours_ = {static_cast<std::uint8_t>(colours.background & 15),
                static_cast<std::uint8_t>(colours.colour & 15),
                static_cast<std::uint8_t>(colours.multicolour1 & 15),
                static_cast<std::uint8_t>(colours.multicolour2 & 15)};
    picture_.reset();
}

bool PictureState::TakesColours() const {
    const PictureFormat* format = Format();
    return format != nullptr && kestrune::TakesColours(*format);
}

std::string_view PictureState::DetectedKey() const {
    return detected_ != nullptr ? detected_->key : std::string_view();
}

std::string_view PictureState::ChosenKey() const {
    return chosen_ != nullptr ? chosen_->key : std::string_view();
}

}  // namespace kestrune
