// Runs every committed input of a fuzz target's corpus through the target's entry point, without
// libFuzzer: the target's own checks abort on a finding, so a replay that returns found nothing.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/RegionalSettings.h"

namespace fuzzreplay {

using Target = int (*)(const std::uint8_t*, std::size_t);

inline std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZUV_SOURCE_DIR) /
                                                                 "fuzz" / "corpus" / target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The input being replayed, named on standard error when a target's check aborts the program.
inline char currentInput[4096];

inline void NameInputOnAbort(int) {
    static const char prefix[] = "fuzz corpus input that failed: ";
    [[maybe_unused]] auto a = ::write(2, prefix, sizeof prefix - 1);
    [[maybe_unused]] auto b = ::write(2, currentInput, std::strlen(currentInput));
    [[maybe_unused]] auto c = ::write(2, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// Replays the corpus; the dialog back end and the decimal separator the target installs are put back.
inline void ReplayCorpus(const std::string& target, Target run) {
    DialogBackend& dialogsBefore = Dialogs();
    const RegionalSettings settingsBefore = CurrentRegionalSettings();
    const auto abortBefore = std::signal(SIGABRT, NameInputOnAbort);

    const auto files = CorpusFiles(target);
    ASSERT_FALSE(files.empty()) << "no corpus for " << target;
    for (const auto& file : files) {
        const std::string name = file.string();
        std::strncpy(currentInput, name.c_str(), sizeof currentInput - 1);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << name;
    }

    std::signal(SIGABRT, abortBefore);
    CurrentRegionalSettings() = settingsBefore;
    SetDialogBackend(&dialogsBefore);
}

} // namespace fuzzreplay
