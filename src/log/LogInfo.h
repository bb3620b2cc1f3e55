#pragma once
#include "platform/WStr.h"

// One parsed log line. A value type: copies share the characters of their strings.
struct LogInfo {
    bool m_bBookmark = false;
    WStr m_strMemo;
    WStr m_strDate;
    WStr m_strLine;
    WStr m_strTime;
    WStr m_strLevel;
    WStr m_strPid;
    WStr m_strTag;
    WStr m_strMessage;
};
