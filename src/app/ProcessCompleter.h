#pragma once
// Completion for the Process box: the process names the engine knows, offered for the term
// being typed after the box's last "|", and put in that term's place. A name is offered
// when it contains the term, case-sensitively, as the filter itself matches names.
//
// A capture learns names as it goes, so the names are taken afresh whenever the box gets the
// focus and before each key it takes; the list is rebuilt only when they changed. The list
// of names offered is as wide as the longest of them, within the screen, so that package
// names are not cut at the box's width.
#include <QCompleter>
#include <QStringListModel>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QLineEdit;

class ProcessCompleter : public QCompleter {
    Q_OBJECT

public:
    // Every known name, sorted, each once.
    using NameSource = std::function<std::vector<std::u16string>()>;
    // Completes for `edit`, which keeps it for its whole life.
    ProcessCompleter(QLineEdit& edit, NameSource names);

    QStringList splitPath(const QString& path) const override;
    QString pathFromIndex(const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    // After the completer gave the popup the box's width.
    void WidenPopup();

    QLineEdit& m_edit;
    NameSource m_names;
    std::vector<std::u16string> m_known;
    QStringListModel m_model;
    QAbstractItemView* m_popup = nullptr;
};
