/*
 * Records a file's size, time and content hash, and later tells whether the file still holds the
 * same content. CheckFile goes from the cheap test to the dear one: existence, then size and time,
 * then a full read whose hash alone decides.
 */
#include "app/FileFingerprint.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <exception>

#include "gui/QtConvert.h"
#include "platform/TextFile.h"

namespace {

struct Stamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 Modified = 0;
};

Stamp StampOf(const std::string& path) {
    QFileInfo info(qtconv::Q(path));
    info.setCaching(false);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

} // namespace

QByteArray TFileFingerprint::HashOf(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Blake2b_256);
}

TFileFingerprint TFileFingerprint::Of(const std::string& path, std::string_view bytes) {
    const Stamp stamp = StampOf(path);
    // The size is that of the bytes hashed, not the one the file system reports, so size and hash
    // describe the same content.
    return {path, static_cast<qint64>(bytes.size()), stamp.Modified, HashOf(bytes)};
}

TFileCheck CheckFile(const TFileFingerprint& fingerprint, bool whole, TFileFingerprint* now) {
    const Stamp stamp = StampOf(fingerprint.Path);
    if (!stamp.Exists) return TFileCheck::Gone;
    // Returns without a read, leaving `now` untouched, as the Gone and failed-read returns do.
    if (!whole && stamp.Size == fingerprint.Size && stamp.Modified == fingerprint.Modified)
        return TFileCheck::Unchanged;
    std::string bytes;
    // A network file system may still give the size it had cached, and a read stops there: read again
    // until the size after the read is what was read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            bytes = platform::ReadFileBytes(fingerprint.Path);
        } catch (const std::exception&) {
            return StampOf(fingerprint.Path).Exists ? TFileCheck::Changed : TFileCheck::Gone;
        }
        // After a third mismatch the loop ends and the last bytes read are judged as they are.
        if (StampOf(fingerprint.Path).Size == static_cast<qint64>(bytes.size())) break;
    }
    TFileFingerprint current = TFileFingerprint::Of(fingerprint.Path, bytes);
    const bool same = current.Hash == fingerprint.Hash;
    if (now != nullptr) *now = std::move(current);
    return same ? TFileCheck::Unchanged : TFileCheck::Changed;
}
