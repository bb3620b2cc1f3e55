#pragma once
#include "platform/WStr.h"

class CLogStore;

// What the list needs of the window that owns it: the store its rows are read from, and
// the word Find terms whose occurrences the Message column shows highlighted.
class IListOwner {
public:
    virtual const CLogStore& GetLogStore() const = 0;
    // A copy of the Find text, terms separated by "|".
    virtual WStr GetWordFind() const = 0;

protected:
    ~IListOwner() = default;
};
