#pragma once
// Drives the window for a picture of it: once the window is shown it drops a file onto it
// as the user would (if one is given), types a text into Find (if one is given), waits
// until the window shows the result, saves a PNG picture of it and closes the window.
#include <QObject>
#include <QString>
#include <optional>

#include "app/PassWatch.h"

class ScreenshotHook : public QObject {
    Q_OBJECT

public:
    // Empty `dropFile` and `find` skip those steps.
    ScreenshotHook(CNimbrelDlg& dlg, QString output, QString dropFile, QString find);

    bool Saved() const { return m_bSaved; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool IsReady() const;
    void DropFile();

    CNimbrelDlg& m_dlg;
    QString m_strOutput;
    QString m_strDropFile;
    QString m_strFind;
    bool m_bDropped = false;
    // The end of the pass that the last step (the drop or the Find text) caused.
    std::optional<PassWatch> m_pass;
    bool m_bFound = false;
    // A search of the search bar is counting; its count as the last look saw it.
    bool m_bSearching = false;
    QString m_strLastCount;
    bool m_bSaved = false;
    int m_nTimer = 0;
};
