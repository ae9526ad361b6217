// The status listing of a 5,000-doctor report, produced and written as the listing file, against loading
// that report from its XML file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "listing/ListingFile.h"
#include "listing/ListingText.h"
#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/SavedReport.h"

namespace {

constexpr int Doctors = 5000;

void BM_LoadReport(benchmark::State& state) {
    const std::string& file = bench::SavedReport(Doctors);
    TEuSzolgM document;
    XmlDocument xml;
    for (auto _ : state) {
        document.NewReport();
        TStrings messages;
        if (document.LoadFromXML(xml, file, messages) != 0) state.SkipWithError("the report did not load");
        benchmark::DoNotOptimize(messages.data());
    }
    state.counters["doctors"] = document.Szolgaltato().Orvosok.NrOfItems();
}
BENCHMARK(BM_LoadReport)->Unit(benchmark::kMillisecond);

// WriteStatus over the whole tree, then the file in Windows-1250 with CR LF, written atomically.
void BM_ListingProducedAndWritten(benchmark::State& state) {
    CurrentRegionalSettings().DecimalSeparator = ',';
    TEuSzolgM document;
    XmlDocument xml;
    TStrings messages;
    document.LoadFromXML(xml, bench::SavedReport(Doctors), messages);
    const std::string target = bench::BenchFolder() + "/zuv.txt";
    std::size_t lines = 0;
    for (auto _ : state) {
        TStrings listing;
        document.Szolgaltato().WriteStatus(listing);
        WriteListingFile(target, listing);
        lines = listing.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ListingProducedAndWritten)->Unit(benchmark::kMillisecond);

// The listing alone, without the file.
void BM_ListingProduced(benchmark::State& state) {
    CurrentRegionalSettings().DecimalSeparator = ',';
    TEuSzolgM document;
    XmlDocument xml;
    TStrings messages;
    document.LoadFromXML(xml, bench::SavedReport(Doctors), messages);
    for (auto _ : state) {
        TStrings listing;
        document.Szolgaltato().WriteStatus(listing);
        benchmark::DoNotOptimize(listing.data());
    }
}
BENCHMARK(BM_ListingProduced)->Unit(benchmark::kMillisecond);

// The listing window's text: the lines straight into one buffer.
void BM_ListingText(benchmark::State& state) {
    CurrentRegionalSettings().DecimalSeparator = ',';
    TEuSzolgM document;
    XmlDocument xml;
    TStrings messages;
    document.LoadFromXML(xml, bench::SavedReport(Doctors), messages);
    for (auto _ : state) {
        const ListingText text = StatusListingText(document.Szolgaltato());
        benchmark::DoNotOptimize(text.Count());
    }
}
BENCHMARK(BM_ListingText)->Unit(benchmark::kMillisecond);

} // namespace
