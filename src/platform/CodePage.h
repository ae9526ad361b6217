// Windows-1250 at the edges of the older text report and the listing file, converted through a table
// compiled in (the same as glibc's iconv; a test compares every byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace codepage {

// Every byte becomes one character; the five bytes that Windows-1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) read as the control characters of the same number.
std::string Cp1250ToUtf8(std::string_view bytes);
// The Unicode code point of one byte.
char16_t Cp1250CodePoint(unsigned char byte);
// Every character becomes one byte; a character Windows-1250 cannot hold is written as "?".
// The five undefined control characters go back to their own bytes, so a read line writes back unchanged.
std::string Utf8ToCp1250(std::string_view utf8);
// The same, converting the text where it is (the result is never longer). Returns the number of characters
// written as "?" because Windows-1250 cannot hold them.
std::size_t Utf8ToCp1250InPlace(std::string& text);

} // namespace codepage
