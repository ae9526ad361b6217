// Imports arbitrary bytes as an older text report, through the document's own entry point: the bytes are
// put in an in-memory file that ImportOlderReport opens by name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"

namespace {

// Answers every dialog at once, so that nothing waits for a person; counts the message dialogs.
class AnsweringDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>& buttons) override {
        ++shown;
        return buttons.empty() ? mrOk : ModalResultOf(buttons.front().Button);
    }
    void ShowMessage(const std::string&) override { ++shown; }
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }

    int shown = 0;
};

struct Harness {
    AnsweringDialogs dialogs;
    int fd = -1;
    std::string path;

    Harness() {
        SetDialogBackend(&dialogs);
        fd = ::memfd_create("zuv-older-report", MFD_CLOEXEC);
        if (fd < 0) std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (::ftruncate(h.fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(h.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }

    TEuSzolgM document;
    TStrings messages;
    h.dialogs.shown = 0;
    const int problems = document.ImportOlderReport(h.path, messages);

    // Every problem counted has its message line, and the migration notice comes at most once.
    if (problems < 0 || static_cast<std::size_t>(problems) != messages.size()) std::abort();
    if (h.dialogs.shown > 1) std::abort();

    // The tree is whole: it can be walked, copied and destroyed.
    const TItemM* failing = nullptr;
    document.Szolgaltato().CheckPeriod(failing, document.Szolgaltato().Idoszak);
    const auto copy = document.Szolgaltato().Clone();
    return 0;
}
