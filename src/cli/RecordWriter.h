#pragma once
// The command-line tool's output: one record a line, fields separated by tabs.
#include <cstdio>
#include <string>

#include "log/LogFields.h"
#include "log/LogInfo.h"

// Writes fields with tabs, line ends and backslashes escaped, through one large buffer.
class RecordWriter {
public:
    ~RecordWriter() { Flush(); }
    // `line` is the record's place in m_allLogs, which gives its line number.
    void Write(const LogInfo& r, LineIndex line) {
        bool first = true;
        for (int column = 0; column < kColumnCount; ++column) {
            // The memo is the user's, not the log's.
            if (column == kColumnBookmark) continue;
            if (!first) m_buffer += '\t';
            first = false;
            for (const char c : CellText(r, line, column).ToUtf8()) {
                switch (c) {
                    case '\t':
                        m_buffer += "\\t";
                        break;
                    case '\r':
                        m_buffer += "\\r";
                        break;
                    case '\n':
                        m_buffer += "\\n";
                        break;
                    case '\\':
                        m_buffer += "\\\\";
                        break;
                    default:
                        m_buffer += c;
                }
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() > (1 << 20)) Flush();
    }
    void Flush() {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        std::fflush(stdout);
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};
