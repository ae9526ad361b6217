// The commands of zuv-cli: convert, listing, check, next-month, compare, --help and --version.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Exit statuses.
constexpr int ExitOk = 0;       // read without problems, command done (check: passed)
constexpr int ExitProblems = 1; // read with problems, or the check failed; output still written
constexpr int ExitFailure = 2;  // wrong usage, unreadable INPUT or unwritable OUTPUT

// Runs the command given by the arguments (without the program name). Results go to `out`; messages
// to `err` (and to the installed dialog back end's messages).
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
