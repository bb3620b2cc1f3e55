/*
 * Turns pieces of byte text into UTF-16 and tells which code pages allow it. DecodeToUnicode cuts
 * the piece at its first NUL, resolves -1 and 0 through GetACP, then hands UTF-8 to DecodeUtf8 and
 * other code pages to DecodeWithIconv. That function takes a descriptor from the calling thread's
 * ConverterCache, widens a leading ASCII run itself where KeepsPlainAscii has allowed it, and
 * gives iconv what remains. The cache and GetACP's last answer are thread_local, so they need no
 * lock.
 */
#include "platform/CodePage.h"

#include <emmintrin.h>
#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Utf8.h"

namespace {

struct CodeSetEntry {
    std::string_view name;  // upper case, without '-' and '_'
    int codePage;
};

// CodePageOfCodeSet compares its folded key with these names exactly. A dot survives the folding,
// so ANSI_X3.4-1968 is listed as ANSIX3.41968.
constexpr CodeSetEntry kCodeSets[] = {
    {"UTF8", 65001},       {"EUCKR", 949},        {"CP949", 949},          {"UHC", 949},
    {"ISO88591", 28591},   {"ISO88592", 28592},   {"ISO88593", 28593},     {"ISO88594", 28594},
    {"ISO88595", 28595},   {"ISO88596", 28596},   {"ISO88597", 28597},     {"ISO88598", 28598},
    {"ISO88599", 28599},   {"ISO885910", 28600},  {"ISO885911", 28601},    {"ISO885913", 28603},
    {"ISO885914", 28604},  {"ISO885915", 28605},  {"ISO885916", 28606},    {"KOI8R", 20866},
    {"KOI8U", 21866},      {"CP1250", 1250},      {"CP1251", 1251},        {"CP1252", 1252},
    {"CP1253", 1253},      {"CP1254", 1254},      {"CP1255", 1255},        {"CP1256", 1256},
    {"CP1257", 1257},      {"CP1258", 1258},      {"WINDOWS1250", 1250},   {"WINDOWS1251", 1251},
    {"WINDOWS1252", 1252}, {"WINDOWS1253", 1253}, {"WINDOWS1254", 1254},   {"WINDOWS1255", 1255},
    {"WINDOWS1256", 1256}, {"WINDOWS1257", 1257}, {"WINDOWS1258", 1258},   {"SHIFTJIS", 932},
    {"SJIS", 932},         {"CP932", 932},        {"WINDOWS31J", 932},     {"GBK", 936},
    {"GB2312", 936},       {"CP936", 936},        {"EUCCN", 936},          {"BIG5", 950},
    {"BIG5HKSCS", 950},    {"CP950", 950},        {"EUCJP", 20932},        {"GB18030", 54936},
    {"TIS620", 874},       {"CP874", 874},        {"ANSIX3.41968", 20127}, {"ASCII", 20127},
    {"USASCII", 20127},
};

struct IconvEntry {
    int codePage;
    const char* name;
};

// Sorted by number, for the binary search.
constexpr IconvEntry kIconvNames[] = {
    {437, "CP437"},         {737, "CP737"},         {775, "CP775"},         {850, "CP850"},
    {852, "CP852"},         {855, "CP855"},         {857, "CP857"},         {860, "CP860"},
    {861, "CP861"},         {862, "CP862"},         {863, "CP863"},         {864, "CP864"},
    {865, "CP865"},         {866, "CP866"},         {869, "CP869"},         {874, "CP874"},
    {932, "CP932"},         {936, "CP936"},         {949, "CP949"},         {950, "CP950"},
    {1250, "CP1250"},       {1251, "CP1251"},       {1252, "CP1252"},       {1253, "CP1253"},
    {1254, "CP1254"},       {1255, "CP1255"},       {1256, "CP1256"},       {1257, "CP1257"},
    {1258, "CP1258"},       {1361, "JOHAB"},        {10000, "MACINTOSH"},   {20127, "ASCII"},
    {20866, "KOI8-R"},      {20932, "EUC-JP"},      {21866, "KOI8-U"},      {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
    {28600, "ISO-8859-10"}, {28601, "ISO-8859-11"}, {28603, "ISO-8859-13"}, {28604, "ISO-8859-14"},
    {28605, "ISO-8859-15"}, {28606, "ISO-8859-16"}, {50220, "ISO-2022-JP"}, {51932, "EUC-JP"},
    {51936, "EUC-CN"},      {51949, "EUC-KR"},      {54936, "GB18030"},     {65000, "UTF-7"},
    {65001, "UTF-8"},
};
// A row added out of order stops the build here instead of making IconvNameOfCodePage miss names
// at run time.
static_assert(std::is_sorted(std::begin(kIconvNames), std::end(kIconvNames),
                             [](const IconvEntry& a, const IconvEntry& b) {
                                 return a.codePage < b.codePage;
                             }));

constexpr char16_t kReplacement = 0xFFFD;
// One unit stays free for the terminator, which leaves 4095 for text.
constexpr size_t kMaxUnits = kDecodeUnits - 1;
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// 0x7F counts as plain too, in agreement with the vector compares, which pass everything from 0x20
// to 0x7F.
inline bool IsPlainAscii(unsigned char c) {
    return (c >= 0x20 && c < 0x80) || c == '\t' || c == '\n' || c == '\r';
}

// Widens the leading run of plain ASCII (printable, tab, CR, LF); `output` has room for
// `length` units. Returns the run's length.
size_t WidenAsciiPrefix(const char* bytes, size_t length, char16_t* output) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowSpace = _mm_set1_epi8(0x1F);
    size_t i = 0;
    while (i < length) {
        if (i + 16 <= length) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            // Signed compare: bytes from 0x80 up count as negative and fail with the controls.
            const unsigned printable =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, belowSpace)));
            // All sixteen units are stored before the test. Those past the end of the run are
            // meaningless, but they stay inside `output` because i + 16 <= length, and the
            // returned length excludes them.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i),
                             _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i + 8),
                             _mm_unpackhi_epi8(chunk, zero));
            if (printable == 0xFFFF) {
                i += 16;
                continue;
            }
            // The lowest clear bit is the first byte that failed. For "abc", a tab and more text
            // it is bit 3: i moves to the tab, the single-byte step below accepts it, and the
            // vector loop resumes at the byte after it.
            i += static_cast<size_t>(__builtin_ctz(~printable));
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!IsPlainAscii(c)) break;
        output[i++] = c;
    }
    return i;
}

// Whether plain ASCII decodes to itself in the converter's initial state, so that a piece's
// ASCII prefix may skip the converter. Fails for stateful (UTF-7), composing (1258) and
// national variants of ASCII (864, JOHAB).
bool KeepsPlainAscii(iconv_t cd) {
    char probe[0x80 - 0x20 + 3] = {'\t', '\n', '\r'};
    for (int c = 0x20; c < 0x80; ++c) probe[3 + c - 0x20] = static_cast<char>(c);
    // One unit larger than the 99 probe bytes need, so that a converter that writes too much is
    // noticed as well as one that writes too little.
    char16_t decoded[sizeof probe + 1];
    char* in = probe;
    size_t inLeft = sizeof probe;
    char* out = reinterpret_cast<char*>(decoded);
    size_t outLeft = sizeof decoded;
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // The descriptor goes into the cache afterwards, so whatever state the probe left in it is
    // cleared.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Exactly one free unit means 99 units came out for 99 bytes. A converter that holds its last
    // character back leaves more room and fails here.
    if (result == static_cast<size_t>(-1) || outLeft != sizeof(char16_t)) return false;
    return std::equal(probe, probe + sizeof probe, decoded,
                      [](char byte, char16_t unit) { return unit == static_cast<char16_t>(byte); });
}

// The defaults describe a code page that cannot be decoded: no descriptor, and no ASCII shortcut.
struct Converter {
    iconv_t cd = kNoDescriptor;
    bool bAsciiPrefix = false;
};

// Opening a descriptor costs far more than decoding a line, so each thread keeps the last
// few it used, failures included. A descriptor carries conversion state and must not be
// shared between threads.
class ConverterCache {
public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (const Entry& entry : m_entries) Close(entry);
    }

    // Looks through the four slots and, on a miss, refills them in turn: a fifth code page takes
    // the slot of the first, even if that one was used a moment ago. The reference points into the
    // slot, so it must not be kept across another Get, which may close its descriptor. Callers
    // resolve 0 to a real code page first, since 0 would match an empty slot.
    const Converter& Get(int codePage) {
        for (const Entry& entry : m_entries) {
            if (entry.codePage == codePage) return entry.converter;
        }
        Entry& victim = m_entries[m_nNext];
        m_nNext = (m_nNext + 1) % m_entries.size();
        Close(victim);
        // The number is stored before the open is tried, so a code page that fails keeps its slot
        // and later calls get the failure back without another iconv_open.
        victim = Entry{codePage, {}};
        if (const char* name = IconvNameOfCodePage(codePage)) {
            // UTF-16LE names the byte order, so no byte order mark is written and the output can
            // be read directly as char16_t on this little-endian platform.
            victim.converter.cd = iconv_open("UTF-16LE", name);
            if (victim.converter.cd != kNoDescriptor) {
                victim.converter.bAsciiPrefix = KeepsPlainAscii(victim.converter.cd);
            }
        }
        return victim.converter;
    }

private:
    static constexpr int kEmpty = 0;  // never asked for: 0 means the locale's code page
    struct Entry {
        int codePage = kEmpty;
        Converter converter;
    };
    static void Close(const Entry& entry) {
        if (entry.codePage != kEmpty && entry.converter.cd != kNoDescriptor) {
            iconv_close(entry.converter.cd);
        }
    }

    std::array<Entry, 4> m_entries{};
    size_t m_nNext = 0;
};

// Each thread's own descriptors.
ConverterCache& ThreadConverters() {
    thread_local ConverterCache cache;
    return cache;
}

size_t DecodeWithIconv(int codePage, const char* bytes, size_t length, char16_t* output) {
    const Converter& converter = ThreadConverters().Get(codePage);
    if (converter.cd == kNoDescriptor) return 0;
    // Log lines are mostly ASCII, which the converter handles one slow step per byte.
    const size_t ascii =
        converter.bAsciiPrefix ? WidenAsciiPrefix(bytes, std::min(length, kMaxUnits), output) : 0;
    iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);  // each piece starts afresh

    char* in = const_cast<char*>(bytes) + ascii;
    size_t inLeft = length - ascii;
    char* out = reinterpret_cast<char*>(output + ascii);
    // iconv counts bytes, not units. The ASCII prefix has already used part of the 4095 units.
    size_t outLeft = (kMaxUnits - ascii) * sizeof(char16_t);
    while (inLeft > 0) {
        // iconv stops at each bad sequence with `in` and `out` moved past what it converted, so
        // the loop resumes from there. With code page 20127 the bytes 41 80 42 give U+0041,
        // U+FFFD, U+0042.
        if (iconv(converter.cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
        const int error = errno;
        // Other errors, such as E2BIG for a full buffer, end the decoding and cut the text off. A
        // replacement also needs a whole free unit.
        if ((error != EILSEQ && error != EINVAL) || outLeft < sizeof(char16_t)) break;
        std::memcpy(out, &kReplacement, sizeof(char16_t));
        out += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        if (error == EINVAL) break;  // an incomplete sequence that ends the input
        // Just one byte is skipped, so a valid character right after the bad byte is still
        // decoded.
        ++in;
        --inLeft;
    }
    // Composing converters (1258) hold the last character back until they are flushed.
    iconv(converter.cd, nullptr, nullptr, &out, &outLeft);
    return static_cast<size_t>(out - reinterpret_cast<char*>(output)) / sizeof(char16_t);
}

}  // namespace

int CodePageOfCodeSet(std::string_view codeSet) {
    std::string key;
    key.reserve(codeSet.size());
    // "iso-8859-15" becomes "ISO885915" and gives 28605. The folding is done by hand so that the
    // result does not depend on the locale being examined.
    for (const char c : codeSet) {
        if (c == '-' || c == '_') continue;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    for (const CodeSetEntry& entry : kCodeSets) {
        if (entry.name == key) return entry.codePage;
    }
    return kCodePageAscii;
}

int GetACP() {
    // Decoding with code page -1 asks for this once per line; the code set rarely changes.
    thread_local std::string lastCodeSet;
    // 0 marks that nothing has been looked up yet; CodePageOfCodeSet never returns it.
    thread_local int lastCodePage = 0;
    const char* codeSet = nl_langinfo(CODESET);
    if (lastCodePage == 0 || lastCodeSet != codeSet) {
        // Keeps a copy of the text, because a later setlocale or nl_langinfo call may overwrite
        // the string behind the pointer.
        lastCodeSet = codeSet;
        lastCodePage = CodePageOfCodeSet(codeSet);
    }
    return lastCodePage;
}

const char* IconvNameOfCodePage(int codePage) {
    const auto* end = std::end(kIconvNames);
    // Finds the first entry not below the number, which need not be equal: 951 lands on 1250 and
    // yields nullptr.
    const auto* it = std::lower_bound(
        std::begin(kIconvNames), end, codePage,
        [](const IconvEntry& entry, int number) { return entry.codePage < number; });
    return it != end && it->codePage == codePage ? it->name : nullptr;
}

bool IsPlainAsciiText(std::string_view bytes) noexcept {
    const __m128i belowSpace = _mm_set1_epi8(0x1F);
    // With 20 bytes the chunks start at 0 and 4, with 40 at 0, 16 and 24. Shorter texts than 16
    // take the simple path, as n - 16 would wrap around.
    const size_t n = bytes.size();
    if (n < 16)
        return std::all_of(bytes.begin(), bytes.end(),
                           [](char c) { return IsPlainAscii(static_cast<unsigned char>(c)); });
    // Sixteen bytes at a time, the last sixteen overlapping the ones before.
    for (size_t i = 0;; i = std::min(i + 16, n - 16)) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        // Signed compare: bytes from 0x80 up count as negative and fail with the controls.
        if (_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, belowSpace)) != 0xFFFF) {
            // A failed chunk may hold nothing worse than a tab, CR or LF, so its bytes are checked
            // one by one before the text is rejected.
            for (size_t k = i; k < i + 16; ++k)
                if (!IsPlainAscii(static_cast<unsigned char>(bytes[k]))) return false;
        }
        if (i == n - 16) return true;
    }
}

bool KeepsPlainAsciiBytes(int codePage) {
    if (codePage == -1 || codePage == 0) codePage = GetACP();
    if (codePage == kCodePageUtf8) return true;
    // The first call for a code page opens its descriptor, which then stays cached for decoding on
    // this thread. A code page without a converter gives false.
    return ThreadConverters().Get(codePage).bAsciiPrefix;
}

bool CanDecodeCodePage(int codePage) {
    if (codePage == -1 || codePage == 0) codePage = GetACP();
    if (codePage == kCodePageUtf8) return true;
    const char* name = IconvNameOfCodePage(codePage);
    if (!name) return false;
    // A name in the table is not enough, since the system's iconv may lack that converter. The
    // trial descriptor bypasses the cache and so evicts nothing.
    const iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == kNoDescriptor) return false;
    iconv_close(cd);
    return true;
}

size_t DecodeToUnicode(int codePage, const char* bytes, size_t length, char16_t* output) {
    if (const void* nul = std::memchr(bytes, 0, length)) {
        length = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    }
    if (codePage == -1 || codePage == 0) codePage = GetACP();
    // DecodeUtf8 writes at most one unit per byte.
    const size_t units = codePage == kCodePageUtf8
                             ? DecodeUtf8(bytes, std::min(length, kMaxUnits), output)
                             : DecodeWithIconv(codePage, bytes, length, output);
    // Both decoders return at most 4095, so the terminator always fits; when nothing could be
    // decoded it leaves an empty text.
    output[units] = 0;
    return units;
}
