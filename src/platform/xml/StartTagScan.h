// The pre-scan of a file's bytes ahead of the parser: the attributes of each start tag are counted, so
// that a tag with too many is refused before libxml2 reads it (the parser's check for repeated attribute
// names takes time that grows with the square of their number).
#pragma once

#include <string_view>

namespace platform::xml {

// The bytes start with a UTF-8 or UTF-16 byte-order mark.
bool HasByteOrderMark(std::string_view bytes);

// Throws XmlError when a start tag of the bytes holds more attributes than the limit, in time linear in
// their size. Text in an encoding that is not ASCII-compatible (UTF-16 and the like) is counted in UTF-8,
// as libxml2's own converter for that encoding gives it; text it cannot convert is counted up to there,
// where the parse fails too.
void RefuseCrowdedStartTags(std::string_view bytes, int limit);

} // namespace platform::xml
