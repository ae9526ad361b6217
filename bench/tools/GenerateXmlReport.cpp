// Writes a generated report of N doctors as an XML report file, the way the program saves it.
//   bench_generate_xml DOCTORS FILE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/EuSzolgM.h"
#include "platform/XmlDocument.h"
#include "support/ReportGenerator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOCTORS FILE\n", argv[0]);
        return 2;
    }
    TEuSzolgM doc;
    TakeReport(doc.Szolgaltato(), GenerateReport(std::atoi(argv[1])));
    XmlDocument xml;
    doc.SaveToXML(xml, argv[2], true);
    return 0;
}
