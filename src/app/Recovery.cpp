#include "app/Recovery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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
#include "formats/XmlReport.h"
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/AtomicFile.h"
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
    return QJsonDocument(o).toJson().toStdString();
}

// The record beside a copy; what it lacks, the copy itself gives: no file, the moment it was written.
TRecoveryRecord ReadRecord(const QString& recordPath, const QString& copyPath) {
    TRecoveryRecord record;
    record.Moment = QFileInfo(copyPath).lastModified().toUTC();
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly)) return record;
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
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
    return record;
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
    const QDir dir(Q(folder_));
    if (folder_.empty() || !dir.exists()) return left;
    const auto idOf = [](const QString& name) { return S(name.left(name.lastIndexOf(QLatin1Char('.')))); };
    const QString prefix = QLatin1String(Prefix);
    // A record or lock without its copy is what a run killed between two removals leaves; it goes once
    // its program is known to have ended (taking the lock tells).
    for (const QString& name :
         dir.entryList({prefix + QStringLiteral("*.json"), prefix + QStringLiteral("*.lock")}, QDir::Files)) {
        const std::string id = idOf(name);
        if (id == id_ || leftLocks_.count(id) != 0 || QFileInfo::exists(Q(PathOf(id, ".xml")))) continue;
        if (auto lock = TakeLock(Q(PathOf(id, ".lock")))) QFile::remove(Q(PathOf(id, ".json")));
    }
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.xml")}, QDir::Files)) {
        const std::string id = idOf(name);
        if (id == id_ || leftLocks_.count(id) != 0) continue;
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
}

bool TRecovery::SetAside(const TLeftCopy& copy) {
    const auto held = leftLocks_.find(copy.Id);
    if (held == leftLocks_.end()) return false;
    const QString aside = Q(folder_) + QLatin1Char('/') + QLatin1String(AsideFolder);
    bool moved = false;
    if (QDir().mkpath(aside)) {
        const QString stamp =
            copy.Record.Moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        for (int n = 1; n < 1000 && !moved; ++n) {
            const QString base =
                aside + QLatin1Char('/') + stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n));
            if (QFileInfo::exists(base + QStringLiteral(".xml")) ||
                QFileInfo::exists(base + QStringLiteral(".json")))
                continue;
            moved = QFile::rename(Q(copy.CopyPath), base + QStringLiteral(".xml"));
            if (moved)
                QFile::rename(Q(PathOf(copy.Id, ".json")), base + QStringLiteral(".json"));
            else
                break;
        }
    }
    if (moved) {
        // The newest few stay (a copy keeps the time it was written through the move; names alone do not
        // order copies made within one second).
        const QDir dir(aside);
        QStringList kept =
            dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time).filter(AsideName());
        for (qsizetype i = KeptAside; i < kept.size(); ++i) {
            QFile::remove(dir.filePath(kept[i]));
            QFile::remove(dir.filePath(kept[i].chopped(4) + QStringLiteral(".json")));
        }
    }
    leftLocks_.erase(held); // lets go of the lock: a copy that could not be moved is offered again later
    return moved;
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

void TRecovery::Watch(TOpenReport& report, std::function<TRecoveryRecord()> record) {
    Unwatch();
    report_ = &report;
    record_ = std::move(record);
    connect(&report, &TOpenReport::Changed, this, &TRecovery::ReportChanged);
    connect(&report, &TOpenReport::ModifiedChanged, this, [this](bool modified) {
        if (modified)
            ReportChanged();
        else
            Discard();
    });
    // A report just opened is copied when it is unsaved (read with problems, imported), else none is kept.
    connect(&report, &TOpenReport::Opened, this, [this] {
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
}

void TRecovery::ReportChanged() {
    // A snapshot under way may have missed this change (or hold a doctor twice): the next one starts over.
    AbortSnapshot();
    if (!firstChange_.isValid()) firstChange_.start();
    const qint64 latest = timing_.LatestMs - firstChange_.elapsed();
    timer_.start(static_cast<int>(std::clamp<qint64>(std::min<qint64>(timing_.QuietMs, latest), 0, INT_MAX)));
}

void TRecovery::Discard() {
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
    if (!folder_.empty() && QDir().mkpath(folder)) {
        // The copies hold the doctors' data: the folder is its user's alone.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const std::string start = S(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        const std::string process = std::to_string(QCoreApplication::applicationPid());
        for (int n = 1; n < 100; ++n) {
            std::string id = Prefix + start + "-" + process;
            if (n != 1) id.append("-").append(std::to_string(n));
            if (QFileInfo::exists(Q(PathOf(id, ".xml")))) continue;
            if (std::unique_ptr<QLockFile> lock = TakeLock(Q(PathOf(id, ".lock")))) {
                id_ = id;
                lock_ = std::move(lock);
                return true;
            }
        }
    }
    if (!noted_ && OnNote)
        OnNote(CannotWrite("A(z) " + S(QDir::toNativeSeparators(folder)) + " mappa nem írható."));
    noted_ = true;
    return false;
}

void TRecovery::MakeCopy() {
    firstChange_.invalidate();
    AbortSnapshot();
    if (report_ == nullptr || !report_->IsModified() || !EnsureSlot()) return;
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
    Job job;
    job.Report = std::move(snapshot_);
    job.RecordBytes = RecordBytes(snapshotRecord_);
    job.CopyPath = CopyPath();
    job.RecordPath = RecordPath();
    Queue(std::move(job));
}

void TRecovery::AbortSnapshot() {
    step_.stop();
    snapshot_.reset();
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
                std::string bytes = ReportFileBytes(*job.Report);
                job.Report.reset();
                platform::WriteFileAtomically(job.CopyPath, bytes);
                platform::WriteFileAtomically(job.RecordPath, job.RecordBytes);
                outcome = std::string();
            } catch (const std::exception& e) {
                outcome = std::string(e.what());
            }
        }
        job.Report.reset(); // a copy of the whole report: freed here, not on the window's thread
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            busy_ = false;
            if (outcome) outcomes_.push_back(*outcome);
        }
        idle_.notify_all();
        if (outcome) QMetaObject::invokeMethod(this, &TRecovery::DeliverOutcomes, Qt::QueuedConnection);
    }
}

void TRecovery::DeliverOutcomes() {
    std::vector<std::string> outcomes;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        outcomes.swap(outcomes_);
    }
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
    if (timer_.isActive() || snapshot_) return true;
    const std::lock_guard<std::mutex> guard(mutex_);
    return busy_ || !jobs_.empty() || !outcomes_.empty();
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
}

// ---- The main window's side ----

void WatchReport(TfrmMain& main, TRecovery& recovery) {
    TOpenReport& report = *main.Open();
    recovery.Watch(report, [&report] {
        return TRecoveryRecord{report.FileCaption(), report.FileHint(), report.DefaultNameInUse(), {}};
    });
    // Into the message list, in a window that shows it without taking the keyboard from the user.
    recovery.OnNote = [&main](const std::string& note) { main.AddNote(note); };
}

namespace {

// Opens the left copy as the report, unsaved, under the file label it had. A copy read without problems
// becomes this run's own; one that cannot be read whole is kept aside as it is, its problems shown as the
// load command shows them.
void Restore(TfrmMain& main, TRecovery& recovery, const TLeftCopy& copy) {
    const ReadOutcome outcome = main.ReadAndShow(copy.CopyPath, false);
    if (outcome.Status == ReadStatus::Clean)
        recovery.Adopt(copy);
    else
        recovery.SetAside(copy);
    if (!outcome.Replaced) return; // nothing was read: the empty report stays
    main.Open()->SetFileFromLabel(copy.Record.FileHint, copy.Record.DefaultNameInUse);
    main.Open()->MarkUnsaved();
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
