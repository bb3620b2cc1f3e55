#include "log/SaveShownLines.h"

#include <memory>
#include <string_view>

#include "log/CStdioFileEx.h"
#include "log/LineEnd.h"
#include "log/LogBytes.h"
#include "platform/AtomicFile.h"
#include "platform/Utf8.h"

namespace {

// The source cut into the loader's pieces, each as the file holds it. The loader reads byte
// files in text mode, where a CR LF counts as one byte; read in binary here, a piece that
// ends in a CR at the limit takes the LF behind it, as the folding read does.
class SourcePieces {
public:
    bool Open(const std::string& path) {
        m_bUnicode = HasUtf16Marker(path);
        return m_file.Open(path, m_bUnicode ? CStdioFile::typeText : CStdioFile::typeBinary);
    }
    bool IsUnicode() const { return m_bUnicode; }
    int GetReadError() const { return m_file.GetReadError(); }

    // Appends the next piece to `line`; false when none is left.
    bool Next(std::string& line, PieceEnd& how) {
        if (m_bUnicode) {
            if (!m_file.ReadUnicodeLine(m_units, &how)) return false;
            line += BytesOfUnits(m_units);
            return true;
        }
        constexpr size_t limit = CStdioFileEx::kMaxPieceBytes;
        size_t held = 0;
        if (m_bCarried) {
            m_piece[0] = m_carried;
            held = 1;
            m_bCarried = false;
        }
        size_t got = held;
        how = PieceEnd::SizeLimit;
        if (held < limit) got += m_file.ReadLineBytes(m_piece + held, limit - held, &how);
        if (got == 0) return false;
        if (how == PieceEnd::SizeLimit && m_piece[got - 1] == '\r') {
            char next = 0;
            if (m_file.Read(&next, 1) == 0) {
                how = PieceEnd::EndOfData;
            } else if (next == '\n') {
                m_piece[got++] = next;
                how = PieceEnd::LineEnd;
            } else {
                m_carried = next;
                m_bCarried = true;
            }
        }
        line.append(m_piece, got);
        return true;
    }

private:
    CStdioFileEx m_file;
    bool m_bUnicode = false;
    std::u16string m_units;
    char m_piece[CStdioFileEx::kMaxPieceBytes + 1];
    char m_carried = 0;
    bool m_bCarried = false;
};

// Turns a line as the source holds it into the bytes written.
class LineWriter {
public:
    LineWriter(const LineSink& out, SaveEncoding encoding, int codePage, bool bUnicode)
        : m_out(out), m_encoding(encoding), m_bUnicode(bUnicode), m_decoder(codePage, bUnicode) {}

    // The UTF-16 mark, when the lines need one before them.
    bool Start() {
        return !m_bUnicode || m_encoding != SaveEncoding::AsSource || m_out("\xFF\xFE");
    }

    // `line` holds the pieces that end at `ends`.
    bool Write(std::string_view line, const std::vector<size_t>& ends) {
        if (m_encoding == SaveEncoding::AsSource) return m_out(line);
        if (m_bUnicode) {
            const std::u16string_view units(reinterpret_cast<const char16_t*>(line.data()),
                                            line.size() / 2);
            const std::u16string_view text = TrimLineEnd(units);
            m_utf8 = EncodeUtf8(text);
            for (const char16_t unit : units.substr(text.size())) m_utf8 += char(unit);
            return m_out(m_utf8);
        }
        m_utf8.clear();
        size_t from = 0;
        for (const size_t end : ends) {
            m_utf8 += EncodeUtf8(m_decoder.Decode(line.substr(from, end - from)));
            from = end;
        }
        m_utf8 += line.substr(TrimLineEnd(line).size());
        return m_out(m_utf8);
    }

private:
    const LineSink& m_out;
    SaveEncoding m_encoding;
    bool m_bUnicode;
    LineDecoder m_decoder;
    std::string m_utf8;
};

bool StillMatches(const SaveRequest& request) {
    const std::optional<SourceStamp> now = StampOfPath(request.source);
    return now && request.stamp.Matches(*now, request.bGrowing);
}

}  // namespace

SaveOutcome WriteShownLines(const SaveRequest& request, const LineSink& out) {
    SaveOutcome outcome;
    if (!StampOfPath(request.source)) return {SaveEnd::SourceGone, 0, 0};
    if (!StillMatches(request)) return {SaveEnd::SourceChanged, 0, 0};
    auto pieces = std::make_unique<SourcePieces>();
    if (!pieces->Open(request.source)) return {SaveEnd::SourceGone, 0, 0};
    LineWriter writer(out, request.encoding, request.codePage, pieces->IsUnicode());
    if (!writer.Start()) return {SaveEnd::WriteFailed, 0, 0};

    std::string line;
    std::vector<size_t> ends;
    bool bShown = false;
    size_t next = 0;
    int32_t record = 0;
    PieceEnd how = PieceEnd::LineEnd;
    const auto emit = [&] {
        if (bShown && !writer.Write(line, ends)) return false;
        outcome.lines += bShown;
        line.clear();
        ends.clear();
        bShown = false;
        return true;
    };
    while (record < request.records && pieces->Next(line, how)) {
        ends.push_back(line.size());
        if (next < request.lineIndexes.size() && request.lineIndexes[next] == record) {
            bShown = true;
            ++next;
        }
        ++record;
        if (how != PieceEnd::SizeLimit && !emit()) return {SaveEnd::WriteFailed, 0, 0};
        if (how == PieceEnd::EndOfData) break;
    }
    // A capture's last line may be longer by now; it is written as far as the store has it.
    if (!line.empty() && !emit()) return {SaveEnd::WriteFailed, 0, 0};
    if (pieces->GetReadError() != 0) return {SaveEnd::ReadFailed, pieces->GetReadError(), 0};
    // More pieces than records, or fewer: the file is not the one read, whatever its stamp.
    std::string extra;
    const bool bMore = !request.bGrowing && pieces->Next(extra, how);
    if (record != request.records || bMore || !StillMatches(request))
        return {SaveEnd::SourceChanged, 0, 0};
    return outcome;
}

SaveOutcome SaveShownLines(const SaveRequest& request) {
    AtomicFile file;
    if (!file.Create(request.target)) return {SaveEnd::WriteFailed, file.GetError(), 0};
    SaveOutcome outcome =
        WriteShownLines(request, [&](std::string_view bytes) { return file.Write(bytes); });
    if (outcome.end == SaveEnd::Written && !file.Commit()) outcome.end = SaveEnd::WriteFailed;
    if (outcome.end == SaveEnd::WriteFailed) outcome.error = file.GetError();
    return outcome;
}
