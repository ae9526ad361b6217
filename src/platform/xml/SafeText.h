// Text that an XML 1.0 document can hold.
#pragma once

#include <string>
#include <string_view>

namespace platform::xml {

// The text with every character that an XML 1.0 document cannot hold at all (control characters other
// than tab, line feed and carriage return, broken UTF-8) replaced by "?", so that a written file always
// reads back.
std::string XmlSafe(std::string_view s);
// True when XmlSafe would return the text unchanged.
bool IsXmlSafe(std::string_view s);

} // namespace platform::xml
