// The month by keyboard alone: a whole new doctor walked with key events only gives the report that the
// mouse and the fields' setters build; the main window's doctor commands have keys.
#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CommandsFixture.h"

using namespace commandstest;

namespace {

class KeyboardMonth : public Commands {
protected:
    void SetUp() override { Start(); }

    // A key pressed and released on the control that has the focus, as the keyboard sends it.
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        const QPointer<QWidget> target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        // The press may have closed the window that held the control (Enter: OK).
        if (target) QApplication::sendEvent(target, &release);
    }
    static void Tab(int times = 1) {
        for (int i = 0; i < times; ++i)
            Key(Qt::Key_Tab);
    }
    static void Text(const QString& text) {
        for (const QChar c : text) {
            int key = c.toUpper().unicode();
            if (c == QLatin1Char('.')) key = Qt::Key_Period;
            if (c == QLatin1Char(',')) key = Qt::Key_Comma;
            if (c == QLatin1Char(' ')) key = Qt::Key_Space;
            Key(key, Qt::NoModifier, QString(c));
        }
    }
    static void Down(int times) {
        for (int i = 0; i < times; ++i)
            Key(Qt::Key_Down);
    }
    static QString Focused() {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};

// The doctor of the existing tests (the template filled), with a second right.
const DoctorInput Kovacs{.Nev = "Kovács Éva", .Pecset = "12345", .JogVege = QDate(2006, 4, 20)};
constexpr int SecondJog = 3;
const QDate SecondJogKezd(2006, 4, 10);

TEST_F(KeyboardMonth, AWholeNewDoctorByKeysGivesTheReportTheMouseBuilds) {
    SetHeader("1234", QDate(2006, 4, 15));
    // By the mouse: the template filled as the existing tests fill it, one right added by its picture.
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        FillTemplate(w, Kovacs);
        const TJOAM& status =
            *W(w).Editor->Doctor().Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
        TListV& rights = *RowOf<TJOAV>(w, status).Lists().Items(0);
        ClickPicture(rights.Header()->AddImage);
        TfrUTJDA& second = *RowOf<TUTJV>(w, *status.Utalvanyok.Items(1)).Fr;
        second.cbJog->setCurrentIndex(SecondJog);
        second.dtpErvKezd->setDate(SecondJogKezd);
        Click(w, "bbOk");
    });
    Click(main, "bbNew");
    ASSERT_EQ(Doctors().NrOfItems(), 1);
    const std::string byMouse = Snapshot();

    dialogs.AnswerMessage(mrYes); // the delete question
    main.sgOrvosok->setFocus();
    Key(Qt::Key_Delete);
    ASSERT_EQ(Doctors().NrOfItems(), 0);

    // By keys only, from "Új orvos" on: every field in the order Tab reaches it.
    std::vector<QString> walk;
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        const auto at = [&] { walk.push_back(Focused()); };
        at();
        Text(Kovacs.Nev);
        Tab(), at();
        Text(Kovacs.Pecset);
        Tab(), at(); // the exams' header
        Tab(), at();
        Text(Kovacs.MOKKod);
        Tab(), at();
        Text(Kovacs.Megszerzes.toString("yyyy.MM.dd."));
        Tab(), at();
        Text(Kovacs.Bejelentes.toString("yyyy.MM.dd."));
        Tab(), at(); // the end box (the end date is off while it is clear)
        Tab(), at(); // the relationships' header
        Tab(), at();
        Text(Kovacs.Belepes.toString("yyyy.MM.dd."));
        Tab(), at();
        Tab(), at(); // the units' header
        Tab(), at();
        Text(Kovacs.FINKod);
        Tab(), at(); // "Szakorvos", checked already
        Tab(), at(); // the legal statuses' header
        Tab(), at();
        Down(Kovacs.Jogallas);
        Tab(), at();
        Text(Kovacs.HetiOra);
        Tab(), at();
        Text(Kovacs.JogallasKezd.toString("yyyy.MM.dd."));
        Tab(), at();
        Tab(), at(); // the rights' header
        Tab(), at();
        Down(Kovacs.Jog);
        Tab(), at();
        Text(Kovacs.JogKezd.toString("yyyy.MM.dd."));
        Tab(), at();
        Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); // the end box on
        Tab(), at();
        Text(Kovacs.JogVege->toString("yyyy.MM.dd."));
        // The second right: Insert in the first one's row adds it to the same group, focused.
        Key(Qt::Key_Insert);
        at();
        Down(SecondJog);
        Tab(), at();
        Text(SecondJogKezd.toString("yyyy.MM.dd."));
        Key(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    Key(Qt::Key_Insert); // the new doctor command
    ASSERT_EQ(Doctors().NrOfItems(), 1);
    EXPECT_EQ(Snapshot(), byMouse);
    const std::vector<QString> expected = {
        "eNev",       "ePecset",      "Header",     "eKod",      "dtpMegszerzes", "dtpErvKezd",  "cbErvVege",
        "Header",     "dtpErvKezd",   "cbErvVege",  "Header",    "eFINKod",       "cbSzakorvos", "Header",
        "cbJogallas", "eHetiOraszam", "dtpErvKezd", "cbErvVege", "Header",        "cbJog",       "dtpErvKezd",
        "cbErvVege",  "dtpErvVege",   "cbJog",      "dtpErvKezd"};
    EXPECT_EQ(walk, expected);
    // After the window the focus is back on the grid, on the new doctor.
    EXPECT_EQ(QApplication::focusWidget(), main.sgOrvosok);
    EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(0));
}

TEST_F(KeyboardMonth, AfterALoadOrAnImportTheGridHasTheFocusOnItsFirstRow) {
    SetHeader("1234", QDate(2006, 4, 15));
    AddDoctor({.Nev = "Első Orvos", .Pecset = "11111"});
    AddDoctor({.Nev = "Második Orvos", .Pecset = "22222"});
    const std::string file = Path("12340604.XML");
    dialogs.AnswerSaveFile(file);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    ASSERT_FALSE(main.HasUnsavedChanges());

    const std::string older = Path("regi.txt");
    {
        std::ofstream out(older, std::ios::binary);
        out << "000000OVF001123420060301H\r\n000000OVT002H11111R\xE9gi Orvos\r\n";
    }
    for (const std::string& path : {file, older}) {
        main.eUKAKod->setFocus();
        main.sgOrvosok->setCurrentCell(main.sgOrvosok->rowCount() - 1, 1);
        dialogs.AnswerOpenFile(path);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
        EXPECT_EQ(QApplication::focusWidget(), main.sgOrvosok) << path;
        EXPECT_EQ(main.sgOrvosok->currentRow(), 0) << path;
        EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(0)) << path;
    }
}

} // namespace
