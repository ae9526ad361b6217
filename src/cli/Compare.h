// zuv-cli compare: what changed from one report to another, one line per change.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct CompareArguments {
    std::string Old;
    std::string New;
    std::optional<std::string> Output;    // the file the lines go to instead of standard output
    std::optional<char> DecimalSeparator; // of the hours in the lines; the user's own when not given
    bool Force = false;                   // an existing OUTPUT is replaced also after a read with problems
};

// Reads both reports as the load command reads a file and writes the comparison's lines through `out`
// (or into OUTPUT, as the listing file is written: Windows-1250, CR LF); messages go through `err`, one
// line each. The exit status: 0 when the reports do not differ, 1 when they do, 2 when one of them cannot
// be read or holds nothing, or OUTPUT is one of them or cannot be written.
int CompareReports(const CompareArguments& a, const std::function<void(const std::string&)>& out,
                   const std::function<void(const std::string&)>& err);
