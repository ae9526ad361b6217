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
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/AtomicFile.h"
#include "platform/System.h"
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

// Writes the report file of the provider record, as a save writes it (version, encoding, elements written
// as the records make them). On an XML document of its own, so it runs on the worker over a copy of the
// report.
void WriteReportFile(const TEUSM& provider, const std::string& path) {
    XmlDocument xmlDoc;
    xmlDoc.Activate();
    xmlDoc.SetVersion("1.0");
    xmlDoc.SetEncoding("ISO-8859-2");
    xmlDoc.WriteAsBuilt();
    provider.SaveToNode(xmlDoc, nullptr);
    xmlDoc.SaveToFile(path);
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

void TRecovery::Watch(TEuSzolgM& document, std::function<TRecoveryRecord()> record) {
    Unwatch();
    document_ = &document;
    record_ = std::move(record);
    // Whoever listened before goes on hearing first.
    heardChange_ = std::move(document.OnChange);
    heardSave_ = std::move(document.OnSaved);
    document.OnChange = [this] {
        if (heardChange_) heardChange_();
        ReportChanged();
    };
    document.OnSaved = [this] {
        if (heardSave_) heardSave_();
        Discard();
    };
}

void TRecovery::Unwatch() {
    timer_.stop();
    AbortSnapshot();
    firstChange_.invalidate();
    if (document_ != nullptr) {
        document_->OnChange = std::move(heardChange_);
        document_->OnSaved = std::move(heardSave_);
    }
    heardChange_ = {};
    heardSave_ = {};
    document_ = nullptr;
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
    if (document_ == nullptr || !document_->IsModified() || !EnsureSlot()) return;
    snapshotRecord_ = record_ ? record_() : TRecoveryRecord{};
    snapshotRecord_.Moment = QDateTime::currentDateTimeUtc();
    const TEUSM& provider = document_->Szolgaltato();
    snapshot_ = std::make_unique<TEUSM>();
    snapshot_->UKAKod = provider.UKAKod;
    snapshot_->Idoszak = provider.Idoszak;
    snapshotNext_ = 0;
    SnapshotStep();
}

void TRecovery::SnapshotStep() {
    if (!snapshot_) return;
    if (document_ == nullptr) {
        AbortSnapshot();
        return;
    }
    // Every change of the report's doctors goes through the document and so aborts the snapshot: between
    // two steps the doctors stand where they stood.
    const TItemList<TORVM>& doctors = document_->Szolgaltato().Orvosok;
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
                WriteReportFile(*job.Report, job.CopyPath);
                platform::WriteFileAtomically(job.RecordPath, job.RecordBytes);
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
    recovery.Watch(*main.Document, [&main] {
        return TRecoveryRecord{main.FileCaption(), main.FileHint(), main.DefaultNameInUse, {}};
    });
    // Into the message list, in a window that shows it without taking the keyboard from the user.
    recovery.OnNote = [&main](const std::string& note) {
        main.MessageList.push_back(note);
        if (frmInfo == nullptr) return;
        frmInfo->SetLines(main.MessageList);
        if (frmInfo->isVisible() || QApplication::activeModalWidget() != nullptr) return;
        frmInfo->setAttribute(Qt::WA_ShowWithoutActivating, true);
        frmInfo->show();
        frmInfo->setAttribute(Qt::WA_ShowWithoutActivating, false);
    };
}

namespace {

// Opens the left copy as the report, unsaved, under the file label it had. A copy read without problems
// becomes this run's own; one that cannot be read whole is kept aside as it is, its problems shown as the
// load command shows them.
void Restore(TfrmMain& main, TRecovery& recovery, const TLeftCopy& copy) {
    main.MessageList.clear();
    const int result = main.Document->LoadReport(main.xmlDoc, copy.CopyPath, main.MessageList,
                                                 [&main] { main.RefreshGrid(); });
    if (result == 0) {
        recovery.Adopt(copy);
    } else {
        recovery.SetAside(copy);
        main.MessageList.insert(main.MessageList.begin(), "");
        main.MessageList.insert(main.MessageList.begin(),
                                "A " + copy.CopyPath +
                                    " állomány betöltése során a következő hibák történtek:");
        if (frmInfo != nullptr) {
            frmInfo->SetLines(main.MessageList);
            GuiDialogs().ExecModal(*frmInfo);
        }
    }
    main.MessageList.clear();
    if (frmInfo != nullptr) frmInfo->SetLines(main.MessageList);
    if (result < 0) return; // nothing was read: the empty report stays
    main.SetCurrentFile(copy.Record.FileCaption, copy.Record.FileHint);
    main.DefaultNameInUse = copy.Record.DefaultNameInUse;
    main.ShowHeader();
    main.Document->MarkUnsaved();
}

} // namespace

void OfferLeftCopies(TfrmMain& main, TRecovery& recovery) {
    if (!main.Document) return;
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
