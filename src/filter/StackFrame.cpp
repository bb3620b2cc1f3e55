/*
 * Tells by its shape whether a message is a stack trace line, trimming blanks at both ends and
 * then trying each known form in turn.
 */
#include "filter/StackFrame.h"

#include <string>
#include <string_view>

namespace {

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

}  // namespace

bool IsStackFrame(const WStr& message) {
    // Frames are short; a long message is never one, and is not widened to find out.
    if (message.size() > 4096) return false;
    thread_local std::u16string buffer;
    std::u16string_view text = message.View(buffer);
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r'))
        text.remove_suffix(1);
    if (text.starts_with(u"at ")) {
        const size_t open = text.find(u'(');
        // Something must stand between "at " and the bracket: "at a(b)" has it at 4 and passes,
        // "at (b)" at 3 does not.
        return open != std::u16string_view::npos && open > 3 && text.ends_with(u')');
    }
    if (text.starts_with(u"Caused by: ")) return true;
    if (text.starts_with(u"... ") && text.ends_with(u" more")) {
        // Nine is the length of "... " plus " more". In "... more" the two share a space and the
        // subtraction wraps, so the rest, "more", is taken and fails the digit test.
        const std::u16string_view count = text.substr(4, text.size() - 9);
        if (count.empty()) return false;
        for (const char16_t unit : count)
            if (!IsDigit(unit)) return false;
        return true;
    }
    if (text.starts_with(u"#") && text.size() > 3 && IsDigit(text[1]) && IsDigit(text[2])) {
        size_t pos = 3;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        return text.substr(pos).starts_with(u" pc ");
    }
    return false;
}
