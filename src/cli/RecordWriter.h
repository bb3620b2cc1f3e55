#pragma once
// The command-line tool's output: one record a line, fields separated by tabs.
#include <cstdio>
#include <string>
#include <string_view>

#include "log/LogFields.h"
#include "log/LogInfo.h"

// Writes fields with tabs, line ends and backslashes escaped, through one large buffer.
class RecordWriter {
public:
    ~RecordWriter() { Flush(); }
    // `line` is the record's place in m_allLogs, which gives its line number.
    void Write(const LogInfo& r, LineIndex line) {
        AppendLineNumber(line);
        AppendFields(r, m_buffer);
        FlushWhenFull();
    }
    // Writes a record whose fields AppendFields gave, so that a thread of its own can format
    // them before the record's line number is known.
    void Write(LineIndex line, std::string_view fields) {
        AppendLineNumber(line);
        m_buffer += fields;
        FlushWhenFull();
    }
    // Appends what follows the record's line number: each other field after a tab, and the
    // line end, which is then the only one in the text.
    static void AppendFields(const LogInfo& r, std::string& out) {
        for (int column = kColumnLine + 1; column < kColumnCount; ++column) {
            // The memo is the user's, not the log's.
            if (column == kColumnBookmark) continue;
            out += '\t';
            for (const char c : CellText(r, LineIndex(0), column).ToUtf8()) {
                switch (c) {
                    case '\t':
                        out += "\\t";
                        break;
                    case '\r':
                        out += "\\r";
                        break;
                    case '\n':
                        out += "\\n";
                        break;
                    case '\\':
                        out += "\\\\";
                        break;
                    default:
                        out += c;
                }
            }
        }
        out += '\n';
    }
    void Flush() {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        std::fflush(stdout);
        m_buffer.clear();
    }

private:
    void AppendLineNumber(LineIndex line) {
        static const LogInfo kNoRecord;
        m_buffer += CellText(kNoRecord, line, kColumnLine).ToUtf8();
    }
    void FlushWhenFull() {
        if (m_buffer.size() > (1 << 20)) Flush();
    }

    std::string m_buffer;
};
