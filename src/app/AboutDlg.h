#pragma once
#include <QDialog>

// The About box (dialog 100): the icon, the program's name and version, and "OK".
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    int DoModal() { return exec(); }
};
