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
#include "support/Files.h"

namespace xmltest {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

inline std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(ZUV_TEST_DATA) / "xml" / name;
}

// A fresh folder per test, removed afterwards.
class ScratchDir : public testsupport::ScratchDir {
public:
    ScratchDir() : testsupport::ScratchDir("zuv-xml") {}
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
