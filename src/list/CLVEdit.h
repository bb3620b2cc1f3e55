#pragma once
// The in-place editor of a bookmark's memo: a line edit held exactly over the memo cell
// while the user types. However the edit ends (Enter, Esc, or the focus going elsewhere),
// the list takes its text.
#include <QLineEdit>

class CLVEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit CLVEdit(QWidget* parent);

    // Holds the editor over `rect`, in its parent's coordinates.
    void HoldAt(const QRect& rect);

signals:
    // The edit is over; emitted once.
    void editEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void End();
    void Pin();

    QRect m_rcHeld;
    bool m_bEnded = false;
};
