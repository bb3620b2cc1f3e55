/*
 * Writes one random Java stack trace as a run of text lines, from the exception down to the frames
 * where its thread began. The constructor compiles two templates into the shared book once; Build
 * then takes its random choices from the context's Rng and appends to the caller's vector.
 * AddException and AddAppFrames both expand into m_scratch and copy the text out before its next
 * use.
 */
#include "gen/TraceBuilder.h"

#include "gen/Vocabulary.h"

namespace {

std::string_view PickFrom(const std::vector<std::string_view>& words, Rng& rng) {
    return words[rng.Below(static_cast<uint32_t>(words.size()))];
}

std::string Frame(std::string_view frame) {
    return "\tat " + std::string(frame);
}

}  // namespace

TraceBuilder::TraceBuilder(TemplateBook& book)
    : m_book(book),
      m_exception(book.Add("{@exc}: {@excmsg}")),
      m_className(book.Add("{@Word}{one:Activity|Fragment|Repository|Worker|Manager|Helper|Adapter|"
                           "ViewModel|Client}")) {}

void TraceBuilder::Build(std::vector<std::string>& lines, LineContext& context, bool onMainThread) {
    Rng& rng = context.rng;
    AddException(lines, context, "");
    AddAppFrames(lines, context, rng.Between(2, 7));
    for (uint32_t i = rng.Below(4); i > 0; --i)
        lines.push_back(Frame(PickFrom(vocab::LibraryFrames(), rng)));
    const auto& bottom = onMainThread ? vocab::MainThreadFrames() : vocab::WorkerThreadFrames();
    // Skips less than half of the list from the top and then runs to its end: with the eight
    // main-thread frames, i starts at 0 to 3, so the last five are always there.
    for (size_t i = rng.Below(static_cast<uint32_t>(bottom.size() / 2)); i < bottom.size(); ++i) {
        lines.push_back(Frame(bottom[i]));
    }
    if (rng.Below(3) == 0) {
        AddException(lines, context, "Caused by: ");
        AddAppFrames(lines, context, rng.Between(1, 4));
        lines.push_back("\t... " + std::to_string(rng.Between(5, 30)) + " more");
    }
}

void TraceBuilder::AddException(std::vector<std::string>& lines, LineContext& context,
                                std::string prefix) {
    m_scratch.clear();
    m_book.Expand(m_exception, m_scratch, context);
    lines.push_back(std::move(prefix) + std::string(m_scratch.view()));
}

void TraceBuilder::AddAppFrames(std::vector<std::string>& lines, LineContext& context,
                                uint32_t count) {
    Rng& rng = context.rng;
    for (uint32_t i = 0; i < count; ++i) {
        m_scratch.clear();
        m_book.Expand(m_className, m_scratch, context);
        // A copy, because the name is needed twice, as the class and as its source file, which
        // must agree.
        const std::string className(m_scratch.view());
        std::string frame = "\tat " + context.self.name + "." +
                            std::string(PickFrom(vocab::SubPackages(), rng)) + "." + className +
                            "." + std::string(PickFrom(vocab::MethodNames(), rng)) + "(" +
                            className + (rng.Below(3) == 0 ? ".kt:" : ".java:") +
                            std::to_string(rng.Between(12, 1800)) + ")";
        lines.push_back(std::move(frame));
    }
}
