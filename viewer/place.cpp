#include "viewer/place.h"

#include <charconv>

#include "viewer/session.h"

namespace kestrune {

std::string PlaceLabel(const Place& place) {
    std::string label = place.image;
    if (place.member) label += "/" + *place.member;
    for (const int row : place.partition)
        label += " > " + std::to_string(row);
    return label;
}

std::optional<std::size_t> MemberNamed(const std::vector<std::string>& names,
                                       const std::string& wanted) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) return i;
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error == std::errc() && end == wanted.data() + wanted.size() && number >= 1 &&
        number <= names.size())
        return number - 1;
    return std::nullopt;
}

std::optional<int> OpenPartitions(Session& session, const std::vector<int>& rows) {
    for (const int row : rows) {
        const int position = session.PositionOfDirectoryRow(row);
        if (position < 0 || !session.OpenPartition(position)) return row;
    }
    return std::nullopt;
}

}  // namespace kestrune
