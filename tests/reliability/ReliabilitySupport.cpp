// The Windows form of the memory bound of the reliability tests.
#ifdef _WIN32

#include "reliability/ReliabilitySupport.h"

#ifndef PSAPI_VERSION
#define PSAPI_VERSION 2 // GetProcessMemoryInfo from kernel32, no psapi.dll to link
#endif
#include "platform/windows/Windows.h"

#include <psapi.h> // after windows.h, which it needs

namespace reliability {

long PeakRssMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / (1024 * 1024));
}

} // namespace reliability

#endif
