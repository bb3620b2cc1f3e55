// The device list and the live capture's buttons: "OK" under "Device select", "ADB",
// "Pause"/"Resume" and "STOP".
#include <QPushButton>
#include <QTreeWidget>

#include "app/NimbrelDlg.h"
#include "capture/DeviceList.h"
#include "list/NimbrelList.h"
#include "platform/qt/QtText.h"

namespace {

// A row's serial, which its text shows beside its state.
constexpr int kSerialRole = Qt::UserRole;

// The serial of the device list's first selected row; empty when none is selected, or when
// that row is one of adb's own words.
WStr FirstSelectedDevice(const QTreeWidget& devices) {
    for (int row = 0; row < devices.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = devices.topLevelItem(row);
        if (item->isSelected()) return ToWStr(item->data(0, kSerialRole).toString());
    }
    return {};
}

void AddDeviceRow(QTreeWidget& devices, const WStr& text, const WStr& serial) {
    auto* item = new QTreeWidgetItem(QStringList{ToQString(text)});
    // The narrow column cuts a state in words or adb's message short.
    item->setToolTip(0, ToQString(text));
    item->setData(0, kSerialRole, ToQString(serial));
    devices.addTopLevelItem(item);
}

}  // namespace

void CNimbrelDlg::OnUpdateDevices() {
    if (!CanStartAdb()) {
        m_listDevices->clear();
        AddDeviceRow(*m_listDevices, kAdbMissingText, WStr());
        return;
    }
    const std::optional<DeviceAnswer> answer = ReadDeviceAnswer();
    if (!answer) return;
    m_listDevices->clear();
    // adb's own errors are rows too: the window has nowhere else to show them.
    for (const DeviceRow& row : ParseDeviceList(answer->text))
        AddDeviceRow(*m_listDevices, row.text, row.serial);
}

void CNimbrelDlg::OnStartCapture() {
    // No adb, or a capture file that cannot be created, starts nothing; the title says so.
    if (m_capture.StartCapture(FirstSelectedDevice(*m_listDevices)) != StartFailure::None) return;
    m_btnStopCapture->setEnabled(true);
    m_btnPauseResume->setEnabled(true);
    m_btnClear->setEnabled(true);
    m_btnStartCapture->setEnabled(false);
}

void CNimbrelDlg::OnPauseResume() {
    // The caption names what the next press does.
    m_btnPauseResume->setText(m_capture.IsPaused() ? QStringLiteral("Pause")
                                                   : QStringLiteral("Resume"));
    m_capture.SetPaused(!m_capture.IsPaused());
}

void CNimbrelDlg::OnStopCapture() {
    // The follower goes on reading what adb wrote while the window stays usable.
    m_capture.StopCapture();
}

void CNimbrelDlg::StopCapture() {
    m_capture.EndCapture();
}

void CNimbrelDlg::OnCaptureEnded() {
    // A button about to be disabled would hand the keyboard to whatever control follows it.
    QWidget* focus = focusWidget();
    if (focus == m_btnStopCapture || focus == m_btnPauseResume || focus == m_btnClear)
        m_list->setFocus();
    m_btnStartCapture->setEnabled(true);
    m_btnStopCapture->setEnabled(false);
    m_btnPauseResume->setEnabled(false);
    m_btnClear->setEnabled(false);
    m_btnPauseResume->setText(QStringLiteral("Pause"));
}
