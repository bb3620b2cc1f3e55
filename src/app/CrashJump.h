#pragma once
// The main list's side of the Crashes window: a log line selected, focused and centred in
// the list, and the filters cleared so that a line they hide is shown.
#include "log/LogIndex.h"

class CNimbrelDlg;

// False when the filters hide the line (or the store has no such line): the list is left
// as it was.
bool ShowLogLine(CNimbrelDlg& dlg, LineIndex line);
// Every filter control back to showing all, one pass for all of them, and then the line.
void ClearFiltersAndShow(CNimbrelDlg& dlg, LineIndex line);
