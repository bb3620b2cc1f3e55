// A load of many batches as the window shows it: the caption's share read while it runs,
// the path alone at its end, and Esc, which stops it with what it had read and says so.
#include <QLabel>
#include <QRegularExpression>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"

namespace {

class LoadProgress : public testing::Test {
protected:
    // Ten of the loader's 2 MB batches.
    static constexpr int kLines = 20 * 1024 * 1024 / 48;

    void SetUp() override {
        std::string text;
        text.reserve(size_t(kLines) * 48);
        for (int i = 0; i < kLines; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "12-15 08:00:00.000 I/Load( 1): line %011d\n", i);
            text += line;
        }
        ASSERT_EQ(text.size(), size_t(kLines) * 48);
        path = QString::fromStdString(dir.Write("big.log", text));
        QObject::connect(&dlg, &QWidget::windowTitleChanged,
                         [this](const QString& title) { titles.push_back(title); });
    }

    // The shares the captions showed, in their order; a caption of another form fails.
    std::vector<int> Shares() const {
        const QRegularExpression form(QRegularExpression::escape(path) + " \u2014 (\\d+)%");
        std::vector<int> shares;
        for (const QString& title : titles) {
            if (title == path) continue;
            const QRegularExpressionMatch match = form.match(title);
            EXPECT_TRUE(match.hasMatch()) << title.toStdString();
            if (match.hasMatch()) shares.push_back(match.captured(1).toInt());
        }
        return shares;
    }

    TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    QString path;
    std::vector<QString> titles;
};

TEST_F(LoadProgress, TheCaptionShowsTheShareReadThenThePath) {
    Drop(dlg, {QUrl::fromLocalFile(path)});
    EXPECT_EQ(dlg.m_list->GetItemCount(), kLines);
    const std::vector<int> shares = Shares();
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_LE(shares.back(), 100);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), path);
}

TEST_F(LoadProgress, EscStopsTheLoadAndKeepsWhatWasRead) {
    // Esc as soon as the load says how far it is, which it does before its first batch.
    QObject::connect(&dlg, &QWidget::windowTitleChanged, [this](const QString& title) {
        if (title.startsWith(path + " \u2014")) QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    });
    Drop(dlg, {QUrl::fromLocalFile(path)});
    const int32_t kept = dlg.m_engine.m_allLogs.GetSize();
    EXPECT_LT(kept, kLines);
    EXPECT_EQ(dlg.m_list->GetItemCount(), kept);
    // The lines kept are the file's first ones.
    if (kept > 0) {
        char last[32];
        std::snprintf(last, sizeof last, "line %011d", kept - 1);
        EXPECT_EQ(dlg.m_engine.m_allLogs.At(kept - 1).m_strMessage.ToU16(),
                  QString::fromLatin1(last).toStdU16String());
    }
    // The caption tells that the file was cut short, and where.
    EXPECT_EQ(dlg.windowTitle(), path + " (stopped at line " + QString::number(kept) + ")");
    EXPECT_EQ(dlg.m_staticStatus->text(), "Complete");
    EXPECT_TRUE(dlg.isVisible());
    // A code-page change reads again the file the list shows, not the one before it.
    EXPECT_EQ(dlg.m_engine.GetFilePath().ToU16(), path.toStdU16String());
}

}  // namespace
