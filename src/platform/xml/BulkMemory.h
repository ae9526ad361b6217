// Memory for the XML layer's large arrays: the bytes being parsed, the compact tree's arrays and the
// written file.
//
// Arrays of many megabytes come straight from the system and, where it offers them, in transparent huge
// pages: a report of thousands of doctors otherwise spends a good part of its load and save in page
// faults. Smaller ones, and every one where the system has no mmap (Windows), come from the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace platform::xml {

void* AllocateBulk(std::size_t bytes);
void FreeBulk(void* p, std::size_t bytes);

template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateBulk(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { FreeBulk(p, n * sizeof(T)); }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) { return true; }
};

// Bytes that grow at the end, left uninitialised until written.
class BulkBytes {
public:
    BulkBytes() = default;
    ~BulkBytes() {
        if (data_ != nullptr) FreeBulk(data_, capacity_);
    }
    BulkBytes(const BulkBytes&) = delete;
    BulkBytes& operator=(const BulkBytes&) = delete;

    void reserve(std::size_t capacity);
    void append(const char* p, std::size_t n) {
        if (size_ + n > capacity_) reserve(std::max(capacity_ * 2, size_ + n + 4096));
        std::memcpy(data_ + size_, p, n);
        size_ += n;
    }
    std::string_view view() const { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// Bytes read from front to back once, whose memory goes back to the system behind the reader: `kept` is
// the start of what has been read but not yet given back, and moves up to `next` as whole pages are
// returned, a megabyte at a time. Their content is lost. Nothing happens where the system cannot do it.
void GiveBackReadPages(const char*& kept, const char* next);

} // namespace platform::xml
