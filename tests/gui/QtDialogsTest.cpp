/*
 * Builds message boxes and file dialogs from the program's own options and checks the resulting Qt
 * objects: captions, icons, filters, folders and results. Most are never shown; a message box is
 * answered by clicking its button directly, and its result is then read with MessageResult. The
 * message box tests need the Hungarian toolkit translations, which the fixture loads before each
 * of them. The last test shows a real save dialog over a temporary folder and answers its replace
 * question from a timer. On Windows the options prepared for the system's own dialog are checked
 * too.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#ifdef _WIN32
#include <QUrl>
#include <qpa/qplatformdialoghelper.h>
#endif
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/Program.h"
#include "gui/QtDialogs.h"
#include "model/Utils.h"

namespace {

// A file that is missing or empty gives an empty string, so a comparison with the expected content
// fails in that case too.
std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class QtDialogsTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so missing translations show up as
    // such and not as a row of wrong captions.
    void SetUp() override { ASSERT_TRUE(LoadToolkitTranslations(*QApplication::instance())); }

    // The push buttons from left to right, as the box lays them out.
    static std::vector<QAbstractButton*> Buttons(const QMessageBox& box) {
        // The layout may also hold stretches, which have no widget. The cast gives null for those
        // and they are left out, so an index into the result counts buttons only.
        QLayout* row = box.findChild<QDialogButtonBox*>()->layout();
        std::vector<QAbstractButton*> buttons;
        for (int i = 0; i < row->count(); ++i)
            if (auto* b = qobject_cast<QAbstractButton*>(row->itemAt(i)->widget())) buttons.push_back(b);
        return buttons;
    }
    static QStringList Captions(const QMessageBox& box) {
        QStringList captions;
        for (const QAbstractButton* b : Buttons(box))
            captions.append(b->text());
        return captions;
    }
};

TEST_F(QtDialogsTest, ButtonsInStandardOrderWithCaptionsInThatOrder) {
    // The buttons are given as No, Yes, but captions are dealt out in the standard order, Yes
    // first. The single caption "Ok" therefore goes to Yes, which is also the default, while
    // Escape means No.
    const auto yesNo =
        QtDialogs::CreateMessageBox("Biztosan?", TMsgDlgType::mtConfirmation,
                                    CaptionButtons({TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}, {"Ok"}));
    EXPECT_EQ(Captions(*yesNo), QStringList({"Ok", "&Nem"})); // the No button keeps the toolkit's caption
    EXPECT_EQ(yesNo->defaultButton(), Buttons(*yesNo)[0]);
    EXPECT_EQ(yesNo->escapeButton(), Buttons(*yesNo)[1]);

    // Five buttons in mixed order with six captions. In the standard order Yes, OK, Cancel,
    // Ignore, Help they take the first five, and the sixth, "Felesleges", is dropped.
    const auto many = QtDialogs::CreateMessageBox(
        "x", TMsgDlgType::mtWarning,
        CaptionButtons({TMsgDlgBtn::mbHelp, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes,
                        TMsgDlgBtn::mbIgnore},
                       {"Igen", "Ok", "Vissza", "Át", "Súgó", "Felesleges"}));
    EXPECT_EQ(Captions(*many), QStringList({"Igen", "Ok", "Vissza", "Át", "Súgó"}));
    EXPECT_EQ(many->defaultButton(), Buttons(*many)[1]); // OK before Yes
    EXPECT_EQ(many->escapeButton(), Buttons(*many)[2]);  // Cancel

    // Without captions each button keeps the toolkit's, which is Hungarian only because SetUp
    // loaded the translations.
    const auto standard = QtDialogs::CreateMessageBox(
        "x", TMsgDlgType::mtError,
        CaptionButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, {}));
    EXPECT_EQ(Captions(*standard), QStringList({"&Igen", "&Nem", "Mégse"}));
}

TEST_F(QtDialogsTest, KindGivesIconAndHungarianTitle) {
    struct Case {
        TMsgDlgType kind;
        QMessageBox::Icon icon;
        const char* title;
    };
    const Case cases[] = {{TMsgDlgType::mtWarning, QMessageBox::Warning, "Figyelmeztetés"},
                          {TMsgDlgType::mtError, QMessageBox::Critical, "Hiba"},
                          {TMsgDlgType::mtInformation, QMessageBox::Information, "Információ"},
                          {TMsgDlgType::mtConfirmation, QMessageBox::Question, "Megerősítés"}};
    for (const Case& c : cases) {
        const auto box = QtDialogs::CreateMessageBox("x", c.kind, {{TMsgDlgBtn::mbOK, "Ok"}});
        EXPECT_EQ(box->icon(), c.icon) << c.title;
        // The titles hold accented letters in UTF-8, so they are converted explicitly before
        // comparing.
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(QtDialogsTest, TextIsShownAsPlainLines) {
    // The text contains a tag on purpose: Qt's default text format would recognise it and show a
    // bold x instead of the characters. Windows line ends become single newlines, and the blank
    // line between the paragraphs stays.
    const auto box = QtDialogs::CreateMessageBox("A <b>x</b> állomány\r\n\r\nA hiba: z", TMsgDlgType::mtError,
                                                 {{TMsgDlgBtn::mbOK, "Ok"}});
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "A <b>x</b> állomány\n\nA hiba: z");
}

TEST_F(QtDialogsTest, ClickedButtonGivesItsModalResult) {
    const std::pair<TMsgDlgBtn, int> cases[] = {
        {TMsgDlgBtn::mbOK, 1}, {TMsgDlgBtn::mbYes, 6}, {TMsgDlgBtn::mbNo, 7}, {TMsgDlgBtn::mbCancel, 2}};
    // A new box for each case, so that the click of the one before cannot decide the result.
    for (const auto& [button, result] : cases) {
        const auto box = QtDialogs::CreateMessageBox(
            "?", TMsgDlgType::mtConfirmation,
            CaptionButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
                           {}));
        // The enum value serves as the button's place from the left, so the values of these four
        // have to count from 0 in the order the box shows them.
        const int index = static_cast<int>(button); // the box holds all four in the standard order
        // The box is neither shown nor run: click() alone makes it record the button that
        // MessageResult then reads.
        Buttons(*box)[static_cast<std::size_t>(index)]->click();
        EXPECT_EQ(QtDialogs::MessageResult(*box), result) << index;
    }
    const auto untouched =
        QtDialogs::CreateMessageBox("?", TMsgDlgType::mtInformation, {{TMsgDlgBtn::mbOK, "Ok"}});
    // A box without any click counts as cancelled, even when OK is its only button.
    EXPECT_EQ(QtDialogs::MessageResult(*untouched), mrCancel);
}

TEST(QtFileDialogs, FilterPairsBecomeNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // A filter is a row of description and pattern pairs separated by bars. The pattern in the
    // description's own brackets gives way to the real ones, each listed as written and then in
    // the other case: "*.txt;*.lst" becomes "*.txt *.TXT *.lst *.LST". "*.*" becomes "*", which in
    // Qt also matches names without a dot. A pair lacking its pattern, as in the last two cases,
    // gives no filter.
    const Case cases[] = {
        {"XML files (*.xml)|*.XML|All files (*.*)|*.*", {"XML files (*.XML *.xml)", "All files (*)"}},
        {"XML files (*.xml)|*.XML", {"XML files (*.XML *.xml)"}},
        {"Szöveg|*.txt;*.lst", {"Szöveg (*.txt *.TXT *.lst *.LST)"}},
        {"", {}},
        {"Üres|", {}},
        {"Csonka", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtDialogs::NameFilters(c.filter), c.expected) << c.filter;
}

TEST(QtFileDialogs, FileDialogsTakeTheirOptions) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    FileDialogOptions open;
    open.Filter = "XML files (*.xml)|*.XML|All files (*.*)|*.*";
    open.InitialDir = folder;
    // The second argument chooses the kind: false opens, true saves.
    const auto od = QtDialogs::CreateFileDialog(open, false);
    EXPECT_EQ(od->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(od->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(od->nameFilters(), QtDialogs::NameFilters(open.Filter));
    // (Qt gives "/" on every system.)
    EXPECT_EQ(
        od->directory().absolutePath(),
        QDir::cleanPath(QString::fromStdWString(std::filesystem::path(folder).lexically_normal().wstring())));

    FileDialogOptions save;
    save.Filter = "XML files (*.xml)|*.XML";
    save.DefaultExt = "xml";
    // No initial folder is set here; the folder comes with the file name.
    save.FileName = folder + "/12340603.XML";
    save.OverwritePrompt = true;
    const auto sd = QtDialogs::CreateFileDialog(save, true);
    EXPECT_EQ(sd->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(sd->defaultSuffix(), "xml");
    // Qt's option is the negative of ours: asking before overwriting means that
    // DontConfirmOverwrite is off.
    EXPECT_FALSE(sd->testOption(QFileDialog::DontConfirmOverwrite));
    // Only the end is compared, so the check does not depend on how the temporary folder's path is
    // spelled.
    EXPECT_TRUE(sd->selectedFiles().value(0).endsWith("/12340603.XML"));

    save.OverwritePrompt = false;
    EXPECT_TRUE(QtDialogs::CreateFileDialog(save, true)->testOption(QFileDialog::DontConfirmOverwrite));
}

#ifdef _WIN32
// Windows' own dialog (shown without QFileDialog, which would write to the registry) takes the options
// as QFileDialog would: a file name with a folder starts there, a bare one in the initial folder.
TEST(QtFileDialogs, WindowsOwnDialogTakesTheOptions) {
    FileDialogOptions save;
    save.Filter = "XML files (*.xml)|*.XML";
    save.DefaultExt = "xml";
    // Differs from the folder in the file name below, so the checks can tell which of the two was
    // used.
    save.InitialDir = "C:\\Users\\Ödön\\Documents\\";
    save.FileName = "C:\\Jelentések\\K0422406.XML";
    save.OverwritePrompt = true;
    const auto sd = QtDialogs::PlatformFileDialogOptions(save, true);
    EXPECT_EQ(sd->acceptMode(), QFileDialogOptions::AcceptSave);
    // Saving has to accept a name that does not exist yet, unlike opening, which asks for an
    // existing file.
    EXPECT_EQ(sd->fileMode(), QFileDialogOptions::AnyFile);
    EXPECT_EQ(sd->defaultSuffix(), "xml");
    EXPECT_EQ(sd->nameFilters(), QtDialogs::NameFilters(save.Filter));
    EXPECT_EQ(sd->initiallySelectedNameFilter(), QtDialogs::NameFilters(save.Filter).value(0));
    EXPECT_FALSE(sd->testOption(QFileDialogOptions::DontConfirmOverwrite));
    // The file name's folder has won over the initial one, and the path comes back with forward
    // slashes.
    EXPECT_EQ(sd->initialDirectory().toLocalFile(), QStringLiteral("C:/Jelentések"));
    EXPECT_EQ(sd->initiallySelectedFiles(), QList<QUrl>{QUrl::fromLocalFile("C:/Jelentések/K0422406.XML")});

    // The listing's save: a bare name in the start folder, no extension, no question.
    FileDialogOptions listing;
    listing.InitialDir = save.InitialDir;
    listing.FileName = "zuv.txt";
    // The bare name is joined to the initial folder. Filter, extension and overwrite prompt were
    // left at their defaults, which here means no suffix and no question.
    const auto ls = QtDialogs::PlatformFileDialogOptions(listing, true);
    EXPECT_EQ(ls->initialDirectory().toLocalFile(), QStringLiteral("C:/Users/Ödön/Documents"));
    EXPECT_EQ(ls->initiallySelectedFiles(),
              QList<QUrl>{QUrl::fromLocalFile("C:/Users/Ödön/Documents/zuv.txt")});
    EXPECT_TRUE(ls->defaultSuffix().isEmpty());
    EXPECT_TRUE(ls->testOption(QFileDialogOptions::DontConfirmOverwrite));

    FileDialogOptions open;
    open.Filter = "XML files (*.xml)|*.XML|All files (*.*)|*.*";
    open.InitialDir = save.InitialDir;
    const auto od = QtDialogs::PlatformFileDialogOptions(open, false);
    EXPECT_EQ(od->acceptMode(), QFileDialogOptions::AcceptOpen);
    EXPECT_EQ(od->fileMode(), QFileDialogOptions::ExistingFile);
    EXPECT_EQ(od->initialDirectory().toLocalFile(), QStringLiteral("C:/Users/Ödön/Documents"));
    // Opening without a file name starts in the folder with nothing preselected.
    EXPECT_TRUE(od->initiallySelectedFiles().isEmpty());
}
#endif

TEST_F(QtDialogsTest, SaveDialogAsksAboutTheNameWithItsExtension) {
    // The toolkit's own dialog wherever it is shown: it adds the default extension before its replace
    // question, so a name typed without the extension cannot replace a file unasked.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zuv-savedialog-" + std::to_string(::getpid()));
    // The process number in the folder's name keeps test programs that run at the same time out of
    // each other's files.
    std::filesystem::create_directories(folder);
    const std::filesystem::path existing = folder / "jelentes.xml";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before a dialog looks at the folder.
    std::ofstream(existing) << "<zuv/>";

    FileDialogOptions save;
    save.Filter = "XML files (*.xml)|*.XML";
    save.DefaultExt = "xml";
    save.InitialDir = folder.string();
    save.OverwritePrompt = true;
    // The same name is tried twice, with the replace question answered No and then Yes.
    for (const int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        const auto sd = QtDialogs::CreateFileDialog(save, true);
        // The steps below need Qt's own dialog: they look up its name field by object name, and a
        // system dialog has no such widget.
        EXPECT_TRUE(sd->testOption(QFileDialog::DontUseNativeDialog));
        sd->show();
        sd->findChild<QLineEdit*>("fileNameEdit")->setText("jelentes");
        // The extension is already added here, before the dialog is accepted: "jelentes" gives the
        // path of jelentes.xml.
        EXPECT_EQ(sd->selectedFiles().value(0), QDir::cleanPath(QString::fromStdWString(existing.wstring())));

        // The question runs its own event loop: answered from there once it shows.
        QString asked;
        // Has to be started before accept(), which does not return until the question is answered.
        // The timer fires inside the question's event loop and finds the box as the active modal
        // widget. If no question came, the text would stay empty and the comparison below would
        // fail.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
            }
        });
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's version still runs.
        static_cast<QDialog*>(sd.get())->accept(); // the dialog's own accept, as its Save button
        EXPECT_EQ(asked, "jelentes.xml már létezik.\nSzeretné lecserélni?");
        // After No the dialog is not accepted and stays open for another name, which is why it is
        // hidden explicitly below.
        EXPECT_EQ(sd->result() == QDialog::Accepted, answer == QMessageBox::Yes);
        sd->hide();
    }
    // Even after Yes the file is unchanged: the dialog only settles the name and leaves the
    // writing to its caller.
    EXPECT_EQ(ReadFirstLine(existing), "<zuv/>");
    std::filesystem::remove_all(folder);

    FileDialogOptions open;
    open.Filter = save.Filter;
    // Only saving insists on Qt's own dialog; opening may use the system's.
    EXPECT_FALSE(QtDialogs::CreateFileDialog(open, false)->testOption(QFileDialog::DontUseNativeDialog));
}

} // namespace
