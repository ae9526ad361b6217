// The XML report file at 500 and 5,000 doctors: our load and save against libxml2's own bare parse and
// formatted serialization of the same bytes and tree, with the peak memory of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/ReportGenerator.h"
#include "support/SavedReport.h"

namespace {

// ---- memory ----

// A value of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// Resets the peak resident size to the current one, so that each benchmark sees its own peak.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct PeakMeter {
    long base = 0;
    PeakMeter() {
        malloc_trim(0); // what earlier benchmarks freed goes back to the system first
        ResetPeak();
        base = StatusKb("VmRSS");
    }
    void Report(benchmark::State& state) const {
        state.counters["peak_MiB"] = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
        state.counters["peak_over_start_MiB"] = static_cast<double>(StatusKb("VmHWM") - base) / 1024.0;
    }
};

// ---- fixtures: one report, its file and its bytes per size ----

// A document holding the generated report.
std::unique_ptr<TEuSzolgM> MakeDocument(int doctors) {
    auto doc = std::make_unique<TEuSzolgM>();
    TakeReport(doc->Szolgaltato(), GenerateReport(doctors));
    return doc;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The report file of this size, written once by the program itself.
const std::string& ReportFile(int doctors) {
    static std::map<int, std::string> files;
    auto it = files.find(doctors);
    if (it == files.end()) {
        const std::string path = bench::BenchFolder() + "/report-" + std::to_string(doctors) + ".xml";
        XmlDocument xmlDoc;
        MakeDocument(doctors)->SaveToXML(xmlDoc, path, true);
        it = files.emplace(doctors, path).first;
    }
    return it->second;
}

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

void SetUp() {
    CurrentRegionalSettings().DecimalSeparator = ',';
    xmlInitParser();
}

// ---- load ----

void BM_XmlLoad(benchmark::State& state) {
    SetUp();
    const int doctors = static_cast<int>(state.range(0));
    const std::string& file = ReportFile(doctors);
    XmlDocument xmlDoc;
    PeakMeter meter;
    for (auto _ : state) {
        auto doc = std::make_unique<TEuSzolgM>();
        TStrings messages;
        const int result = doc->LoadFromXML(xmlDoc, file, messages);
        if (result != 0 || doc->Szolgaltato().Orvosok.NrOfItems() != doctors)
            state.SkipWithError("load failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    meter.Report(state);
    state.counters["file_MiB"] = static_cast<double>(ReadFile(file).size()) / (1024.0 * 1024.0);
}

// libxml2's parse of the same bytes into a tree, and freeing it, without reading the file or the records.
void BM_LibxmlBareParse(benchmark::State& state) {
    SetUp();
    const std::string bytes = ReadFile(ReportFile(static_cast<int>(state.range(0))));
    PeakMeter meter;
    for (auto _ : state) {
        xmlDocPtr doc =
            xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, ParseOptions);
        if (doc == nullptr) state.SkipWithError("parse failed");
        xmlFreeDoc(doc);
    }
    meter.Report(state);
}

// ---- save ----

// The whole save: the tree built from the records, serialized, written atomically (flushed to the disk).
void BM_XmlSave(benchmark::State& state) {
    SetUp();
    const auto doc = MakeDocument(static_cast<int>(state.range(0)));
    const std::string path = bench::BenchFolder() + "/saved-" + std::to_string(state.range(0)) + ".xml";
    XmlDocument xmlDoc;
    PeakMeter meter;
    for (auto _ : state)
        doc->SaveToXML(xmlDoc, path, true);
    meter.Report(state);
}

// The same up to the bytes in memory: tree building and serialization, no file.
void BM_XmlSaveToMemory(benchmark::State& state) {
    SetUp();
    const auto doc = MakeDocument(static_cast<int>(state.range(0)));
    XmlDocument xmlDoc;
    PeakMeter meter;
    for (auto _ : state) {
        xmlDoc.Deactivate();
        xmlDoc.Activate();
        xmlDoc.SetVersion("1.0");
        xmlDoc.SetEncoding("ISO-8859-2");
        doc->Szolgaltato().SaveToNode(xmlDoc, nullptr);
        benchmark::DoNotOptimize(xmlDoc.SaveToString());
        xmlDoc.Deactivate();
    }
    meter.Report(state);
}

// libxml2's own tree of the same report: the saved file parsed, blanks between elements dropped.
struct LibxmlTree {
    xmlDocPtr doc;
    explicit LibxmlTree(int doctors) {
        const std::string bytes = ReadFile(ReportFile(doctors));
        doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, ParseOptions);
        xmlTreeIndentString = " "; // the report file's indentation
    }
    ~LibxmlTree() { xmlFreeDoc(doc); }
    LibxmlTree(const LibxmlTree&) = delete;
    LibxmlTree& operator=(const LibxmlTree&) = delete;
    xmlDocPtr raw() const { return doc; }
};

// libxml2's own formatted serialization of that tree into memory (its xmlsave; the report writer uses its
// xmlTextWriter).
void BM_LibxmlFormattedToMemory(benchmark::State& state) {
    SetUp();
    const LibxmlTree tree(static_cast<int>(state.range(0)));
    PeakMeter meter;
    for (auto _ : state) {
        xmlChar* mem = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(tree.raw(), &mem, &size, "ISO-8859-2", 1);
        benchmark::DoNotOptimize(mem);
        xmlFree(mem);
    }
    meter.Report(state);
}

// libxml2's own formatted serialization of that tree into a file (no flush to the disk).
void BM_LibxmlFormattedToFile(benchmark::State& state) {
    SetUp();
    const LibxmlTree tree(static_cast<int>(state.range(0)));
    const std::string path = bench::BenchFolder() + "/libxml-" + std::to_string(state.range(0)) + ".xml";
    PeakMeter meter;
    for (auto _ : state)
        if (xmlSaveFormatFileEnc(path.c_str(), tree.raw(), "ISO-8859-2", 1) < 0)
            state.SkipWithError("save failed");
    meter.Report(state);
}

// The fastest of the repetitions is the figure to compare on a busy machine (--benchmark_repetitions=N).
double Fastest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

#define ZUV_SIZES                                                                                            \
    Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest)
BENCHMARK(BM_XmlLoad)->ZUV_SIZES;
BENCHMARK(BM_LibxmlBareParse)->ZUV_SIZES;
BENCHMARK(BM_XmlSave)->ZUV_SIZES;
BENCHMARK(BM_XmlSaveToMemory)->ZUV_SIZES;
BENCHMARK(BM_LibxmlFormattedToMemory)->ZUV_SIZES;
BENCHMARK(BM_LibxmlFormattedToFile)->ZUV_SIZES;

} // namespace
