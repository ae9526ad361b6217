// The XML report loader on any bytes: load, save, load the saved file again, save again. The loader must
// neither crash nor leak; a file the program wrote must load without a single problem, and writing what
// was read back from it must give the same bytes again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#else
#include <random>
#endif

#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"

namespace {

// A quiet save shows no dialog unless it fails, and a save into the scratch folder must not fail.
class NoDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string& text, TMsgDlgType, const std::vector<DialogButton>&) override {
        Fail(text);
    }
    void ShowMessage(const std::string& text) override { Fail(text); }
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { Fail("open dialog"); }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { Fail("save dialog"); }

private:
    [[noreturn]] static void Fail(const std::string& text) {
        std::fprintf(stderr, "unexpected dialog: %s\n", text.c_str());
        std::abort();
    }
};

#ifndef _WIN32
std::string MakeScratchFolder() {
    const char* base = ::access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/zuv-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}
#else
// A new folder of a random name in the temporary folder, its name in UTF-8.
std::string MakeScratchFolder() {
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zuv-fuzz-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(folder, ec)) {
            const std::u8string utf8 = folder.u8string();
            return std::string(utf8.begin(), utf8.end());
        }
    }
    std::abort();
}
#endif

std::string ScratchFolder() {
    const std::string pattern = MakeScratchFolder();
    // The folder goes when the process ends normally (a replay in the tests, a fuzz run that finishes).
    static std::string made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(std::u8string(made.begin(), made.end())), ignored);
    });
    return pattern;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the file into a new report and saves it; the saved bytes.
std::string LoadAndSave(XmlDocument& xmlDoc, const std::string& from, const std::string& to, int& result) {
    TEuSzolgM doc;
    TStrings messages;
    result = doc.LoadFromXML(xmlDoc, from, messages);
    doc.SaveToXML(xmlDoc, to, true);
    return ReadFile(to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoDialogs dialogs;
    static const bool installed =
        (SetDialogBackend(&dialogs), CurrentRegionalSettings().DecimalSeparator = ',', true);
    static const std::string folder = ScratchFolder();
    static const std::string input = folder + "/input.xml", first = folder + "/first.xml",
                             second = folder + "/second.xml", third = folder + "/third.xml";
    (void)installed;

    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    XmlDocument xmlDoc;
    int result = 0;
    LoadAndSave(xmlDoc, input, first, result);
    // Read back, the program's own file has no problem. Texts that were cut to their capacity may lose
    // blanks at their new end in this round, so the written form is compared one round later.
    const std::string secondBytes = LoadAndSave(xmlDoc, first, second, result);
    if (result != 0) {
        std::fprintf(stderr, "a saved report reads back with %d problem(s)\n", result);
        std::abort();
    }
    const std::string thirdBytes = LoadAndSave(xmlDoc, second, third, result);
    if (result != 0 || thirdBytes != secondBytes) {
        std::fprintf(stderr, "saving what was read from a saved report changed it\n");
        std::abort();
    }
    return 0;
}
