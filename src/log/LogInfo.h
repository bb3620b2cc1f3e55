#pragma once
#include "platform/WStr.h"

// One parsed log line. A value type: copies share the characters of their strings.
// The line number is not kept: it is the record's place in m_allLogs plus one, and leaving
// it out saves a string handle and its digits on each of millions of records.
struct LogInfo {
    bool m_bBookmark = false;
    WStr m_strMemo;
    WStr m_strDate;
    WStr m_strTime;
    WStr m_strLevel;
    WStr m_strPid;
    WStr m_strTag;
    WStr m_strMessage;
};

static_assert(sizeof(LogInfo) == 64, "a record is a flag and seven string handles");
