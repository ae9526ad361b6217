// The status listing window: shows the listing of the open report, prints it on pages and saves it as a
// text file.
#pragma once

#include <QDialog>

#include <memory>

#include "gui/LayoutScale.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

class QFrame;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class TfrmPrint : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // Replaces the listing in the memo by these lines and shows the window modally.
    void ShowStatusListing(const TStrings& lines);
    // Replaces the listing in the memo by these lines.
    void SetLines(const TStrings& lines);
    // The lines of the memo.
    const TStrings& Lines() const { return lines_; }

    // Prints the listing after the print dialog; a printer error is shown and the window stays open.
    void bbPrintClick();
    // Saves the listing as a Windows-1250 text file with CR LF line ends, after the save dialog.
    void bbSaveClick();

    QPlainTextEdit* memo;
    QFrame* pAlso;
    QPushButton* bbPrint;
    QPushButton* bbSave;
    QPushButton* bbKilepes;
    // The printer that the print dialog sets up; it keeps its settings from one printing to the next.
    std::unique_ptr<QPrinter> Printer;
    FileDialogOptions SaveDialog;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    TLayoutScale scale_;

    TStrings lines_;
};

// The window object of the program (set while a status listing window exists).
extern TfrmPrint* frmPrint;
