/*
 * Stands in for the dialog back end during a test, so that code which opens dialogs runs without a
 * user. A test queues its answers first, in the order the dialogs will come; each dialog call then
 * logs what it was asked and takes the front answer through Take. A missing answer or one of
 * another kind becomes a test failure, not an exception, and the caller still gets a fallback
 * value. Answers left over are reported on destruction.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {
const char* KindName(RecordedDialog::Kind kind) {
    switch (kind) {
    case RecordedDialog::Kind::Message:
        return "message dialog";
    case RecordedDialog::Kind::PlainMessage:
        return "plain message box";
    case RecordedDialog::Kind::OpenFile:
        return "open dialog";
    case RecordedDialog::Kind::SaveFile:
        return "save dialog";
    case RecordedDialog::Kind::PrintDialog:
        return "print dialog";
    case RecordedDialog::Kind::Window:
        return "modal window";
    }
    return "dialog";
}
} // namespace

// Nested instances must be destroyed in reverse order, as each puts back the back end it found.
ScriptedDialogs::ScriptedDialogs() : previous_(SetDialogBackend(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    SetDialogBackend(previous_);
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted answer(s) never asked for; the first for a "
                      << KindName(answers_.front().kind);
}

void ScriptedDialogs::AnswerMessage(int modalResult) {
    Queue({RecordedDialog::Kind::Message, modalResult, {}});
}
void ScriptedDialogs::ExpectPlainMessage() {
    Queue({RecordedDialog::Kind::PlainMessage, mrOk, {}});
}
void ScriptedDialogs::AnswerOpenFile(std::optional<std::string> f) {
    // An empty optional is still a queued answer: it stands for a cancelled dialog. The modal
    // result isn't read for file dialogs.
    Queue({RecordedDialog::Kind::OpenFile, mrNone, std::move(f)});
}
void ScriptedDialogs::AnswerSaveFile(std::optional<std::string> f) {
    Queue({RecordedDialog::Kind::SaveFile, mrNone, std::move(f)});
}

const RecordedDialog& ScriptedDialogs::Last() const {
    // Static, because Last returns a reference that must outlive the call.
    static const RecordedDialog none{
        RecordedDialog::Kind::Message, "<no dialog>", TMsgDlgType::mtCustom, {}, {}};
    if (log_.empty()) {
        ADD_FAILURE() << "no dialog was shown";
        return none;
    }
    return log_.back();
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::Take(RecordedDialog::Kind kind,
                                                             const std::string& what) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what;
        return std::nullopt;
    }
    // The answer stays in the queue on a mismatch, so a later dialog of its kind can still take
    // it.
    if (answers_.front().kind != kind) {
        ADD_FAILURE() << "expected a " << KindName(answers_.front().kind) << ", got a " << KindName(kind)
                      << ": " << what;
        return std::nullopt;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

int ScriptedDialogs::MessageDlg(const std::string& text, TMsgDlgType kind,
                                const std::vector<DialogButton>& buttons) {
    // Logged before Take, so that an unexpected dialog shows up in the log too.
    Record({RecordedDialog::Kind::Message, text, kind, buttons, {}});
    const auto a = Take(RecordedDialog::Kind::Message, text);
    if (!a) {
        // Unexpected: the safe choice, as the console would answer.
        for (const auto& b : buttons)
            if (b.Button == TMsgDlgBtn::mbNo) return mrNo;
        // Without a No button the first one counts: for OK and Cancel, in that order, the result
        // is that of OK.
        return buttons.empty() ? mrOk : ModalResultOf(buttons.front().Button);
    }
    return a->result;
}

void ScriptedDialogs::ShowMessage(const std::string& text) {
    Record({RecordedDialog::Kind::PlainMessage, text, TMsgDlgType::mtCustom, {}, {}});
    Take(RecordedDialog::Kind::PlainMessage, text);
}

std::optional<std::string> ScriptedDialogs::OpenFileName(const FileDialogOptions& options) {
    Record({RecordedDialog::Kind::OpenFile, options.Title, TMsgDlgType::mtCustom, {}, options});
    const auto a = Take(RecordedDialog::Kind::OpenFile, options.Title);
    // An unexpected dialog looks like a cancelled one to the caller; only the failure recorded by
    // Take tells them apart.
    return a ? a->fileName : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::SaveFileName(const FileDialogOptions& options) {
    Record({RecordedDialog::Kind::SaveFile, options.Title, TMsgDlgType::mtCustom, {}, options});
    const auto a = Take(RecordedDialog::Kind::SaveFile, options.Title);
    return a ? a->fileName : std::nullopt;
}
