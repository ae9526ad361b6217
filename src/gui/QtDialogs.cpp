#include "gui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

#include "gui/Help.h"
#include "gui/QtConvert.h"

using qtconv::Q;
using qtconv::S;

namespace {

const char* const ResultProperty = "zuvModalResult";

bool Has(const std::vector<DialogButton>& buttons, TMsgDlgBtn b) {
    return std::any_of(buttons.begin(), buttons.end(), [b](const DialogButton& d) { return d.Button == b; });
}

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

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

std::optional<std::string> RunFileDialog(const FileDialogOptions& options, bool save) {
    const auto dialog = QtDialogs::CreateFileDialog(options, save, DialogParent());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return S(files.first());
}

} // namespace

QtDialogs::~QtDialogs() {
    if (!installed_) return;
    SetDialogBackend(previous_);
    SetGuiDialogBackend(previousGui_);
}

void QtDialogs::Install() {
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
    return QGuiApplication::applicationDisplayName();
}

QString QtDialogs::StandardCaption(TMsgDlgBtn button) {
    const QDialogButtonBox::StandardButton standard = ToolkitButton(button);
    if (standard == QDialogButtonBox::NoButton) return QStringLiteral("&Mind"); // the toolkit has no "All"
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
            for (const QString& variant : {pattern.toLower(), pattern, pattern.toUpper()})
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
    // its question covers the name as it will be written; a platform's dialog may add it only afterwards.
    if (save && !options.DefaultExt.empty()) dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

int QtDialogs::MessageDlg(const std::string& text, TMsgDlgType kind,
                          const std::vector<DialogButton>& buttons) {
    const auto box = CreateMessageBox(text, kind, buttons, DialogParent());
    box->exec();
    return MessageResult(*box);
}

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
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

bool QtDialogs::ExecPrintDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}
