// Everything the program asks of or tells the user goes through one replaceable back end: the desktop
// program installs the Qt one, zuv-cli the console one, tests a scripted one that records every dialog.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the fixed standard order in which a message dialog holds its push buttons.
enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

// A set iterates in the standard order.
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

// Modal results of windows and message dialogs.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

// The modal result a button gives (mbHelp gives none).
int ModalResultOf(TMsgDlgBtn button);

// One push button of a message dialog; without a caption it keeps the toolkit's standard caption. The
// default button (Enter presses it) is OK, else Yes, unless a button is marked as the default.
struct DialogButton {
    TMsgDlgBtn Button;
    std::optional<std::string> Caption;
    bool Default = false;

    friend bool operator==(const DialogButton&, const DialogButton&) = default;
};

struct FileDialogOptions {
    std::string Title;
    std::string Filter;     // "Description (*.ext)|*.ext|..." pairs, as the file commands give them
    std::string DefaultExt; // without the dot
    std::string InitialDir;
    std::string FileName;
    bool OverwritePrompt = false;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;

    // A message dialog of the kind, with its icon and standard title; buttons in standard order.
    // Returns the modal result of the button pressed.
    virtual int MessageDlg(const std::string& text, TMsgDlgType kind,
                           const std::vector<DialogButton>& buttons) = 0;
    // The toolkit's plain message box with one OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<std::string> OpenFileName(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> SaveFileName(const FileDialogOptions& options) = 0;
};

// The installed back end; the console one until a program or test installs another.
DialogBackend& Dialogs();
// Installs a back end (nullptr: the console one) and returns the one installed before.
DialogBackend* SetDialogBackend(DialogBackend* backend);

// Messages and information to standard error, questions answered with their safe choice (No, Cancel).
class ConsoleDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> OpenFileName(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileName(const FileDialogOptions& options) override;
};
