// The console back end of zuv-cli: information goes to standard error as its text, an error in one line;
// questions get their safe answer (No, Cancel). Commands decide by the outcomes of the operations, never by
// what was shown.
#pragma once

#include <string>
#include <vector>

#include "platform/Dialogs.h"

class CliDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> OpenFileName(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileName(const FileDialogOptions& options) override;
};

// Text of a dialog with its line breaks (CR LF, CR or LF) as LF.
std::string WithUnixLineEnds(const std::string& text);
// Text of a dialog in one line: its non-empty lines joined by a blank.
std::string OneLine(const std::string& text);
// Text for a terminal: control characters (C0 but the line feed where `keepLineFeeds`, DEL, the C1 range)
// would be taken as commands by the terminal, so they are shown escaped, as \xHH or \u00HH.
std::string ForTerminal(const std::string& text, bool keepLineFeeds);
