// The device list and the live capture's buttons: "OK" under "Device select", "ADB",
// "Pause"/"Resume" and "STOP".
#include <QPushButton>
#include <QTreeWidget>

#include "app/NimbrelDlg.h"
#include "capture/DeviceList.h"
#include "list/NimbrelList.h"
#include "platform/qt/QtText.h"

namespace {

// The text of the device list's first selected row; empty when none is selected.
WStr FirstSelectedDevice(const QTreeWidget& devices) {
    for (int row = 0; row < devices.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = devices.topLevelItem(row);
        if (item->isSelected()) return ToWStr(item->text(0));
    }
    return {};
}

}  // namespace

void CNimbrelDlg::OnUpdateDevices() {
    const std::optional<DeviceAnswer> answer = ReadDeviceAnswer();
    if (!answer) return;
    m_listDevices->clear();
    // adb's own errors are rows too: the window has nowhere else to show them.
    for (const WStr& row : ParseDeviceList(answer->text))
        m_listDevices->addTopLevelItem(new QTreeWidgetItem(QStringList{ToQString(row)}));
}

void CNimbrelDlg::OnStartCapture() {
    // A capture file that cannot be created starts nothing; the title says so.
    if (m_capture.StartCapture(FirstSelectedDevice(*m_listDevices)) != 0) return;
    m_btnStopCapture->setEnabled(true);
    m_btnPauseResume->setEnabled(true);
    m_btnClear->setEnabled(true);
    m_btnStartCapture->setEnabled(false);
}

void CNimbrelDlg::OnPauseResume() {
    // The caption names what the next press does.
    m_btnPauseResume->setText(m_capture.m_bPaused ? QStringLiteral("Pause")
                                                  : QStringLiteral("Resume"));
    m_capture.m_bPaused = !m_capture.m_bPaused;
}

void CNimbrelDlg::OnStopCapture() {
    // The follower goes on reading what adb wrote while the window stays usable.
    m_capture.StopCapture();
}

void CNimbrelDlg::StopCapture() {
    // The follower winds down while adb is being ended.
    m_capture.RequestStopFollowing();
    m_capture.StopCapture();
    m_capture.StopFollowing();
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
