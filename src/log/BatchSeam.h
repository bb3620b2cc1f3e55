#pragma once
// Where one batch of lines meets the next. The lines at a batch's start that may continue a
// record are parsed as lines of their own beside the other batches; only the batches before,
// taken in file order, tell what they continue.
#include <utility>

#include "log/LogBytes.h"

class BatchSeam {
public:
    // Reads a leading line, one that MayContinue holds true of, as the batches before tell;
    // false, and the line left as it was, when they leave nothing to continue.
    bool Continue(LogInfo& record) {
        if (!m_wrapped.Continues()) return false;
        m_wrapped.TakeFollowing(record);
        return true;
    }
    // Moves past a batch whose last lines leave `tail` to continue; a batch of leading lines
    // only hands on what the batches before it left.
    void Pass(bool bAllLeading, WrappedLines tail) {
        if (!bAllLeading) m_wrapped = std::move(tail);
    }

private:
    WrappedLines m_wrapped;
};
