/*
 * Collects typed pointers to the main window's widgets, so that handlers reach a control directly
 * instead of looking it up by number.
 */
#pragma once
// The controls of dialog 102 that the dialog binds to members by number. They belong to
// the dialog's widget tree; these are only handles to them, filled by DoDataExchange.
class NimbrelList;
// Pointers need only these declarations; a source file that calls through one includes the
// widget's own header.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

// Each pointer is null until OnInitDialog has made its first call, so code that can run earlier,
// such as an event filter, must test before use.
struct MainControls {
    QTabBar* m_tab = nullptr;
    NimbrelList* m_list = nullptr;
    QCheckBox* m_chkDebug = nullptr;
    QCheckBox* m_chkVerbose = nullptr;
    QCheckBox* m_chkInfo = nullptr;
    QCheckBox* m_chkWarn = nullptr;
    QCheckBox* m_chkError = nullptr;
    QLineEdit* m_editWordFind = nullptr;
    QLineEdit* m_editWordRemove = nullptr;
    // OnCopyColumnCheck and OnShowColumnCheck find their boxes by control number, so a box for
    // another column also needs an entry in the handler's table.
    QCheckBox* m_chkCopyBookmark = nullptr;
    QCheckBox* m_chkCopyLine = nullptr;
    QCheckBox* m_chkCopyDate = nullptr;
    QCheckBox* m_chkCopyTime = nullptr;
    QCheckBox* m_chkCopyLevel = nullptr;
    QCheckBox* m_chkCopyPid = nullptr;
    QCheckBox* m_chkCopyTag = nullptr;
    QCheckBox* m_chkCopyMessage = nullptr;
    QLineEdit* m_editGotoLine = nullptr;
    QCheckBox* m_chkBookmarkOnly = nullptr;
    QCheckBox* m_chkShowBookmark = nullptr;
    QCheckBox* m_chkShowLine = nullptr;
    QCheckBox* m_chkShowDate = nullptr;
    QCheckBox* m_chkShowTime = nullptr;
    QCheckBox* m_chkShowLevel = nullptr;
    QCheckBox* m_chkShowPid = nullptr;
    QCheckBox* m_chkShowTag = nullptr;
    QCheckBox* m_chkShowMessage = nullptr;
    QPushButton* m_btnStartCapture = nullptr;
    QPushButton* m_btnStopCapture = nullptr;
    QPushButton* m_btnPauseResume = nullptr;
    QLineEdit* m_editTagShow = nullptr;
    QLineEdit* m_editTagRemove = nullptr;
    QPushButton* m_btnClear = nullptr;
    QLabel* m_staticStatus = nullptr;
    QComboBox* m_comboCodePage = nullptr;
    QLineEdit* m_editFontSize = nullptr;
    // A tree widget used as a flat list with the single column "Device".
    QTreeWidget* m_listDevices = nullptr;
    QLineEdit* m_editProcess = nullptr;
};
