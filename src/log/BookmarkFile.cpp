/*
 * Turns a store's bookmarks into text and back. CollectBookmarks takes line numbers, digests and
 * memos from the store and FormatBookmarks writes them one to a line; ParseBookmarks reads such
 * text and RestoreBookmarks applies it. Both directions rely on LineDigest: a bookmark is set only
 * where the record at its line number still has the digest that was saved. Entries that cannot be
 * read or matched are counted and passed over, so one bad entry does not stop the rest.
 */
#include "log/BookmarkFile.h"

#include <charconv>

#include "log/LogStore.h"
#include "platform/Utf8.h"

namespace {

// The leading '#' makes ParseBookmarks skip this line.
constexpr std::string_view kHeader = "# pellucor bookmarks: line, digest of its text, memo\n";

// FNV-1a over the units of each field, a field's end counted as well, so that text moved
// from one field to the next still changes it.
uint64_t Mix(uint64_t hash, std::u16string_view units) {
    for (const char16_t unit : units) {
        // Low byte first, then high, taken by arithmetic, so the digest is the same on machines of
        // either byte order.
        hash = (hash ^ (unit & 0xFF)) * 0x100000001B3ull;
        hash = (hash ^ (unit >> 8)) * 0x100000001B3ull;
    }
    // Without this step "ab" followed by "c" would hash like "a" followed by "bc".
    return (hash ^ 0x1F) * 0x100000001B3ull;
}

// A memo on one line: backslashes, and characters below U+0020 and DEL, are escaped.
void AppendEscaped(std::string& out, std::u16string_view memo) {
    // Works on UTF-8 bytes; those of non-ASCII characters are 0x80 or above and pass unchanged. A
    // tab becomes \x09.
    for (const char c : EncodeUtf8(memo)) {
        // Where char is signed, a non-ASCII byte would be negative and pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends to `out`, which may hold a partial result on failure. A lone backslash at the end or an
// unknown escape fails.
bool Unescape(std::string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        if (text[i] == '\\') {
            out += '\\';
        } else if (text[i] == 'n') {
            out += '\n';
        } else if (text[i] == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // Skips the two digits; the loop's own step then leaves the escape.
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool ParseLine(std::string_view line, SavedBookmark& bookmark) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == line.npos ? line.npos : line.find('\t', tab1 + 1);
    // The digest field has to be exactly 16 characters: with tabs at 2 and 19, 19 - 2 - 1 = 16.
    // Later tabs fall into the memo.
    if (tab2 == line.npos || tab2 - tab1 - 1 != 16) return false;
    const char* end = line.data() + tab1;
    auto number = std::from_chars(line.data(), end, bookmark.lineNumber);
    // Checking ptr refuses trailing characters, as in "12x". Refusing 0 keeps the index in
    // RestoreBookmarks from going below zero.
    if (number.ec != std::errc() || number.ptr != end || bookmark.lineNumber < 1) return false;
    const char* digestEnd = line.data() + tab2;
    auto digest = std::from_chars(line.data() + tab1 + 1, digestEnd, bookmark.digest, 16);
    if (digest.ec != std::errc() || digest.ptr != digestEnd) return false;
    std::string memo;
    if (!Unescape(line.substr(tab2 + 1), memo)) return false;
    // Sized by bytes first, as well-formed UTF-8 never decodes to more UTF-16 units than it has
    // bytes; then trimmed to the count decoded.
    bookmark.memo.resize(memo.size());
    bookmark.memo.resize(DecodeUtf8(memo.data(), memo.size(), bookmark.memo.data()));
    return true;
}

}  // namespace

uint64_t LineDigest(const LogInfo& record) {
    uint64_t hash = 0xCBF29CE484222325ull;
    // Changing these fields or their order would make digests saved earlier fail to match. The
    // memo is left out, so editing it does not unmatch a bookmark.
    for (const WStr* field : {&record.m_strDate, &record.m_strTime, &record.m_strLevel,
                              &record.m_strPid, &record.m_strTag, &record.m_strMessage})
        hash = Mix(hash, field->ToU16());
    return hash;
}

std::string FormatBookmarks(const std::vector<SavedBookmark>& bookmarks) {
    std::string text(kHeader);
    for (const SavedBookmark& bookmark : bookmarks) {
        char digest[17];
        const auto end = std::to_chars(digest, digest + 16, bookmark.digest, 16).ptr;
        const std::string hex(digest, end);
        // to_chars writes no leading zeros, while ParseLine demands 16 digits: 1f is padded with
        // 14 zeros.
        text += std::to_string(bookmark.lineNumber) + '\t' + std::string(16 - hex.size(), '0') +
                hex + '\t';
        AppendEscaped(text, bookmark.memo);
        text += '\n';
    }
    return text;
}

ParsedBookmarks ParseBookmarks(std::string_view text) {
    ParsedBookmarks parsed;
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == text.npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Accepts CRLF line ends. A memo's own final CR is not lost, since it was written as \x0D.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        SavedBookmark bookmark;
        if (ParseLine(line, bookmark))
            parsed.bookmarks.push_back(std::move(bookmark));
        else
            ++parsed.damaged;
    }
    return parsed;
}

std::vector<SavedBookmark> CollectBookmarks(const LogStore& store) {
    std::vector<SavedBookmark> bookmarks;
    store.ReadRows([&] {
        const AllLogs& all = store.m_allLogs;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            const LogInfo& record = all.At(i);
            if (record.m_bBookmark)
                bookmarks.push_back({i + 1, LineDigest(record), record.m_strMemo.ToU16()});
        }
    });
    return bookmarks;
}

int64_t RestoreBookmarks(LogStore& store, const std::vector<SavedBookmark>& bookmarks) {
    int64_t unmatched = 0;
    for (const SavedBookmark& bookmark : bookmarks) {
        const int64_t index = bookmark.lineNumber - 1;
        // The size is tested first, in 64 bits, so At is not reached with an index past the end;
        // narrowed too early, 4294967296 would become 0.
        if (index >= store.m_allLogs.GetSize() ||
            LineDigest(store.m_allLogs.At(int32_t(index))) != bookmark.digest) {
            ++unmatched;
            continue;
        }
        const LineIndex line(static_cast<int32_t>(index));
        store.SetRecordBookmark(line, true, RowIndex(line.value), false);
        store.SetRecordMemo(line, WStr(bookmark.memo));
    }
    return unmatched;
}
