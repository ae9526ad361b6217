// Shared by the write fault tests: a report to save, the program's four writers (the XML save with its
// dialogs, the listing file, zuv-cli convert and zuv-cli listing), and checks of what a save left behind.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "listing/ListingFile.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/INTM.h"
#include "model/JOAM.h"
#include "model/ORVM.h"
#include "model/SZEM.h"
#include "model/SZVM.h"
#include "model/UTJM.h"
#include "platform/AtomicFile.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/CliRun.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"
#include "support/SystemErrors.h"

namespace writefault {

namespace fs = std::filesystem;

using testsupport::ReadBytes;
using testsupport::Utf8;
using testsupport::WriteBytes;
namespace syserr = testsupport::syserr;

// Temporary files of the atomic writer left in the folder.
inline std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = Utf8(e.path().filename());
        if (name.starts_with(".zuv-")) found.push_back(name);
    }
    return found;
}

// A report of `doctors` doctors, each with one record of every kind; names carry Hungarian letters and
// a character that ISO-8859-2 cannot hold.
inline void FillReport(TEUSM& eus, int doctors) {
    using namespace testutil;
    eus.UKAKod = "K123";
    eus.Idoszak = D(2026, 11, 1);
    for (int i = 0; i < doctors; ++i) {
        TORVM& o = AddTo(eus.Orvosok);
        o.Pecset = std::to_string(10000 + i);
        o.Nev = "Dr. Árvíztűrő Tükörfúrógép €" + std::to_string(i);
        TSZVM& s = AddTo(o.Szakvizsgak);
        s.MOKKod = "A01";
        s.Megszerzes = D(2001, 6, 30);
        SetValidity(s, D(2002, 1, 1));
        TINTM& in = AddTo(o.Intezmenyek);
        SetValidity(in, D(2010, 3, 1), true, D(2030, 12, 31));
        TSZEM& se = AddTo(in.Egysegek);
        se.FINKod = "123456789";
        TJOAM& j = AddTo(se.Jogallasok);
        j.HetiOraszam = 12.5;
        SetValidity(j, D(2010, 3, 1));
        TUTJM& u = AddTo(j.Utalvanyok);
        SetValidity(u, D(2011, 1, 1));
    }
}

enum class Writer { Xml, Listing, CliConvert, CliListing };
inline const char* Name(Writer w) {
    switch (w) {
    case Writer::Xml:
        return "SaveToXML";
    case Writer::Listing:
        return "WriteListingFile";
    case Writer::CliConvert:
        return "zuv-cli convert";
    case Writer::CliListing:
        return "zuv-cli listing";
    }
    return "";
}
constexpr Writer AllWriters[] = {Writer::Xml, Writer::Listing, Writer::CliConvert, Writer::CliListing};

struct Outcome {
    bool Ok = false;
    std::string Message; // the error dialog's text, the exception's message or zuv-cli's standard error
    int Status = 0;      // zuv-cli's exit status
};

// The error dialog of a failed report save.
inline std::string SaveErrorText(const std::string& path, const std::string& cause) {
    return "Hiba történt a következő jelentés mentések közben: \r\n" + path + "\r\n\r\nA hiba: " + cause;
}

// The atomic writer's message for a failure (err: an errno value on POSIX, a Win32 error code on Windows).
inline std::string Cause(const char* what, const fs::path& path, int err) {
    return std::string(what) + " " + Utf8(path) + ": " + syserr::Text(err);
}

// What the user is told when the writer fails with this cause.
inline std::string ExpectedMessage(Writer w, const std::string& path, const std::string& cause) {
    switch (w) {
    case Writer::Xml:
        return SaveErrorText(path, cause);
    case Writer::Listing:
        return cause;
    // zuv-cli puts the dialog on one line: its lines joined by a blank, empty lines left out.
    case Writer::CliConvert:
        return "Hiba történt a következő jelentés mentések közben: " + path + " A hiba: " + cause + "\n";
    case Writer::CliListing:
        return cause + "\n";
    }
    return {};
}

// A report, its XML file as zuv-cli's input, and a way to run each writer on a target path. `root` is
// a fresh folder of its own; tests make their fault folders inside it.
class Report {
public:
    explicit Report(int doctors = 40) {
        root = fs::temp_directory_path() / ("zuv-write-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "io");
        CurrentRegionalSettings().DecimalSeparator = '.';
        FillReport(document.Szolgaltato(), doctors);
        document.Szolgaltato().WriteStatus(lines);
        input = root / "io" / "input.xml";
        XmlDocument xml;
        document.SaveToXML(xml, Utf8(input), true);
    }
    ~Report() {
        platform::SetWriteFaultHook(nullptr);
        std::error_code ec;
        testsupport::MakeRemovable(root);
        fs::remove_all(root, ec);
    }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The report's bytes as the XML save writes them now.
    std::string XmlBytes() {
        const fs::path scratch = root / "io" / "scratch.xml";
        XmlDocument xml;
        document.SaveToXML(xml, Utf8(scratch), true);
        return ReadBytes(scratch);
    }

    // The bytes a successful run of the writer leaves in its target.
    std::string Expected(Writer w) {
        if (w == Writer::Xml) return XmlBytes();
        if (w == Writer::Listing) return ListingFileBytes(lines);
        const fs::path ref = root / "io" / "reference";
        const Outcome o = Run(w, Utf8(ref));
        EXPECT_TRUE(o.Ok) << o.Message;
        return ReadBytes(ref);
    }

    Outcome Run(Writer w, const std::string& path) {
        Outcome o;
        switch (w) {
        case Writer::Xml: {
            ScriptedDialogs dialogs;
            dialogs.AnswerMessage(mrOk);
            XmlDocument xml;
            document.SaveToXML(xml, path, false);
            EXPECT_EQ(dialogs.Log().size(), 1u);
            if (dialogs.Log().empty()) return o;
            o.Ok = dialogs.Last().Type != TMsgDlgType::mtError;
            if (!o.Ok) o.Message = dialogs.Last().Text;
            return o;
        }
        case Writer::Listing:
            try {
                WriteListingFile(path, lines);
                o.Ok = true;
            } catch (const platform::FileError& e) {
                o.Message = e.what();
            }
            return o;
        case Writer::CliConvert:
            return RunCli({"convert", Utf8(input), path});
        case Writer::CliListing:
            return RunCli({"listing", Utf8(input), path});
        }
        return o;
    }

    // Runs zuv-cli to the end; its standard error is the message.
    Outcome RunCli(const std::vector<std::string>& args) {
        const int status = testsupport::WaitCli(SpawnCli(args));
        Outcome o;
        o.Status = status < 128 ? status : -1;
        o.Ok = o.Status == 0;
        o.Message = ReadBytes(root / "io" / "stderr");
        return o;
    }

    testsupport::CliProcess SpawnCli(const std::vector<std::string>& args) {
        const testsupport::CliProcess process =
            testsupport::SpawnCli(ZUV_CLI_PATH, args, root / "io" / "stdout", root / "io" / "stderr");
        EXPECT_GT(process, 0);
        return process;
    }

    // A failed run: the user was told exactly this, and zuv-cli ended with status 2.
    void ExpectFailure(Writer w, const Outcome& o, const std::string& path, const std::string& cause) {
        EXPECT_FALSE(o.Ok);
        EXPECT_EQ(o.Message, ExpectedMessage(w, path, cause));
        if (w == Writer::CliConvert || w == Writer::CliListing) {
            EXPECT_EQ(o.Status, 2);
        }
    }

    fs::path root;
    TEuSzolgM document;
    TStrings lines;
    fs::path input;
};

} // namespace writefault
