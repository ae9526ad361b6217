// The report document: owns the provider record of the open report and carries out the document-level
// commands new, load, save, import and show listing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/EUSM.h"
#include "platform/Text.h"

class TEuSzolgM {
public:
    TEuSzolgM();
    ~TEuSzolgM();
    TEuSzolgM(const TEuSzolgM&) = delete;
    TEuSzolgM& operator=(const TEuSzolgM&) = delete;

    // Replaces the provider record and its whole tree with a new, empty one.
    void NewReport();
    // Reads the XML report file into the current provider record; 0 when there was no problem.
    int LoadFromXML(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages);
    // Writes the report as an XML file; the outcome is reported to the user unless `quiet`
    // (errors are always reported). True when the file was written.
    bool SaveToXML(XmlDocument& xmlDoc, const std::string& fileName, bool quiet);
    // Fills the status listing window from the record tree and shows it.
    void ShowStatusListing();
    // Imports the older fixed-column text report into a new report; 0 when there was no problem.
    int ImportOlderReport(const std::string& fileName, TStrings& messages);

    TEUSM& Szolgaltato() const { return *Szolgaltato_; }

    // The report holds changes that no save has written yet: set by the commands that change it (and by
    // an import or a load with problems), cleared by a save, a load without problems and NewReport.
    bool Modified = false;

    // The status listing window, installed by the desktop program.
    std::function<void(const TStrings& lines)> ListingWindow;

private:
    std::unique_ptr<TEUSM> Szolgaltato_;
};
