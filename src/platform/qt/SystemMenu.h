#pragma once
// The window's menu of system commands. Linux window managers keep their window menu to
// themselves, so the window offers this one instead, on a right click on its background;
// a chosen entry goes to the window's system-command handler with its command number.
#include <QMenu>
#include <functional>

inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_MAXIMIZE = 0xF030;
inline constexpr int SC_CLOSE = 0xF060;
inline constexpr int SC_RESTORE = 0xF120;

class SystemMenu {
public:
    SystemMenu(QWidget& window, std::function<void(int nId)> onCommand);

    void AppendSeparator();
    void AppendItem(int nId, const QString& text);
    // Shows the menu at a screen position and returns; the choice arrives later.
    void Popup(const QPoint& globalPos);

    // What the window manager does with a standard command.
    static void DefaultCommand(QWidget& window, int nId);

private:
    void UpdateStates();

    QWidget& m_window;
    QMenu m_menu;
    std::function<void(int)> m_onCommand;
};
