// A dialog back end for tests: records every dialog and answers from a queue that the test sets up.
// A dialog the test did not expect (or of another kind than the next answer) fails the test.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

struct RecordedDialog {
    enum class Kind { Message, PlainMessage, OpenFile, SaveFile, PrintDialog, Window };
    Kind kind;
    std::string Text; // message text; the window's objectName for Window
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    std::vector<DialogButton> Buttons;
    FileDialogOptions File;
};

class ScriptedDialogs : public DialogBackend {
public:
    // Installs itself; the destructor restores the back end installed before and fails the test when
    // answers set up were never asked for.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next message dialog is answered with this modal result (mrOk, mrYes, mrNo...).
    void AnswerMessage(int modalResult);
    // The next plain message box is expected (and dismissed).
    void ExpectPlainMessage();
    // The next open/save file dialog returns this name (nothing: cancelled).
    void AnswerOpenFile(std::optional<std::string> fileName);
    void AnswerSaveFile(std::optional<std::string> fileName);

    // Every dialog shown so far, in order.
    const std::vector<RecordedDialog>& Log() const { return log_; }
    const RecordedDialog& Last() const;
    void ClearLog() { log_.clear(); }
    bool AllAnswered() const { return answers_.empty(); }

    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> OpenFileName(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileName(const FileDialogOptions& options) override;

protected:
    struct Answer {
        RecordedDialog::Kind kind;
        int result = mrNone;
        std::optional<std::string> fileName;
    };
    // The next answer if it is of this kind; otherwise records a test failure naming the dialog.
    std::optional<Answer> Take(RecordedDialog::Kind kind, const std::string& what);
    void Record(RecordedDialog dialog) { log_.push_back(std::move(dialog)); }
    void Queue(Answer answer) { answers_.push_back(std::move(answer)); }

private:
    std::deque<Answer> answers_;
    std::vector<RecordedDialog> log_;
    DialogBackend* previous_;
};
