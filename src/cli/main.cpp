// zuv-cli: the command-line companion of ZUV.
#include <string>
#include <vector>

#include "cli/CliDialogs.h"
#include "cli/Commands.h"
#include "platform/RegionalSettings.h"

int main(int argc, char** argv) {
    CurrentRegionalSettings() = RegionalSettings::FromUserLocale();
    CliDialogs dialogs;
    SetDialogBackend(&dialogs);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunCli(args, dialogs, stdout, stderr);
    SetDialogBackend(nullptr);
    return status;
}
