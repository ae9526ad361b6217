// Imports arbitrary bytes as an older text report, through the document's own entry point: the bytes are
// put in an in-memory file that ImportOlderReport opens by name (on Windows, which has none, a file in the
// temporary folder).
#include <cstdint>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#else
#include <process.h>

#include <filesystem>
#include <fstream>
#endif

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

#ifndef _WIN32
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

    void Put(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd, 0) != 0) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
};
#else
struct Harness {
    AnsweringDialogs dialogs;
    std::filesystem::path file;
    std::string path;

    Harness() {
        SetDialogBackend(&dialogs);
        file = std::filesystem::temp_directory_path() /
               ("zuv-older-report-" + std::to_string(::_getpid()) + ".txt");
        const std::u8string utf8 = file.u8string();
        path.assign(utf8.begin(), utf8.end());
    }
    ~Harness() {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }

    void Put(const std::uint8_t* data, std::size_t size) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }
};
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    h.Put(data, size);

    TEuSzolgM document;
    TStrings messages;
    h.dialogs.shown = 0;
    const int problems = document.ImportOlderReport(h.path, messages);

    // A file with nothing in it gives one message and leaves the report alone. Otherwise every problem
    // counted has its message line or is counted in the closing line of its kind, and the migration notice
    // comes at most once.
    if (problems == NothingToRead) {
        if (messages.size() != 1 || document.Szolgaltato().Orvosok.NrOfItems() != 0) std::abort();
        return 0;
    }
    if (problems < 0) std::abort();
    // A closing line ends in the number after its text; a line of the file quoted in a message may hold
    // the same text, but the quote ends in "<<<".
    static const std::string more = " – további ilyen hibák száma: ";
    std::size_t told = 0;
    for (const std::string& m : messages) {
        const std::size_t at = m.rfind(more);
        const bool closing = at != std::string::npos && at + more.size() < m.size() &&
                             m.find_first_not_of("0123456789", at + more.size()) == std::string::npos;
        told += closing ? std::strtoul(m.c_str() + at + more.size(), nullptr, 10) : 1;
    }
    if (static_cast<std::size_t>(problems) != told) std::abort();
    if (h.dialogs.shown > 1) std::abort();

    // The tree is whole: it can be walked, copied and destroyed.
    const TItemM* failing = nullptr;
    document.Szolgaltato().CheckPeriod(failing, document.Szolgaltato().Idoszak);
    const auto copy = document.Szolgaltato().Clone();
    return 0;
}
