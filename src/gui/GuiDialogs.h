// What only the desktop program asks of the user besides messages and file names: showing a window
// modally and running the print dialog. Every window goes through GuiDialogs() for both, so that tests
// can script them (tests/guisupport/ScriptedGuiDialogs.h).
#pragma once

class QDialog;
class QPrinter;

// How the print dialog ended: confirmed (the printer set up as the user chose), cancelled, or not shown
// at all because no printer is installed.
enum class TPrintDialogResult { Print, Cancel, NoPrinter };

class GuiDialogBackend {
public:
    virtual ~GuiDialogBackend() = default;

    // Shows the window modally and returns its modal result: what the window passed to done()
    // (mrOk, mrCancel...); closing it by Esc or the title bar gives mrCancel.
    virtual int ExecModal(QDialog& window) = 0;
    // Runs the print dialog over the printer, its page range from 1 to `lastPage` (what the document
    // may take at most).
    virtual TPrintDialogResult ExecPrintDialog(QPrinter& printer, int lastPage) = 0;
};

// The installed GUI back end; the Qt one until a program or test installs another.
GuiDialogBackend& GuiDialogs();
// Installs a GUI back end (nullptr: the Qt one) and returns the one installed before.
GuiDialogBackend* SetGuiDialogBackend(GuiDialogBackend* backend);
