/*
 * Reduces a crash to a text that stays the same from one run to the next. Frame lines are first
 * cut to a method or a library place, then CrashSignature picks one, joins it to the fault and
 * passes the result through TakeOutNumbers. The functions share no state; those that return a view
 * point into their argument's text, which must outlive the result.
 */
#include "log/CrashSignature.h"

#include <algorithm>

namespace {

bool IsWordUnit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsHexUnit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether a word is a number or an address.
bool IsNumberWord(std::u16string_view word) {
    // Only the prefix is tested here: "0x1f" counts at once, while a bare "0x" falls through and
    // fails on its x.
    if (word.size() > 2 && word[0] == u'0' && (word[1] == u'x' || word[1] == u'X')) return true;
    bool digit = false;
    for (const char16_t c : word) {
        if (!IsHexUnit(c)) return false;
        digit = digit || (c >= u'0' && c <= u'9');
    }
    // Hex letters alone may be a plain word: "dead" stays, "4905c" goes.
    return digit;
}

}  // namespace

std::u16string TakeOutNumbers(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (IsWordUnit(text[i])) {
            size_t end = i;
            while (end < text.size() && IsWordUnit(text[end])) ++end;
            const std::u16string_view word = text.substr(i, end - i);
            if (!IsNumberWord(word)) out += word;
            i = end;
        } else {
            // The spaces on both sides of a dropped number would otherwise both stay: "pid 12
            // died" becomes "pid died". Leading spaces go too.
            if (text[i] != u' ' || (!out.empty() && out.back() != u' ')) out.push_back(text[i]);
            ++i;
        }
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

std::u16string_view JavaFrameMethod(std::u16string_view frame) {
    const size_t start = frame.find_first_not_of(u" \t");
    if (start == frame.npos) return {};
    frame.remove_prefix(start);
    if (frame.starts_with(u"at ")) frame.remove_prefix(3);
    return frame.substr(0, frame.find(u'('));
}

std::u16string NativeFramePlace(std::u16string_view frame) {
    // "#00 pc 0004905c  /system/lib/libc.so (write+22) (BuildId: 5e4d...)"
    const size_t pc = frame.find(u" pc ");
    if (pc == frame.npos) return {};
    size_t pos = frame.find_first_not_of(u' ', pc + 4);
    // Steps over the address. When only spaces follow " pc ", the search starts at the end and
    // finds nothing, so the result is empty.
    pos = frame.find(u' ', pos == frame.npos ? frame.size() : pos);
    if (pos == frame.npos) return {};
    std::u16string_view place = frame.substr(pos);
    place.remove_prefix(std::min(place.find_first_not_of(u' '), place.size()));
    if (const size_t build = place.find(u" (BuildId:"); build != place.npos)
        place = place.substr(0, build);
    std::u16string out;
    // The offset into the function changes with every build: "(write+22)" is "(write)".
    for (size_t i = 0; i < place.size(); ++i) {
        if (place[i] == u'+') {
            while (i + 1 < place.size() && place[i + 1] != u')') ++i;
            continue;
        }
        out.push_back(place[i]);
    }
    return out;
}

std::u16string_view PackageOf(std::u16string_view process) {
    return process.substr(0, process.find(u':'));
}

std::u16string CrashSignature(std::u16string_view fault, std::span<const std::u16string> frames,
                              std::u16string_view package) {
    const std::u16string* chosen = frames.empty() ? nullptr : &frames.front();
    // A Java frame of the app begins with its package; a native one lies in a library under
    // the app's folder.
    const std::u16string folder = u"/" + std::u16string(package);
    if (!package.empty())
        for (const std::u16string& frame : frames)
            if (frame.starts_with(package) || frame.find(folder) != frame.npos) {
                // The first match wins: of java.lang.Integer.parseInt and com.example.Main.run,
                // the package com.example takes the second. Without a match the top frame stays
                // chosen.
                chosen = &frame;
                break;
            }
    std::u16string text(fault);
    if (chosen) {
        text += u' ';
        text += *chosen;
    }
    // Numbers go last, so that the package is matched against whole frames: a part such as "a1" in
    // its name would already be gone.
    return TakeOutNumbers(text);
}
