#include "list/ColumnOrder.h"

#include <optional>

int32_t MoveColumnToFront(std::span<int> order, int c) {
    int32_t nFound = -1;
    // carry is where c stands now; each column met in front of it trades places with it.
    std::optional<size_t> carry;
    for (size_t i = order.size(); i-- > 0;) {
        const int a = order[i];
        if (a == c) {
            nFound = static_cast<int32_t>(i);
            carry = i;
        } else if (carry) {
            order[*carry] = a;
            order[i] = c;
            carry = i;
        }
    }
    return nFound;
}

void MoveColumnToSavedOrder(std::span<int> order, int c, int32_t nSavedOrder,
                            std::span<const ColumnState> columns) {
    std::optional<size_t> carry;
    for (size_t i = 0; i < order.size(); ++i) {
        const int a = order[i];
        if (a == c) {
            carry = i;
            continue;
        }
        if (!carry) continue;
        // Past its saved position the column no longer overtakes shown columns.
        if (static_cast<int64_t>(i) > nSavedOrder && columns[static_cast<size_t>(a)].bVisible)
            continue;
        order[*carry] = a;
        order[i] = c;
        carry = i;
    }
}

int RaiseDropOrder(std::span<const int> order, std::span<const ColumnState> columns,
                   int nDropOrder) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (!columns[static_cast<size_t>(order[i])].bVisible) continue;
        return nDropOrder < static_cast<int>(i) ? static_cast<int>(i) : nDropOrder;
    }
    return nDropOrder;
}
