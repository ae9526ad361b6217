// Dialog back ends for the window benchmarks: every message is answered with its first button, and a modal
// window is shown, activated and painted, the moment noted, and closed again.
#pragma once

#include <QApplication>
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/GuiDialogs.h"
#include "platform/Dialogs.h"

namespace bench {

class QuietDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>& buttons) override {
        return buttons.empty() ? int(mrOk) : ModalResultOf(buttons.front().Button);
    }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }
};

// A modal window is shown, activated (its activation handler runs) and painted; `Shown` runs the moment it
// stands on the screen, then the window is closed with `Answer` (cancel unless set) and `Answered` runs.
class ShowingGui : public GuiDialogBackend {
public:
    std::function<void(QDialog&)> Shown;
    std::function<void()> Answered;
    int Answer = mrCancel;
    int ExecModal(QDialog& window) override {
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        window.repaint();
        if (Shown) Shown(window);
        window.done(Answer == mrCancel ? int(QDialog::Rejected) : Answer);
        QCoreApplication::processEvents();
        if (Answered) Answered();
        return Answer;
    }
    TPrintDialogResult ExecPrintDialog(QPrinter&, int) override { return TPrintDialogResult::Cancel; }
};

} // namespace bench
