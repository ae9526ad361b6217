// The desktop program's dialog back end: the toolkit's message box, file dialogs, print dialog and modal
// windows.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include "gui/GuiDialogs.h"
#include "platform/Dialogs.h"

class QFileDialog;
class QFileDialogOptions;
class QMessageBox;
class QWidget;

class QtDialogs : public DialogBackend, public GuiDialogBackend {
public:
    QtDialogs() = default;
    // Restores the back ends installed before Install().
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    // Installs this object as the dialog back end and as the GUI back end.
    void Install();

    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> OpenFileName(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileName(const FileDialogOptions& options) override;
    int ExecModal(QDialog& window) override;
    TPrintDialogResult ExecPrintDialog(QPrinter& printer, int lastPage) override;

    // The dialogs as they are built before being shown.

    // The message box of the kind with its icon and standard title, its push buttons in the standard
    // order with the captions given (or the toolkit's standard ones).
    static std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, TMsgDlgType kind,
                                                         const std::vector<DialogButton>& buttons,
                                                         QWidget* parent = nullptr);
    // The modal result of the button that closed the box; mrCancel when none did.
    static int MessageResult(const QMessageBox& box);
    static QString StandardTitle(TMsgDlgType kind);
    // The toolkit's caption of a standard button, in the language of the loaded translations.
    static QString StandardCaption(TMsgDlgBtn button);
    // "Description|*.ext;*.ext2|..." as Qt's name filters; extension patterns match either letter case
    // (the pattern as given first).
    static QStringList NameFilters(const std::string& filter);
    // Qt's own file dialog: on Linux (and wherever the platform has no file dialog of its own).
    static std::unique_ptr<QFileDialog> CreateFileDialog(const FileDialogOptions& options, bool save,
                                                         QWidget* parent = nullptr);
#ifdef _WIN32
    // The options of Windows' own file dialog: filters, default extension, the folder and the name it
    // starts with, the replace question.
    static QSharedPointer<QFileDialogOptions> PlatformFileDialogOptions(const FileDialogOptions& options,
                                                                        bool save);
#endif

private:
    bool installed_ = false;
    DialogBackend* previous_ = nullptr;
    GuiDialogBackend* previousGui_ = nullptr;
};
