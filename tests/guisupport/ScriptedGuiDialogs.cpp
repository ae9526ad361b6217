/*
 * Answers modal windows and print dialogs from what a test queued beforehand. An expectation goes
 * into two places: an entry in the queue inherited from ScriptedDialogs, through Queue, and its
 * script or printer setup in windows_ or printers_. The dialog call records itself, takes the
 * entry with Take and then pops the front of the matching deque, so an entry pushed without its
 * partner would shift the later answers.
 */
#include "guisupport/ScriptedGuiDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include <exception>

ScriptedGuiDialogs::ScriptedGuiDialogs() : previousGui_(SetGuiDialogBackend(this)) {}

// This body runs before the base class destructor, so the GUI back end goes back first. Nested
// instances must end in reverse order, since previousGui_ is the one found at construction.
ScriptedGuiDialogs::~ScriptedGuiDialogs() {
    SetGuiDialogBackend(previousGui_);
}

void ScriptedGuiDialogs::ExpectWindow(const std::string& objectName, WindowScript script) {
    Queue({RecordedDialog::Kind::Window, mrNone, objectName});
    windows_.emplace_back(objectName, std::move(script));
}

void ScriptedGuiDialogs::AnswerPrintDialog(bool confirm, PrinterSetup setup) {
    Queue({RecordedDialog::Kind::PrintDialog, confirm ? int(mrOk) : int(mrCancel), {}});
    printers_.push_back(std::move(setup));
}

void ScriptedGuiDialogs::AnswerNoPrinter() {
    // mrAbort stands for the missing printer; the empty setup below keeps printers_ in step with
    // the queue.
    Queue({RecordedDialog::Kind::PrintDialog, mrAbort, {}});
    printers_.push_back({});
}

int ScriptedGuiDialogs::ExecModal(QDialog& window) {
    const std::string name = window.objectName().toStdString();
    Record({RecordedDialog::Kind::Window, name, TMsgDlgType::mtCustom, {}, {}});
    // Without an entry windows_ may be empty, and front() on an empty deque is undefined, so this
    // return has to come first.
    if (!Take(RecordedDialog::Kind::Window, name)) return mrCancel;
    auto [expected, script] = std::move(windows_.front());
    windows_.pop_front();
    if (expected != name) ADD_FAILURE() << "expected the modal window " << expected << ", got " << name;

    // As exec() does: no result yet, application-modal unless the window says otherwise, shown, active.
    // The platform window itself stays unmapped: the offscreen platform would otherwise queue an activation
    // of its own that a later event loop delivers to the closed window.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const Qt::WindowModality modality = window.windowModality();
    const bool offScreen = window.testAttribute(Qt::WA_DontShowOnScreen);
    if (modality == Qt::NonModal) window.setWindowModality(Qt::ApplicationModal);
    window.setAttribute(Qt::WA_DontShowOnScreen, true);
    window.setResult(0);
    window.show();
    QApplication::setActiveWindow(&window);

    // An exception becomes a test failure here, so the window is still closed and its attributes
    // are put back below.
    try {
        if (script) script(window);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the script of " << name << " threw: " << e.what();
    }
    if (window.isVisible()) {
        ADD_FAILURE() << "the modal window " << name << " is still open after its script";
        window.reject();
    }
    window.setWindowModality(modality);
    window.setAttribute(Qt::WA_DontShowOnScreen, offScreen);
    // The window below becomes active again, as when a real modal window closes.
    if (previous != nullptr && previous->isVisible()) QApplication::setActiveWindow(previous);

    const int result = window.result();
    // QDialog::Rejected is 0, which callers expecting mr values would not take for a cancel; other
    // results, such as mrOk, pass unchanged.
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

TPrintDialogResult ScriptedGuiDialogs::ExecPrintDialog(QPrinter& printer, int lastPage) {
    Record({RecordedDialog::Kind::PrintDialog, {}, TMsgDlgType::mtCustom, {}, {}});
    printDialogLastPage_ = lastPage;
    const auto answer = Take(RecordedDialog::Kind::PrintDialog, "print dialog");
    if (!answer) return TPrintDialogResult::Cancel;
    PrinterSetup setup = std::move(printers_.front());
    printers_.pop_front();
    // Has to precede the test against mrOk, which would turn a missing printer into a plain
    // cancel.
    if (answer->result == mrAbort) return TPrintDialogResult::NoPrinter;
    if (answer->result != mrOk) return TPrintDialogResult::Cancel;
    if (setup) setup(printer);
    return TPrintDialogResult::Print;
}
