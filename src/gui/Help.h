// The user guide, "ZUV felhasználói kézikönyv": Hungarian HTML compiled into the program, shown in a window
// of its own (contents, links, search within the page, print), and opened by F1 in every window at that
// window's section.
//
// Every window installs its key with one line, InstallHelpKey(*this, "foablak"); the program makes one help
// window at its start and sets it with SetHelpWindow. The help window stays usable beside a modal window:
// Qt blocks every window that is not the modal window's own, so the help window follows the topmost modal
// window as its transient child.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QUrl>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "gui/LayoutScale.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmHelp : public QWidget {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    ~TfrmHelp() override;

    // The guide's page in the program's resources, and the page of a section (an anchor of the guide).
    static QUrl GuideUrl();
    static QUrl SectionUrl(const QString& section);

    // Shows the guide at the section (its beginning when the guide has no such section) and brings the
    // window to the front, usable beside the modal window the user may be in.
    void ShowSection(const QString& section);
    // The section in view: the one last gone to while its heading is in sight, else the one whose
    // heading stands last above the top of the view.
    QString CurrentSection() const;
    // The sections of the guide in their order (the anchors of its headings), and every anchor a link may
    // go to.
    QStringList Sections() const;
    QStringList Anchors() const;
    // The heading's text of a section, or empty.
    QString SectionTitle(const QString& section) const;

    // Search within the page, as typed into the search field: every place is marked, and the view goes to
    // the one at or after its top, marked apart; without case and accents ("kovetkezo" finds "következő").
    // The number of places.
    int Find(const QString& text);
    // The next or the previous place, round the end of the page.
    void FindNext();
    void FindPrevious();
    // The places found, and the one gone to (-1: none).
    const std::vector<QTextCursor>& Matches() const { return matches_; }
    int CurrentMatch() const { return current_; }

    // Prints the whole guide after the print dialog.
    void bbPrintClick();
    // Pictures wider than the view are shown as wide as it is, smoothly scaled, as a browser shows them;
    // narrower ones, and every picture once there is room, at their own size. Done whenever the view
    // changes its width.
    void FitPictures();

    // The window becomes the transient child of the modal window with a help key shown last (none when no
    // such window is shown), so that the toolkit keeps it usable.
    void FollowModalWindow();

    QFrame* pTop;
    QToolButton* sbBack;
    QToolButton* sbForward;
    QToolButton* sbContents;
    QLabel* lKereses;
    QLineEdit* eKereses;
    QToolButton* sbFindPrevious;
    QToolButton* sbFindNext;
    QLabel* lTalalat;
    QPushButton* bbPrint;
    QPushButton* bbClose;
    QSplitter* pSplit;
    QTreeWidget* tvTartalom;
    QTextBrowser* Browser;
    // The printer that the print dialog sets up; it keeps its settings from one printing to the next.
    std::unique_ptr<QPrinter> Printer;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildContents();
    void ShowMatch(int index);
    void MarkMatches();
    // The tree follows the view: the section in view is its current item.
    void TrackSection();
    // The text at the top of the view stays there when the view changes its size.
    void KeepPlace();
    // The user went to the section (a link, the contents, F1): the place read.
    void WentTo(const QString& section);
    // A picture of the guide as its file has it.
    const QImage& Picture(const QString& name);
    void SelectInContents(const QString& section);
    QTreeWidgetItem* ItemOf(const QString& section) const;
    // The heading of the section is in the view.
    bool HeadingInView(const QString& section) const;

    TLayoutScale scale_;
    struct Heading {
        QString Anchor;
        QString Title;
        int Position = 0; // of the heading's block in the document
    };
    std::vector<Heading> headings_;
    QStringList anchors_;
    QString wentTo_; // the section last gone to
    int readAt_ = 0; // the document's position at the top of the view
    bool keepingPlace_ = false;
    QString foldedText_; // the page's text in its search form, one character for each of the document's
    std::map<QString, QImage> pictures_; // the guide's pictures, read once
    std::vector<QTextCursor> matches_;
    int current_ = -1;
};

// The program's help window, which F1 shows (none: F1 does nothing). The program makes it at its start and
// owns it; a help window that is destroyed takes itself off.
void SetHelpWindow(TfrmHelp* window);
TfrmHelp* HelpWindow();

// F1 in the window opens the guide at the section. A window that serves more than one purpose changes its
// section with SetHelpSection.
void InstallHelpKey(QWidget& window, const char* section);
void SetHelpSection(QWidget& window, const char* section);
// The section F1 opens in the window (that of the window the widget is in; empty when it has none).
QString HelpSectionOf(const QWidget& widget);
// Opens the guide at the section of the widget's window (F1, and the guide's buttons).
void ShowHelpFor(QWidget& widget);
