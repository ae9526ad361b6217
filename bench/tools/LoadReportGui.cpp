// The desktop program's load command on one file, offscreen: the main window as the program shows it,
// the load button clicked with the file chosen in the file dialog, until the grid is filled and every
// pending event is handled. Prints the CPU time (user and system) and the wall time of the load alone,
// and the number of grid rows.
//   bench_load_gui FILE
#include <QApplication>
#include <QTableView>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Program.h"
#include "platform/Dialogs.h"

namespace {

// Chooses the file in the open dialog and confirms every message.
class ChooseFile : public DialogBackend {
public:
    explicit ChooseFile(std::string file) : file_(std::move(file)) {}
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>&) override {
        return mrOk;
    }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return file_; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }

private:
    std::string file_;
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    SetUpToolkit(app);
    ChooseFile dialogs(argv[1]);
    DialogBackend* const previous = SetDialogBackend(&dialogs);
    {
        auto main = std::make_unique<TfrmMain>();
        main->show();
        QApplication::setActiveWindow(main.get());
        QCoreApplication::processEvents();

        auto* load = main->findChild<QToolButton*>(QStringLiteral("sbLoad"));
        auto* grid = main->findChild<QTableView*>(QStringLiteral("sgOrvosok"));
        if (load == nullptr || grid == nullptr) return 1;
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        load->click();
        QCoreApplication::processEvents();
        const double cpu = CpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("cpu_s %.3f wall_s %.3f rows %d\n", cpu, wall, grid->model()->rowCount());
    }
    SetDialogBackend(previous);
    return 0;
}
