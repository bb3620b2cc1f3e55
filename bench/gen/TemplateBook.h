#pragma once
// Message templates compiled once and expanded per line without parsing.
//
// A template is literal text with fields in braces ("{{" and "}}" write one brace):
//   {i:LOW-HIGH}   a decimal number in [LOW, HIGH]
//   {h:N}          N lower-case hex digits
//   {one:a|b|c}    one of the literal alternatives
//   {@pool}        a random member of a named pool of further templates
//   {pkg} {pid} {uid}     the process that writes the line
//   {app} {apid} {auid}   another process the line is about
// Template texts are not copied: they must outlive the book (the vocabulary is static).
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "gen/Process.h"
#include "gen/Rng.h"
#include "gen/TextBuffer.h"

struct LineContext {
    Rng& rng;
    const Process& self;
    const Process& subject;
};

class TemplateBook {
public:
    using Id = uint32_t;

    // Compiles `text`; throws std::invalid_argument on a malformed field.
    Id Add(std::string_view text);
    void AddToPool(std::string_view pool, std::string_view text);
    // Throws std::invalid_argument when a template names a pool that has no members.
    void CheckPools() const;

    void Expand(Id id, TextBuffer& out, LineContext& context) const;

private:
    enum class Kind : uint8_t {
        Text,
        Number,
        Hex,
        OneOf,
        Pool,
        Pkg,
        Pid,
        Uid,
        App,
        AppPid,
        AppUid
    };
    struct Segment {
        Kind kind;
        uint32_t a = 0;  // low bound, digit count, first choice or pool
        uint32_t b = 0;  // high bound or number of choices
        std::string_view text;
    };
    struct Span {
        uint32_t first;
        uint32_t count;
    };

    uint32_t PoolIndex(std::string_view name);
    Segment CompileField(std::string_view field, std::string_view whole);

    std::vector<Segment> m_segments;
    std::vector<Span> m_templates;
    std::vector<std::string_view> m_choices;
    std::vector<std::vector<Id>> m_pools;
    std::map<std::string_view, uint32_t> m_poolIndex;
};
