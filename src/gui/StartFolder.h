// Where the open and save dialogs and the listing window's save start.
#pragma once

#include <string>

// The one place that decides the folder every file dialog of the program starts in (a folder remembered
// from the last use would come first here): the program's own folder (ProgramFolder) where the user can
// write into it, as when the program runs from its build folder or an unpacked zip; otherwise (an
// installed program) the user's documents folder, or the home folder when there is no documents folder.
// On Windows the folder of an installed program (under Program Files or the user's own programs folder)
// never counts, writable or not. Ends with the path separator, in the system's own form.
std::string DialogStartFolder();

// The same decision for a given program folder.
std::string DialogStartFolder(const std::string& programFolder);

// The folder remembered for the user (of the last report loaded or saved) where it still is a folder the
// user can write into and not an installed program's own; otherwise DialogStartFolder(). Ends with the
// separator.
std::string DialogStartFolderFrom(const std::string& remembered);

// True when the user can make a file in the folder, as the system judges it: on Windows by its access
// rights (a file made there and removed again), elsewhere by its permissions.
bool UserCanWriteInto(const std::string& folder);
