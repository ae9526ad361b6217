// The saved status listing: plain text in Windows-1250, every line followed by CR LF.
#pragma once

#include <string>

#include "platform/Text.h"

class ListingText;
class TEUSM;

// The bytes of the file: each line converted to Windows-1250 ("?" for a character it cannot hold),
// then CR LF.
std::string ListingFileBytes(const TStrings& lines);
std::string ListingTextFileBytes(const ListingText& lines);
// The same bytes for the provider's status listing (its WriteStatus lines), written straight into one
// text without a list of lines in between.
std::string StatusListingFileBytes(const TEUSM& provider);

// Writes the listing to the file atomically; an existing file is replaced. Throws platform::FileError
// with a Hungarian message naming the file when it cannot be written; the old file is then untouched.
void WriteListingFile(const std::string& fileName, const TStrings& lines);
void WriteListingTextFile(const std::string& fileName, const ListingText& lines);
void WriteStatusListingFile(const std::string& fileName, const TEUSM& provider);
