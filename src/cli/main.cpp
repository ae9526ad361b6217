// zuv-cli: the command-line companion of ZUV.
#include <string>
#include <vector>

#include "cli/CliDialogs.h"
#include "cli/Commands.h"
#include "platform/RegionalSettings.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    CurrentRegionalSettings() = RegionalSettings::FromUserLocale();
    CliDialogs dialogs;
    // The model reports through this back end while a command runs, so it is installed before
    // RunCli and taken out before `dialogs`, a local, goes out of scope.
    SetDialogBackend(&dialogs);
    platform::PrepareStandardStreams();
    const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
    const int status = RunCli(args, stdout, stderr);
    SetDialogBackend(nullptr);
    return status;
}
