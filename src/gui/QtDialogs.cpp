#include "gui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#ifdef _WIN32
#include <QUrl>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>
#endif

#include <algorithm>

#include "gui/Help.h"
#include "gui/QtConvert.h"

using qtconv::Q;
using qtconv::S;

namespace {

// The dynamic property that links CreateMessageBox, which writes a button's modal result into it,
// to MessageResult, which reads it back. Both must use the same name, as an unset property would
// read as 0.
const char* const ResultProperty = "zuvModalResult";

bool Has(const std::vector<DialogButton>& buttons, TMsgDlgBtn b) {
    return std::any_of(buttons.begin(), buttons.end(), [b](const DialogButton& d) { return d.Button == b; });
}

// NoButton means that Qt has no matching button, as for mbAll; StandardCaption then supplies its
// own text.
QDialogButtonBox::StandardButton ToolkitButton(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return QDialogButtonBox::Yes;
    case TMsgDlgBtn::mbNo:
        return QDialogButtonBox::No;
    case TMsgDlgBtn::mbOK:
        return QDialogButtonBox::Ok;
    case TMsgDlgBtn::mbCancel:
        return QDialogButtonBox::Cancel;
    case TMsgDlgBtn::mbAbort:
        return QDialogButtonBox::Abort;
    case TMsgDlgBtn::mbRetry:
        return QDialogButtonBox::Retry;
    case TMsgDlgBtn::mbIgnore:
        return QDialogButtonBox::Ignore;
    case TMsgDlgBtn::mbAll:
        return QDialogButtonBox::NoButton;
    case TMsgDlgBtn::mbNoToAll:
        return QDialogButtonBox::NoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return QDialogButtonBox::YesToAll;
    case TMsgDlgBtn::mbHelp:
        return QDialogButtonBox::Help;
    }
    return QDialogButtonBox::NoButton;
}

// Null while no window of the program is active; the dialog then opens without a parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// A chosen file as the program holds and shows paths: with the system's own separators.
std::string ChosenPath(const QString& file) {
    return S(QDir::toNativeSeparators(file));
}

#ifdef _WIN32
// Windows' own file dialog through the platform's dialog helper: the very dialog QFileDialog shows there,
// without QFileDialog itself, which keeps its history, last folder and view in the registry
// (HKEY_CURRENT_USER\Software\QtProject) each time it is made and closed. Nothing (not even a cancel)
// when the platform has no dialog of its own, as the offscreen one of the tests.
std::optional<std::optional<std::string>> RunPlatformFileDialog(const FileDialogOptions& options, bool save) {
    QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    if (theme == nullptr || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)) return std::nullopt;
    const std::unique_ptr<QPlatformDialogHelper> created(
        theme->createPlatformDialogHelper(QPlatformTheme::FileDialog));
    auto* helper = qobject_cast<QPlatformFileDialogHelper*>(created.get());
    if (helper == nullptr) return std::nullopt;
    helper->setOptions(QtDialogs::PlatformFileDialogOptions(options, save));
    bool accepted = false;
    QObject::connect(helper, &QPlatformDialogHelper::accept, [&accepted] { accepted = true; });
    QWidget* parent = DialogParent();
    QWindow* owner = parent != nullptr ? parent->window()->windowHandle() : nullptr;
    if (!helper->show(Qt::Dialog, Qt::ApplicationModal, owner)) return std::nullopt;
    helper->exec();
    helper->hide();
    const QList<QUrl> files = helper->selectedFiles();
    if (!accepted || files.isEmpty()) return std::optional<std::string>();
    return std::optional<std::string>(ChosenPath(files.first().toLocalFile()));
}
#endif

std::optional<std::string> RunFileDialog(const FileDialogOptions& options, bool save) {
#ifdef _WIN32
    if (auto chosen = RunPlatformFileDialog(options, save)) return *chosen;
#endif
    const auto dialog = QtDialogs::CreateFileDialog(options, save, DialogParent());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return ChosenPath(files.first());
}

} // namespace

// The saved back ends are put back without a look at which ones are current, so objects installed
// one after another must be destroyed in reverse order.
QtDialogs::~QtDialogs() {
    if (!installed_) return;
    SetDialogBackend(previous_);
    SetGuiDialogBackend(previousGui_);
}

void QtDialogs::Install() {
    // A second pass would save this object as its own predecessor, and the destructor would then
    // leave a pointer to a destroyed object in place.
    if (installed_) return;
    previous_ = SetDialogBackend(this);
    previousGui_ = SetGuiDialogBackend(this);
    installed_ = true;
}

QString QtDialogs::StandardTitle(TMsgDlgType kind) {
    switch (kind) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Figyelmeztetés");
    case TMsgDlgType::mtError:
        return QStringLiteral("Hiba");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Információ");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Megerősítés");
    case TMsgDlgType::mtCustom:
        break;
    }
    // Reached for mtCustom, which has no title of its own and shows the program's display name.
    return QGuiApplication::applicationDisplayName();
}

QString QtDialogs::StandardCaption(TMsgDlgBtn button) {
    const QDialogButtonBox::StandardButton standard = ToolkitButton(button);
    // The ampersand makes M the button's shortcut key.
    if (standard == QDialogButtonBox::NoButton) return QStringLiteral("&Mind"); // the toolkit has no "All"
    // The temporary box exists only to have Qt create the button with its translated text. It owns
    // the button, and the returned string is a copy that outlives both.
    QDialogButtonBox box;
    return box.addButton(standard)->text();
}

std::unique_ptr<QMessageBox> QtDialogs::CreateMessageBox(const std::string& text, TMsgDlgType kind,
                                                         const std::vector<DialogButton>& buttons,
                                                         QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    switch (kind) {
    case TMsgDlgType::mtWarning:
        box->setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box->setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box->setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box->setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::mtCustom:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    box->setWindowTitle(StandardTitle(kind));
    // F1: what the program's messages mean and what to do about them.
    InstallHelpKey(*box, "uzenetek");
    box->setTextFormat(Qt::PlainText);
    box->setText(Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // One role for all, so that the box keeps them in the order they are added: the standard order.
    std::vector<DialogButton> ordered = buttons;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const DialogButton& a, const DialogButton& b) { return a.Button < b.Button; });
    const auto marked =
        std::find_if(ordered.begin(), ordered.end(), [](const DialogButton& b) { return b.Default; });
    const TMsgDlgBtn defaultButton = marked != ordered.end()           ? marked->Button
                                     : Has(ordered, TMsgDlgBtn::mbOK)  ? TMsgDlgBtn::mbOK
                                     : Has(ordered, TMsgDlgBtn::mbYes) ? TMsgDlgBtn::mbYes
                                                                       : TMsgDlgBtn::mbRetry;
    const TMsgDlgBtn escapeButton = Has(ordered, TMsgDlgBtn::mbCancel) ? TMsgDlgBtn::mbCancel
                                    : Has(ordered, TMsgDlgBtn::mbNo)   ? TMsgDlgBtn::mbNo
                                                                       : TMsgDlgBtn::mbOK;
    for (const DialogButton& b : ordered) {
        auto* push = new QPushButton(b.Caption ? Q(*b.Caption) : StandardCaption(b.Button));
        push->setProperty(ResultProperty, ModalResultOf(b.Button));
        box->addButton(push, QMessageBox::ActionRole);
        if (b.Button == defaultButton) box->setDefaultButton(push);
        if (b.Button == escapeButton) box->setEscapeButton(push);
    }
    return box;
}

// Meaningful only after the box has run: before that no button counts as clicked, and the answer
// would be mrCancel.
int QtDialogs::MessageResult(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return mrCancel;
    return clicked->property(ResultProperty).toInt();
}

QStringList QtDialogs::NameFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*"); // every file, with or without a dot
            // The pattern as given first: Windows' dialog adds the first pattern's extension to a name
            // without it (Wine's also to one that has it in another case, as "K0422405.XML").
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!variant.isEmpty() && !patterns.contains(variant)) patterns.append(variant);
        }
        if (patterns.isEmpty()) continue;
        result.append(description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')'));
    }
    return result;
}

std::unique_ptr<QFileDialog> QtDialogs::CreateFileDialog(const FileDialogOptions& options, bool save,
                                                         QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!options.Title.empty()) dialog->setWindowTitle(Q(options.Title));
    const QStringList filters = NameFilters(options.Filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (!options.DefaultExt.empty()) dialog->setDefaultSuffix(Q(options.DefaultExt));
    if (!options.InitialDir.empty()) dialog->setDirectory(Q(options.InitialDir));
    if (!options.FileName.empty()) dialog->selectFile(Q(options.FileName));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.OverwritePrompt);
    // The toolkit's own save dialog adds the default extension before it asks about replacing a file, so
    // its question covers the name as it will be written; a desktop's dialog on Linux may add it only
    // afterwards. (Windows' own, which does it first, is shown without QFileDialog.)
    if (save && !options.DefaultExt.empty()) dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

#ifdef _WIN32
QSharedPointer<QFileDialogOptions> QtDialogs::PlatformFileDialogOptions(const FileDialogOptions& options,
                                                                        bool save) {
    QSharedPointer<QFileDialogOptions> result = QFileDialogOptions::create();
    result->setAcceptMode(save ? QFileDialogOptions::AcceptSave : QFileDialogOptions::AcceptOpen);
    result->setFileMode(save ? QFileDialogOptions::AnyFile : QFileDialogOptions::ExistingFile);
    if (!options.Title.empty()) result->setWindowTitle(Q(options.Title));
    const QStringList filters = NameFilters(options.Filter);
    if (!filters.isEmpty()) {
        result->setNameFilters(filters);
        result->setInitiallySelectedNameFilter(filters.first());
    }
    result->setDefaultSuffix(Q(options.DefaultExt));
    result->setOption(QFileDialogOptions::DontConfirmOverwrite, !options.OverwritePrompt);
    // As QFileDialog takes them: the initial folder, unless the file's name brings a folder of its own.
    QString folder = Q(options.InitialDir);
    if (!options.FileName.empty()) {
        const QFileInfo file(Q(options.FileName));
        if (file.isAbsolute() || file.path() != QLatin1String(".")) folder = file.absolutePath();
        const QString name = folder.isEmpty() ? file.fileName() : QDir(folder).filePath(file.fileName());
        result->setInitiallySelectedFiles({QUrl::fromLocalFile(name)});
    }
    if (!folder.isEmpty()) result->setInitialDirectory(QUrl::fromLocalFile(QDir(folder).absolutePath()));
    return result;
}
#endif

int QtDialogs::MessageDlg(const std::string& text, TMsgDlgType kind,
                          const std::vector<DialogButton>& buttons) {
    const auto box = CreateMessageBox(text, kind, buttons, DialogParent());
    box->exec();
    // The result is read from a button the box owns, so the box must still be alive here.
    return MessageResult(*box);
}

// The only button is OK, which serves Enter and Escape alike, so there is no answer to return. The
// mtCustom kind gives no icon and the program's name as title.
void QtDialogs::ShowMessage(const std::string& text) {
    const auto box =
        CreateMessageBox(text, TMsgDlgType::mtCustom, {{TMsgDlgBtn::mbOK, std::nullopt}}, DialogParent());
    box->exec();
}

std::optional<std::string> QtDialogs::OpenFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, false);
}

std::optional<std::string> QtDialogs::SaveFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, true);
}

int QtDialogs::ExecModal(QDialog& window) {
    // A window already shown without modality (the message list with a note) is shown again, modal.
    if (window.isVisible()) window.hide();
    const int result = window.exec();
    // Qt reports a rejected dialog as 0, which is turned into mrCancel; other codes, such as a
    // modal result passed to done(), go through unchanged.
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

TPrintDialogResult QtDialogs::ExecPrintDialog(QPrinter& printer, int lastPage) {
    // Without a printer Windows' print dialog does not open at all (and Qt's offers only a PDF file).
    if (QPrinterInfo::availablePrinterNames().isEmpty()) return TPrintDialogResult::NoPrinter;
#ifdef _WIN32
    // Windows' dialog takes only a printer of its own (a printer made while none was installed writes
    // PDF).
    if (printer.outputFormat() != QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
#endif
    QPrintDialog dialog(&printer, DialogParent());
    // Windows' dialog offers a page range only between these bounds; Qt's takes at most 9999 otherwise.
    dialog.setMinMax(1, std::max(1, lastPage));
    return dialog.exec() == QDialog::Accepted ? TPrintDialogResult::Print : TPrintDialogResult::Cancel;
}
