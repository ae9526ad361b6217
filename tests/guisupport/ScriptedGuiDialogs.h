// The scripted back end of GUI tests: messages and file dialogs as ScriptedDialogs answers them, plus modal
// windows and print dialogs. A modal window is shown and activated as the toolkit would show it (its
// activation handler runs), then the test's script drives it (type into fields, click OK) and its result
// is returned; no nested event loop, no timer.
//
//   ScriptedGuiDialogs dialogs;
//   dialogs.ExpectWindow("frmAbout", [](QDialog& w) { guitest::Click(w, "BitBtn1"); });
//   guitest::Click(main, "sbInfo");
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "gui/GuiDialogs.h"
#include "support/ScriptedDialogs.h"

class ScriptedGuiDialogs : public ScriptedDialogs, public GuiDialogBackend {
public:
    using WindowScript = std::function<void(QDialog& window)>;
    using PrinterSetup = std::function<void(QPrinter& printer)>;

    // Installs itself as the dialog and the GUI back end; the destructor restores both.
    ScriptedGuiDialogs();
    ~ScriptedGuiDialogs() override;

    // The next modal window must have this objectName. The script runs while it is shown and active and
    // should close it (click its OK or cancel button); a window left open fails the test and is rejected.
    void ExpectWindow(const std::string& objectName, WindowScript script);
    // The next print dialog is confirmed after `setup` has adjusted the printer as the user's choices in
    // it would (for example to print to a PDF file), or cancelled.
    void AnswerPrintDialog(bool confirm, PrinterSetup setup = {});
    // The next print dialog finds no printer installed.
    void AnswerNoPrinter();
    // The last page the last print dialog offered.
    int PrintDialogLastPage() const { return printDialogLastPage_; }

    int ExecModal(QDialog& window) override;
    TPrintDialogResult ExecPrintDialog(QPrinter& printer, int lastPage) override;

private:
    std::deque<std::pair<std::string, WindowScript>> windows_;
    std::deque<PrinterSetup> printers_;
    int printDialogLastPage_ = 0;
    GuiDialogBackend* previousGui_;
};
