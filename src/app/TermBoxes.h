#pragma once
// The two toggles inside each of the five term boxes, ignore case and regular expression:
// trailing icons of the edit, drawn pressed while on, so that no control of the layout moves,
// and Alt+C and Alt+R for the box that has the focus. Each box also shows what its matcher
// says of itself: a pattern that does not compile tints the box and its tooltip says why,
// and one whose limits gave up on lines says for how many.
#include <QObject>
#include <array>
#include <functional>

#include "app/EditToggles.h"
#include "filter/FilterCriteria.h"

class QAction;
class QLineEdit;
struct MainControls;

class TermBoxes : public QObject {
    Q_OBJECT

public:
    // Tooltips of the toggles.
    static constexpr const char* kIgnoreCaseTip = ::kIgnoreCaseTip;
    static constexpr const char* kRegexTip = ::kRegexTip;
    // The Find box's own tooltip: Ctrl+F opens the search bar.
    static constexpr const char* kFindTip = "Find (Ctrl+Shift+F)";

    // `toggled` runs after a toggle changed the criteria of a box.
    TermBoxes(const MainControls& controls, FilterCriteria& criteria,
              std::function<void()> toggled);

    // The feedback of every box, from its matcher as it is now.
    void ShowFeedback();
    QAction* IgnoreCaseToggle(TermBox box) const { return Of(box).ignoreCase; }
    QAction* RegexToggle(TermBox box) const { return Of(box).regex; }

private:
    struct Box {
        TermBox box;
        QLineEdit* edit = nullptr;
        QAction* ignoreCase = nullptr;
        QAction* regex = nullptr;
    };
    const Box& Of(TermBox box) const;
    void OnToggle(const Box& box);
    void ShowFeedback(const Box& box);

    FilterCriteria& m_criteria;
    std::function<void()> m_toggled;
    std::array<Box, std::size(kTermBoxes)> m_boxes;
};
