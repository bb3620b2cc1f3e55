#include "filter/CaseFold.h"

#include <algorithm>
#include <memory>

namespace {

struct FoldPair {
    char16_t unit;
    char16_t folded;
};

constexpr FoldPair kFoldPairs[] = {
#include "filter/CaseFoldTable.inc"
};

struct FoldTable {
    FoldTable() {
        for (size_t u = 0; u < 0x10000; ++u) fold[u] = static_cast<char16_t>(u);
        for (const FoldPair& pair : kFoldPairs) fold[pair.unit] = pair.folded;
    }
    char16_t fold[0x10000];
};

}  // namespace

const char16_t* CaseFoldTable() noexcept {
    static const auto table = std::make_unique<FoldTable>();
    return table->fold;
}

std::u16string FoldCase(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& unit : folded) unit = FoldCase(unit);
    return folded;
}

std::u16string CaseVariants(char16_t unit) {
    const char16_t folded = FoldCase(unit);
    std::u16string variants;
    // A unit folds to itself or to a unit that folds to itself, so its class is the fold
    // and every unit whose fold it is.
    for (const FoldPair& pair : kFoldPairs)
        if (pair.folded == folded) variants.push_back(pair.unit);
    variants.push_back(folded);
    std::sort(variants.begin(), variants.end());
    return variants;
}
