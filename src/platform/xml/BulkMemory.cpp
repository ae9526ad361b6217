/*
 * Takes blocks from mmap at or above one size and from the heap below it, grows BulkBytes, and
 * returns pages already read. No block records where it came from: FreeBulk decides by the byte
 * count alone, so it needs the count used for the allocation. BulkBytes keeps that count in
 * capacity_.
 */
#include "platform/xml/BulkMemory.h"

#include <cstdint>
#ifndef _WIN32
#include <unistd.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define ZUV_BULK_MMAP 1
#else
#define ZUV_BULK_MMAP 0
#endif

namespace platform::xml {

namespace {

constexpr std::size_t LargeBytes = 4u << 20;

} // namespace

void* AllocateBulk(std::size_t bytes) {
#if ZUV_BULK_MMAP
    if (bytes >= LargeBytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreeBulk(void* p, [[maybe_unused]] std::size_t bytes) {
#if ZUV_BULK_MMAP
    if (bytes >= LargeBytes) {
        ::munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

void BulkBytes::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
#if ZUV_BULK_MMAP && defined(MREMAP_MAYMOVE)
    // The kernel moves the pages instead of copying them: the old and the new block are never both
    // in memory.
    if (capacity_ >= LargeBytes) {
        // The new capacity is larger still, so FreeBulk will rightly unmap the block. On failure
        // the old block and the fields stay as they were.
        void* p = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = capacity;
        return;
    }
#endif
    // Allocated before the old block is freed, so a throw leaves the contents intact.
    char* grown = static_cast<char*>(AllocateBulk(capacity));
    if (size_ > 0) std::memcpy(grown, data_, size_);
    if (data_ != nullptr) FreeBulk(data_, capacity_);
    data_ = grown;
    capacity_ = capacity;
}

void GiveBackReadPages([[maybe_unused]] const char*& kept, [[maybe_unused]] const char* next) {
#if ZUV_BULK_MMAP && defined(MADV_DONTNEED)
    if (kept != nullptr) {
        static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        // Rounded inward to whole pages, so bytes outside the range survive. With 4096-byte pages,
        // kept at 5000 and next at 2000000 give 8192 to 1998848, over a megabyte, so that range is
        // returned.
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(kept) + page - 1) & ~(page - 1);
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(next) & ~(page - 1);
        if (to >= from + (1u << 20)) {
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            kept = reinterpret_cast<const char*>(to);
        }
    }
#endif
}

} // namespace platform::xml
