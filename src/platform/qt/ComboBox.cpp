/*
 * Stores the sorted flag as a dynamic property on the combo itself and reads it back to place each
 * new entry.
 */
#include "platform/qt/ComboBox.h"

namespace {

constexpr char kSortedProperty[] = "comboSorted";

}  // namespace

void SetComboSorted(QComboBox& combo, bool sorted) {
    combo.setProperty(kSortedProperty, sorted);
}

int ComboAddString(QComboBox& combo, const QString& text) {
    int index = combo.count();
    if (combo.property(kSortedProperty).toBool()) {
        // Passing equal texts puts a duplicate last: adding "b" to "a", "B", "c" returns 2.
        index = 0;
        while (index < combo.count() &&
               combo.itemText(index).compare(text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    combo.insertItem(index, text);
    return index;
}

int ComboFindString(const QComboBox& combo, const QString& prefix) {
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
    return -1;
}
