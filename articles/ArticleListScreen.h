#pragma once

// "我的文章": the teacher's own articles, twenty a page, page 1 asked again every time the
// screen comes into view (so a new, edited or deleted article shows on return), with
// pull-to-refresh and load-more. A first page that cannot be had (no network, no answer within
// the request's time-out, a refusal) leaves "网络加载失败" and "刷新" in place of an empty list. "写文章" (and the empty list's "发表几篇文章") opens the
// category choice for a teacher whose consultancy certification is "authed", and the
// complete-your-profile overlay for anyone else. A row opens the article's detail, which shares
// the row's record with this list.

#include "articles/ArticleRow.h"
#include "articles/WriteGatePopup.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QPointer>

class QListView;
class QPushButton;

namespace articles {


class ArticleListScreen : public shell::BaseScreen, public shell::ArticleListInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWArticleListViewController"); }

    explicit ArticleListScreen(QWidget *parent = nullptr);

    void setAutoType(const QString &authType) override { m_autoType = authType; }
    QString autoType() const { return m_autoType; }

    ArticleListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QPushButton *writeButton() const { return m_write; }
    QPushButton *emptyWriteButton() const { return m_emptyWrite; }
    bool isEmptyStateShown() const;
    bool isFailureShown() const;
    QPushButton *reloadButton() const { return m_reload; }
    WriteGatePopup *writeGate() const { return m_gate; }

    // The write gate: "写文章" and "发表几篇文章".
    void writeTapped();
    void openArticle(int row);
    // An article the detail deleted leaves the list at once (found by identity).
    void articleDeleted(const ArticleRef &article);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void loadFirstPage();
    void showEmptyState(bool shown);

    QString m_autoType;
    ArticleListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QPushButton *m_write = nullptr;
    QPushButton *m_emptyWrite = nullptr;
    QWidget *m_failed = nullptr;
    QPushButton *m_reload = nullptr;
    QPointer<WriteGatePopup> m_gate;
    bool m_lastTransportFailed = false;
};

}  // namespace articles
