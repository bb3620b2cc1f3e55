#pragma once
// The ignore-case and regular-expression toggles inside an edit: trailing icons, drawn
// pressed while on, so that no control of the layout moves; each key toggles for the edit
// that has the focus only.
#include <QString>

class QAction;
class QKeySequence;
class QLineEdit;

inline constexpr const char* kIgnoreCaseTip = "Ignore case (Alt+C)";
inline constexpr const char* kRegexTip = "Regular expression (Alt+R)";
inline const QString kIgnoreCaseMark = QStringLiteral("Aa");
inline const QString kRegexMark = QStringLiteral(".*");

QAction* AddEditToggle(QLineEdit& edit, const char* tip, const QKeySequence& keys);
// Draws the toggle as its state is now.
void ShowEditToggle(QAction& action, const QString& mark, const QLineEdit& edit);
