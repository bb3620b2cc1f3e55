#pragma once
// A growable byte buffer with the few appends a log line needs. Numbers are formatted by
// hand: printf-style formatting per field would cost more than the rest of a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() { std::free(m_data); }

    void Put(char c) {
        Room(1);
        m_data[m_size++] = c;
    }
    void Put(std::string_view text) {
        if (text.empty()) return;  // memcpy must not see the null of a fresh buffer
        Room(text.size());
        std::memcpy(m_data + m_size, text.data(), text.size());
        m_size += text.size();
    }
    void PutRepeated(char c, size_t count) {
        if (count == 0) return;
        Room(count);
        std::memset(m_data + m_size, c, count);
        m_size += count;
    }

    // `value` in decimal, right-aligned with spaces in `width` columns when it is shorter.
    void PutNumber(uint64_t value, size_t width = 0) {
        char digits[20];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (width > count) PutRepeated(' ', width - count);
        Room(count);
        while (count > 0) m_data[m_size++] = digits[--count];
    }

    // The low `digits` hex digits of `value`, lower case, zero-padded.
    void PutHex(uint64_t value, size_t digits) {
        Room(digits);
        for (size_t i = digits; i > 0; --i) {
            m_data[m_size + i - 1] = "0123456789abcdef"[value & 15];
            value >>= 4;
        }
        m_size += digits;
    }

    // `text` left-aligned in `width` columns.
    void PutPadded(std::string_view text, size_t width) {
        Put(text);
        if (width > text.size()) PutRepeated(' ', width - text.size());
    }

    const char* data() const noexcept { return m_data; }
    size_t size() const noexcept { return m_size; }
    std::string_view view() const noexcept { return {m_data, m_size}; }
    void clear() noexcept { m_size = 0; }

private:
    void Room(size_t count) {
        if (m_size + count > m_capacity) Grow(count);
    }
    void Grow(size_t count) {
        size_t capacity = m_capacity == 0 ? 4096 : m_capacity * 2;
        while (capacity < m_size + count) capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(m_data, capacity));
        if (grown == nullptr) throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
    }

    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
