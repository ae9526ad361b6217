// Shared pieces of the XML report tests: a scratch folder, file helpers and a loader that runs the
// document's LoadFromXML as the main window does.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"

namespace xmltest {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(ZUV_TEST_DATA) / "xml" / name;
}

// A fresh folder per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zuv-xml-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The outcome of one LoadFromXML into a new report.
struct Loaded {
    int result = 0;
    TStrings messages;
    std::unique_ptr<TEuSzolgM> doc = std::make_unique<TEuSzolgM>();
    TEUSM& report() const { return doc->Szolgaltato(); }
};

inline Loaded LoadFile(const std::string& fileName) {
    Loaded l;
    XmlDocument xmlDoc;
    l.result = l.doc->LoadFromXML(xmlDoc, fileName, l.messages);
    EXPECT_FALSE(xmlDoc.Active()) << "the XML document must be deactivated after a load";
    return l;
}

// The Hungarian regional settings for the duration of a test.
class HungarianSettings {
public:
    HungarianSettings() : saved_(CurrentRegionalSettings()) {
        CurrentRegionalSettings().DecimalSeparator = ',';
    }
    ~HungarianSettings() { CurrentRegionalSettings() = saved_; }

private:
    RegionalSettings saved_;
};

} // namespace xmltest
