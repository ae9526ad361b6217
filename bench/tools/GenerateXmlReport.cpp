// Writes a generated report of N doctors as an XML report file, the way the program saves it.
//   bench_generate_xml DOCTORS FILE
//   bench_generate_xml --ended-rights N FILE   one doctor whose one legal status holds N rights, every
//                                              one ended before the next month
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/EuSzolgM.h"
#include "platform/XmlDocument.h"
#include "support/ReportGenerator.h"

int main(int argc, char** argv) {
    const bool endedRights = argc == 4 && std::strcmp(argv[1], "--ended-rights") == 0;
    if (argc != 3 && !endedRights) {
        std::fprintf(stderr, "usage: %s DOCTORS FILE | --ended-rights N FILE\n", argv[0]);
        return 2;
    }
    TEuSzolgM doc;
    if (endedRights)
        TakeReport(doc.Szolgaltato(), GenerateReportWithEndedRights(std::atoi(argv[2])));
    else
        TakeReport(doc.Szolgaltato(), GenerateReport(std::atoi(argv[1])));
    XmlDocument xml;
    doc.SaveToXML(xml, argv[argc - 1], true);
    return 0;
}
