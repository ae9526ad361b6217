// The saved status listing: plain text in Windows-1250, every line followed by CR LF.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Text.h"

class ListingText;
class TEUSM;
class TORVM;

// The bytes of the file: each line converted to Windows-1250 ("?" for a character it cannot hold),
// then CR LF. `unheld`, when given, receives the number of characters written as "?" so.
std::string ListingFileBytes(const TStrings& lines, std::size_t* unheld = nullptr);
std::string ListingTextFileBytes(const ListingText& lines, std::size_t* unheld = nullptr);
// The same bytes for the provider's status listing (its WriteStatus lines), written straight into one
// text without a list of lines in between.
std::string StatusListingFileBytes(const TEUSM& provider, std::size_t* unheld = nullptr);

// Writes the listing to the file atomically; an existing file is replaced. Returns the number of characters
// the file could not hold (written as "?"). Throws platform::FileError with a Hungarian message naming the
// file when it cannot be written; the old file is then untouched.
std::size_t WriteListingFile(const std::string& fileName, const TStrings& lines);
std::size_t WriteListingTextFile(const std::string& fileName, const ListingText& lines);
std::size_t WriteStatusListingFile(const std::string& fileName, const TEUSM& provider);

// The first doctor of the provider whose lines of the status listing hold a character that Windows-1250
// cannot hold; none when no doctor's lines do. Each doctor's lines are written again to find it, so this is
// for after a file was written with such characters.
const TORVM* FirstDoctorWithUnheldCharacter(const TEUSM& provider);
// The message after a listing file was written with `unheld` characters it could not hold (not 0): how
// many, and, for the status listing of `provider` (when given), the first doctor (code and name) whose
// lines hold one, or that the provider's code does.
std::string UnheldListingMessage(std::size_t unheld, const TEUSM* provider);
