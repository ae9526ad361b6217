// The XML report file: every record's LoadFromNode/SaveToNode and the document's LoadFromXML/SaveToXML.
//
// One element per record, all data in attributes; the element tree mirrors the record tree, with one
// `szakvizsga` container around a doctor's exams. Readers never stop at a bad value: each problem is one
// message line and one counted error, and the field gets its fallback. The one exception is a missing
// text attribute, which ends the whole load with "Invalid variant type conversion" (the doctor being read
// is dropped, the ones before it stay); saved files and users rely on that message.
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/XmlReport.h"
#include "formats/XmlValueForms.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"
#include "platform/TextFile.h"
#include "platform/XmlDocument.h"

namespace {

// The error of reading a missing attribute as text; it ends the load.
class VariantTypeError : public std::runtime_error {
public:
    VariantTypeError() : std::runtime_error("Invalid variant type conversion") {}
};

// ---- reading ----

// The line that ends a load which read nothing, or stopped on an error.
std::string LoadErrorLine(const std::string& fileName, const char* reason) {
    return "Hiba történt a " + fileName + " nevű XML file betöltése közben : " + reason;
}

// How the progress lines end: one for each element read, one for the file opened.
constexpr std::string_view ElementProgress = " node feldolgozása...";
constexpr std::string_view OpenedProgress = " nevű XML file megnyitása sikeresen megtörtént.";

// The start of every record's reader: the name check and the progress line.
bool Expect(const XmlElement& node, std::string_view expected, TStrings& messages) {
    const std::string_view found = node.Name();
    if (found != expected) {
        messages.push_back("A keresett " + std::string(expected) + " node nem található, hanem " +
                           std::string(found) + " van helyette!");
        return false;
    }
    messages.push_back(std::string(found) + std::string(ElementProgress));
    return true;
}

std::string Text(const XmlElement& node, std::string_view attribute) {
    auto value = node.Attribute(attribute);
    if (!value) throw VariantTypeError();
    return std::move(*value);
}

std::string TrimmedText(const XmlElement& node, std::string_view attribute) {
    return text::Trim(Text(node, attribute));
}

// The longest value quoted in a message; a longer one is cut there and marked with "…".
constexpr std::size_t QuotedValueLength = 120;

// A text attribute into a field of fixed capacity: trimmed, then cut to the capacity. A value that had to
// be cut is a problem: the message names the attribute, what the field holds and the value read.
template <std::size_t N>
int ReadText(const XmlElement& node, std::string_view element, std::string_view attribute,
             ShortString<N>& field, TStrings& messages) {
    const std::string value = TrimmedText(node, attribute);
    field = value;
    if (text::CharCount(value) <= N) return 0;
    std::string quoted = text::CutToChars(value, QuotedValueLength);
    if (quoted.size() < value.size()) quoted += "…";
    messages.push_back("A " + std::string(element) + " node " + std::string(attribute) +
                       " attribútumának feldolgozása közben hiba történt: a beolvasott érték hosszabb " +
                       std::to_string(N) + " karakternél, a jelentésbe csak „" + field.str() +
                       "” került :" + quoted);
    return 1;
}

std::string DateMessage(std::string_view element, std::string_view attribute) {
    return "A " + std::string(element) + " node " + std::string(attribute) +
           " attribútumának feldolgozása közben hiba történt: a beolvasott dátum nem értelmezhető "
           "(ÉÉÉÉ.HH.NN.) "
           "formában!";
}

// A required date: the value untrimmed; a missing attribute is a bad date, not a load-ending error.
int ReadRequiredDate(const XmlElement& node, std::string_view element, std::string_view attribute,
                     TDateTime& field, TStrings& messages) {
    const auto value = node.Attribute(attribute);
    if (value && xmlforms::ReadDottedDate(*value, field)) return 0;
    messages.push_back(DateMessage(element, attribute));
    field = CurrentDateTime();
    return 1;
}

// An end date: empty after trimming means no end; ErvVege is then left as it is.
int ReadEndDate(const XmlElement& node, std::string_view element, std::string_view attribute, bool& hasEnd,
                TDateTime& end, TStrings& messages) {
    const std::string value = TrimmedText(node, attribute);
    if (value.empty()) {
        hasEnd = false;
        return 0;
    }
    hasEnd = true;
    if (xmlforms::ReadDottedDate(value, end)) return 0;
    messages.push_back(DateMessage(element, attribute));
    end = CurrentDateTime();
    return 1;
}

// A code letter of one of the code tables, case counting; a bad one gives the message and index 0.
template <std::size_t N>
int ReadCode(const XmlElement& node, std::string_view element, std::string_view attribute,
             const std::array<std::string, N>& codes, unsigned char& field, TStrings& messages) {
    const std::string value = TrimmedText(node, attribute);
    for (std::size_t i = 0; i < N; ++i)
        if (codes[i] == value) {
            field = static_cast<unsigned char>(i);
            return 0;
        }
    messages.push_back(
        "A " + std::string(element) + " node " + std::string(attribute) +
        " attribútumának feldolgozása közben hiba történt: a beolvasott érték nem értelmezhető :" + value);
    field = 0;
    return 1;
}

// Every child element becomes a new record of the list, whatever its reader finds. A record whose reader
// throws is dropped with everything read into it.
template <class T> int ReadInto(TItemList<T>& list, const XmlElement& child, TStrings& messages) {
    auto record = std::make_unique<T>();
    const int errors = record->LoadFromNode(child, messages);
    list.Add(std::move(record));
    return errors;
}

template <class T> int ReadChildren(TItemList<T>& list, const XmlElement& node, TStrings& messages) {
    int errors = 0;
    for (XmlElement child = node.FirstChild(); child; child = child.NextSibling())
        errors += ReadInto(list, child, messages);
    return errors;
}

// ---- writing ----

// The record's element: the last child of the parent, or the document element when there is none.
XmlElement NewElement(XmlDocument& doc, XmlElement* parent, std::string_view name) {
    if (parent != nullptr) return parent->AddChild(name);
    XmlElement element = doc.CreateElement(name);
    doc.SetDocumentElement(element);
    return element;
}

void WriteValidity(XmlElement& e, TDateTime start, bool hasEnd, TDateTime end) {
    e.SetAttribute("kezd", DateToText(".", start));
    e.SetAttribute("veg", DateTextOrEmpty(hasEnd, end));
}

} // namespace

// ---- TEUSM: zuv ----

namespace {

// The provider's own attributes, ahead of its doctors: false when the element is not the provider's.
bool ReadProviderAttributes(TEUSM& eus, const XmlElement& node, TStrings& messages, int& errors) {
    if (!Expect(node, "zuv", messages)) return false;
    errors += ReadText(node, "zuv", "ukakod", eus.UKAKod, messages);
    const auto period = node.Attribute("idoszak");
    if (!period || !xmlforms::ReadPeriod(*period, eus.Idoszak)) {
        messages.push_back(
            "A zuv node idoszak attribútumának feldolgozása közben hiba történt: a beolvasott dátum "
            "nem értelmezhető (ÉÉÉÉHH) formában!");
        eus.Idoszak = CurrentDateTime();
        ++errors;
    }
    return true;
}

} // namespace

int TEUSM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    int errors = 0;
    if (!ReadProviderAttributes(*this, node, messages, errors)) return 1;
    errors += ReadChildren(Orvosok, node, messages);
    return errors;
}

void TEUSM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "zuv");
    e.SetAttribute("verzio", ProgramVersionText());
    e.SetAttribute("ukakod", PadRight(UKAKod.str(), 4, ' '));
    // Year and month only; the year always with four digits, so that the period reads back.
    e.SetAttribute("idoszak", xmlforms::WritePeriod(MonthStart(Idoszak)));
    for (const TORVM& o : Orvosok)
        o.SaveToNode(doc, &e);
}

// ---- TORVM: orvos ----

int TORVM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "orvos", messages)) return 1;
    int errors = 0;
    errors += ReadText(node, "orvos", "kod", Pecset, messages);
    errors += ReadText(node, "orvos", "nev", Nev, messages);
    // Exams come inside any number of szakvizsga containers, relationships directly; other elements are
    // skipped. Each list keeps the order of its elements in the file.
    for (XmlElement child = node.FirstChild(); child; child = child.NextSibling()) {
        const std::string_view name = child.Name();
        if (name == "szakvizsga") {
            for (XmlElement exam = child.FirstChild(); exam; exam = exam.NextSibling())
                errors += ReadInto(Szakvizsgak, exam, messages);
        } else if (name == "intezmeny") {
            errors += ReadInto(Intezmenyek, child, messages);
        }
    }
    return errors;
}

void TORVM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "orvos");
    e.SetAttribute("kod", Pecset.str());
    e.SetAttribute("nev", Nev.str());
    if (Szakvizsgak.NrOfItems() > 0) {
        XmlElement exams = e.AddChild("szakvizsga");
        for (const TSZVM& s : Szakvizsgak)
            s.SaveToNode(doc, &exams);
    }
    for (const TINTM& i : Intezmenyek)
        i.SaveToNode(doc, &e);
}

// ---- TSZVM: vizsga ----

int TSZVM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "vizsga", messages)) return 1;
    int errors = 0;
    errors += ReadText(node, "vizsga", "mokkod", MOKKod, messages);
    errors += ReadRequiredDate(node, "vizsga", "megszerezve", Megszerzes, messages);
    errors += ReadRequiredDate(node, "vizsga", "kezd", ErvKezd, messages);
    errors += ReadEndDate(node, "vizsga", "veg", VanErvVege, ErvVege, messages);
    return errors;
}

void TSZVM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "vizsga");
    e.SetAttribute("mokkod", MOKKod.str());
    e.SetAttribute("megszerezve", DateToText(".", Megszerzes));
    WriteValidity(e, ErvKezd, VanErvVege, ErvVege);
}

// ---- TINTM: intezmeny ----

int TINTM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "intezmeny", messages)) return 1;
    int errors = 0;
    errors += ReadRequiredDate(node, "intezmeny", "belepett", ErvKezd, messages);
    errors += ReadEndDate(node, "intezmeny", "kilepett", VanErvVege, ErvVege, messages);
    errors += ReadChildren(Egysegek, node, messages);
    return errors;
}

void TINTM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "intezmeny");
    e.SetAttribute("belepett", DateToText(".", ErvKezd));
    e.SetAttribute("kilepett", DateTextOrEmpty(VanErvVege, ErvVege));
    for (const TSZEM& s : Egysegek)
        s.SaveToNode(doc, &e);
}

// ---- TSZEM: egyseg ----

int TSZEM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "egyseg", messages)) return 1;
    int errors = ReadText(node, "egyseg", "finkod", FINKod, messages);
    Szakorvos = TrimmedText(node, "szakorvos") == "I";
    return errors + ReadChildren(Jogallasok, node, messages);
}

void TSZEM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "egyseg");
    e.SetAttribute("finkod", FINKod.str());
    e.SetAttribute("szakorvos", Szakorvos ? "I" : "N");
    for (const TJOAM& j : Jogallasok)
        j.SaveToNode(doc, &e);
}

// ---- TJOAM: jogallas ----

int TJOAM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "jogallas", messages)) return 1;
    int errors = 0;
    errors += ReadCode(node, "jogallas", "kod", JogallasKodok, Jogallas, messages);
    const std::string hours = Text(node, "hetiora");
    if (!xmlforms::ReadWeeklyHours(hours, CurrentRegionalSettings().DecimalSeparator, HetiOraszam)) {
        messages.push_back(
            "A jogallas node hetiora attribútumának feldolgozása közben hiba történt: a beolvasott "
            "heti óraszám nem értelmezhető : " +
            hours);
        HetiOraszam = 0;
        ++errors;
    }
    errors += ReadRequiredDate(node, "jogallas", "kezd", ErvKezd, messages);
    errors += ReadEndDate(node, "jogallas", "veg", VanErvVege, ErvVege, messages);
    errors += ReadChildren(Utalvanyok, node, messages);
    return errors;
}

void TJOAM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "jogallas");
    e.SetAttribute("kod", JogallasKodok[Jogallas < JogallasKodok.size() ? Jogallas : 0]);
    e.SetAttribute("hetiora", xmlforms::WriteWeeklyHours(HetiOraszam));
    WriteValidity(e, ErvKezd, VanErvVege, ErvVege);
    for (const TUTJM& u : Utalvanyok)
        u.SaveToNode(doc, &e);
}

// ---- TUTJM: utalv ----

int TUTJM::LoadFromNode(const XmlElement& node, TStrings& messages) {
    if (!Expect(node, "utalv", messages)) return 1;
    int errors = 0;
    errors += ReadCode(node, "utalv", "jog", JogKodok, Jog, messages);
    errors += ReadRequiredDate(node, "utalv", "kezd", ErvKezd, messages);
    errors += ReadEndDate(node, "utalv", "veg", VanErvVege, ErvVege, messages);
    return errors;
}

void TUTJM::SaveToNode(XmlDocument& doc, XmlElement* parent) const {
    XmlElement e = NewElement(doc, parent, "utalv");
    e.SetAttribute("jog", JogKodok[Jog < JogKodok.size() ? Jog : 0]);
    WriteValidity(e, ErvKezd, VanErvVege, ErvVege);
}

// ---- the document ----

int TEuSzolgM::LoadFromXML(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages) {
    // Read once, as the load command reads every file (a regular file within the size limit); the parse
    // then takes the bytes over.
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(fileName);
    } catch (const std::exception& e) {
        xmlDoc.Deactivate();
        xmlDoc.SetFileName(fileName);
        messages.push_back(LoadErrorLine(fileName, e.what()));
        return 1;
    }
    return ReadXmlReport(xmlDoc, fileName, std::move(bytes), messages);
}

int TEuSzolgM::ReadXmlReport(XmlDocument& xmlDoc, const std::string& fileName, std::string bytes,
                             TStrings& messages, bool* parsedOut, bool startTagsChecked) {
    // Each doctor is read as soon as the parser has its element, which then leaves the parsed tree: the
    // whole file's tree is never held next to the records. Everything comes out as if the file were
    // parsed first and read afterwards: a file the parse refuses leaves the report and the messages as
    // they were, and a reader's error ends the reading but not the parse.
    TEUSM& eus = *Szolgaltato_;
    const std::size_t messagesBefore = messages.size();
    const int doctorsBefore = eus.Orvosok.NrOfItems();
    const auto codeBefore = eus.UKAKod;
    const TDateTime periodBefore = eus.Idoszak;
    int result = 0;
    bool begun = false, stopped = false;
    std::exception_ptr readError; // thrown by a reader, told once the parse is through
    const auto begin = [&](const XmlElement& root) {
        begun = true;
        messages.push_back("A " + fileName + std::string(OpenedProgress));
        try {
            if (!ReadProviderAttributes(eus, root, messages, result)) {
                result = 1;
                stopped = true;
            }
        } catch (const std::exception&) {
            readError = std::current_exception();
            stopped = true;
        }
    };
    bool parsed = false;
    // The reader refers to this call's locals: it must not outlive it, whatever leaves the call.
    struct ReaderReset {
        XmlDocument& doc;
        ~ReaderReset() { doc.SetChildReader({}); }
    } readerReset{xmlDoc};
    try {
        xmlDoc.Deactivate();
        xmlDoc.TakeXml(std::move(bytes)); // an empty file is refused by the parse
        xmlDoc.SetAttributeLimit(startTagsChecked ? 0 : xmlforms::MostAttributes);
        xmlDoc.SetChildReader([&](const XmlElement& root, const XmlElement& child) {
            if (!begun) begin(root);
            if (stopped) return;
            try {
                result += ReadInto(eus.Orvosok, child, messages);
            } catch (const std::exception&) {
                readError = std::current_exception();
                stopped = true;
            }
        });
        xmlDoc.Activate();
        parsed = true;
        if (!begun) begin(xmlDoc.DocumentElement());
        if (readError) std::rethrow_exception(readError);
    } catch (const std::exception& e) {
        if (!parsed) {
            messages.resize(messagesBefore);
            while (eus.Orvosok.NrOfItems() > doctorsBefore)
                eus.Orvosok.Delete(eus.Orvosok.NrOfItems() - 1);
            eus.UKAKod = codeBefore;
            eus.Idoszak = periodBefore;
        }
        messages.push_back(LoadErrorLine(fileName, e.what()));
        result = 1;
    }
    xmlDoc.Deactivate();
    xmlDoc.SetFileName(fileName); // as after reading the file itself; drops the bytes
    if (parsedOut != nullptr) *parsedOut = parsed;
    return result;
}

SaveOutcome TEuSzolgM::SaveToXML(XmlDocument& xmlDoc, const std::string& fileName, bool quiet,
                                 const std::function<void(std::string_view bytes)>& written) {
    try {
        xmlDoc.Deactivate();
        xmlDoc.SetFileName("");
        xmlDoc.SetXml("");
        xmlDoc.Activate();
        xmlDoc.SetVersion("1.0");
        xmlDoc.SetEncoding("ISO-8859-2");
        // Written as the records make their elements: the whole report's element tree is never held.
        xmlDoc.WriteAsBuilt();
        {
            // Room for the file, told from the doctors alone (a doctor of a large report has some sixty
            // records; counting them would take a walk of its own): room never written takes no memory,
            // and a file that needs more grows.
            const auto records = static_cast<std::size_t>(Szolgaltato_->Orvosok.NrOfItems()) * 64 + 1;
            xmlDoc.Reserve(records, records * 4, records * 40);
        }
        Szolgaltato_->SaveToNode(xmlDoc, nullptr);
        xmlDoc.SaveToFile(fileName, written);
        // The written file is of no use once saved; drop it instead of keeping a copy of the report around.
        xmlDoc.Deactivate();
        if (!quiet) {
            int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
            Szolgaltato_->AddCounts(doctors, exams, relationships, units, statuses, rights);
            const std::string period = MonthText(Szolgaltato_->Idoszak);
            CaptionedMessageDlg("A kiválasztott időszakban (" + period + ") érvényes\r\n" +
                                    "adatok sikeresen bekerültek a jelentésbe!\r\n" + "\r\n" +
                                    "Az elkészített jelentés megtalálható:\r\n" + fileName + "\r\n" + "\r\n" +
                                    "A jelentésben szereplő\r\n" +
                                    "Orvosok száma: " + std::to_string(doctors) + "\r\n" +
                                    "Szakvizsgák száma: " + std::to_string(exams) + "\r\n" +
                                    "Szervezeti egységek száma: " + std::to_string(units) + "\r\n" +
                                    "Jogállások száma: " + std::to_string(statuses) + "\r\n" +
                                    "Utalványozási jogok száma: " + std::to_string(rights),
                                TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
        }
        return {true, {}};
    } catch (const std::exception& e) {
        xmlDoc.Deactivate();
        CaptionedMessageDlg(SaveErrorText(fileName, e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                            {"Ok"});
        return {false, e.what()};
    }
}

// ---- the report as text ----

namespace {

// The report built into the XML document as a save builds it: version, encoding, elements written as the
// records make them.
void BuildReportFile(XmlDocument& xmlDoc, const TEUSM& report) {
    xmlDoc.Activate();
    xmlDoc.SetVersion("1.0");
    xmlDoc.SetEncoding("ISO-8859-2");
    xmlDoc.WriteAsBuilt();
    report.SaveToNode(xmlDoc, nullptr);
}

} // namespace

std::string ReportFileBytes(const TEUSM& report) {
    XmlDocument xmlDoc;
    BuildReportFile(xmlDoc, report);
    return xmlDoc.SaveToString();
}

void WriteReportFile(const TEUSM& report, const std::string& path) {
    XmlDocument xmlDoc;
    BuildReportFile(xmlDoc, report);
    xmlDoc.SaveToFile(path);
}

std::string RecordXml(const TItemM& record) {
    XmlDocument xmlDoc;
    xmlDoc.Activate();
    xmlDoc.WriteAsBuilt();
    record.SaveToNode(xmlDoc, nullptr);
    return xmlDoc.SaveToString();
}

void ProblemsFirst(std::vector<std::string>& messages) {
    std::stable_partition(messages.begin(), messages.end(), [](const std::string& line) {
        return !line.ends_with(ElementProgress) &&
               !(line.starts_with("A ") && line.ends_with(OpenedProgress));
    });
}
