// The commands of zuv-cli: convert, listing, check, next-month, compare, --help and --version.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CliDialogs;

// Exit statuses.
constexpr int ExitOk = 0;       // read without problems, command done (check: passed)
constexpr int ExitProblems = 1; // read with problems, or the check failed; output still written
constexpr int ExitFailure = 2;  // wrong usage, unreadable INPUT or unwritable OUTPUT

// Runs the command given by the arguments (without the program name). Results go to `out`; messages
// to `err`. `dialogs` is the installed dialog back end.
int RunCli(const std::vector<std::string>& args, CliDialogs& dialogs, std::FILE* out, std::FILE* err);
