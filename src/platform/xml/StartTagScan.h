// The pre-scan of a file's bytes ahead of the parser: the attributes of each start tag are counted, so
// that a tag with too many is refused before libxml2 reads it (the parser's check for repeated attribute
// names takes time that grows with the square of their number).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::xml {

// The bytes start with a UTF-8 or UTF-16 byte-order mark.
bool HasByteOrderMark(std::string_view bytes);

// Throws XmlError when a start tag of the bytes holds more attributes than the limit, in time linear in
// their size. Text in an encoding that is not ASCII-compatible (UTF-16 and the like) is counted in UTF-8,
// as libxml2's own converter for that encoding gives it; text it cannot convert is counted up to there,
// where the parse fails too.
void RefuseCrowdedStartTags(std::string_view bytes, int limit);

// The elements of the bytes, followed as RefuseCrowdedStartTags follows them, up to where the parse would
// stop; and of them those named `name` at nesting depth `depth` (the document element is at depth 1). In
// the same pass, whether a start tag holds more attributes than `attributeLimit` (the count stops there), so
// that a caller who counts need not have the parse check again.
struct ElementCount {
    std::size_t elements = 0;
    std::size_t named = 0;
    bool crowded = false;
};
ElementCount CountElements(std::string_view bytes, std::string_view name, int depth, int attributeLimit);

} // namespace platform::xml
