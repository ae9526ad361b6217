// What a file held when the program last read or wrote it: its size, its modification time and a hash of
// its content. Compared with the file as it is now, it tells whether another program or user changed the
// file meanwhile. Size and time are the quick look; the content decides (a file rewritten with the same
// bytes is no change, and one rewritten within the same second with the same size is).
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

struct TFileFingerprint {
    std::string Path; // the file it is of; empty: none
    qint64 Size = 0;
    qint64 Modified = 0; // milliseconds since 1970-01-01 UTC
    QByteArray Hash;     // BLAKE2b-256 of the content

    bool IsSet() const { return !Path.empty(); }
    friend bool operator==(const TFileFingerprint&, const TFileFingerprint&) = default;

    // The file at `path` holding `bytes` (just read from it or written to it), with its size and time as
    // the file system tells them now.
    static TFileFingerprint Of(const std::string& path, std::string_view bytes);
    static QByteArray HashOf(std::string_view bytes);
};

// How the file stands against its fingerprint.
enum class TFileCheck {
    Unchanged, // the same content (its time may have moved)
    Changed,   // other content, or no longer a file that can be read
    Gone,      // no file of that name now
};

// Compares the file with its fingerprint. Without `whole`, equal size and time count as unchanged and the
// content is read only when they differ; with it, the content always decides. `now` (when given) receives
// the fingerprint of the file as it was read (for an unchanged file whose time moved, or a change).
TFileCheck CheckFile(const TFileFingerprint& fingerprint, bool whole, TFileFingerprint* now = nullptr);
