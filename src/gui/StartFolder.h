// Where the open and save dialogs and the listing window's save start.
#pragma once

#include <string>

// The program's own folder (ProgramFolder) where the user can write into it, as when the program runs
// from its build folder; otherwise (an installed program) the user's documents folder, or the home
// folder when there is no documents folder. Ends with "/".
std::string DialogStartFolder();

// The same decision for a given program folder.
std::string DialogStartFolder(const std::string& programFolder);

// The folder remembered for the user (of the last report loaded or saved) where it still is a folder the
// user can write into; otherwise DialogStartFolder(). Ends with the separator.
std::string DialogStartFolderFrom(const std::string& remembered);
