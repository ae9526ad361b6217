// A temporary folder of the benchmark program, and the generated report saved once as an XML file in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/EuSzolgM.h"
#include "platform/XmlDocument.h"
#include "support/ReportGenerator.h"

namespace bench {

// Made at the first call, removed when the program ends. Its name is never destroyed: the exit handler
// that removes the folder runs after the statics made before it are gone.
inline const std::string& BenchFolder() {
    static const std::string& folder = *[] {
        auto* pattern = new std::string(
            (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/zuv-bench-XXXXXX");
        if (::mkdtemp(pattern->data()) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
        return pattern;
    }();
    return folder;
}

// The generated report of `doctors` doctors as BenchFolder()/B7770524.XML, written at the first call (the
// program asks for one size only).
inline const std::string& SavedReport(int doctors) {
    static const std::string file = [doctors] {
        TEuSzolgM document;
        TakeReport(document.Szolgaltato(), GenerateReport(doctors));
        const std::string path = BenchFolder() + "/B7770524.XML";
        XmlDocument xml;
        document.SaveToXML(xml, path, true);
        return path;
    }();
    return file;
}

} // namespace bench
