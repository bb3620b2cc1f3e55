#pragma once
// The bookmarks and memos of a log, kept in a file beside it (LOGFILE.bookmarks): a line for
// each bookmark with its line number, a digest of that line's text and its memo. The digest
// tells, when the log opens again, whether the line is still the one that was marked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/LogInfo.h"

class LogStore;

struct SavedBookmark {
    int64_t lineNumber = 0;  // from 1
    uint64_t digest = 0;
    std::u16string memo;
};

// Of the record's text, field by field; the bookmark and memo are the user's and left out.
uint64_t LineDigest(const LogInfo& record);

// The file beside `logPath` (in the file system's bytes).
inline std::string BookmarksPathOf(const std::string& logPath) {
    return logPath + ".bookmarks";
}

std::string FormatBookmarks(const std::vector<SavedBookmark>& bookmarks);

struct ParsedBookmarks {
    std::vector<SavedBookmark> bookmarks;
    int64_t damaged = 0;  // lines that could not be read, left out
};
ParsedBookmarks ParseBookmarks(std::string_view text);

// Every bookmark of the store, in line order. The caller keeps the writers away.
std::vector<SavedBookmark> CollectBookmarks(const LogStore& store);

// Marks the lines whose digest still matches, with their memos, and returns how many did not.
// The caller is the store's only writer meanwhile.
int64_t RestoreBookmarks(LogStore& store, const std::vector<SavedBookmark>& bookmarks);
