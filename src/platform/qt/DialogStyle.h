#pragma once
// The look the dialog templates were measured for.
#include <QFont>
#include <QStyle>

// The desktop's sans-serif font at `nPoints`, narrowed when its letters are wider than
// the templates allow for.
QFont DialogFont(int nPoints);

// The style of check boxes and group boxes; one for all of them, owned by the application.
QStyle* GetDialogControlStyle();
