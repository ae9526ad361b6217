// The desktop program's windows as it creates them, with a scripted dialog back end, a temporary folder
// and helpers that fill the doctor window through its controls.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/DoctorGrid.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/Print.h"
#include "editor/DatePicker.h"
#include "editor/HeaderV.h"
#include "editor/Image.h"
#include "editor/ListV.h"
#include "editor/doctor/Orvos.h"
#include "editor/doctor/OrvosV.h"
#include "editor/rows/INTDA.h"
#include "editor/rows/INTV.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/JOAV.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/ORVV.h"
#include "editor/rows/SZEDA.h"
#include "editor/rows/SZEV.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"
#include "editor/rows/UTJDA.h"
#include "editor/rows/UTJV.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"
#include "support/ModelBuilders.h"

namespace commandstest {

using namespace guitest;

// Drives the program's real windows in a test: events go to the widgets, and the dialogs they open
// are answered from a script. A test class derives from Commands, calls Start and reaches the
// report through the main window's document. An answer or window callback has to be queued on
// dialogs before the click, because the dialog opens during the click. The callback gets the open
// window as a QDialog, which W, Root and RowOf turn into the doctor window, its top row or one
// record's row.
inline void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// A press and release of the left button on a picture of the editor.
inline void ClickPicture(TImage* image) {
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(image, &press);
    // By the time of a release no button is held any more, hence NoButton here and LeftButton in
    // the press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(image, &release);
}

// Binary mode keeps line ends as they are in the file, so two files compare byte for byte. A file
// that cannot be opened gives an empty string, not an error.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What the user types for one new doctor, level by level.
struct DoctorInput {
    QString Nev;
    QString Pecset;
    QString MOKKod = "A1";
    QDate Megszerzes{2000, 1, 10};
    QDate Bejelentes{2000, 2, 1};
    QDate Belepes{2001, 5, 1};
    QString FINKod = "123456789";
    bool Szakorvos = true;
    int Jogallas = 1;
    QString HetiOra = "7,25";
    QDate JogallasKezd{2001, 5, 1};
    int Jog = 2;
    QDate JogKezd{2006, 4, 3};
    std::optional<QDate> JogVege = std::nullopt; // the end box checked and this end date
};

class Commands : public ::testing::Test {
protected:
    Commands() {
        CurrentRegionalSettings().DecimalSeparator = ',';
        dir = FolderOf(::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        main.SetWindows({nullptr, &print, &info, &orvos});
    }
    ~Commands() override {
        // The report's file is let go of first: its lock and the watcher on it (which on Windows holds the
        // folder) go with it.
        if (main.Open() != nullptr) main.Open()->ClearFile();
        RemoveFolder(dir);
    }

public:
    // The scratch folder of a test of this fixture in the process; a parameterised test's folder sits in
    // one of its own (its name has a "/").
    static std::filesystem::path FolderOf(long long process, const std::string& testName) {
        return std::filesystem::temp_directory_path() /
               ("zuv-commands-" + std::to_string(process) + "-" + testName);
    }
    // Removes such a folder, and its parent once that is empty (a parameterised test's).
    static void RemoveFolder(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (folder.parent_path() != std::filesystem::temp_directory_path())
            std::filesystem::remove(folder.parent_path(), ec);
    }

protected:
    // Shown and activated, as at program start.
    void Start() {
        main.show();
        Activate(main);
        ASSERT_NE(main.Open(), nullptr);
    }
    TEUSM& Provider() { return main.Open()->Report(); }
    TItemList<TORVM>& Doctors() { return Provider().Orvosok; }
    void SetHeader(const QString& code, QDate period) {
        Type(main, "eUKAKod", code);
        main.dtpIdoszak->setDate(period);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The report as its XML file has it (written quietly, aside).
    std::string Snapshot() {
        const std::string file = Path("snapshot.xml");
        main.Open()->Save(file, true);
        std::string bytes = ReadBytes(file);
        std::filesystem::remove(file);
        return bytes;
    }

    // The cast is unchecked: pass only the window that came under the name "frmOrvos".
    static TfrmOrvos& W(QDialog& w) { return static_cast<TfrmOrvos&>(w); }
    static TORVV& Root(QDialog& w) { return static_cast<TORVV&>(*W(w).Editor->RootView()); }
    // The record is found by its address, so it must be the very object the window edits. When the
    // window works on a copy, take it from Editor->Doctor(), not from the report. Row must match
    // the record's kind, as the cast is unchecked.
    template <class Row> static Row& RowOf(QDialog& w, const TItemM& record) {
        TItemV* row = W(w).Editor->FindView(&record);
        if (row == nullptr) throw std::runtime_error("no row for the record");
        return static_cast<Row&>(*row);
    }

    // Types the values into every row of a new doctor (the template: one record of each kind).
    static void FillTemplate(QDialog& w, const DoctorInput& in) {
        const TORVM& d = W(w).Editor->Doctor();
        Type(w, "eNev", in.Nev);
        Type(w, "ePecset", in.Pecset);

        TfrSZVDA& exam = *RowOf<TSZVV>(w, *d.Szakvizsgak.Items(0)).Fr;
        Type(exam, "eKod", in.MOKKod);
        exam.dtpMegszerzes->setDate(in.Megszerzes);
        exam.dtpErvKezd->setDate(in.Bejelentes);

        const TINTM& rel = *d.Intezmenyek.Items(0);
        RowOf<TINTV>(w, rel).Fr->dtpErvKezd->setDate(in.Belepes);

        const TSZEM& unit = *rel.Egysegek.Items(0);
        TfrSZEDA& u = *RowOf<TSZEV>(w, unit).Fr;
        Type(u, "eFINKod", in.FINKod);
        // A click toggles the box, so it is given only when the state differs from the wanted one.
        if (u.cbSzakorvos->isChecked() != in.Szakorvos) u.cbSzakorvos->click();

        const TJOAM& status = *unit.Jogallasok.Items(0);
        TfrJOADA& s = *RowOf<TJOAV>(w, status).Fr;
        // Jogallas and Jog are positions in the combo boxes, counted from 0, not codes.
        s.cbJogallas->setCurrentIndex(in.Jogallas);
        Type(s, "eHetiOraszam", in.HetiOra);
        s.dtpErvKezd->setDate(in.JogallasKezd);

        TfrUTJDA& r = *RowOf<TUTJV>(w, *status.Utalvanyok.Items(0)).Fr;
        r.cbJog->setCurrentIndex(in.Jog);
        r.dtpErvKezd->setDate(in.JogKezd);
        // Without an end date the box and its date stay as the window set them.
        if (in.JogVege) {
            if (!r.cbErvVege->isChecked()) r.cbErvVege->click();
            r.dtpErvVege->setDate(*in.JogVege);
        }
    }

    // "Új orvos", the template filled, OK.
    void AddDoctor(const DoctorInput& in) {
        // The callback runs while the click below is still in progress, so capturing the parameter
        // by reference is sound.
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            FillTemplate(w, in);
            Click(w, "bbOk");
        });
        Click(main, "bbNew");
    }

    // Declared before the windows, so it is built before them and destroyed after them.
    ScriptedGuiDialogs dialogs;
    // In the order the program creates them.
    TfrmMain main;
    TfrmPrint print;
    TfrmInfo info;
    TfrmOrvos orvos;
    std::filesystem::path dir;
};

} // namespace commandstest
