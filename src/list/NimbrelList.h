#pragma once
// The log list: a virtual list that holds no row data. It knows how many rows it has and
// which array they come from (m_pDisplayedLogs); it reads only the rows it paints, one
// at a time, through the store's GetRow.
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QStandardItemModel>

#include "log/LogInfo.h"

class IListOwner;
class LogRows;

class NimbrelList : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit NimbrelList(QWidget* parent = nullptr);

    // Inserts a left-aligned column at index nCol; returns its index.
    int InsertColumn(int nCol, const QString& heading, int nWidth);
    QHeaderView* GetHeaderCtrl() const { return m_header; }

    int GetItemCount() const { return m_nItemCount; }
    // Flags of ILogView.h. The scroll position stays where it is (within the new count).
    void SetItemCountEx(int nCount, int nFlags);
    void DeleteAllItems();

    // The text of cell (iItem, iSubItem) of the displayed array; false when there is none.
    bool OnGetDispInfo(int iItem, int iSubItem, WStr& text) const;

    // Index of the top row, and how many rows fit wholly in the view.
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // Scrolls as little as needed to show row nItem wholly.
    void EnsureVisible(int nItem);
    // Height of one row in the list's font.
    int GetRowHeight() const { return m_nRowHeight; }

    const LogRows* m_pDisplayedLogs = nullptr;
    IListOwner* m_pMainDlg = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static const WStr& GetFieldText(const LogInfo& row, int iSubItem);
    void MeasureItem();
    void UpdateHeaderGeometry();
    void UpdateScrollBars();
    void PaintRow(QPainter& painter, const LogInfo& row, int y) const;

    QStandardItemModel m_headerModel;
    QHeaderView* m_header;
    int m_nItemCount = 0;
    int m_nRowHeight = 1;
};
