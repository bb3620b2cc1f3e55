/*
 * Builds the main window from a dialog template, wires the store, filter, capture and list
 * together, and turns Qt events into the messages its handler table takes. DoModal creates the
 * controls, binds the member pointers to them and fills menus, columns and help rows before the
 * event loop runs. Window events go through the base class and then to the handlers, while keys
 * pass an application-wide filter first. Closing the window sends the destroy message, whose
 * handler stops the background work, before the dialog itself ends.
 */
#include "app/NimbrelDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <string>

#include "app/EventTable.h"
#include "app/HelpText.h"
#include "app/LoadWaitLoop.h"
#include "app/ProcessCompleter.h"
#include "list/NimbrelList.h"
#include "platform/qt/DialogBuilder.h"
#include "res/Resource.h"
#include "res/StringTable.h"

namespace {

struct ColumnSetup {
    const char* heading;
    int nWidth;
};

// The log list's columns, by index.
constexpr ColumnSetup kLogColumns[] = {
    {"Line", 50}, {"Date", 50}, {"Time", 100},     {"Log LV", 20},
    {"Pid", 50},  {"Tag", 100}, {"Bookmark", 100}, {"Message", 800},
};

constexpr int kDeviceColumnWidth = 160;

// The template has to be in the table, because the lookup's pointer is dereferenced at once.
const DlgTemplate& MainTemplate() {
    return *FindDlgTemplate(IDD_NIMBREL_DIALOG);
}

}  // namespace

CNimbrelDlg::CNimbrelDlg(QWidget* parent)
    : QDialog(parent),
      m_logView(*this),
      m_engine(m_logView),
      // The capture thread's last step; the buttons change on this window's thread.
      m_capture(m_engine, m_logView,
                [this] {
                    // The window is the context object of the queued call, so Qt drops a call
                    // still waiting when the window is destroyed.
                    QMetaObject::invokeMethod(
                        this, [this] { OnCaptureEnded(); }, Qt::QueuedConnection);
                }),
      m_hAppIcon(LoadResIcon(IDR_MAINFRAME)),
      m_codePageChoice(m_engine, m_capture),
      m_markerBars(*this, m_engine),
      m_sysMenu(*this, [this](int nId) {
          // No Qt event stands behind a menu choice: the handler gets a null event and the
          // command's id.
          DispatchWindowMessage(*this, DlgEvent::SysCommand, {nullptr, nId});
      }) {
    // Esc stops a load and keeps what it read.
    m_engine.SetLoadRunner([this](const std::function<void()>& load) {
        RunLoadWhilePainting(load, [this] { m_engine.StopLoad(); });
        // The strips may have been painted while the store still held the rows the load
        // emptied, and a file that does not open starts no pass to paint them again.
        RedrawViewportMarks();
    });
}

CNimbrelDlg::~CNimbrelDlg() {
    // The worker posts to this window; it must end while the window is still whole.
    m_engine.StopRefilterThread();
    // The filter sits on the application, so it would still get events while the base classes
    // destroy the child widgets, when the members it uses are already gone.
    qApp->removeEventFilter(this);
}

void CNimbrelDlg::Create() {
    CreateDialogFromTemplate(*this, MainTemplate(),
                             [](const DlgItem& item, QWidget& parent) -> QWidget* {
                                 // Only the log list needs its own class here; a null answer
                                 // leaves the other items to the template code.
                                 if (item.nId != IDC_LIST_LOG) return nullptr;
                                 return new NimbrelList(&parent);
                             });
    qApp->installEventFilter(this);
    ConnectControlEvents(*this);
    // Comes last because it looks the controls up by id, and they exist only once the template has
    // been built.
    OnInitDialog();
}

int CNimbrelDlg::DoModal() {
    Create();
    return exec();
}

// Binds the inherited control pointers to the widgets with these ids; no values are exchanged,
// whatever the name says. It has to run before anything reads m_list or another of these pointers.
void CNimbrelDlg::DoDataExchange() {
    DDX_Control(*this, IDC_TAB_LOG, m_tab);
    DDX_Control(*this, IDC_LIST_LOG, m_list);
    DDX_Control(*this, IDC_CHK_DEBUG, m_chkDebug);
    DDX_Control(*this, IDC_CHK_VERBOSE, m_chkVerbose);
    DDX_Control(*this, IDC_CHK_INFO, m_chkInfo);
    DDX_Control(*this, IDC_CHK_WARN, m_chkWarn);
    DDX_Control(*this, IDC_CHK_ERROR, m_chkError);
    DDX_Control(*this, IDC_EDIT_WORD_FIND, m_editWordFind);
    DDX_Control(*this, IDC_EDIT_WORD_REMOVE, m_editWordRemove);
    DDX_Control(*this, IDC_CHK_COPY_BOOKMARK, m_chkCopyBookmark);
    DDX_Control(*this, IDC_CHK_COPY_LINE, m_chkCopyLine);
    DDX_Control(*this, IDC_CHK_COPY_DATE, m_chkCopyDate);
    DDX_Control(*this, IDC_CHK_COPY_TIME, m_chkCopyTime);
    DDX_Control(*this, IDC_CHK_COPY_LEVEL, m_chkCopyLevel);
    DDX_Control(*this, IDC_CHK_COPY_PID, m_chkCopyPid);
    DDX_Control(*this, IDC_CHK_COPY_TAG, m_chkCopyTag);
    DDX_Control(*this, IDC_CHK_COPY_MESSAGE, m_chkCopyMessage);
    DDX_Control(*this, IDC_EDIT_GOTO_LINE, m_editGotoLine);
    DDX_Control(*this, IDC_CHK_BOOKMARK_ONLY, m_chkBookmarkOnly);
    DDX_Control(*this, IDC_CHK_SHOW_BOOKMARK, m_chkShowBookmark);
    DDX_Control(*this, IDC_CHK_SHOW_LINE, m_chkShowLine);
    DDX_Control(*this, IDC_CHK_SHOW_DATE, m_chkShowDate);
    DDX_Control(*this, IDC_CHK_SHOW_TIME, m_chkShowTime);
    DDX_Control(*this, IDC_CHK_SHOW_LEVEL, m_chkShowLevel);
    DDX_Control(*this, IDC_CHK_SHOW_PID, m_chkShowPid);
    DDX_Control(*this, IDC_CHK_SHOW_TAG, m_chkShowTag);
    DDX_Control(*this, IDC_CHK_SHOW_MESSAGE, m_chkShowMessage);
    DDX_Control(*this, IDC_BTN_ADB, m_btnStartCapture);
    DDX_Control(*this, IDC_BTN_STOP, m_btnStopCapture);
    DDX_Control(*this, IDC_BTN_PAUSE, m_btnPauseResume);
    DDX_Control(*this, IDC_EDIT_TAG_SHOW, m_editTagShow);
    DDX_Control(*this, IDC_EDIT_TAG_REMOVE, m_editTagRemove);
    DDX_Control(*this, IDC_BTN_CLEAR, m_btnClear);
    DDX_Control(*this, IDC_STATIC_STATUS, m_staticStatus);
    DDX_Control(*this, IDC_COMBO_CODE_PAGE, m_comboCodePage);
    DDX_Control(*this, IDC_EDIT_FONT_SIZE, m_editFontSize);
    DDX_Control(*this, IDC_LIST_DEVICES, m_listDevices);
    DDX_Control(*this, IDC_EDIT_PROCESS, m_editProcess);
}

bool CNimbrelDlg::OnInitDialog() {
    DoDataExchange();
    m_markerBars.Attach(*m_list);
    m_logView.Attach(*m_list, *m_staticStatus, m_markerBars);
    m_list->SetCopyRunner([](const std::function<void()>& copy) { RunLoadWhilePainting(copy); });
    // Whatever moved the view (keys, wheel, scroll bar, a jump), the strips show it after
    // the move. A capture batch that follows the end repaints the whole bar area, strips
    // included, right after its scroll: repainting the strips at once as well would paint
    // the rows with them and make the bars' repaint wait for the display, every batch.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_logView.IsFollowingEnd()) RedrawViewportMarks();
    });

    // The text after each tab shows the key to the user. The key press itself is taken in
    // eventFilter, through OnWindowShortcut, whether the menu is open or not.
    m_sysMenu.AppendSeparator();
    m_sysMenu.AppendItem(IDM_CRASHES, QStringLiteral("Crashes\tCtrl+K"));
    m_sysMenu.AppendItem(IDM_SAVESHOWN, QStringLiteral("Save shown lines…\tCtrl+S"));
    m_sysMenu.AppendItem(IDM_SAVEBOOKMARKS, QStringLiteral("Save bookmarks\tCtrl+Shift+S"));
    m_sysMenu.AppendItem(IDM_SAVEFILTER, QStringLiteral("Save filter…\tCtrl+Alt+S"));
    m_sysMenu.AppendItem(IDM_OPENFILTER, QStringLiteral("Open filter…\tCtrl+Alt+O"));
    const std::string_view aboutText = LoadResString(IDS_ABOUTBOX);
    if (!aboutText.empty()) {
        m_sysMenu.AppendSeparator();
        m_sysMenu.AppendItem(IDM_ABOUTBOX,
                             QString::fromUtf8(aboutText.data(), qsizetype(aboutText.size())));
    }
    setWindowIcon(m_hAppIcon);

    // Started only after the list, the status line and the bars are attached to m_logView, through
    // which the worker reaches the window.
    m_engine.StartRefilterThread();

    new ProcessCompleter(*m_editProcess, [this] { return m_engine.KnownProcessNames(); });
    m_termBoxes =
        std::make_unique<TermBoxes>(*this, m_engine.m_criteria, [this] { RequestRefilter(); });
    // The search counts rows from 0 and OnGotoLine reads text that counts from 1, so row 0 is
    // passed as "1" and comes back as row 0. A search hit thus jumps exactly as a typed line
    // number does.
    m_searchBar = std::make_unique<SearchBar>(
        *m_list, m_engine, [this] { RequestRefilter(); },
        [this](int row) { m_markerBars.OnGotoLine(WStr::FromUtf8(std::to_string(row + 1))); });
    // A pass tells the boxes how many lines their patterns gave up on, and the search bar
    // what it shows now.
    m_logView.OnPassFinished([this] {
        if (m_termBoxes) m_termBoxes->ShowFeedback();
        if (m_searchBar) m_searchBar->OnPassFinished();
    });
    m_editFontSize->setText(QStringLiteral("8"));
    m_tab->insertTab(0, QStringLiteral("Log"));
    SetupListColumns();
    SetInitialChecks();
    FillCodePageCombo();
    ShowHelpText();
    UpdateViewHeights();
    return true;
}

// Takes the starting ticks from the template, so a default is changed there. Each check box item
// must exist as a QCheckBox under its id, since the cast result is used directly.
void CNimbrelDlg::SetInitialChecks() {
    for (const DlgItem& item : MainTemplate().items)
        if (item.kind == CtlKind::CheckBox)
            qobject_cast<QCheckBox*>(GetDlgItem(*this, item.nId))
                ->setChecked(item.start & START_CHECKED);
}

void CNimbrelDlg::SetupListColumns() {
    for (int nCol = 0; nCol < int(std::size(kLogColumns)); ++nCol)
        m_list->InsertColumn(nCol, QString::fromLatin1(kLogColumns[nCol].heading),
                             kLogColumns[nCol].nWidth);
    // These defaults go straight to the list, while the matching boxes get their ticks from the
    // template; changing one calls for a look at the other. The columns must already be inserted,
    // as they are addressed by index.
    m_list->ShowColumn(kColumnBookmark, false);
    m_list->SetColumnCopy(kColumnBookmark, false);
    m_list->SetColumnCopy(kColumnLine, false);
    m_listDevices->setHeaderLabels({QStringLiteral("Device")});
    m_listDevices->setColumnWidth(0, kDeviceColumnWidth);
}

void CNimbrelDlg::ShowHelpText() {
    // The help lines become ordinary records of the store, so the list shows them as it would a
    // log. They are appended under the store's write access, and the list is given its rows only
    // afterwards.
    m_engine.WriteStore([](LogStore& store) {
        for (const char* text : HelpLines()) {
            LogInfo record;
            record.m_bBookmark = false;
            record.m_strMessage = WStr::FromUtf8(text);
            store.AppendToAll(std::move(record));
        }
    });
    m_list->SetDisplayedLogs(&m_engine.m_allLogs);
    m_list->SetMainDlg(this);
    // As in the Win32 list view, the flags ask that the new count neither repaint the whole list
    // nor move its scroll position.
    m_list->SetItemCountEx(m_engine.m_allLogs.GetSize(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void CNimbrelDlg::OnDestroy() {
    // A load in progress holds the store's lock that the worker may be waiting for.
    m_engine.StopLoad();
    m_engine.StopRefilterThread();
    // The search bar is made in OnInitDialog, so a window that was never initialised has none to
    // stop.
    if (m_searchBar) m_searchBar->StopSearch();
    StopCapture();
}

// The log view holds no live link to these two heights, so this has to run again after each change
// of the list's size or font, as OnSize and OnApplyFontSize do.
void CNimbrelDlg::UpdateViewHeights() {
    m_logView.UpdateHeights(m_list->GetRowHeight(), m_list->height());
}

// Tells whether the window menu may open at a point. Group boxes and labels count as background;
// on the list, an edit or a button the event is left to the base class's result.
bool CNimbrelDlg::IsOnBackground(const QPoint& pos) const {
    const QWidget* child = childAt(pos);
    return !child || qobject_cast<const QGroupBox*>(child) || qobject_cast<const QLabel*>(child);
}

bool CNimbrelDlg::event(QEvent* event) {
    // The base class goes first, so the bars are drawn over what it painted. The handlers still
    // run inside Qt's paint event, the one place where a QPainter may open on the widget.
    const bool result = QDialog::event(event);
    switch (event->type()) {
        case QEvent::Resize:
            DispatchWindowMessage(*this, DlgEvent::Size, {event});
            break;
        case QEvent::Paint:
            DispatchWindowMessage(*this, DlgEvent::Paint, {event});
            break;
        case QEvent::WindowActivate:
            DispatchWindowMessage(*this, DlgEvent::Activate, {event, WA_ACTIVE});
            break;
        case QEvent::WindowDeactivate:
            DispatchWindowMessage(*this, DlgEvent::Activate, {event, WA_INACTIVE});
            break;
        case QEvent::WindowStateChange: {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // The XOR leaves the bits that changed, so this fires when the window becomes
            // maximised or stops being so. Minimising a maximised window that keeps the bit set
            // sends nothing.
            if ((change->oldState() ^ windowState()) & Qt::WindowMaximized)
                DispatchWindowMessage(*this, DlgEvent::MaximizedChange, {event, isMaximized()});
            break;
        }
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // Without this acceptance Qt delivers no Drop event, so a drag that carries no URLs
            // ends here.
            if (enter->mimeData()->hasUrls()) enter->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                DispatchWindowMessage(*this, DlgEvent::LButtonDown, {event});
            break;
        case QEvent::MouseMove:
            // Sent whatever buttons are down; the bars' own handler ignores moves without the left
            // button.
            DispatchWindowMessage(*this, DlgEvent::MouseMove, {event});
            break;
        case QEvent::Drop:
            DispatchWindowMessage(*this, DlgEvent::DropFiles, {event});
            return true;
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            if (!IsOnBackground(menu->pos())) break;
            m_sysMenu.Popup(menu->globalPos());
            return true;
        }
        default:
            break;
    }
    return result;
}

bool CNimbrelDlg::eventFilter(QObject* watched, QEvent* event) {
    // F1 is the help key of the whole window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the events of every window of the application. isAncestorOf holds only
        // for widgets inside this same window, so F1 pressed in another top-level window passes
        // through.
        if (widget && (widget == this || isAncestorOf(widget))) {
            DispatchWindowMessage(*this, DlgEvent::Help, {event});
            return true;
        }
    }
    // Tried before the walk below, so a shortcut that applies wins over the focused control and
    // ends the event here. The receiver is passed along because the answer depends on which
    // control has the key.
    if (event->type() == QEvent::KeyPress &&
        OnWindowShortcut(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    // The widgets on the way from the receiver up to the window see the event first: the
    // list, for one, takes its keys before its children and the window do.
    return WalkPreTranslateTree(watched, event);
}

void CNimbrelDlg::done(int result) {
    // QDialog's accept and reject both end in done, which makes this the common place for the
    // tear-down. It runs before the base call, which hides the window and lets exec return.
    DispatchWindowMessage(*this, DlgEvent::Destroy, {});
    QDialog::done(result);
}

// The log list's column handlers.

void CNimbrelDlg::OnShowColumnCheck(int nId) {
    static constexpr struct {
        int nId;
        int nCol;
    } kShowBoxes[] = {
        {IDC_CHK_SHOW_BOOKMARK, kColumnBookmark}, {IDC_CHK_SHOW_LINE, kColumnLine},
        {IDC_CHK_SHOW_DATE, kColumnDate},         {IDC_CHK_SHOW_TIME, kColumnTime},
        {IDC_CHK_SHOW_LEVEL, kColumnLevel},       {IDC_CHK_SHOW_PID, kColumnPid},
        {IDC_CHK_SHOW_TAG, kColumnTag},           {IDC_CHK_SHOW_MESSAGE, kColumnMessage},
    };
    // An id outside the table changes nothing. The state is read from the box itself, so the
    // handler can run again without harm.
    for (const auto& box : kShowBoxes)
        if (box.nId == nId)
            m_list->ShowColumn(box.nCol,
                               qobject_cast<QCheckBox*>(GetDlgItem(*this, nId))->isChecked());
}

// Sets the list's copy flag alone and leaves the column's visibility to OnShowColumnCheck. The two
// tables are separate, so a new column with both boxes needs an entry in each.
void CNimbrelDlg::OnCopyColumnCheck(int nId) {
    static constexpr struct {
        int nId;
        int nCol;
    } kCopyBoxes[] = {
        {IDC_CHK_COPY_BOOKMARK, kColumnBookmark}, {IDC_CHK_COPY_LINE, kColumnLine},
        {IDC_CHK_COPY_DATE, kColumnDate},         {IDC_CHK_COPY_TIME, kColumnTime},
        {IDC_CHK_COPY_LEVEL, kColumnLevel},       {IDC_CHK_COPY_PID, kColumnPid},
        {IDC_CHK_COPY_TAG, kColumnTag},           {IDC_CHK_COPY_MESSAGE, kColumnMessage},
    };
    for (const auto& box : kCopyBoxes)
        if (box.nId == nId)
            m_list->SetColumnCopy(box.nCol,
                                  qobject_cast<QCheckBox*>(GetDlgItem(*this, nId))->isChecked());
}
