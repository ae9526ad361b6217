/*
 * Sends dialogs to the installed back end, or to a console one that never waits for an answer. The
 * console writes the text to standard error, derives the result from the buttons offered and
 * reports every file choice as cancelled. Only a plain pointer to the installed back end is kept,
 * so its owner must keep it alive until another is installed.
 */
#include "platform/Dialogs.h"

#include <algorithm>
#include <cstdio>

int ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    case TMsgDlgBtn::mbAll:
        return mrAll;
    case TMsgDlgBtn::mbNoToAll:
        return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return mrYesToAll;
    case TMsgDlgBtn::mbHelp:
        return mrNone;
    }
    return mrNone;
}

namespace {
ConsoleDialogs& Console() {
    static ConsoleDialogs console;
    return console;
}
DialogBackend* installed = nullptr;

void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
} // namespace

DialogBackend& Dialogs() {
    return installed != nullptr ? *installed : Console();
}

// Handing the returned pointer back later restores the earlier state; nullptr means that the
// console was in use.
DialogBackend* SetDialogBackend(DialogBackend* backend) {
    DialogBackend* previous = installed;
    installed = backend;
    return previous;
}

int ConsoleDialogs::MessageDlg(const std::string& text, TMsgDlgType,
                               const std::vector<DialogButton>& buttons) {
    WriteLine(text);
    auto has = [&](TMsgDlgBtn b) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [b](const DialogButton& d) { return d.Button == b; });
    };
    // No goes before Cancel, so Yes/No/Cancel gives 7. With neither present the first button
    // decides, and an empty list counts as OK.
    if (has(TMsgDlgBtn::mbNo)) return mrNo;
    if (has(TMsgDlgBtn::mbCancel)) return mrCancel;
    return buttons.empty() ? mrOk : ModalResultOf(buttons.front().Button);
}

void ConsoleDialogs::ShowMessage(const std::string& text) {
    WriteLine(text);
}

std::optional<std::string> ConsoleDialogs::OpenFileName(const FileDialogOptions&) {
    return std::nullopt;
}

std::optional<std::string> ConsoleDialogs::SaveFileName(const FileDialogOptions&) {
    return std::nullopt;
}
