// main() of every GUI test program: one QApplication on the offscreen platform for all tests.
#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/Accessibility.h"
#include "gui/Font.h"
#include "gui/GuiDialogs.h"
#include "guisupport/GuiTest.h"
#include "platform/Dialogs.h"

namespace {
// Installed under every test: a modal window or print dialog that no test scripted fails the test
// instead of waiting for a person (tests script them with ScriptedGuiDialogs).
class UnscriptedGuiDialogs : public GuiDialogBackend {
public:
    int ExecModal(QDialog& window) override {
        ADD_FAILURE() << "modal window " << window.objectName().toStdString()
                      << " shown without a script (use ScriptedGuiDialogs)";
        return mrCancel;
    }
    TPrintDialogResult ExecPrintDialog(QPrinter&, int) override {
        ADD_FAILURE() << "print dialog shown without a script (use ScriptedGuiDialogs)";
        return TPrintDialogResult::Cancel;
    }
};
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program does at start: the face it ships (on Windows) joins its font's family list.
    RegisterShippedFonts();
    InstallAccessibleInterfaces();
    QApplication::setFont(guitest::DesignMetricFont());
    UnscriptedGuiDialogs unscripted;
    SetGuiDialogBackend(&unscripted);
    const int result = RUN_ALL_TESTS();
    SetGuiDialogBackend(nullptr);
    return result;
}
