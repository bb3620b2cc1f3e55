#pragma once
// Combo-box requests as the dialog code makes them: a sorted combo keeps its entries in
// alphabetical order, and a search finds an entry by the start of its text.
#include <QComboBox>

void SetComboSorted(QComboBox& combo, bool sorted);

// Adds an entry, in order when the combo is sorted (case-insensitive); returns its index.
int ComboAddString(QComboBox& combo, const QString& text);

// The first entry whose text begins with `prefix`, ignoring case; -1 when none does.
int ComboFindString(const QComboBox& combo, const QString& prefix);
