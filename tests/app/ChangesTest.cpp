// The change list ("Változások") in the desktop program: last month's file found beside the open report, its
// rows per doctor, a row opening its doctor in the doctor window on the row's record (a removed record's:
// the record that held it), the list compared again after the doctor window, the open dialog when last
// month's file is not there, another file, copying, saving and printing the list.
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTreeView>

#include "app/Changes.h"
#include "app/CommandsFixture.h"
#include "listing/ListingFile.h"
#include "model/NextMonth.h"
#include "support/Pdf.h"

using namespace commandstest;

namespace {

const std::string Sample = std::string(ZUV_SOURCE_DIR) + "/examples/minta.xml";

class Changes : public Commands {
protected:
    void Load(const std::string& file) {
        dialogs.AnswerMessage(mrOk); // loaded without problems
        main.LoadReport(file);
    }
    static TfrmChanges& C(QDialog& w) { return static_cast<TfrmChanges&>(w); }

    // The sample's bytes (ISO-8859-2) with each text replaced, written into the test's folder.
    std::string Edited(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& edits) {
        std::string bytes = ReadBytes(Sample);
        for (const auto& [from, to] : edits) {
            const auto at = bytes.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) bytes.replace(at, from.size(), to);
        }
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    // The rows as the user reads them: each top row's two columns, then its rows' indented.
    static std::vector<std::string> Rows(TfrmChanges& w) {
        std::vector<std::string> rows;
        const QAbstractItemModel& m = *w.tvValtozasok->model();
        auto text = [](const QModelIndex& i) {
            return i.data().toString().toStdString() + " | " +
                   i.siblingAtColumn(1).data().toString().toStdString();
        };
        for (int r = 0; r < m.rowCount(); ++r) {
            const QModelIndex top = m.index(r, 0);
            rows.push_back(text(top));
            for (int c = 0; c < m.rowCount(top); ++c)
                rows.push_back("  " + text(m.index(c, 0, top)));
        }
        return rows;
    }
    static void SetCurrent(TfrmChanges& w, int top, int child = -1) {
        const QAbstractItemModel& m = *w.tvValtozasok->model();
        const QModelIndex t = m.index(top, 0);
        // As a click or an arrow key selects it.
        w.tvValtozasok->selectionModel()->setCurrentIndex(child < 0 ? t : m.index(child, 0, t),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    }

    // A double click with the left button on a row below a top row, as the window system delivers it.
    static void DoubleClickRow(QTreeView& tree, int top, int child) {
        const QModelIndex index = tree.model()->index(child, 0, tree.model()->index(top, 0));
        tree.scrollTo(index);
        const QPointF at = tree.visualRect(index).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree.viewport(), &e);
        }
    }
    // The open dialogs shown so far.
    std::vector<FileDialogOptions> OpenDialogs() const {
        std::vector<FileDialogOptions> shown;
        for (const RecordedDialog& d : dialogs.Log())
            if (d.kind == RecordedDialog::Kind::OpenFile) shown.push_back(d.File);
        return shown;
    }

    TORVM& Doctor(int i) { return *Doctors().Items(i); }
    TJOAM& Status(int doctor, int unit = 0) {
        return *Doctor(doctor).Intezmenyek.Items(0)->Egysegek.Items(unit)->Jogallasok.Items(0);
    }
};

const std::string StatusA =
    "Szolgáltatói kapcsolat 2001.03.01. › Szervezeti egység 104200110 › Jogállás M 2001.03.01.";
const std::string RelB = "Szolgáltatói kapcsolat 2015.09.01.";

// Last month's report beside this month's: May's sample as K0422405.XML, and June's made from it by the
// step to the next month with two edits, as K0422406.XML.
TEST_F(Changes, LastMonthsFileOpensTheDoctorOnTheChangedRecordsRow) {
    std::filesystem::copy_file(Sample, Path("K0422405.XML"));
    {
        TEuSzolgM june;
        TStrings messages;
        XmlDocument xml;
        ASSERT_EQ(june.LoadReport(xml, Sample, messages).Status, ReadStatus::Clean);
        ASSERT_EQ(nextmonth::RollOver(june.Szolgaltato(), *nextmonth::PlanNextMonth(june.Szolgaltato())), 0);
        TORVM& c = *june.Szolgaltato().Orvosok.Items(2);
        TUTJM& right = *c.Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0)->Utalvanyok.Items(0);
        right.VanErvVege = true;
        right.ErvVege = platform::EncodeDate(2024, 6, 30);
        june.Szolgaltato()
            .Orvosok.Items(0)
            ->Intezmenyek.Items(0)
            ->Egysegek.Items(0)
            ->Jogallasok.Items(0)
            ->HetiOraszam = 38.5;
        ASSERT_TRUE(june.SaveToXML(xml, Path("K0422406.XML"), true).Written);
    }
    Start();
    Load(Path("K0422406.XML"));
    const TJOAM& statusA = Status(0);
    const TJOAM& statusBK = Status(1);

    dialogs.ExpectWindow("frmChanges", [&](QDialog& w) {
        TfrmChanges& list = C(w);
        EXPECT_EQ(w.windowTitle(), "Változások");
        EXPECT_EQ(
            list.lOsszehasonlitas->text(),
            "A megnyitott jelentés (2024.06) változásai a(z) K0422405.XML jelentéshez (2024.05) képest");
        EXPECT_EQ(list.lOsszesen->text(),
                  "Új orvos: 0    Törölt orvos: 0    Módosult orvos: 3    A fejléc módosult");
        EXPECT_EQ(
            Rows(list),
            (std::vector<std::string>{
                "Fejléc | 1 változás", "   | Időszak: 2024.06 (eddig: 2024.05)",
                "51234 Dr. Fehérvári Ödön | 1 változás", "  " + StatusA + " | Heti óraszám: 38,5 (eddig: 40)",
                "62817 Dr. Szőllősi Hajnalka | 2 változás",
                "  " + RelB +
                    " › Szervezeti egység 104200220 › Jogállás K 2015.09.01. › Utalványozási jog S "
                    "2015.09.01. | Törölve",
                "  " + RelB +
                    " › Szervezeti egység 104200330 › Jogállás S 2019.02.01. | Törölve (vele együtt 1 "
                    "utalványozási jog)",
                "70455 Dr. Kútvölgyi Bence | 1 változás",
                "  Szolgáltatói kapcsolat 2024.05.06. › Szervezeti egység 104200110 › Jogállás H 2024.05.06. "
                "› "
                "Utalványozási jog T 2024.05.06. | Vége: 2024.06.30. (eddig: -)"}));
        EXPECT_TRUE(list.tvValtozasok->isExpanded(list.tvValtozasok->model()->index(1, 0)));
        EXPECT_EQ(QApplication::focusWidget(), list.tvValtozasok);
        EXPECT_FALSE(list.bbOpen->isEnabled()); // the header's row

        // A removed right: its doctor opens on the legal status that held it.
        SetCurrent(list, 2, 0);
        EXPECT_TRUE(list.bbOpen->isEnabled());
        EXPECT_EQ(
            list.lReszletek->text().toStdString(),
            "62817 Dr. Szőllősi Hajnalka › " + RelB +
                " › Szervezeti egység 104200220 › Jogállás K 2015.09.01. › Utalványozási jog S 2015.09.01.\n"
                "Törölve");
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            EXPECT_EQ(W(d).Doctor, &Doctor(1));
            EXPECT_TRUE(RowOf<TJOAV>(d, statusBK).Fr->isAncestorOf(QApplication::focusWidget()));
            Click(d, "bbCancel");
        });
        PressKey(list.tvValtozasok, Qt::Key_Return);

        // The changed hours, double-clicked: the doctor opens on the legal status's row, the hours set back
        // with OK.
        SetCurrent(list, 0);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            EXPECT_EQ(W(d).Doctor, &Doctor(0));
            TfrJOADA& row = *RowOf<TJOAV>(d, statusA).Fr;
            EXPECT_TRUE(row.isAncestorOf(QApplication::focusWidget()));
            Type(row, "eHetiOraszam", "40");
            Click(d, "bbOk");
        });
        DoubleClickRow(*list.tvValtozasok, 1, 0);
        // Compared again: the doctor has no change left; the current row stays at its place.
        EXPECT_EQ(list.lOsszesen->text(),
                  "Új orvos: 0    Törölt orvos: 0    Módosult orvos: 2    A fejléc módosult");
        EXPECT_EQ(Rows(list).size(), 7u);
        EXPECT_EQ(list.tvValtozasok->currentIndex().parent().data().toString(),
                  "62817 Dr. Szőllősi Hajnalka");
        EXPECT_EQ(list.tvValtozasok->currentIndex().row(), 0);
        PressKey(list.tvValtozasok, Qt::Key_Escape);
    });
    Click(main, "sbChanges");
    EXPECT_EQ(Status(0).HetiOraszam, 40);
    EXPECT_EQ(main.SelectedOrvos(), &Doctor(0));
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_TRUE(dialogs.AllAnswered());
}

// Without last month's file beside the report the open dialog asks, proposing its name; a removed doctor
// cannot be opened; another file can be chosen, one that cannot be read leaves the list as it was.
TEST_F(Changes, TheOpenDialogARemovedDoctorAndAnotherFile) {
    std::filesystem::copy_file(Sample, Path("minta.xml"));
    const std::string older =
        Edited("regi.xml", {{"</zuv>", " <orvos kod=\"90001\" nev=\"Dr. R\xE9gi Orvos\"/>\r\n</zuv>"}});
    Start();
    Load(Path("minta.xml"));

    dialogs.AnswerOpenFile(older);
    dialogs.ExpectWindow("frmChanges", [&](QDialog& w) {
        TfrmChanges& list = C(w);
        EXPECT_EQ(Rows(list),
                  (std::vector<std::string>{"90001 Dr. Régi Orvos | Törölt orvos", "   | Törölt orvos"}));
        EXPECT_EQ(list.lOsszesen->text(), "Új orvos: 0    Törölt orvos: 1    Módosult orvos: 0");
        EXPECT_FALSE(list.bbOpen->isEnabled());
        dialogs.AnswerMessage(mrOk);
        PressKey(list.tvValtozasok, Qt::Key_Return);
        EXPECT_EQ(dialogs.Last().Text, "A(z) 90001 Dr. Régi Orvos orvos nincs a megnyitott jelentésben.");

        dialogs.AnswerOpenFile(Path("nincs.xml"));
        dialogs.ExpectWindow("frmInfo", [](QDialog& info) { Click(info, "bbOk"); });
        Click(w, "bbOther");
        EXPECT_EQ(list.ComparedFile(), older);

        dialogs.AnswerOpenFile(Path("minta.xml"));
        Click(w, "bbOther");
        EXPECT_EQ(list.lOsszesen->text(), "A két jelentés megegyezik.");
        EXPECT_EQ(list.tvValtozasok->model()->rowCount(), 0);
        Click(w, "bbKilepes");
    });
    Click(main, "sbChanges");
    // Last month's name proposed in the report's folder; then the folder of the file compared with.
    const std::vector<FileDialogOptions> opened = OpenDialogs();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].FileName, "K0422404.XML");
    for (const FileDialogOptions& o : opened)
        EXPECT_EQ(o.InitialDir, (dir / "").string()); // with the separator the path has
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(Changes, CopiedSavedAndPrinted) {
    std::filesystem::copy_file(Sample, Path("minta.xml"));
    const std::string older = Edited("regi.xml", {{"\xD6"
                                                   "d\xF6n\"",
                                                   "\xD6"
                                                   "d\xF6n P\xE9ter\""},
                                                  {"hetiora=\"40\"", "hetiora=\"38.5\""}});
    Start();
    Load(Path("minta.xml"));
    const std::string name =
        "51234\tDr. Fehérvári Ödön\t\tNév: „Dr. Fehérvári Ödön” (eddig: „Dr. Fehérvári Ödön Péter”)";
    const std::string hours = "51234\tDr. Fehérvári Ödön\t" + StatusA + "\tHeti óraszám: 40 (eddig: 38,5)";

    dialogs.AnswerOpenFile(older);
    dialogs.ExpectWindow("frmChanges", [&](QDialog& w) {
        TfrmChanges& list = C(w);
        // Ctrl+C: the selected rows, a doctor's row with all its lines.
        SetCurrent(list, 0);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QApplication::sendEvent(list.tvValtozasok, &copy);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), name + "\n" + hours);
        SetCurrent(list, 0, 1);
        QApplication::sendEvent(list.tvValtozasok, &copy);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), hours);
        Click(w, "bbCopy"); // the whole list
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                  name + "\n" + hours + "\nÖsszesen: 0 új, 0 törölt és 1 módosult orvos.");

        // Saved as the listing is: Windows-1250, CR LF.
        dialogs.AnswerSaveFile(Path("valtozasok.txt"));
        Click(w, "bbSave");
        EXPECT_EQ(dialogs.Last().File.FileName, "valtozasok.txt");
        EXPECT_EQ(
            ReadBytes(Path("valtozasok.txt")),
            "51234\tDr. Feh\xE9rv\xE1ri \xD6"
            "d\xF6n\t\tN\xE9v: \x84"
            "Dr. Feh\xE9rv\xE1ri \xD6"
            "d\xF6n\x94 (eddig: "
            "\x84"
            "Dr. Feh\xE9rv\xE1ri \xD6"
            "d\xF6n P\xE9ter\x94)\r\n"
            "51234\tDr. Feh\xE9rv\xE1ri \xD6"
            "d\xF6n\tSzolg\xE1ltat\xF3i kapcsolat 2001.03.01. \x9B Szervezeti "
            "egys\xE9g 104200110 \x9B Jog\xE1ll\xE1s M 2001.03.01.\tHeti \xF3rasz\xE1m: 40 (eddig: 38,5)\r\n"
            "\xD6sszesen: 0 \xFAj, 0 t\xF6r\xF6lt \xE9s 1 m\xF3"
            "dosult orvos.\r\n");

        // Printed as the listing is, each doctor's changes under the doctor.
        const std::filesystem::path pdf = dir / "valtozasok.pdf";
        dialogs.AnswerPrintDialog(true, [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
        });
        Click(w, "bbPrint");
        EXPECT_EQ(testsupport::PdfPages(pdf), 1);
        if (testsupport::PdfTextReadable) {
            const std::string text = testsupport::PdfText(pdf);
            for (const char* line : {"51234 Dr. Fehérvári Ödön\n", "(eddig: 38,5)",
                                     "Összesen: 0 új, 0 törölt és 1 módosult orvos.", "Oldal: 1"})
                EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        EXPECT_EQ(list.PrintedLines([](const std::string&) { return true; }),
                  (TStrings{list.lOsszehasonlitas->text().toStdString(), list.lOsszesen->text().toStdString(),
                            "", "51234 Dr. Fehérvári Ödön",
                            "    Név: „Dr. Fehérvári Ödön” (eddig: „Dr. Fehérvári Ödön Péter”)",
                            "    " + StatusA + " – Heti óraszám: 40 (eddig: 38,5)", "",
                            "Összesen: 0 új, 0 törölt és 1 módosult orvos."}));
        // A line too wide for the page goes on in the next, under its start.
        const TStrings narrow = list.PrintedLines([](const std::string& line) { return line.size() <= 60; });
        const auto at =
            std::find(narrow.begin(), narrow.end(), "    Szolgáltatói kapcsolat 2001.03.01. › Szervezeti");
        ASSERT_NE(at, narrow.end());
        EXPECT_EQ(*(at + 1), "        egység 104200110 › Jogállás M 2001.03.01. –");
        EXPECT_EQ(*(at + 2), "        Heti óraszám: 40 (eddig: 38,5)");
        Click(w, "bbKilepes");
    });
    Click(main, "sbChanges");
}

TEST_F(Changes, TheCommandBesideTheProblemList) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    Start();
    QToolButton& button = Find<QToolButton>(main, "sbChanges");
    EXPECT_EQ(button.parentWidget(), main.pEUS);
    EXPECT_EQ(button.geometry(), QRect(324, 4, 25, 25));
    EXPECT_EQ(button.toolTip(), "Változások\nCtrl+D");
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_FALSE(button.icon().isNull());
    main.resize(600, 500);
    EXPECT_EQ(button.pos(), QPoint(474, 4));
    EXPECT_EQ(main.bbProblemList->x() - (button.x() + button.width()), 7);
}

} // namespace
