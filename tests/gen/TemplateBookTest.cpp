/*
 * Checks how templates are parsed, expanded and rejected. Add parses a text and returns an id, and
 * Expand writes one random expansion of it to a buffer, using the random numbers and the two
 * processes of the context. Add accepts the name of an unknown pool; CheckPools is what rejects
 * it, so it belongs after the pools are filled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "gen/TemplateBook.h"

namespace {

TEST(TemplateBook, FieldsExpandWithinTheirBoundsAndReachEveryChoice) {
    TemplateBook book;
    book.AddToPool("fruit", "apple");
    // A pool entry is a template too, so {@fruit} gives three texts from two entries.
    book.AddToPool("fruit", "{one:pear|plum} #{i:7-7}");
    Rng rng(5);
    const Process self{"com.example.self", 4321, 10123, {4321}};
    const Process subject{"com.example.other", 9876, 10456, {9876}};
    const auto isHex = [](const std::string& text) {
        return text.size() == 4 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    struct Case {
        const char* text;
        std::set<std::string> all;                      // every text it can give, each seen
        std::function<bool(const std::string&)> valid;  // or a test of each text
    };
    const Case cases[] = {
        {"{{x}}", {"{x}"}, nullptr},
        {"n={i:10-12}", {"n=10", "n=11", "n=12"}, nullptr},
        {"{one:a||b}", {"a", "", "b"}, nullptr},
        {"{@fruit}", {"apple", "pear #7", "plum #7"}, nullptr},
        {"{pkg}({pid},{uid}) {app}({apid},{auid})",
         {"com.example.self(4321,10123) com.example.other(9876,10456)"},
         nullptr},
        {"{h:4}", {}, isHex},
    };
    for (const Case& c : cases) {
        const TemplateBook::Id id = book.Add(c.text);
        std::set<std::string> seen;
        // The longest list has three texts, so 200 draws leave ample room to see them all, upper
        // bounds such as 12 included.
        for (int i = 0; i < 200; ++i) {
            TextBuffer out;
            LineContext context{rng, self, subject};
            book.Expand(id, out, context);
            const std::string text(out.view());
            if (c.valid) {
                ASSERT_TRUE(c.valid(text)) << c.text << " gave " << text;
            } else {
                ASSERT_TRUE(c.all.contains(text)) << c.text << " gave " << text;
            }
            seen.insert(text);
        }
        // Only a listed set can be compared whole: four hex digits have 65536 texts, more than 200
        // draws can show.
        if (!c.valid) {
            EXPECT_EQ(seen, c.all) << c.text;
        }
    }
    EXPECT_NO_THROW(book.CheckPools());
}

TEST(TemplateBook, MalformedTemplatesAreRejected) {
    for (const char* text : {"{i:5-1}", "{i:5}", "{i:x-9}", "{h:0}", "{h:17}", "{nope}", "{pkg",
                             "a } b", "{one:x|{i:1-2}}"}) {
        // A new book for each text keeps one rejected template from affecting the next.
        TemplateBook book;
        EXPECT_THROW(book.Add(text), std::invalid_argument) << text;
    }
    TemplateBook book;
    book.Add("{@missing}");
    EXPECT_THROW(book.CheckPools(), std::invalid_argument);
}

}  // namespace
