#include "app/Recovery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "app/Info.h"
#include "app/Main.h"
#include "app/OpenReport.h"
#include "editor/doctor/Orvos.h"
#include "formats/XmlReport.h"
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/AtomicFile.h"
#include "platform/OwnFiles.h"
#include "platform/ReportLock.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

using qtconv::Q;
using qtconv::S;

namespace {

constexpr char Prefix[] = "masolat-";
constexpr char AsideFolder[] = "felretett";

// The names of copies kept aside: their moment, and a number when two share it.
const QRegularExpression& AsideName() {
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?\\.xml$"));
    return name;
}

// A lock for the whole life of a program: never taken for stale by its age, only when its program no
// longer runs.
std::unique_ptr<QLockFile> TakeLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

std::string RecordBytes(const TRecoveryRecord& record) {
    QJsonObject o;
    o[QStringLiteral("allomany")] = Q(record.FileCaption);
    o[QStringLiteral("utvonal")] = Q(record.FileHint);
    o[QStringLiteral("alapertelmezett_nev")] = record.DefaultNameInUse;
    o[QStringLiteral("idopont")] = record.Moment.toUTC().toString(Qt::ISODateWithMs);
    if (record.File.IsSet() && record.File.Path == record.FileHint) {
        QJsonObject file;
        file[QStringLiteral("meret")] = record.File.Size;
        file[QStringLiteral("modositva")] = record.File.Modified;
        file[QStringLiteral("kivonat")] = QString::fromLatin1(record.File.Hash.toHex());
        o[QStringLiteral("allomany_tartalma")] = file;
    }
    return QJsonDocument(o).toJson().toStdString();
}

// The record beside a copy; what it lacks, the copy itself gives: no file, the moment it was written.
TRecoveryRecord ReadRecord(const QString& recordPath, const QString& copyPath) {
    TRecoveryRecord record;
    record.Moment = QFileInfo(copyPath).lastModified().toUTC();
    const std::optional<std::string> bytes = platform::own::Read(S(recordPath), 64 * 1024);
    if (!bytes) return record;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes)).object();
    const QJsonValue caption = o.value(QStringLiteral("allomany"));
    const QJsonValue hint = o.value(QStringLiteral("utvonal"));
    if (caption.isString() && hint.isString()) {
        record.FileCaption = S(caption.toString());
        record.FileHint = S(hint.toString());
        record.DefaultNameInUse = o.value(QStringLiteral("alapertelmezett_nev")).toBool();
    }
    const QDateTime moment =
        QDateTime::fromString(o.value(QStringLiteral("idopont")).toString(), Qt::ISODateWithMs);
    if (moment.isValid()) record.Moment = moment.toUTC();
    const QJsonObject file = o.value(QStringLiteral("allomany_tartalma")).toObject();
    const QByteArray hash = QByteArray::fromHex(file.value(QStringLiteral("kivonat")).toString().toLatin1());
    if (record.FileHint != "-" && file.value(QStringLiteral("meret")).isDouble() && hash.size() == 32)
        record.File = {record.FileHint, static_cast<qint64>(file.value(QStringLiteral("meret")).toDouble()),
                       static_cast<qint64>(file.value(QStringLiteral("modositva")).toDouble()), hash};
    return record;
}

// A lock written by QLockFile begins with the number of its program; anything else (empty, cut short,
// another content) is no lock that anybody holds.
bool LockReadable(const std::string& path) {
    const std::optional<std::string> bytes = platform::own::Read(path, 4096);
    if (!bytes) return false;
    const std::string first = bytes->substr(0, bytes->find('\n'));
    return !first.empty() && first.find_first_not_of("0123456789") == std::string::npos && first != "0";
}

// A copy or its record is written only over a regular file of the user, never through a link; a new one is
// made first as a file only the user may read, whose mode the atomic writer then keeps.
void PrepareOwnFile(const std::string& path) {
    const platform::own::Entry entry = platform::own::Inspect(path);
    if (entry.Is == platform::own::Kind::Other)
        throw platform::FileError("Nem írható fájl: " + path + ": " + entry.Why);
    if (entry.Is == platform::own::Kind::Missing) {
        if (const int error = platform::own::CreatePrivate(path))
            throw platform::FileError("Nem írható fájl: " + path + ": " + platform::ErrorText(error));
    }
}

void WriteOwnFile(const std::string& path, std::string_view bytes) {
    PrepareOwnFile(path);
    platform::WriteFileAtomically(path, bytes);
}

std::string CannotWrite(const std::string& reason) {
    return "A nem mentett módosításokról nem készülhetett helyreállítási másolat, ezért egy váratlan leállás "
           "után nem állíthatók vissza; mentse a jelentést. " +
           reason;
}

} // namespace

std::string TRecovery::DefaultFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) return {};
    return S(data + QStringLiteral("/helyreallitas"));
}

TRecovery::TRecovery(std::string folder, Timing timing) : folder_(std::move(folder)), timing_(timing) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TRecovery::MakeCopy);
    step_.setSingleShot(true);
    connect(&step_, &QTimer::timeout, this, &TRecovery::SnapshotStep);
    freeStep_.setSingleShot(true);
    connect(&freeStep_, &QTimer::timeout, this, &TRecovery::FreeStep);
}

TRecovery::~TRecovery() {
    Unwatch();
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string TRecovery::PathOf(const std::string& id, const char* extension) const {
    return folder_ + "/" + id + extension;
}

std::string TRecovery::CopyPath() const {
    return id_.empty() ? std::string() : PathOf(id_, ".xml");
}

std::string TRecovery::RecordPath() const {
    return id_.empty() ? std::string() : PathOf(id_, ".json");
}

// ---- At start ----

std::vector<TLeftCopy> TRecovery::TakeLeftCopies() {
    std::vector<TLeftCopy> left;
    if (folder_.empty() || platform::own::Inspect(folder_).Is == platform::own::Kind::Missing) return left;
    // Nothing is read from a folder that is not the user's own: its copies may have been put there.
    if (const std::string problem = platform::own::PrepareFolder(folder_); !problem.empty()) {
        NoteOnce(folder_, "A helyreállítási másolatok mappája (" + S(QDir::toNativeSeparators(Q(folder_))) +
                              ") nem használható: " + problem +
                              ". A program nem olvas belőle és nem ír bele.");
        return left;
    }
    const QDir dir(Q(folder_));
    const auto idOf = [](const QString& name) { return S(name.left(name.lastIndexOf(QLatin1Char('.')))); };
    const QString prefix = QLatin1String(Prefix);
    const QStringList names = dir.entryList({prefix + QStringLiteral("*")},
                                            QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    // A copy is taken only whole: its copy, record and lock regular files of the user (or missing), each
    // else skipped and said once.
    std::set<std::string> skipped;
    for (const QString& name : names) {
        const platform::own::Entry entry = platform::own::Inspect(PathOf(S(name), ""));
        if (entry.Is != platform::own::Kind::Other) continue;
        skipped.insert(idOf(name));
        NoteOnce(S(name), "A helyreállítási mappában a(z) " + S(name) +
                              " nem a felhasználó közönséges fájlja (" + entry.Why +
                              "), ezért a program kihagyta.");
    }
    const auto lockUnreadable = [&](const std::string& id) {
        const std::string lock = PathOf(id, ".lock");
        return platform::own::Inspect(lock).Is == platform::own::Kind::OwnFile && !LockReadable(lock);
    };
    // A record or lock without its copy is what a run killed between two removals leaves; it goes once
    // its program is known to have ended (taking the lock tells). An unreadable lock beside no copy goes
    // once it is older than any lock being written.
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".json")) && !name.endsWith(QStringLiteral(".lock"))) continue;
        const std::string id = idOf(name);
        if (id == id_ || leftLocks_.count(id) != 0 || skipped.count(id) != 0 ||
            platform::own::Inspect(PathOf(id, ".xml")).Is != platform::own::Kind::Missing)
            continue;
        if (lockUnreadable(id)) {
            if (QFileInfo(Q(PathOf(id, ".lock"))).lastModified().secsTo(QDateTime::currentDateTime()) < 60)
                continue;
            QFile::remove(Q(PathOf(id, ".lock")));
        }
        if (auto lock = TakeLock(Q(PathOf(id, ".lock")))) QFile::remove(Q(PathOf(id, ".json")));
    }
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".xml"))) continue;
        const std::string id = idOf(name);
        if (id == id_ || leftLocks_.count(id) != 0 || skipped.count(id) != 0) continue;
        // A lock beside a copy that cannot be read was left by a crash: its program made it before the copy.
        if (lockUnreadable(id)) QFile::remove(Q(PathOf(id, ".lock")));
        std::unique_ptr<QLockFile> lock = TakeLock(Q(PathOf(id, ".lock")));
        if (!lock) continue; // its program still runs (or the folder cannot be written)
        const std::string copy = PathOf(id, ".xml");
        left.push_back({id, copy, ReadRecord(Q(PathOf(id, ".json")), Q(copy))});
        leftLocks_[id] = std::move(lock);
    }
    std::stable_sort(left.begin(), left.end(), [](const TLeftCopy& a, const TLeftCopy& b) {
        return a.Record.Moment > b.Record.Moment;
    });
    return left;
}

void TRecovery::Adopt(const TLeftCopy& copy) {
    const auto held = leftLocks_.find(copy.Id);
    if (held == leftLocks_.end() || lock_) return;
    id_ = copy.Id;
    lock_ = std::move(held->second);
    leftLocks_.erase(held);
    recovered_ = true;
}

std::string TRecovery::MoveAside(const std::string& copyPath, const std::string& recordPath,
                                 const QDateTime& moment) {
    const std::string asideFolder = folder_ + "/" + AsideFolder;
    const std::string problem = platform::own::PrepareFolder(asideFolder);
    // Where felretett/ cannot be used, the copy stays in the folder under a name no start offers.
    const QString aside = Q(problem.empty() ? asideFolder : folder_);
    const QString namePrefix = problem.empty() ? QString() : QStringLiteral("felretett-");
    const QString stamp = moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    std::string movedTo;
    for (int n = 1; n < 1000 && movedTo.empty(); ++n) {
        const QString base = aside + QLatin1Char('/') + namePrefix + stamp +
                             (n == 1 ? QString() : QStringLiteral("_%1").arg(n));
        const auto free = [](const QString& path) {
            return platform::own::Inspect(S(path)).Is == platform::own::Kind::Missing;
        };
        if (!free(base + QStringLiteral(".xml")) || !free(base + QStringLiteral(".json"))) continue;
        if (!QFile::rename(Q(copyPath), base + QStringLiteral(".xml"))) break;
        movedTo = S(base + QStringLiteral(".xml"));
        QFile::rename(Q(recordPath), base + QStringLiteral(".json"));
    }
    if (movedTo.empty()) return movedTo;
    if (!problem.empty()) {
        NoteOnce(asideFolder, "A(z) " + S(QDir::toNativeSeparators(Q(asideFolder))) +
                                  " nem használható a félretett másolatoknak: " + problem +
                                  ". A helyreállítási másolat ezért itt maradt: " +
                                  S(QDir::toNativeSeparators(Q(movedTo))));
        return movedTo;
    }
    // The newest few stay (a copy keeps the time it was written through the move; names alone do not order
    // copies made within one second). Only the user's own files of those names are ever removed.
    const QDir dir(aside);
    const QStringList kept =
        dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Time).filter(AsideName());
    int own = 0;
    for (const QString& name : kept) {
        const std::string path = S(dir.filePath(name));
        if (platform::own::Inspect(path).Is != platform::own::Kind::OwnFile) continue;
        if (++own <= KeptAside) continue;
        QFile::remove(Q(path));
        const std::string record = S(dir.filePath(name.chopped(4) + QStringLiteral(".json")));
        if (platform::own::Inspect(record).Is == platform::own::Kind::OwnFile) QFile::remove(Q(record));
    }
    return movedTo;
}

bool TRecovery::SetAside(const TLeftCopy& copy, std::string* movedTo) {
    const auto held = leftLocks_.find(copy.Id);
    if (held == leftLocks_.end()) return false;
    const std::string moved = MoveAside(copy.CopyPath, PathOf(copy.Id, ".json"), copy.Record.Moment);
    if (movedTo != nullptr) *movedTo = moved;
    leftLocks_.erase(held); // lets go of the lock: a copy that could not be moved is offered again later
    return !moved.empty();
}

void TRecovery::SetOwnAside() {
    recovered_ = false;
    timer_.stop();
    AbortSnapshot();
    firstChange_.invalidate();
    WaitIdle();
    if (id_.empty() || platform::own::Inspect(CopyPath()).Is != platform::own::Kind::OwnFile) return;
    MoveAside(CopyPath(), RecordPath(), ReadRecord(Q(RecordPath()), Q(CopyPath())).Moment);
}

void TRecovery::WaitIdle() {
    std::unique_lock<std::mutex> guard(mutex_);
    idle_.wait(guard, [this] { return jobs_.empty() && !busy_; });
}

void TRecovery::NoteOnce(const std::string& key, const std::string& text) {
    if (!notedOnce_.insert(key).second) return;
    if (OnNote) OnNote(text);
}

void TRecovery::ReleaseLeftCopies() {
    leftLocks_.clear();
}

std::string TRecovery::OfferText(const TLeftCopy& copy) {
    const QString when = copy.Record.Moment.toLocalTime().toString(QStringLiteral("yyyy.MM.dd. HH:mm"));
    return "A program legutóbb nem mentett módosításokkal állt le (" + S(when) +
           "). Visszaállítja a jelentést?";
}

// ---- While the program runs ----

void TRecovery::Watch(TOpenReport& report, std::function<TRecoveryRecord()> record,
                      std::function<TPendingEdits()> pending) {
    Unwatch();
    report_ = &report;
    record_ = std::move(record);
    pending_ = std::move(pending);
    connect(&report, &TOpenReport::Changed, this, &TRecovery::ReportChanged);
    // While another report replaces this one (new, load, import), what is told of its saved state is the
    // new report's: Opened decides.
    connect(&report, &TOpenReport::Replaced, this, [this] { replacing_ = true; });
    connect(&report, &TOpenReport::ModifiedChanged, this, [this](bool modified) {
        if (replacing_) return;
        if (modified) {
            ReportChanged();
        } else {
            // Saved: a restored report is the user's file now.
            recovered_ = false;
            Discard();
        }
    });
    // A report just opened is copied when it is unsaved (read with problems, imported), else none is kept.
    // A restored report it replaces is set aside first: the user gave it up.
    connect(&report, &TOpenReport::Opened, this, [this] {
        replacing_ = false;
        if (recovered_) SetOwnAside();
        if (report_->IsModified())
            ReportChanged();
        else
            Discard();
    });
}

void TRecovery::Unwatch() {
    timer_.stop();
    AbortSnapshot();
    firstChange_.invalidate();
    if (report_ != nullptr) disconnect(report_, nullptr, this, nullptr);
    report_ = nullptr;
    record_ = {};
    pending_ = {};
}

void TRecovery::ReportChanged() {
    // A snapshot under way may have missed this change (or hold a doctor twice): the next one starts over.
    AbortSnapshot();
    if (!firstChange_.isValid()) firstChange_.start();
    const qint64 latest = timing_.LatestMs - firstChange_.elapsed();
    timer_.start(static_cast<int>(std::clamp<qint64>(std::min<qint64>(timing_.QuietMs, latest), 0, INT_MAX)));
}

void TRecovery::Discard() {
    if (recovered_) {
        SetOwnAside();
        return;
    }
    timer_.stop();
    AbortSnapshot();
    firstChange_.invalidate();
    if (id_.empty()) return;
    Job job;
    job.Remove = true;
    job.CopyPath = CopyPath();
    job.RecordPath = RecordPath();
    Queue(std::move(job));
}

bool TRecovery::EnsureSlot() {
    if (lock_) return true;
    const QString folder = Q(folder_);
    const std::string shown = S(QDir::toNativeSeparators(folder));
    std::string problem;
    if (folder_.empty()) {
        problem = "A felhasználónak nincs adatmappája.";
    } else if (const std::string unusable = platform::own::PrepareFolder(folder_); !unusable.empty()) {
        // The copies hold the doctors' data: only a folder of the user's alone takes them.
        problem = "A(z) " + shown + " mappa nem használható: " + unusable + ".";
    } else {
        const std::string start = S(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        const std::string process = std::to_string(QCoreApplication::applicationPid());
        for (int n = 1; n < 100; ++n) {
            std::string id = Prefix + start + "-" + process;
            if (n != 1) id.append("-").append(std::to_string(n));
            const auto free = [&](const char* extension) {
                return platform::own::Inspect(PathOf(id, extension)).Is == platform::own::Kind::Missing;
            };
            if (!free(".xml") || !free(".json") || !free(".lock")) continue;
            if (std::unique_ptr<QLockFile> lock = TakeLock(Q(PathOf(id, ".lock")))) {
                id_ = id;
                lock_ = std::move(lock);
                return true;
            }
            break;
        }
        // The lock could not be made: the real cause (a full disk is a full disk).
        const std::string cause = platform::own::WriteProblem(folder_);
        problem =
            "A(z) " + shown + " mappa nem írható" + (cause.empty() ? std::string(".") : ": " + cause + ".");
    }
    if (!noted_ && OnNote) OnNote(CannotWrite(problem));
    noted_ = true;
    return false;
}

bool TRecovery::Unsaved() const {
    if (report_ == nullptr) return false;
    return report_->IsModified() || (pending_ && pending_().Any());
}

void TRecovery::ApplyPending(TEUSM& snapshot) const {
    if (!pending_ || report_ == nullptr) return;
    const TPendingEdits pending = pending_();
    if (pending.Code) snapshot.UKAKod = *pending.Code;
    if (pending.Period) snapshot.Idoszak = *pending.Period;
    if (!pending.Doctor) return;
    auto doctor = TItemM::CloneOf(*pending.Doctor);
    const int index = pending.Replaces != nullptr ? report_->Report().Orvosok.IndexOf(pending.Replaces) : -1;
    if (index >= 0 && index < snapshot.Orvosok.NrOfItems())
        snapshot.Orvosok.ModifyI(index, std::move(doctor));
    else
        snapshot.Orvosok.Add(std::move(doctor));
}

void TRecovery::MakeCopy() {
    firstChange_.invalidate();
    AbortSnapshot();
    if (report_ == nullptr) return;
    // Typing given up (typed back, or the doctor window cancelled): nothing is unsaved any more.
    if (!Unsaved()) {
        Discard();
        return;
    }
    if (!EnsureSlot()) return;
    snapshotRecord_ = record_ ? record_() : TRecoveryRecord{};
    snapshotRecord_.Moment = QDateTime::currentDateTimeUtc();
    const TEUSM& provider = report_->Report();
    snapshot_ = std::make_unique<TEUSM>();
    snapshot_->UKAKod = provider.UKAKod;
    snapshot_->Idoszak = provider.Idoszak;
    snapshotNext_ = 0;
    SnapshotStep();
}

void TRecovery::SnapshotStep() {
    if (!snapshot_) return;
    if (report_ == nullptr) {
        AbortSnapshot();
        return;
    }
    // Every change of the report's doctors is a step of its history and so aborts the snapshot: between
    // two steps the doctors stand where they stood.
    const TItemList<TORVM>& doctors = report_->Report().Orvosok;
    const int end = std::min(doctors.NrOfItems(), snapshotNext_ + DoctorsPerStep);
    for (; snapshotNext_ < end; ++snapshotNext_)
        snapshot_->Orvosok.Add(TItemM::CloneOf(*doctors.Items(snapshotNext_)));
    if (snapshotNext_ < doctors.NrOfItems()) {
        step_.start(0);
        return;
    }
    ApplyPending(*snapshot_);
    Job job;
    job.Report = std::move(snapshot_);
    job.RecordBytes = RecordBytes(snapshotRecord_);
    job.CopyPath = CopyPath();
    job.RecordPath = RecordPath();
    Queue(std::move(job));
}

void TRecovery::AbortSnapshot() {
    step_.stop();
    if (snapshot_) Dispose(std::move(snapshot_));
}

void TRecovery::Dispose(std::unique_ptr<TEUSM> clone) {
    dying_.push_back(std::move(clone));
    if (!freeStep_.isActive()) freeStep_.start(0);
}

void TRecovery::FreeStep() {
    // The last doctors first: nothing moves in the list.
    for (int freed = 0; freed < DoctorsPerStep && !dying_.empty();) {
        TItemList<TORVM>& doctors = dying_.back()->Orvosok;
        if (doctors.NrOfItems() == 0) {
            dying_.pop_back();
            continue;
        }
        doctors.Delete(doctors.NrOfItems() - 1);
        ++freed;
    }
    platform::SortFreedMemory();
    if (!dying_.empty()) freeStep_.start(0);
}

void TRecovery::Queue(Job job) {
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

void TRecovery::Work() {
    for (;;) {
        Job job;
        bool superseded = false;
        {
            std::unique_lock<std::mutex> guard(mutex_);
            wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return; // stopping, and everything asked for is done
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // A copy with a later copy or a removal behind it would only be replaced or removed.
            superseded = !job.Remove && !jobs_.empty();
        }
        std::optional<std::string> outcome; // "" done, else the failure
        if (job.Remove) {
            const bool gone = (!QFile::exists(Q(job.CopyPath)) || QFile::remove(Q(job.CopyPath)));
            QFile::remove(Q(job.RecordPath));
            outcome =
                gone ? std::string() : "A(z) " + job.CopyPath + " helyreállítási másolat nem törölhető.";
        } else if (!superseded) {
            try {
                PrepareOwnFile(job.CopyPath);
                WriteReportFile(*job.Report, job.CopyPath);
                WriteOwnFile(job.RecordPath, job.RecordBytes);
                outcome = std::string();
            } catch (const std::exception& e) {
                outcome = std::string(e.what());
            }
        }
        const bool written = job.Report != nullptr;
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            busy_ = false;
            if (outcome) outcomes_.push_back(*outcome);
            // The clone goes back to the window's thread, whose memory it is, to be freed in parts.
            if (written) written_.push_back(std::move(job.Report));
        }
        idle_.notify_all();
        if (outcome || written)
            QMetaObject::invokeMethod(this, &TRecovery::DeliverOutcomes, Qt::QueuedConnection);
    }
}

void TRecovery::DeliverOutcomes() {
    std::vector<std::string> outcomes;
    std::vector<std::unique_ptr<TEUSM>> written;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        outcomes.swap(outcomes_);
        written.swap(written_);
    }
    for (auto& clone : written)
        Dispose(std::move(clone));
    for (const std::string& failure : outcomes) {
        if (failure.empty()) {
            noted_ = false;
        } else if (!noted_) {
            noted_ = true;
            if (OnNote) OnNote(CannotWrite(failure));
        }
    }
}

bool TRecovery::Pending() {
    if (timer_.isActive() || snapshot_ || !dying_.empty()) return true;
    const std::lock_guard<std::mutex> guard(mutex_);
    return busy_ || !jobs_.empty() || !outcomes_.empty() || !written_.empty();
}

void TRecovery::Flush() {
    if (timer_.isActive()) {
        timer_.stop();
        MakeCopy();
    }
    while (snapshot_)
        SnapshotStep();
    step_.stop();
    {
        std::unique_lock<std::mutex> guard(mutex_);
        idle_.wait(guard, [this] { return jobs_.empty() && !busy_; });
    }
    DeliverOutcomes();
    while (!dying_.empty())
        FreeStep();
    freeStep_.stop();
}

// ---- The main window's side ----

void WatchReport(TfrmMain& main, TRecovery& recovery) {
    TOpenReport& report = *main.Open();
    recovery.Watch(
        report,
        [&report] {
            return TRecoveryRecord{
                report.FileCaption(), report.FileHint(), report.DefaultNameInUse(), {}, report.Fingerprint()};
        },
        [&main] {
            TPendingEdits pending;
            pending.Code = main.TypedCode();
            pending.Period = main.TypedPeriod();
            if (std::optional<TfrmMain::TEditedDoctor> edited = main.DoctorBeingEdited()) {
                pending.Replaces = edited->Replaces;
                pending.Doctor = std::move(edited->Typed);
            }
            return pending;
        });
    // Into the message list, in a window that shows it without taking the keyboard from the user.
    recovery.OnNote = [&main](const std::string& note) { main.AddNote(note); };
    // What is typed but not stored is copied as a change is, after the same quiet period.
    QObject::connect(main.eUKAKod, &QLineEdit::textEdited, &recovery, &TRecovery::ReportChanged);
    QObject::connect(main.dtpIdoszak, &QDateTimeEdit::dateTimeChanged, &recovery, [&main, &recovery] {
        if (main.TypedPeriod()) recovery.ReportChanged();
    });
    if (TfrmOrvos* window = main.Windows().Orvos)
        QObject::connect(window, &TfrmOrvos::Typed, &recovery, &TRecovery::ReportChanged);
}

namespace {

std::string Native(const std::string& path) {
    return S(QDir::toNativeSeparators(Q(path)));
}

// Why a restored report cannot go back to its file (empty when it can): the file holds something else
// than when the report was last read from it or written to it, or another program has it open now.
std::string WhyNotItsFile(const TRecoveryRecord& record) {
    const std::string& file = record.FileHint;
    if (file == "-") return {};
    const std::string name = reportfile::NameOf(file);
    if (record.File.IsSet() && record.File.Path == file) {
        if (CheckFile(record.File, true) == TFileCheck::Changed)
            return "A(z) " + name +
                   " állományt a másolat készítése óta egy másik program vagy felhasználó "
                   "módosította.";
    } else if (platform::PathExists(file)) {
        return "A másolatból nem derül ki, mit tartalmazott akkor a(z) " + name + " állomány.";
    }
    if (reportfile::UpperExtension(file) == ".XML") {
        const platform::LockState lock = TOpenReport::LockOf(file);
        if (lock.Status == platform::LockStatus::Held)
            return "A(z) " + name + " állományt most " + text::CutToChars(lock.Holder.User, 64) +
                   " használja a(z) " + text::CutToChars(lock.Holder.Computer, 64) + " számítógépen.";
    }
    return {};
}

// Opens the left copy as the report, unsaved, under the file label it had. A copy that does not read whole
// is never opened as the user's file: it is set aside, the window keeps what it had, and the user is told.
// A copy whose file has changed since (or is open elsewhere) opens without a file, so that saving asks for
// a name instead of writing over the newer file.
void Restore(TfrmMain& main, TRecovery& recovery, const TLeftCopy& copy) {
    const QString when = copy.Record.Moment.toLocalTime().toString(QStringLiteral("yyyy.MM.dd. HH:mm"));
    {
        TEuSzolgM trial;
        XmlDocument xml;
        TStrings problems;
        const ReadOutcome outcome = trial.LoadReport(xml, copy.CopyPath, problems);
        if (outcome.Status != ReadStatus::Clean) {
            std::string aside;
            recovery.SetAside(copy, &aside);
            std::string text =
                "A " + S(when) +
                "-kor készült helyreállítási másolat sérült, nem olvasható be hiánytalanul, ezért "
                "a program nem nyitja meg" +
                (copy.Record.FileHint == "-"
                     ? std::string()
                     : " a(z) " + reportfile::NameOf(copy.Record.FileHint) + " jelentésként") +
                ".";
            text += aside.empty() ? "\r\nA másolat a helyén maradt: " + Native(copy.CopyPath)
                                  : "\r\nA program félretette: " + Native(aside);
            if (!problems.empty()) text += "\r\n\r\n" + problems.back();
            CaptionedMessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, {"Ok"});
            return;
        }
    }
    const ReadOutcome outcome = main.ReadAndShow(copy.CopyPath, false);
    if (!outcome.Replaced) return; // gone meanwhile: the report stays as it was
    recovery.Adopt(copy);
    TOpenReport& report = *main.Open();
    const std::string why = WhyNotItsFile(copy.Record);
    if (why.empty()) {
        report.SetFileFromLabel(copy.Record.FileHint, copy.Record.DefaultNameInUse);
        report.SetFingerprint(copy.Record.File);
        report.HoldLock();
    } else {
        report.ClearFile();
        CaptionedMessageDlg(
            why +
                "\r\nEzért a visszaállított jelentés állomány nélkül nyílik meg: mentéskor új "
                "nevet kér, és nem írja felül a(z) " +
                reportfile::NameOf(copy.Record.FileHint) + " állományt.",
            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
    }
    report.MarkUnsaved();
}

} // namespace

void OfferLeftCopies(TfrmMain& main, TRecovery& recovery) {
    if (main.Open() == nullptr) return;
    for (const TLeftCopy& copy : recovery.TakeLeftCopies()) {
        const int answer = CaptionedMessageDlg(TRecovery::OfferText(copy), TMsgDlgType::mtConfirmation,
                                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
        if (answer == mrYes) {
            Restore(main, recovery, copy);
            break;
        }
        recovery.SetAside(copy);
    }
    recovery.ReleaseLeftCopies();
}
