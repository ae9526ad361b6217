// The older report fuzz target, built in without libFuzzer, over its committed corpus.
#define LLVMFuzzerTestOneInput FuzzOlderReportOneInput
#include "../../fuzz/fuzz_older_report.cpp"
#undef LLVMFuzzerTestOneInput

#include "CorpusReplay.h"

TEST(FuzzCorpusReplay, OlderReportCorpusImportsWithoutFinding) {
    fuzzreplay::ReplayCorpus("fuzz_older_report", FuzzOlderReportOneInput);
}
