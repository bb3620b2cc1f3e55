#pragma once
// Builds a dialog's window and child widgets from its template, and finds them again by
// their control numbers.
#include <QDialog>
#include <functional>

#include "res/DialogTemplate.h"

// Makes the widget of one item, or returns null to let the builder make the standard one
// of the item's kind.
using ControlFactory = std::function<QWidget*(const DlgItem& item, QWidget& parent)>;

// Caption, font, window flags and client size from the template; one child per item.
void CreateDialogFromTemplate(QDialog& dlg, const DlgTemplate& dlgTemplate,
                              const ControlFactory& factory = {});

// The control with that number, or null.
QWidget* GetDlgItem(const QWidget& dlg, int nId);

// Binds a member to the control with that number. A missing control, or one of another
// kind, is a defect of the template and stops the program.
template <typename T>
void DDX_Control(const QWidget& dlg, int nId, T*& member) {
    member = qobject_cast<T*>(GetDlgItem(dlg, nId));
    if (!member) qFatal("control %d is missing or not a %s", nId, T::staticMetaObject.className());
}

// The icon resource with that number; a null icon when there is none.
QIcon LoadResIcon(int nId);
