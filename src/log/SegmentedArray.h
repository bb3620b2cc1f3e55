#pragma once
// A growable array whose elements never move: storage comes in segments of a fixed number
// of elements, so appending never copies the array and a reader may keep reading the
// elements below the published size while a writer appends above it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/HugeAlloc.h"

template <typename T, int32_t kStep>
class SegmentedArray {
public:
    SegmentedArray() : m_segments(new T*[kMaxSegments]()) {}
    SegmentedArray(const SegmentedArray&) = delete;
    SegmentedArray& operator=(const SegmentedArray&) = delete;
    ~SegmentedArray() { Clear(); }

    // The published size: elements below it are complete.
    int32_t GetSize() const noexcept { return m_nSize.load(std::memory_order_acquire); }
    // Segments taken so far, in elements (the storage the array holds).
    int64_t GetCapacity() const noexcept { return int64_t(m_nSegments) * kStep; }

    T& operator[](int32_t index) noexcept { return m_segments[index / kStep][index % kStep]; }
    const T& operator[](int32_t index) const noexcept {
        return m_segments[index / kStep][index % kStep];
    }

    // One writer at a time. The element is complete before the new size is published.
    int32_t Add(T value) {
        const int32_t n = m_nSize.load(std::memory_order_relaxed);
        Reserve(n + 1);
        new (Slot(n)) T(std::move(value));
        Publish(n + 1);
        return n;
    }

    // Bulk filling: the writer makes room for `count` elements, any thread constructs them
    // in their slots, and the writer publishes them, in order, once they are complete.
    void Reserve(int32_t count) {
        while (int64_t(m_nSegments) * kStep < count) {
            m_segments[m_nSegments] = static_cast<T*>(HugeAlloc(kSegmentBytes));
            ++m_nSegments;
        }
    }
    // The same for a writer that fills the slots itself at once: the pages of the segments
    // it takes are mapped now, a segment in one step, not a page at a time as they are first
    // written, which costs several times more.
    void ReserveMapped(int32_t count) {
        const int32_t first = m_nSegments;
        Reserve(count);
        for (int32_t s = first; s < m_nSegments; ++s)
            PrefaultForWriting(m_segments[s], kSegmentBytes);
    }
    T* Slot(int32_t index) noexcept { return &m_segments[index / kStep][index % kStep]; }
    // Copies `count` values into the reserved slots from `first` on, a segment at a time.
    void CopyToSlots(int32_t first, const T* values, int32_t count) noexcept {
        static_assert(std::is_trivially_copyable_v<T>);
        while (count > 0) {
            const int32_t part = std::min(count, kStep - first % kStep);
            std::copy_n(values, part, Slot(first));
            first += part;
            values += part;
            count -= part;
        }
    }
    void Publish(int32_t size) noexcept { m_nSize.store(size, std::memory_order_release); }

    // Destroys every element and frees the storage; no reader may be inside the array.
    // `destroy(first, count)` ends the lifetime of a run of elements.
    template <typename Destroy>
    void Clear(Destroy destroy) noexcept {
        const int32_t n = m_nSize.load(std::memory_order_relaxed);
        m_nSize.store(0, std::memory_order_release);
        for (int32_t s = 0; s < m_nSegments; ++s) {
            const int32_t first = s * kStep;
            if (first < n) destroy(m_segments[s], std::min(kStep, n - first));
            HugeFree(m_segments[s], kSegmentBytes);
            m_segments[s] = nullptr;
        }
        m_nSegments = 0;
    }
    void Clear() noexcept {
        Clear([](T* first, int32_t count) { std::destroy_n(first, count); });
    }

private:
    static constexpr int32_t kMaxSegments = INT32_MAX / kStep + 1;
    static constexpr size_t kSegmentBytes = sizeof(T) * kStep;

    std::unique_ptr<T*[]> m_segments;
    int32_t m_nSegments = 0;
    std::atomic<int32_t> m_nSize{0};
};
