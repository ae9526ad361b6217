// How the program writes and reads dates, names report files, finds its version and folder, bounds
// months, and asks the user with buttons captioned in Hungarian.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

TDateTime CurrentDateTime();
// Four-digit year (leading zeros below 1000), separator, two-digit month, separator, two-digit day; the
// time of day is ignored.
std::string DateToText(std::string_view separator, TDateTime date);
// The month of a date as the messages name a report's period: "2024.05".
std::string MonthText(TDateTime period);
// The same text appended to `out`, or written at `out` (room for 24 bytes and two separators), giving
// its end.
void AppendDateText(std::string& out, std::string_view separator, TDateTime date);
char* WriteDateText(char* out, std::string_view separator, TDateTime date);
std::string DateTextOrEmpty(bool flag, TDateTime date);
std::string CompactDateOrBlank(bool flag, TDateTime date);
std::string DateTextOrDash(bool flag, TDateTime date);
// Exactly `width` characters: the text cut, or right-filled with `fill`.
std::string PadRight(std::string_view text, int width, char fill);
// An eight-digit YYYYMMDD field: 0, or -1 for an unreadable field; `hasDate` says whether `date` was set
// to a real day (otherwise it holds the current date and time).
int ParseCompactDate(std::string_view text, TDateTime& date, bool& hasDate);
std::string ReportFileName(std::string_view providerCode, TDateTime period);
std::string FileVersionString();
std::vector<std::string> SplitText(std::string_view text, char separator, bool keepEmpty);
std::string ProgramVersionText();
// Folder of the running program file, ending with "/".
std::string ProgramFolder();
TDateTime MonthStart(TDateTime date);
TDateTime MonthEnd(TDateTime date);

// The message dialog with its buttons in the standard order, the captions given to the buttons in that
// order; returns the modal result (OK 1, Yes 6, No 7). `defaultButton`, when given, is the one Enter
// presses (a question whose safe answer is No).
int CaptionedMessageDlg(const std::string& message, TMsgDlgType kind, const TMsgDlgButtons& buttons,
                        const std::vector<std::string>& captions,
                        std::optional<TMsgDlgBtn> defaultButton = std::nullopt);

// The button captions of a dialog: the i-th button in standard order gets the i-th caption.
std::vector<DialogButton> CaptionButtons(const TMsgDlgButtons& buttons,
                                         const std::vector<std::string>& captions,
                                         std::optional<TMsgDlgBtn> defaultButton = std::nullopt);

namespace version_detail {
// FileVersionString over a given version text; nullptr stands for a program built without one.
std::string FileVersionFrom(const char* fileVersion);
// ProgramVersionText over a given file version text.
std::string VersionTextFrom(std::string_view fileVersion);
} // namespace version_detail
