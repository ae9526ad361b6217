/*
 * Holds the process-wide fault hook and the helpers of the atomic save: recognising a temporary by
 * its name, and raising FileError with the path in the message.
 */
#include "platform/AtomicFile.h"

#include "platform/FileParts.h"
#include "platform/System.h"

namespace platform {
namespace {

WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}

} // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    FaultHook() = std::move(hook);
}

namespace atomic {

int Injected(const char* call) {
    // Without a hook the result is 0, which lets the real call go ahead.
    const auto& hook = FaultHook();
    return hook ? hook(call) : 0;
}

bool IsTemporaryName(std::string_view name) {
    // The exact length, 5 + 6 + 12 = 23, keeps prefix and ending from overlapping and leaves six
    // characters between them.
    if (name.size() != TempPrefixLength + 6 + TempSuffixLength || !name.starts_with(TempPrefix) ||
        !name.ends_with(TempSuffix))
        return false;
    for (const char c : name.substr(TempPrefixLength, 6))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void Fail(const std::string& path, const char* what, int err) {
    throw FileError(std::string(what) + " " + path + ": " + ErrorText(err));
}

void Refuse(const std::string& path, const std::string& reason) {
    throw FileError("Nem írható fájl: " + path + ": " + reason);
}

} // namespace atomic
} // namespace platform
