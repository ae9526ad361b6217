// The commands of zuv-cli: convert, listing, check, next-month, compare, --help and --version.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class TEuSzolgM;
enum class ReadStatus;

// Exit statuses.
constexpr int ExitOk = 0;       // read without problems, command done (check: passed)
constexpr int ExitProblems = 1; // read with problems, or the check failed; output still written
constexpr int ExitFailure = 2;  // wrong usage, unreadable INPUT or unwritable OUTPUT

// Runs the command given by the arguments (without the program name). Results go to `out`; messages
// to `err` (and to the installed dialog back end's messages).
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// Reads INPUT into the document as the load command reads a chosen file. Its messages go to `err`, one
// line each, unless it was read without a problem.
ReadStatus ReadInput(TEuSzolgM& document, const std::string& input,
                     const std::function<void(const std::string&)>& err);
// The message when an OUTPUT file already there is kept after a read with problems (without --force).
std::string KeptOutputText(const std::string& output);
