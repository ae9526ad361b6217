// The user guide: F1 in every window opens the guide at that window's section, with the help window kept
// usable beside the modal windows; every link and picture of the guide resolves, and every command of the
// main window is named in it; its contents, search and print work as the user uses them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "CommandsFixture.h"
#include "app/About.h"
#include "gui/Help.h"
#include "gui/HungarianText.h"
#include "gui/QtDialogs.h"
#include "support/Files.h"
#include "support/Pdf.h"

// Qt's own entry point for a key press that may be a shortcut (Qt's test library sends keys through it).
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text = QString(), bool autorep = false, ushort count = 1);

using namespace commandstest;

namespace {

// A key pressed in the window, shortcuts first, as the window system delivers it.
void PressKey(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    if (!qt_sendShortcutOverrideEvent(target, 0, key, mods))
        ADD_FAILURE() << "no shortcut took the key in " << window.objectName().toStdString();
}

QString GuideText() {
    QFile file(QStringLiteral(":/kezikonyv/kezikonyv.html"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.toPlainText();
}

class Guide : public Commands {
protected:
    Guide() {
        main.SetWindows({&about, &print, &info, &orvos});
        help.setAttribute(Qt::WA_DontShowOnScreen);
        SetHelpWindow(&help);
    }
    ~Guide() override {
        help.hide();
        SetHelpWindow(nullptr);
    }

    // F1 in the window opens the guide at the section, with its heading in view and chosen in the contents.
    void ExpectF1Opens(QWidget& window, const QString& section) {
        if (&window != &help) help.hide();
        Activate(window);
        PressKey(window, Qt::Key_F1);
        const std::string where = window.objectName().toStdString();
        EXPECT_TRUE(help.isVisible()) << where;
        EXPECT_TRUE(help.Sections().contains(section))
            << where << ": the guide has no section " << section.toStdString();
        EXPECT_EQ(help.CurrentSection(), section) << where;
        const QTreeWidgetItem* item = help.tvTartalom->currentItem();
        ASSERT_NE(item, nullptr) << where;
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), section) << where;
    }
    // The help window is the modal window's transient child: the toolkit does not block it.
    void ExpectBeside(QWidget* modal) {
        ASSERT_NE(help.windowHandle(), nullptr);
        EXPECT_EQ(help.windowHandle()->transientParent(), modal != nullptr ? modal->windowHandle() : nullptr);
    }
    // A report of the sample's, changed by `edit`, as a file of the test's folder.
    std::string SampleWith(const std::string& name, const std::function<void(std::string&)>& edit) {
        std::string bytes =
            testsupport::ReadBytes(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml");
        edit(bytes);
        testsupport::WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // The answers of the load command: changes given up, the file chosen, the success told (for a file
    // read without problems).
    void LoadAnswers(const std::string& file, bool clean) {
        if (main.HasUnsavedChanges()) dialogs.AnswerMessage(mrNo);
        dialogs.AnswerOpenFile(file);
        if (clean) dialogs.AnswerMessage(mrOk);
    }
    // A copy of a shared data file in the test's folder (a loaded file is locked while open, and other tests
    // load the same one).
    std::string CopyOf(const std::string& file) {
        const std::string copy = Path(std::filesystem::path(file).filename().string());
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    void Load(const std::string& file, bool clean) {
        LoadAnswers(file, clean);
        Click(main, "sbLoad");
    }

    TfrmAbout about;
    TfrmHelp help;
};

TEST_F(Guide, F1InEveryWindowOpensTheGuideAtThatWindowsSectionBesideTheModalWindow) {
    Start();
    ExpectF1Opens(main, "foablak");
    ExpectBeside(nullptr);
    ExpectF1Opens(help, "kezikonyv");

    // The modal windows as the commands show them.
    struct Case {
        const char* window;
        const char* section;
        const char* close;
        std::string report;  // loaded first, or none
        bool clean;          // read without problems
        const char* command; // none: the load itself shows the window
    };
    const std::string sample = Path("minta.xml");
    std::filesystem::copy_file(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", sample);
    const std::string tooLong = SampleWith(
        "hosszu.xml", [](std::string& b) { b.replace(b.find("kod=\"51234\""), 11, "kod=\"512349\""); });
    const Case cases[] = {
        {"frmOrvos", "orvos-ablak", "bbCancel", {}, true, "bbNew"},
        {"frmAbout", "nevjegy", "BitBtn1", {}, true, "sbInfo"},
        {"frmInfo", "kovetkezo-honap", "bbNo", sample, true, "sbNextMonth"},
        {"frmPrint", "allapotlista", "bbKilepes", sample, true, "sbPrint"},
        {"frmProblemList", "hibalista", "bbKilepes",
         CopyOf(std::string(ZUV_TEST_DATA) + "/problems/minta-ket-hiba.xml"), true, "bbProblemList"},
        {"frmInfo", "uzenetlista", "bbOk", tooLong, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        if (!c.report.empty()) {
            LoadAnswers(c.report, c.clean);
            if (c.command != nullptr) Click(main, "sbLoad");
        }
        dialogs.ExpectWindow(c.window, [&](QDialog& w) {
            ExpectF1Opens(w, c.section);
            ExpectBeside(&w);
            Click(w, c.close);
        });
        Click(main, c.command != nullptr ? c.command : "sbLoad");
        // Gone with the window it followed.
        ExpectBeside(nullptr);
    }
    // The change list, the sample compared with itself (no last month's file beside it).
    LoadAnswers(sample, true);
    Click(main, "sbLoad");
    dialogs.AnswerOpenFile(sample);
    dialogs.ExpectWindow("frmChanges", [&](QDialog& w) {
        ExpectF1Opens(w, "valtozasok");
        ExpectBeside(&w);
        Click(w, "bbKilepes");
    });
    Click(main, "sbChanges");
    ExpectBeside(nullptr);

    // A message of the program: the guide's messages.
    const auto box = QtDialogs::CreateMessageBox("A vége dátuma a tárgyhóra (2024.05) kell, hogy essen!",
                                                 TMsgDlgType::mtWarning, {{TMsgDlgBtn::mbOK, "Ok"}}, &main);
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    Activate(*box);
    ExpectF1Opens(*box, "uzenetek");
    ExpectBeside(box.get());
    box->hide();
    ExpectBeside(nullptr);
}

TEST_F(Guide, StaysBesideTheModalWindowsThatOpenWhileItIsOpen) {
    Start();
    Load(CopyOf(std::string(ZUV_TEST_DATA) + "/problems/minta-ket-hiba.xml"), true);
    ExpectF1Opens(main, "foablak");
    // The problem list opens its first row's doctor: the guide follows the doctor window, then the list.
    dialogs.ExpectWindow("frmProblemList", [&](QDialog& list) {
        ExpectBeside(&list);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& doctor) {
            ExpectBeside(&doctor);
            Click(doctor, "bbCancel");
        });
        dialogs.AnswerMessage(mrOk); // the row's message, shown as the doctor window opens
        Click(list, "bbOpen");
        ExpectBeside(&list);
        Click(list, "bbKilepes");
    });
    Click(main, "bbProblemList");
    ExpectBeside(nullptr);
    EXPECT_TRUE(help.isVisible());
    // The guide's buttons in the main window and the about window open it too.
    help.hide();
    Click(main, "sbHelp");
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.CurrentSection(), "foablak");
    dialogs.ExpectWindow("frmAbout", [&](QDialog& w) {
        help.hide();
        Click(w, "sbHelp");
        EXPECT_EQ(help.CurrentSection(), "nevjegy");
        Click(w, "BitBtn1");
    });
    Click(main, "sbInfo");
}

TEST_F(Guide, EveryLinkPictureAndHeadingResolves) {
    QTextDocument& page = *help.Browser->document();
    const QStringList anchors = help.Anchors();
    int links = 0, pictures = 0, headings = 0;
    QStringList contentsLinks, chapters;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2 || level == 3) ++headings;
        if (level == 2)
            for (auto it = block.begin(); !it.atEnd(); ++it)
                chapters.append(it.fragment().charFormat().anchorNames());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                ++pictures;
                const QString name = format.toImageFormat().name();
                // Beside the page, as the installed copy has it, and in the program.
                EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
                EXPECT_FALSE(QImage(QStringLiteral(":/kezikonyv/") + name).isNull()) << name.toStdString();
            } else if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                ++links;
                const QUrl href(format.anchorHref());
                EXPECT_TRUE(href.scheme().isEmpty() && href.path().isEmpty())
                    << "a link out of the page: " << href.toString().toStdString();
                EXPECT_TRUE(anchors.contains(href.fragment()))
                    << "no anchor " << href.fragment().toStdString();
                contentsLinks.append(href.fragment());
            }
        }
    }
    EXPECT_GT(links, 50);
    EXPECT_GT(pictures, 10);
    // Every heading reaches the contents, and every chapter is linked from the page's own contents (the
    // installed copy, read in a browser, has no other).
    EXPECT_EQ(help.Sections().size(), headings);
    EXPECT_GT(chapters.size(), 8);
    for (const QString& chapter : chapters) {
        if (chapter == QLatin1String("tartalom")) continue;
        EXPECT_TRUE(contentsLinks.contains(chapter))
            << "chapter not in the contents: " << chapter.toStdString();
    }
    // Every screenshot of the guide's folder is in the program, so the installed guide and the program's
    // show the same pictures.
    const QDir folder(QString::fromStdString(std::string(ZUV_SOURCE_DIR) + "/docs/guide"));
    for (const QString& png : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/kezikonyv/") + png)) << png.toStdString();
}

TEST_F(Guide, NamesEveryCommandOfTheMainWindow) {
    const QString text = GuideText();
    int commands = 0;
    for (QWidget* control : main.findChildren<QWidget*>()) {
        if (control->objectName().isEmpty()) continue;
        QString name;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            name = button->toolTip().isEmpty() ? button->text()
                                               : button->toolTip().section(QLatin1Char('\n'), 0, 0);
        else if (auto* field = qobject_cast<QLineEdit*>(control))
            name = field->toolTip().section(QLatin1Char('\n'), 0, 0);
        if (name.isEmpty()) continue;
        ++commands;
        EXPECT_TRUE(text.contains(name)) << control->objectName().toStdString() << " \"" << name.toStdString()
                                         << "\" is not named in the guide";
    }
    EXPECT_GE(commands, 17);
}

TEST_F(Guide, ContentsLinksAndHistoryGoWhereTheUserPoints) {
    help.show();
    help.ShowSection(QStringLiteral("tartalom"));
    // A chapter chosen in the contents.
    QTreeWidgetItem* item =
        help.tvTartalom
            ->findItems(help.SectionTitle(QStringLiteral("hibalista")), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    ASSERT_NE(item, nullptr);
    help.tvTartalom->setCurrentItem(item);
    EXPECT_EQ(help.CurrentSection(), "hibalista");
    // A link of the page, then back and forward.
    help.Browser->setSource(TfrmHelp::SectionUrl(QStringLiteral("szabaly-datumok")));
    EXPECT_EQ(help.CurrentSection(), "szabaly-datumok");
    EXPECT_TRUE(help.sbBack->isEnabled());
    Click(help, "sbBack");
    EXPECT_EQ(help.CurrentSection(), "hibalista");
    Click(help, "sbForward");
    EXPECT_EQ(help.CurrentSection(), "szabaly-datumok");
    // Scrolled by the user: the contents follow the heading at the top.
    help.Browser->verticalScrollBar()->setValue(0);
    EXPECT_EQ(help.CurrentSection(), QString());
    Click(help, "sbContents");
    EXPECT_EQ(help.CurrentSection(), "tartalom");
    // A section the guide lacks: its beginning.
    help.ShowSection(QStringLiteral("nincs-ilyen"));
    EXPECT_EQ(help.Browser->verticalScrollBar()->value(), 0);
}

TEST_F(Guide, KeepsThePlaceReadWhenTheWindowChangesItsSize) {
    help.resize(900, 600);
    help.show();
    help.ShowSection(QStringLiteral("mezo-jogallas"));
    const QString title = help.SectionTitle(QStringLiteral("mezo-jogallas"));
    // The page reflows for each width; the section read stays at the top of the view.
    for (const QSize size : {QSize(600, 600), QSize(1200, 500), QSize(700, 800)}) {
        help.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(help.CurrentSection(), "mezo-jogallas") << size.width();
        const QTextCursor top = help.Browser->cursorForPosition(QPoint(0, 0));
        EXPECT_EQ(top.block().text().simplified(), title) << size.width();
    }
}

TEST_F(Guide, PicturesFitTheViewSmoothlyScaledAndComeBackWhole) {
    help.show();
    const auto pictures = [&] {
        std::vector<QTextImageFormat> formats;
        for (QTextBlock block = help.Browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    formats.push_back(it.fragment().charFormat().toImageFormat());
        return formats;
    };
    for (const int width : {560, 900, 2000}) {
        SCOPED_TRACE(width);
        help.resize(width, 600);
        QCoreApplication::processEvents();
        const qreal room = help.Browser->viewport()->width();
        int fitted = 0;
        for (const QTextImageFormat& format : pictures()) {
            const QVariant resource =
                help.Browser->document()->resource(QTextDocument::ImageResource, QUrl(format.name()));
            QImage image = resource.value<QImage>();
            if (image.isNull()) image = QImage::fromData(resource.toByteArray());
            ASSERT_FALSE(image.isNull()) << format.name().toStdString();
            EXPECT_LT(image.width(), room) << format.name().toStdString();
            if (format.hasProperty(QTextFormat::ImageWidth)) {
                ++fitted;
                // The picture itself is as large as it is drawn: scaled once, smoothly, not stretched.
                EXPECT_EQ(image.width(), static_cast<int>(format.width())) << format.name().toStdString();
            }
        }
        if (width == 2000) {
            EXPECT_EQ(fitted, 0);
        } else {
            EXPECT_GT(fitted, 0);
        }
    }
}

TEST_F(Guide, SearchFindsWithoutCaseAndAccentsAndGoesRound) {
    help.show();
    help.ShowSection(QStringLiteral("tartalom"));
    const struct {
        const char* typed;
        const char* sameAs; // finds exactly what this finds
    } cases[] = {
        {"következő hónap", nullptr},
        {"KOVETKEZO HONAP", "következő hónap"},
        {"a vége dátuma a tárgyhóra", nullptr},
        {"ctrl+m", "Ctrl+M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(help, "eKereses", QString::fromUtf8(c.typed));
        const int found = static_cast<int>(help.Matches().size());
        EXPECT_GT(found, 0);
        const QString wanted = hutext::SearchForm(QString::fromUtf8(c.typed));
        for (const QTextCursor& match : help.Matches())
            EXPECT_EQ(hutext::SearchForm(match.selectedText()), wanted) << match.selectedText().toStdString();
        EXPECT_EQ(help.lTalalat->text(), QStringLiteral("%1 / %2").arg(help.CurrentMatch() + 1).arg(found));
        // The view is at the place found, marked apart from the others.
        const QTextCursor& current = help.Matches()[help.CurrentMatch()];
        EXPECT_EQ(help.Browser->textCursor().position(), current.selectionEnd());
        const QList<QTextEdit::ExtraSelection> marks = help.Browser->extraSelections();
        ASSERT_EQ(marks.size(), found);
        if (found > 1) {
            EXPECT_NE(marks[help.CurrentMatch()].format.background(),
                      marks[(help.CurrentMatch() + 1) % found].format.background());
        }
        if (c.sameAs != nullptr) {
            EXPECT_EQ(help.Find(QString::fromUtf8(c.sameAs)), found);
        }
    }
    // Next and previous go round the end of the page, by keys as by buttons.
    Type(help, "eKereses", QStringLiteral("hibalista"));
    const int n = static_cast<int>(help.Matches().size());
    ASSERT_GT(n, 2);
    const int first = help.CurrentMatch();
    Activate(help);
    for (int i = 0; i < n; ++i)
        PressKey(help, Qt::Key_F3);
    EXPECT_EQ(help.CurrentMatch(), first);
    Click(help, "sbFindPrevious");
    EXPECT_EQ(help.CurrentMatch(), (first + n - 1) % n);
    Type(help, "eKereses", QStringLiteral("xqzv"));
    EXPECT_TRUE(help.Matches().empty());
    EXPECT_EQ(help.lTalalat->text(), "Nincs találat");
    EXPECT_FALSE(help.Browser->textCursor().hasSelection());
}

TEST_F(Guide, PrintsTheWholeGuideWithItsPicturesOnThePaper) {
    // Printed from a narrow window, whose pictures are shown smaller: the paper gets them at their own size
    // or as wide as the paper's text, and the window's page stays as it is.
    help.resize(500, 600);
    help.show();
    help.ShowSection(QStringLiteral("orvos-ablak"));
    QCoreApplication::processEvents();
    const QString before = help.Browser->document()->toHtml();
    const std::filesystem::path pdf = dir / "kezikonyv.pdf";
    dialogs.AnswerPrintDialog(true, [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
    });
    Click(help, "bbPrint");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(testsupport::PdfPages(pdf), 10);
    if (testsupport::PdfTextReadable) {
        const std::string text = testsupport::PdfText(pdf);
        for (const char* words : {"ZUV felhasználói kézikönyv", "Üzenetek és teendők", "Billentyűk"})
            EXPECT_NE(text.find(words), std::string::npos) << words;
        // No screenshot runs past the text's right edge: pdfimages lists each picture's width in pixels and
        // its pixels per inch on the page; A4 is 8.27 inches wide, less the margins of 2 cm each.
        std::istringstream list(testsupport::Poppler("pdfimages -list", pdf));
        std::string line;
        int listed = 0;
        while (std::getline(list, line)) {
            std::istringstream fields(line);
            std::string page, number, type, width, height, color, comp, bpc, enc, interp, object, id, xppi;
            if (!(fields >> page >> number >> type >> width >> height >> color >> comp >> bpc >> enc >>
                  interp >> object >> id >> xppi) ||
                type != "image")
                continue;
            ++listed;
            EXPECT_LE(std::stod(width) / std::stod(xppi), 8.27 - 2 * 2 / 2.54 + 0.01) << line;
        }
        EXPECT_GT(listed, 10);
    }
    EXPECT_EQ(help.Browser->document()->toHtml(), before);
    // A printer that cannot be written to is told.
    dialogs.AnswerPrintDialog(true, [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "nincs" / "kezikonyv.pdf").string()));
    });
    dialogs.AnswerMessage(mrOk);
    Click(help, "bbPrint");
    EXPECT_EQ(dialogs.Last().Text, "A nyomtatás nem indítható el: a nyomtató nem érhető el.");
}

} // namespace
