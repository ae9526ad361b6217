// The import of the older fixed-column text report, over the content already read from the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

class TEuSzolgM;

// Starts a new report in the document and fills it from the file's content in three passes: the header
// and the doctors, then exams and relationships, then the prescription rights. The content is raw
// Windows-1250 lines, or UTF-8 text of the same layout (after a UTF-8 byte-order mark, or well-formed
// UTF-8 holding a character beyond ASCII), or UTF-16 text after its byte-order mark; the message list
// says when it was read as UTF-8 without the mark or as UTF-16 (one problem). Returns the number
// of problems. Each problem appends its line to `messages`, except that of each kind only the first
// hundred are written and one line at the end gives the number of the rest (ending in " – további ilyen
// hibák száma: " and the number); a character the report cannot hold is reported once.
// TEuSzolgM::ImportOlderReport reads the file and hands its content here. A file that would make more
// records than OlderReportRecordLimit allows gives one message and -1 before anything is touched. `replaced`,
// when given, runs as soon as the open report has been replaced by the new one. The most records an older
// report of `fileBytes` bytes may make. A right line goes to every legal status of its doctor, so a small
// file can stand for a huge report; a typical one makes a record for every 16 bytes (a doctor has a legal
// status or two, a right or two on each). The limit is one record for every 8 bytes (a file of which every
// doctor had ten legal statuses with six rights each), at least 10,000 whatever the size (about 1 MiB and a
// few hundredths of a second) and at most MaxReportRecords: the time and memory of a read stay proportional
// to the file's size.
std::size_t OlderReportRecordLimit(std::size_t fileBytes);
// The message of a read stopped by that limit.
std::string TooManyOlderRecordsMessage(std::size_t limit);

int ImportOlderReportText(TEuSzolgM& document, std::string_view bytes, TStrings& messages,
                          const std::function<void()>& replaced = {});

// True when the file's content holds no header line and no record: nothing, or only blanks, line ends,
// control characters and NUL bytes (after a byte-order mark, if any). Such a file is no report of either
// format, and reading it would only replace the open report with an empty one.
bool HoldsNoReport(std::string_view bytes);
// The reason given for such a file.
inline constexpr const char* NoReportReason = "A fájl üres: nincs benne sem fejlécsor, sem rekord.";
