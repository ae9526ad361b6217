// Shared pieces of the bad-input and round-trip tests.
#pragma once

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "support/Files.h"

namespace reliability {

// A fresh folder, removed afterwards, memory-backed where the system has such a folder: these tests write
// thousands of small files and flush every save, which a loaded disk would make slow.
class ShmDir : public testsupport::ScratchDir {
public:
    ShmDir() : testsupport::ScratchDir("zuv-reliability", Backing::Memory) {}
};

// Peak resident set of this process so far, in MiB: a sanity bound on memory, not a measurement.
#ifndef _WIN32
inline long PeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
#else
long PeakRssMiB(); // the peak working set (ReliabilitySupport.cpp)
#endif

} // namespace reliability
