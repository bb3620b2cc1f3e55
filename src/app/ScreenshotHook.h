#pragma once
// For scripts/screenshot: when PELLUCOR_SCREENSHOT names a PNG file, the window saves a
// picture of itself there once it is shown (after loading the file named by PELLUCOR_DROP,
// dropped onto it as the user would, and typing PELLUCOR_FIND into Find), and closes.
// Without the variable it does nothing.
#include <QObject>
#include <QString>

class CNimbrelDlg;

class CScreenshotHook : public QObject {
    Q_OBJECT

public:
    explicit CScreenshotHook(CNimbrelDlg& dlg);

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
    bool m_bFound = false;
    int m_nTimer = 0;
};
