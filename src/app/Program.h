// Program start of the desktop program.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class QApplication;
class QCoreApplication;

// What the command line asks of the desktop program: `zuv [FILE]`, `zuv --help`, `zuv --version`.
struct StartArguments {
    enum class Action { Run, Help, Version, Usage };
    Action Kind = Action::Run;
    std::string File;    // Run: the report to load after the start, or empty
    std::string Message; // Usage: what is wrong, in Hungarian
};

// Reads the arguments after the program name. --help and --version win over everything else before
// "--"; after "--" every argument is a file name.
StartArguments ParseStartArguments(const std::vector<std::string>& args);

// The full path of a file named on the command line: relative names are taken from the current folder.
std::string FullStartPath(const std::string& file);

// The text of `zuv --help`.
const char* StartHelpText();

// Answers --help and --version on `out` (true: the program ends with status 0); the toolkit is not
// started, so no display is needed.
bool AnswerInformationOptions(const StartArguments& start, std::FILE* out);

// Qt's own Hungarian translations (file, print and calendar dialogs, standard buttons), from the
// toolkit's translations folder or, where the system lacks them, from the copy installed with the
// program; false when neither is there. Loading them again does nothing.
bool LoadToolkitTranslations(QCoreApplication& app);

// The toolkit speaks Hungarian and uses the program's font; the user's regional settings are read.
void SetUpToolkit(QApplication& app);

// Installs the Qt dialog back end and runs the windows (RunWindows).
int RunProgram(QApplication& app, const std::string& file = {});

// Creates the windows in their order (the main window first), shows the main window and runs the event
// loop until it closes, with the dialog back ends the caller has installed. A report file given is loaded,
// as the load command loads a chosen file, once the main window has been activated for the first time.
int RunWindows(QApplication& app, const std::string& file = {});
