#include "app/OpenReport.h"

#include <cctype>
#include <utility>
#include <vector>

#include "app/ReportSteps.h"
#include "formats/XmlReport.h"
#include "gui/QtConvert.h"
#include "model/NextMonth.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace reportfile {
namespace {

#ifdef _WIN32
constexpr const char* PathSeparators = "/\\";
#else
constexpr const char* PathSeparators = "/";
#endif

} // namespace

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string UpperExtension(const std::string& path) {
    const std::string name = NameOf(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace reportfile

TOpenReport::TOpenReport(QObject* parent) : QObject(parent) {
    connect(&history_, &QUndoStack::indexChanged, this, [this](int index) {
        if (clearing_) return;
        // The step just done (or redone) stands before the index, the one undone at it.
        const int stepIndex = index > shownIndex_ ? index - 1 : index;
        shownIndex_ = index;
        const auto* step = dynamic_cast<const TReportStep*>(history_.command(stepIndex));
        emit Changed(step != nullptr ? step->Shown() : nullptr, step != nullptr && step->ChangesHeader());
    });
    connect(&history_, &QUndoStack::cleanChanged, this, [this] {
        // A history started over tells nothing: the report replacing the old one tells its own state.
        if (!clearing_) TellModified();
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        // A file replaced by a rename (as every save replaces it) is no longer watched: its new one is.
        WatchFile();
        emit FileTouched();
    });
}

TOpenReport::~TOpenReport() {
    // The history goes after the file's members: what it tells as it goes reaches nobody.
    disconnect(&history_, nullptr, this, nullptr);
    ReleaseLock();
}

std::string TOpenReport::FileCaption() const {
    return path_.empty() ? std::string("-") : reportfile::NameOf(path_);
}

std::string TOpenReport::FileHint() const {
    return path_.empty() ? std::string("-") : path_;
}

void TOpenReport::SetFile(const std::string& path, bool defaultNameInUse) {
    if (path != path_) {
        ReleaseLock();
        SetReadOnly(false);
        if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
        fingerprint_ = lastWrite_.Path == path && !path.empty() ? lastWrite_ : TFileFingerprint{};
    }
    path_ = path;
    defaultNameInUse_ = !path.empty() && defaultNameInUse;
    WatchFile();
    emit FileChanged();
}

void TOpenReport::WatchFile() {
    if (path_.empty() || watcher_.files().contains(qtconv::Q(path_))) return;
    if (platform::PathExists(path_)) watcher_.addPath(qtconv::Q(path_));
}

void TOpenReport::SetFingerprint(TFileFingerprint fingerprint) {
    fingerprint_ = std::move(fingerprint);
}

bool TOpenReport::IsOwnFile(const std::string& path) const {
    return !path_.empty() && (path == path_ || platform::SameFile(path, path_));
}

std::optional<TFileCheck> TOpenReport::CheckOwnFile(bool whole, TFileFingerprint* now) const {
    if (path_.empty() || fingerprint_.Path != path_) return std::nullopt;
    return CheckFile(fingerprint_, whole, now);
}

void TOpenReport::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    if (readOnly) ReleaseLock();
    emit ReadOnlyChanged();
}

bool TOpenReport::HoldLock(const std::optional<platform::LockHolder>& overriding) {
    if (path_.empty() || readOnly_ || reportfile::UpperExtension(path_) != ".XML") return false;
    if (lockedPath_ == path_) return true;
    ReleaseLock();
    platform::LockHolder me = platform::CurrentLockHolder();
    if (!platform::TakeLock(path_, me, overriding)) return false;
    lockedPath_ = path_;
    lockHolder_ = std::move(me);
    return true;
}

void TOpenReport::ReleaseLock() {
    if (lockedPath_.empty()) return;
    platform::ReleaseLock(lockedPath_, lockHolder_);
    lockedPath_.clear();
}

platform::LockState TOpenReport::LockOf(const std::string& path) {
    return platform::InspectLock(path, platform::CurrentLockHolder());
}

void TOpenReport::SetFileFromLabel(const std::string& hint, bool defaultNameInUse) {
    SetFile(hint == "-" ? std::string() : hint, defaultNameInUse);
}

void TOpenReport::MarkSaved() {
    history_.setClean();
    TellModified();
}

void TOpenReport::MarkUnsaved() {
    history_.resetClean();
    TellModified();
}

void TOpenReport::TellModified() {
    const bool modified = IsModified();
    if (modified == modified_) return;
    modified_ = modified;
    emit ModifiedChanged(modified);
}

void TOpenReport::StartHistory() {
    // The steps refer to the report they were made on, which has gone: no step is told as undone.
    clearing_ = true;
    history_.clear();
    // Also after a report that no point of its history had saved (MarkUnsaved): a new history starts saved.
    history_.setClean();
    clearing_ = false;
    shownIndex_ = 0;
}

void TOpenReport::NewReport() {
    StartHistory();
    document_.NewReport();
    emit Replaced();
    ClearFile();
    TellModified();
    emit Opened();
}

ReadOutcome TOpenReport::Load(const std::string& path, TStrings& messages) {
    TFileFingerprint read;
    const ReadOutcome outcome = document_.LoadReport(
        xml_, path, messages,
        [this] {
            StartHistory();
            emit Replaced();
        },
        [&](std::string_view bytes) { read = TFileFingerprint::Of(path, bytes); });
    if (!outcome.Replaced) return outcome; // nothing was read: the report, its file and history stay
    const TEUSM& report = Report();
    if (outcome.Status == ReadStatus::Stopped || outcome.Status == ReadStatus::Unreadable) {
        // What a read left part of the way (an import stopped, an XML file that does not parse to its end)
        // is no file's content: it is saved under a name asked for, never over the file by a plain save.
        ClearFile();
    } else {
        const std::string name = reportfile::NameOf(path);
        SetFile(path, ReportFileName(report.UKAKod.str(), report.Idoszak) == name);
        fingerprint_ = std::move(read);
    }
    // Only a report read whole from its own XML file is what a file holds.
    if (outcome.Status == ReadStatus::Clean && outcome.Kind == ReportKind::Xml)
        MarkSaved();
    else
        MarkUnsaved();
    emit Opened();
    return outcome;
}

SaveOutcome TOpenReport::Save(const std::string& path, bool quiet) {
    const bool ownFile = IsOwnFile(path);
    TFileFingerprint written;
    const SaveOutcome outcome = document_.SaveToXML(xml_, path, quiet, [&](std::string_view bytes) {
        written = TFileFingerprint::Of(path, bytes);
        // Before the user is told (a nested event loop): a change seen meanwhile is this write.
        if (ownFile) {
            fingerprint_ = written;
            fingerprint_.Path = path_;
        }
    });
    if (outcome.Written) lastWrite_ = std::move(written);
    return outcome;
}

std::string TOpenReport::DoctorLabel(const TORVM& doctor) {
    if (!text::Trim(doctor.Nev.str()).empty()) return doctor.Nev.str();
    if (!text::Trim(doctor.Pecset.str()).empty()) return doctor.Pecset.str() + " kódú orvos";
    return "névtelen orvos";
}

void TOpenReport::Push(TReportStep* step) {
    history_.push(step);
}

void TOpenReport::AddDoctor(std::unique_ptr<TORVM> doctor) {
    const std::string text = DoctorLabel(*doctor) + " felvétele";
    Push(new TInsertionStep(document_, text, Report().Orvosok.NrOfItems(), std::move(doctor)));
}

bool TOpenReport::ReplaceDoctor(const TORVM* original, std::unique_ptr<TORVM> changed) {
    TItemList<TORVM>& doctors = Report().Orvosok;
    const int index = doctors.IndexOf(original);
    // A doctor the report does not hold: the list's own refusal and message.
    if (index < 0) return doctors.ModifyI(index, std::move(changed)) == 0;
    if (RecordXml(*original) == RecordXml(*changed)) return false;
    const std::string text = DoctorLabel(*original) + " módosítása";
    std::vector<TExchangeStep::Slot> swaps;
    swaps.push_back({index, std::move(changed)});
    Push(new TExchangeStep(document_, text, std::move(swaps), std::nullopt, false, 0));
    return true;
}

void TOpenReport::RemoveDoctor(const TORVM* doctor) {
    TItemList<TORVM>& doctors = Report().Orvosok;
    const int index = doctors.IndexOf(doctor);
    if (index < 0) {
        doctors.Remove(doctor); // its message
        return;
    }
    Push(new TInsertionStep(document_, DoctorLabel(*doctor) + " törlése", index, nullptr));
}

void TOpenReport::DoctorEdited(const TORVM& doctor, std::unique_ptr<TORVM> before) {
    const int index = Report().Orvosok.IndexOf(&doctor);
    if (index < 0 || RecordXml(doctor) == RecordXml(*before)) return;
    const std::string text = DoctorLabel(doctor) + " javítása";
    std::vector<TExchangeStep::Slot> swaps;
    swaps.push_back({index, std::move(before)});
    Push(new TExchangeStep(document_, text, std::move(swaps), std::nullopt, true, 0));
}

void TOpenReport::DoctorEditingDropped(TORVM& doctor, std::unique_ptr<TORVM> before) {
    if (Report().Orvosok.IndexOf(&doctor) < 0 || RecordXml(doctor) == RecordXml(*before)) return;
    // The same doctor record as before the editing, with everything beneath it as it was then.
    doctor = std::move(*before);
    emit Changed(&doctor, false);
}

bool TOpenReport::HeaderDiffers(std::string_view code, std::optional<TDateTime> period) const {
    const TEUSM& report = Report();
    return !(decltype(TEUSM::UKAKod)(code) == report.UKAKod) ||
           period.value_or(report.Idoszak) != report.Idoszak;
}

bool TOpenReport::StoreHeader(std::string_view code, std::optional<TDateTime> period) {
    const TEUSM& report = Report();
    TExchangeStep::Header header{decltype(TEUSM::UKAKod)(code), period.value_or(report.Idoszak)};
    const bool codeChanged = !(header.UKAKod == report.UKAKod);
    const bool periodChanged = header.Idoszak != report.Idoszak;
    if (!codeChanged && !periodChanged) return false;
    std::string text;
    if (!periodChanged)
        text = "Az UKA kód módosítása (" + report.UKAKod.str() + " → " + header.UKAKod.str() + ")";
    else if (!codeChanged)
        text =
            "Az időszak módosítása (" + MonthText(report.Idoszak) + ". → " + MonthText(header.Idoszak) + ".)";
    else
        text = "A fejléc módosítása";
    Push(new TExchangeStep(document_, text, {}, std::move(header), false, -1));
    return true;
}

bool TOpenReport::RollOver(const nextmonth::Plan& plan) {
    nextmonth::TakenRecords taken;
    if (nextmonth::RollOver(Report(), plan, &taken) != 0) return false;
    const std::string text = "Lépés a következő hónapra (" + MonthText(plan.Period) + ".)";
    Push(new TRollOverStep(document_, text, std::move(taken)));
    return true;
}
