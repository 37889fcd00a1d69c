#include "viewer/search.h"

#include "text/unicode.h"

namespace kestrune {

std::span<const TextRange> SearchHits::Hit(std::size_t i) const {
    const std::size_t end = i + 1 < hitStarts.size() ? hitStarts[i + 1] : ranges.size();
    return std::span(ranges).subspan(hitStarts[i], end - hitStarts[i]);
}

SearchHits FindText(std::u16string_view text, std::u16string_view query) {
    SearchHits hits;
    if (query.empty() || query.size() > text.size()) return hits;
    const char16_t first = LowerLetter(query.front());
    for (std::size_t at = 0; at + query.size() <= text.size();) {
        if (LowerLetter(text[at]) != first) {
            ++at;
            continue;
        }
        std::size_t i = 1;
        while (i < query.size() && LowerLetter(text[at + i]) == LowerLetter(query[i]))
            ++i;
        if (i == query.size()) {
            hits.hitStarts.push_back(hits.ranges.size());
            hits.ranges.push_back({at, query.size()});
            at += query.size();
        } else {
            ++at;
        }
    }
    return hits;
}

}  // namespace kestrune
