/*
 * Compiles message templates into flat segment lists once, so that writing a line needs no
 * parsing. Add splits the text into literals and {fields}, and Expand walks the segments and fills
 * each field from the context or its random generator. Segments and choices are views into the
 * template text, which must therefore outlive the book. Pools may be referred to before they have
 * members, so CheckPools belongs after the last Add and before the first Expand.
 */
#include "gen/TemplateBook.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Malformed(std::string_view why, std::string_view whole) {
    throw std::invalid_argument(std::string(why) + " in template \"" + std::string(whole) + "\"");
}

// The whole text must be digits that fit 32 bits: an empty string, a sign, "12a" and an
// overflowing value are all rejected.
uint32_t ParseNumber(std::string_view text, std::string_view whole) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) Malformed("bad number", whole);
    return value;
}

}  // namespace

// The template is recorded only at the end, so after a throw the segments already pushed belong to
// no template and the next one starts behind them.
TemplateBook::Id TemplateBook::Add(std::string_view text) {
    const auto first = static_cast<uint32_t>(m_segments.size());
    size_t literalStart = 0;
    size_t pos = 0;
    const auto flushLiteral = [&](size_t end) {
        if (end > literalStart) {
            m_segments.push_back({Kind::Text, 0, 0, text.substr(literalStart, end - literalStart)});
        }
    };
    while ((pos = text.find_first_of("{}", pos)) != std::string_view::npos) {
        if (pos + 1 < text.size() && text[pos + 1] == text[pos]) {
            // For "a{{b" this stores "a{" and resumes at "b", giving two text segments.
            flushLiteral(pos + 1);  // keeps the first brace, skips the second
            literalStart = pos += 2;
            continue;
        }
        if (text[pos] == '}') Malformed("lone closing brace", text);
        const size_t close = text.find('}', pos);
        if (close == std::string_view::npos) Malformed("unclosed field", text);
        flushLiteral(pos);
        m_segments.push_back(CompileField(text.substr(pos + 1, close - pos - 1), text));
        literalStart = pos = close + 1;
    }
    flushLiteral(text.size());
    m_templates.push_back({first, static_cast<uint32_t>(m_segments.size()) - first});
    return static_cast<Id>(m_templates.size() - 1);
}

// Holds the pool by index, not by reference, because Add can meet new pool names and grow m_pools.
void TemplateBook::AddToPool(std::string_view pool, std::string_view text) {
    const uint32_t index = PoolIndex(pool);
    const Id id = Add(text);
    m_pools[index].push_back(id);
}

void TemplateBook::CheckPools() const {
    for (const auto& [name, index] : m_poolIndex) {
        if (m_pools[index].empty()) {
            throw std::invalid_argument("pool \"" + std::string(name) + "\" has no members");
        }
    }
}

// The first mention of a name, as a field or through AddToPool, creates an empty pool; later ones
// get the same index.
uint32_t TemplateBook::PoolIndex(std::string_view name) {
    const auto [it, added] = m_poolIndex.emplace(name, static_cast<uint32_t>(m_pools.size()));
    if (added) m_pools.emplace_back();
    return it->second;
}

// Returns the segment without storing it, so a template's segments stay contiguous. The meaning of
// a and b depends on the kind.
TemplateBook::Segment TemplateBook::CompileField(std::string_view field, std::string_view whole) {
    static const std::map<std::string_view, Kind> kPlain = {
        {"pkg", Kind::Pkg}, {"pid", Kind::Pid},     {"uid", Kind::Uid},
        {"app", Kind::App}, {"apid", Kind::AppPid}, {"auid", Kind::AppUid},
    };
    if (const auto plain = kPlain.find(field); plain != kPlain.end())
        return {plain->second, 0, 0, {}};
    if (field.starts_with('@')) return {Kind::Pool, PoolIndex(field.substr(1)), 0, {}};
    if (field.starts_with("i:")) {
        const std::string_view range = field.substr(2);
        // Splits at the first dash, so "i:-5-9" fails on its empty lower bound. Equal bounds such
        // as "i:5-5" are accepted.
        const size_t dash = range.find('-');
        if (dash == std::string_view::npos) Malformed("range without a dash", whole);
        const uint32_t low = ParseNumber(range.substr(0, dash), whole);
        const uint32_t high = ParseNumber(range.substr(dash + 1), whole);
        if (low > high) Malformed("empty range", whole);
        return {Kind::Number, low, high, {}};
    }
    if (field.starts_with("h:")) {
        const uint32_t digits = ParseNumber(field.substr(2), whole);
        // Sixteen hex digits are the full width of a 64-bit value.
        if (digits == 0 || digits > 16) Malformed("hex width out of range", whole);
        return {Kind::Hex, digits, 0, {}};
    }
    // The choices lie side by side in m_choices: "one:x|y|z" added when it holds 5 entries gives a
    // = 5 and b = 3. An empty alternative is kept, so "one:x|" may print nothing.
    if (field.starts_with("one:")) {
        const auto first = static_cast<uint32_t>(m_choices.size());
        std::string_view rest = field.substr(4);
        for (size_t bar; (bar = rest.find('|')) != std::string_view::npos;
             rest.remove_prefix(bar + 1)) {
            m_choices.push_back(rest.substr(0, bar));
        }
        m_choices.push_back(rest);
        return {Kind::OneOf, first, static_cast<uint32_t>(m_choices.size()) - first, {}};
    }
    Malformed("unknown field {" + std::string(field) + "}", whole);
}

// Random segments draw in template order, so reordering fields changes the output for a given
// seed.
void TemplateBook::Expand(Id id, TextBuffer& out, LineContext& context) const {
    const Span span = m_templates[id];
    for (uint32_t i = span.first; i < span.first + span.count; ++i) {
        const Segment& segment = m_segments[i];
        switch (segment.kind) {
            case Kind::Text:
                out.Put(segment.text);
                break;
            case Kind::Number:
                out.PutNumber(context.rng.Between(segment.a, segment.b));
                break;
            case Kind::Hex:
                out.PutHex(context.rng.Next(), segment.a);
                break;
            case Kind::OneOf:
                out.Put(m_choices[segment.a + context.rng.Below(segment.b)]);
                break;
            case Kind::Pool: {
                const std::vector<Id>& pool = m_pools[segment.a];
                // The nested template gets the same context, so its self and subject match those
                // of the surrounding line.
                Expand(pool[context.rng.Below(static_cast<uint32_t>(pool.size()))], out, context);
                break;
            }
            case Kind::Pkg:
                out.Put(context.self.name);
                break;
            case Kind::Pid:
                out.PutNumber(context.self.pid);
                break;
            case Kind::Uid:
                out.PutNumber(context.self.uid);
                break;
            case Kind::App:
                out.Put(context.subject.name);
                break;
            case Kind::AppPid:
                out.PutNumber(context.subject.pid);
                break;
            case Kind::AppUid:
                out.PutNumber(context.subject.uid);
                break;
        }
    }
}
