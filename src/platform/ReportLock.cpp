/*
 * Marks a report as in use by a small text file beside it that names the user, computer, process
 * and start time. LockText writes that text and ParseLockText reads it back; InspectLock uses the
 * parsed holder to decide whether the lock is free, own, held or left behind. TakeLock acts on
 * that answer and rereads the file to confirm, and ReleaseLock removes the file only while it
 * still names the caller. Use one LockHolder from TakeLock to ReleaseLock, since both compare it
 * with the file's content.
 */
#include "platform/ReportLock.h"

#include <charconv>
#include <chrono>
#include <vector>

namespace platform {
namespace {

// The first line of a lock file; ParseLockText rejects a text that starts with anything else, so
// changing it makes existing locks unreadable.
constexpr std::string_view Marker = "ZUV zárolás";
constexpr std::size_t ReadLimit = 4096;

#ifdef _WIN32
constexpr const char* PathSeparators = "/\\";
#else
constexpr const char* PathSeparators = "/";
#endif

// A value on one line of its own.
std::string OneLine(std::string value) {
    // A line break inside a name would start a new line, which ParseLockText could take for
    // another key.
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    return value;
}

bool SameText(std::string_view a, std::string_view b) {
    // Folds only the letters A to Z, independent of the locale: "PC-Iroda" equals "pc-iroda",
    // while accented letters must match byte for byte.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool SameComputer(const LockHolder& a, const LockHolder& b) {
    // Computer names repeat (every fresh installation may be called the same); the machine's own identity
    // does not, where both have one.
    if (!a.MachineId.empty() && !b.MachineId.empty()) return a.MachineId == b.MachineId;
    // With an identity missing on either side, the names are all there is to compare.
    return SameText(a.Computer, b.Computer);
}

bool ParseNumber(std::string_view text, long long& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must fill the whole text: "12a" and an empty text fail. A minus sign is accepted,
    // so a caller that needs a positive number checks that itself.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

LockHolder CurrentLockHolder() {
    LockHolder me;
    me.User = CurrentUserName();
    me.Computer = ComputerName();
    me.MachineId = MachineIdentity();
    me.Process = CurrentProcessId();
    // Read from the clock at each call, in whole seconds, so two calls in one process can give
    // different holders.
    me.Since =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return me;
}

std::string LockPathOf(const std::string& reportPath) {
    const auto slash = reportPath.find_last_of(PathSeparators);
    const std::string folder = slash == std::string::npos ? std::string() : reportPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? reportPath : reportPath.substr(slash + 1);
    // "/a/b/rep.xml" gives "/a/b/.rep.xml.zuv-zar~". The folder part keeps its slash, and a bare
    // file name gives a relative lock path.
    return folder + "." + name + ".zuv-zar~";
}

std::string LockText(const LockHolder& holder) {
    std::string text(Marker);
    text += "\nfelhasznalo=" + OneLine(holder.User);
    text += "\nszamitogep=" + OneLine(holder.Computer);
    // The identity line is left out when there is none; ParseLockText does not require it.
    if (!holder.MachineId.empty()) text += "\ngepazonosito=" + OneLine(holder.MachineId);
    text += "\nfolyamat=" + std::to_string(holder.Process);
    text += "\nkezdete=" + std::to_string(holder.Since);
    text += "\n";
    return text;
}

std::optional<LockHolder> ParseLockText(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Accepts lines that end in CR LF as well, so the marker and the numbers still match.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines.empty() || lines.front() != Marker) return std::nullopt;
    LockHolder holder;
    bool user = false, computer = false, process = false, since = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto eq = line.find('=');
        // Lines without "=" and keys not listed below are passed over, so additional lines do not
        // make a lock unreadable.
        if (eq == std::string_view::npos) continue;
        // Split at the first "=", so a value may itself contain that sign.
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "felhasznalo") {
            holder.User = value;
            user = true;
        } else if (key == "szamitogep") {
            holder.Computer = value;
            computer = true;
        } else if (key == "gepazonosito") {
            holder.MachineId = value;
        } else if (key == "folyamat") {
            // Assigned rather than only set to true: if the key is repeated, the last line
            // decides, and a bad number there makes the whole text invalid.
            process = ParseNumber(value, holder.Process) && holder.Process > 0;
        } else if (key == "kezdete") {
            since = ParseNumber(value, holder.Since);
        }
    }
    if (!user || !computer || !process || !since) return std::nullopt;
    return holder;
}

LockState InspectLock(const std::string& reportPath, const LockHolder& me) {
    std::string bytes;
    switch (lockfile::Read(LockPathOf(reportPath), bytes, ReadLimit)) {
    case lockfile::Entry::Missing:
        return {LockStatus::Free, {}};
    case lockfile::Entry::Other:
        return {LockStatus::Unusable, {}};
    case lockfile::Entry::File:
        break;
    }
    const std::optional<LockHolder> holder = ParseLockText(bytes);
    // A file that is there but does not parse names nobody, so it is reported as left behind and
    // TakeLock may replace it.
    if (!holder) return {LockStatus::LeftBehind, {}};
    if (SameComputer(*holder, me)) {
        // The process number alone decides here; a different user name or start time does not
        // matter.
        if (holder->Process == me.Process) return {LockStatus::Own, *holder};
        // A process number can only be checked on the computer it belongs to. A lock from another
        // computer therefore counts as held, even if its program has ended.
        if (!ProcessRuns(holder->Process)) return {LockStatus::LeftBehind, *holder};
    }
    return {LockStatus::Held, *holder};
}

bool TakeLock(const std::string& reportPath, const LockHolder& me,
              const std::optional<LockHolder>& overriding) {
    const std::string path = LockPathOf(reportPath);
    const std::string text = LockText(me);
    // The usual case ends here; the state is inspected only after this first attempt fails.
    if (lockfile::Create(path, text)) return true;
    const LockState state = InspectLock(reportPath, me);
    bool written = false;
    switch (state.Status) {
    case LockStatus::Free: // removed meanwhile
        written = lockfile::Create(path, text);
        break;
    case LockStatus::Own:
    case LockStatus::LeftBehind:
        written = lockfile::Replace(path, text);
        break;
    case LockStatus::Held:
        // A held lock is replaced only when its holder is still the one the caller agreed to
        // override. If somebody else has taken it since, the attempt fails.
        written = overriding && state.Holder == *overriding && lockfile::Replace(path, text);
        break;
    case LockStatus::Unusable:
        break;
    }
    if (!written) return false;
    // Two programs taking over the same lock at once: the one whose lock stands holds it.
    std::string bytes;
    // Whichever text was written last is the one read back, so a program whose text was replaced
    // before this read gets false.
    return lockfile::Read(path, bytes, ReadLimit) == lockfile::Entry::File && ParseLockText(bytes) == me;
}

void ReleaseLock(const std::string& reportPath, const LockHolder& me) {
    const std::string path = LockPathOf(reportPath);
    std::string bytes;
    if (lockfile::Read(path, bytes, ReadLimit) != lockfile::Entry::File) return;
    // If another program has taken the lock over, or the text does not parse, the comparison fails
    // and the file stays.
    if (ParseLockText(bytes) == me) lockfile::Remove(path);
}

} // namespace platform
