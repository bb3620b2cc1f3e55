#pragma once
// The lines of a Java stack trace as an app logs it: the exception, "\tat" frames from
// the app's own code down through libraries to the thread's bottom, and now and then
// the exception that caused it.
#include <string>
#include <vector>

#include "gen/TemplateBook.h"

class TraceBuilder {
public:
    explicit TraceBuilder(TemplateBook& book);

    // Appends the trace's lines to `lines`; `onMainThread` chooses the bottom frames.
    void Build(std::vector<std::string>& lines, LineContext& context, bool onMainThread);

private:
    void AddException(std::vector<std::string>& lines, LineContext& context, std::string prefix);
    void AddAppFrames(std::vector<std::string>& lines, LineContext& context, uint32_t count);

    const TemplateBook& m_book;
    TemplateBook::Id m_exception;
    TemplateBook::Id m_className;
    TextBuffer m_scratch;
};
