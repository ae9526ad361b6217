// The status listing window: shows the listing of the open report, prints it on pages and saves it as a
// text file.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "gui/LayoutScale.h"
#include "listing/ListingText.h"
#include "listing/PrintStrings.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

class ListingView;
class QFont;
class QFrame;
class QPrinter;
class QPushButton;
class TEUSM;

class TfrmPrint : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // Fills the memo with the provider's status listing (the lines of its WriteStatus) and shows the
    // window modally. Once it is closed, the memo is emptied and the listing's memory given back.
    void ShowStatusListing(const TEUSM& provider);
    // The file the save offers next (its folder and name); none: "zuv.txt" where the dialogs start.
    void SuggestFile(const std::string& path) { suggested_ = path; }
    // The same with these lines.
    void ShowStatusListing(const TStrings& lines);
    // Replaces the listing in the memo by these lines.
    void SetLines(const TStrings& lines);
    // The lines of the memo: what is shown, printed and saved.
    const ListingText& Listing() const;
    TStrings Lines() const { return Listing().ToStrings(); }

    // Prints the listing after the print dialog, as it chose (the pages, the copies the printer does not
    // make itself, a file), a step of pages at a time under a progress window whose "Mégse" stops the
    // job (the printer aborts it and the user is told). Without a printer it offers a PDF file instead;
    // Windows' "print to file" asks for the file. A printer error is shown and the window stays open.
    void bbPrintClick();
    // Saves the listing as a Windows-1250 text file with CR LF line ends, after the save dialog.
    void bbSaveClick();
    // True while a print job runs.
    bool Printing() const { return printing_; }

    ListingView* memo;
    QFrame* pAlso;
    QPushButton* bbPrint;
    QPushButton* bbSave;
    QPushButton* bbKilepes;
    // The printer that the print dialog sets up; it keeps its settings from one printing to the next.
    std::unique_ptr<QPrinter> Printer;
    FileDialogOptions SaveDialog;

    // The text of the progress window while page `page` of the `pages` to print prints.
    static QString ProgressText(int page, int pages);
    // The message when the pages chosen lie beyond the listing's `pages`.
    static std::string NothingSelectedText(int pages, const TPageSelection& selection);

public slots:
    // The window does not close while it prints (the progress window stops the job).
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::string suggested_;
    void ShowFilled();
    // Asks for a file and prints into it; `printerOutput`: the dialog's printer may also write its own
    // output there (else only a PDF file).
    void AlignControls(int clientWidth, int clientHeight);
    TLayoutScale scale_;
    bool printing_ = false;
    // The report whose status listing is shown; none for other lines.
    const TEUSM* provider_ = nullptr;
};

// Prints the lines as the listing window prints its listing (its margins, line pitch and page decorations,
// in the font given), the pages and copies selected, a step of pages at a time under a progress window
// over `over` whose "Mégse" stops the job (the printer aborts it and the user is told). A printer error is
// shown.
void PrintListingPages(QWidget& over, QPrinter& printer, const ListingText& lines, const QFont& font,
                       const TPageSelection& selection);

// The print dialog over `printer` for a text of at most `lastPage` pages, and the printing of what it chose
// (PrintListingPages): on the printer, into the file that Windows' "print to file" asks for, or, with no
// printer installed and the user's Igen, into a PDF file. `lines` gives the text for the printer it goes to.
void PrintWithDialog(QWidget& over, QPrinter& printer, int lastPage, const QFont& font,
                     const std::function<const ListingText&(const QPrinter& target)>& lines);
