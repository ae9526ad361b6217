// Hostile inputs through the load command and a save: for each, the time and the peak memory per
// megabyte of input. Every load runs in a child process of its own, so that its peak memory is its own;
// the child resets its peak (/proc/self/clear_refs), loads the file as the load command does
// (TEuSzolgM::LoadReport), saves what was read as an XML report, and reports the figures through a pipe.
//
// Counters: input_KiB, s_per_MiB (seconds per MiB of input), peak_MiB (memory the load and save added at
// their peak), peak_MiB_per_MiB, load_peak_MiB (the peak of the load alone), result (that of the load: -1 not
// read, otherwise problems), out_KiB (the XML file written), records (those read, the provider included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/OlderTextGenerator.h"

namespace fs = std::filesystem;

namespace {

class AnsweringDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>&) override {
        return mrOk;
    }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }
};

constexpr std::size_t MiB = 1024 * 1024;

// kB figure of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

std::string OlderHeader() {
    return "000000OVF001A12320050801H\r\n000000OVT002H12345Minta \xC9va\r\n";
}

// One doctor with `statuses` legal statuses (each line a unit of its own) and `rights` right lines: every
// right goes to every legal status.
std::string OlderFanOut(int statuses, int rights,
                        const std::string& rightLine = "000000OVT003H12345T20030201") {
    std::string s = OlderHeader();
    for (int i = 0; i < statuses; ++i)
        s += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
    for (int i = 0; i < rights; ++i)
        s += rightLine + "\r\n";
    return s;
}

// Distinct attributes " a0=\"\" a1=\"\" …" of about `bytes` bytes in all.
std::string ManyAttributes(std::size_t bytes) {
    std::string s;
    for (int i = 0; s.size() < bytes; ++i)
        s += " a" + std::to_string(i) + "=\"\"";
    return s;
}

std::string XmlOf(const std::string& root, const std::string& inner = {}) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n" + root + inner + "</zuv>\r\n";
}

std::string TypicalXml(const std::string& olderPath, const std::string& xmlPath) {
    AnsweringDialogs dialogs;
    DialogBackend* previous = SetDialogBackend(&dialogs);
    TEuSzolgM doc;
    TStrings messages;
    XmlDocument xml;
    doc.ImportOlderReport(olderPath, messages);
    doc.SaveToXML(xml, xmlPath, true);
    SetDialogBackend(previous);
    std::ifstream in(xmlPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Input {
    const char* name;
    std::function<std::string()> make;
};

std::vector<Input> Inputs() {
    const fs::path tmp = fs::temp_directory_path();
    const std::string older = (tmp / ("zuv-bench-typical-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string xml = (tmp / ("zuv-bench-typical-" + std::to_string(::getpid()) + ".xml")).string();
    return {
        {"older_typical_1MiB", [] { return bench::OlderTextReport(1800); }},
        {"xml_typical_1MiB",
         [=] {
             bench::WriteOlderTextReport(older, 260);
             std::string s = TypicalXml(older, xml);
             fs::remove(older);
             fs::remove(xml);
             return s;
         }},
        // 284 KB: 3,900 legal statuses and 3,900 right lines would make 15 million rights.
        {"older_rights_to_every_status_284KiB", [] { return OlderFanOut(3900, 3900); }},
        // 49 KB that would make 490,000 rights, just under the report's limit: above the limit for its size.
        {"older_rights_to_every_status_700x700_49KiB", [] { return OlderFanOut(700, 700); }},
        // The most records an older report may make for its size (one per 8 bytes): 132,133 records (the
        // status lines share one relationship), the rest of the MiB lines of an unknown type.
        {"older_rights_at_the_limit_1MiB",
         [] {
             std::string s = OlderFanOut(362, 363);
             const std::string unknown = "000000XYZ001" + std::string(54, 'x') + "\r\n";
             while (s.size() < 132133 * 8)
                 s += unknown;
             return s;
         }},
        // The least limit, whatever the size: 9,803 records from 7 KB.
        {"older_rights_at_the_least_limit_7KiB", [] { return OlderFanOut(100, 96); }},
        // Bad right lines of 1,000 bytes, each quoted once per legal status.
        {"older_bad_rights_quoted_1MiB",
         [] { return OlderFanOut(100, 1000, "000000OVT003H12345X20030201" + std::string(973, 'x')); }},
        // Right lines with three faults each (right code, start and end date): every fault once per legal
        // status, 1.47 million problems of which only the first of each kind are written.
        {"older_faulty_rights_to_every_status_700x700",
         [] { return OlderFanOut(700, 700, "000000OVT003H12345X2003AB0120040015" + std::string(90, ' ')); }},
        {"older_one_line_1MiB", [] { return OlderHeader() + std::string(MiB, 'A'); }},
        {"older_nul_bytes_1MiB", [] { return std::string(MiB, '\0'); }},
        {"older_unknown_lines_1MiB",
         [] {
             std::string s;
             while (s.size() < MiB)
                 s += "000000XYZ001\r\n";
             return s;
         }},
        // One element with many distinct attributes (the parser compares each with every other).
        {"xml_many_attributes_128KiB",
         [] {
             std::string root = "<zuv";
             for (int i = 0; root.size() < 128 * 1024; ++i)
                 root += " a" + std::to_string(i) + "=\"\"";
             return XmlOf(root + ">");
         }},
        // A stray quote in a start tag: no pre-scan may read the rest as one quoted value, and the
        // parser, which goes on after its error, must not meet the crowded tag that follows.
        {"xml_stray_quote_then_100000_attributes_1MiB",
         [] {
             return XmlOf("<zuv ukakod=\"A123\" idoszak=\"200508\">",
                          "<orvos kod=\"1\" ' nev=\"x\"/><orvos" + ManyAttributes(MiB) + "/>");
         }},
        // A "<" in a value: the parser takes it for the start of a tag, inside what looks like one value.
        {"xml_tag_inside_a_value_100000_attributes_1MiB",
         [] {
             std::string tag = "<x";
             for (int i = 0; tag.size() < MiB; ++i)
                 tag += " a" + std::to_string(i) + "=''";
             return XmlOf("<zuv ukakod=\"A123\" idoszak=\"200508\">", "<orvos kod=\"" + tag + "/>\"/>");
         }},
        {"xml_long_attribute_1MiB",
         [] {
             return XmlOf("<zuv ukakod=\"A123\" idoszak=\"200508\">",
                          "<orvos kod=\"12345\" nev=\"" + std::string(MiB, 'n') + "\"/>");
         }},
        {"xml_many_rights_1MiB",
         [] {
             std::string inner =
                 "<orvos kod=\"1\" nev=\"x\"><intezmeny belepett=\"2003.02.01\" kilepett=\"\">"
                 "<egyseg finkod=\"1\" szakorvos=\"I\"><jogallas kod=\"M\" hetiora=\"1\" "
                 "kezd=\"2003.02.01\" veg=\"\">";
             while (inner.size() < MiB)
                 inner += "<utalv jog=\"T\" kezd=\"2003.02.01\" veg=\"\"/>";
             return XmlOf("<zuv ukakod=\"A123\" idoszak=\"200508\">",
                          inner + "</jogallas></egyseg></intezmeny></orvos>");
         }},
        {"xml_deep_nesting_1MiB",
         [] {
             std::string inner;
             while (inner.size() < MiB / 2)
                 inner += "<a>";
             return XmlOf("<zuv ukakod=\"A123\" idoszak=\"200508\">", inner);
         }},
    };
}

struct Figures {
    double seconds = 0;
    double peakMiB = 0;
    double loadPeakMiB = 0;
    double outKiB = 0;
    int result = 0;
    int records = 0;
};

// Loads and saves in a child process; the child's figures.
Figures MeasureInChild(const std::string& input, const std::string& output) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        AnsweringDialogs dialogs;
        SetDialogBackend(&dialogs);
        CurrentRegionalSettings().DecimalSeparator = ',';
        {
            std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        }
        const long base = StatusKiB("VmRSS:");
        Figures f;
        const auto start = std::chrono::steady_clock::now();
        {
            TEuSzolgM doc;
            XmlDocument xml;
            TStrings messages;
            const ReadOutcome read = doc.LoadReport(xml, input, messages);
            f.result = read.Replaced ? read.Problems : -1;
            int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
            doc.Szolgaltato().AddCounts(doctors, exams, relationships, units, statuses, rights);
            f.records = 1 + doctors + exams + relationships + units + statuses + rights;
            f.loadPeakMiB = static_cast<double>(StatusKiB("VmHWM:") - base) / 1024.0;
            if (f.result >= 0) doc.SaveToXML(xml, output, true);
        }
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.peakMiB = static_cast<double>(StatusKiB("VmHWM:") - base) / 1024.0;
        std::error_code ec;
        const auto size = fs::file_size(output, ec);
        f.outKiB = ec ? 0 : static_cast<double>(size) / 1024.0;
        const ssize_t n = ::write(fds[1], &f, sizeof f);
        ::_exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    ::close(fds[1]);
    Figures f;
    const ssize_t n = ::read(fds[0], &f, sizeof f);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (n != static_cast<ssize_t>(sizeof f)) f.result = -1000;
    return f;
}

void BM_HostileInput(benchmark::State& state, const Input& input) {
    const fs::path dir = fs::temp_directory_path() / ("zuv-bench-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / (std::string(input.name) + ".dat")).string();
    const std::string output = (dir / "out.xml").string();
    const std::string bytes = input.make();
    std::ofstream(path, std::ios::binary) << bytes;
    const double inMiB = static_cast<double>(bytes.size()) / MiB;
    Figures last;
    for (auto _ : state) {
        fs::remove(output);
        last = MeasureInChild(path, output);
        if (last.result == -1000) state.SkipWithError("the child did not report");
        state.SetIterationTime(last.seconds);
    }
    state.counters["input_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["s_per_MiB"] = last.seconds / inMiB;
    state.counters["peak_MiB"] = last.peakMiB;
    state.counters["peak_MiB_per_MiB"] = last.peakMiB / inMiB;
    state.counters["load_peak_MiB"] = last.loadPeakMiB;
    state.counters["result"] = last.result;
    state.counters["out_KiB"] = last.outKiB;
    state.counters["records"] = last.result >= 0 ? last.records : 0;
    fs::remove_all(dir);
}

[[maybe_unused]] const bool Registered = [] {
    static const std::vector<Input> inputs = Inputs();
    for (const Input& input : inputs)
        benchmark::RegisterBenchmark(input.name, [&input](benchmark::State& s) { BM_HostileInput(s, input); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
