/*
 * Builds the About box from its dialog template and makes the OK button accept and close it.
 */
#include "app/AboutDlg.h"

#include <QPushButton>

#include "platform/qt/DialogBuilder.h"
#include "res/Resource.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    CreateDialogFromTemplate(*this, *FindDlgTemplate(IDD_ABOUTBOX));
    QPushButton* ok = nullptr;
    DDX_Control(*this, IDOK, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
