// The XML report fuzz target, built in without libFuzzer, over its committed corpus.
#define LLVMFuzzerTestOneInput FuzzXmlReportOneInput
#include "../../fuzz/fuzz_xml_report.cpp"
#undef LLVMFuzzerTestOneInput

#include "CorpusReplay.h"

TEST(FuzzCorpusReplay, XmlReportCorpusLoadsAndSavesWithoutFinding) {
    fuzzreplay::ReplayCorpus("fuzz_xml_report", FuzzXmlReportOneInput);
}
