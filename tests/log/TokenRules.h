/*
 * Splits a log line into fields by taking one token after another. ReadByTokenRules picks the form
 * from fixed character positions, CutHeaderToken takes what the level token holds, and later
 * tokens fill a pid or tag still empty; a line of neither form becomes the message whole.
 */
#pragma once
// The time and brief rules written out step by step on plain strings, with none of the
// parser's shortcuts: what every line that no added form takes must read as.
#include <string>
#include <string_view>

#include "log/LogParser.h"

struct TokenFields {
    std::u16string date, time, level, pid, tag, message;
};

inline void CutHeaderToken(TokenFields& r, std::u16string_view token) {
    int32_t q = 0;
    r.level = NextToken(token, delim::kSlash, q);
    const std::u16string_view second = NextToken(token, delim::kSlash, q);
    if (second.empty()) return;
    int32_t s = 0;
    // No tag before the parenthesis: only the pid is set, and a time line looks for its tag in the
    // next tokens.
    if (second[0] == u'(') {
        r.pid = NextToken(second, delim::kSlashParens, s);
        return;
    }
    r.tag = NextToken(second, delim::kSlashParens, s);
    r.pid = NextToken(second, delim::kSlashParens, s);
}

inline TokenFields ReadByTokenRules(std::u16string_view line) {
    TokenFields r;
    // The size test comes first, so that line[14] exists.
    const bool time = line.size() >= 15 && line[2] == u'-' && line[8] == u':' && line[11] == u':' &&
                      line[14] == u'.';
    const bool brief = !time && line.size() >= 3 && line[1] == u'/' &&
                       std::u16string_view(u"DVIWE").find(line[0]) != std::u16string_view::npos;
    if (!time && !brief) {
        r.message = line;
        return r;
    }
    int32_t p = 0;
    if (time) {
        r.date = NextToken(line, delim::kSpace, p);
        r.time = NextToken(line, delim::kSpace, p);
    }
    const std::u16string_view header = NextToken(line, delim::kSpace, p);
    if (!header.empty()) CutHeaderToken(r, header);
    // The pid is taken before the tag, as both advance the same position.
    if (r.pid.empty()) r.pid = NextToken(line, delim::kSlashParensColonSpace, p);
    if (time && r.tag.empty()) r.tag = NextToken(line, delim::kSlashParensColonSpace, p);
    std::u16string_view rest;
    if (p == -1)
        rest = line;
    else if (static_cast<size_t>(p) < line.size())
        rest = line.substr(static_cast<size_t>(p));
    // ": ok" gives "ok"; a lone ":" gives an empty message, as min keeps substr within range.
    if (!rest.empty())
        r.message = rest[0] == u':' ? rest.substr(std::min<size_t>(2, rest.size())) : rest;
    return r;
}
