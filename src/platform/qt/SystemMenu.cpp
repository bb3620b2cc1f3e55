/*
 * Fills a menu from a table of standard commands, lets callers append more, and refreshes the
 * standard entries' enabled states each time the menu is about to show. A chosen entry comes back
 * through the event loop as a callback with its number; DefaultCommand is the separate step that
 * turns a standard number into a window operation.
 */
#include "platform/qt/SystemMenu.h"

namespace {

// A null text marks a separator, whose number goes unused.
struct StandardCommand {
    int nId;
    const char* text;
};

constexpr StandardCommand kStandardCommands[] = {
    {SC_RESTORE, "&Restore"}, {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
    {SC_CLOSE, "&Close"},
};

constexpr char kCommandProperty[] = "sysCommand";

}  // namespace

SystemMenu::SystemMenu(QWidget& window, std::function<void(int nId)> onCommand)
    : m_window(window), m_menu(&window), m_onCommand(std::move(onCommand)) {
    for (const StandardCommand& command : kStandardCommands) {
        if (command.text)
            AppendItem(command.nId, QString::fromLatin1(command.text));
        else
            AppendSeparator();
    }
    QObject::connect(&m_menu, &QMenu::aboutToShow, [this] { UpdateStates(); });
}

void SystemMenu::AppendSeparator() {
    m_menu.addSeparator();
}

void SystemMenu::AppendItem(int nId, const QString& text) {
    QAction* action = m_menu.addAction(text);
    // UpdateStates finds the standard entries by this number, not by position, so appended items
    // don't disturb it.
    action->setProperty(kCommandProperty, nId);
    // Queued, so that the menu has closed before the command runs (it may open a dialog).
    QObject::connect(
        action, &QAction::triggered, &m_menu, [this, nId] { m_onCommand(nId); },
        Qt::QueuedConnection);
}

void SystemMenu::Popup(const QPoint& globalPos) {
    m_menu.popup(globalPos);
}

void SystemMenu::UpdateStates() {
    const bool normal = !m_window.isMaximized() && !m_window.isMinimized();
    for (QAction* action : m_menu.actions()) {
        // A separator lacks the property, so it reads as 0 and matches no command.
        const int nId = action->property(kCommandProperty).toInt();
        if (nId == SC_RESTORE) action->setEnabled(!normal);
        if (nId == SC_MAXIMIZE) action->setEnabled(!m_window.isMaximized());
        if (nId == SC_MINIMIZE) action->setEnabled(!m_window.isMinimized());
    }
}

void SystemMenu::DefaultCommand(QWidget& window, int nId) {
    // The low four bits are dropped before matching: 0xF063 & 0xFFF0 is 0xF060, which still closes
    // the window.
    switch (nId & 0xFFF0) {
        case SC_RESTORE:
            window.showNormal();
            break;
        case SC_MINIMIZE:
            window.showMinimized();
            break;
        case SC_MAXIMIZE:
            window.showMaximized();
            break;
        case SC_CLOSE:
            window.close();
            break;
        default:
            break;
    }
}
