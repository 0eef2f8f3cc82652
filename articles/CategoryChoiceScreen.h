#pragma once

// "选择分类": the first step of a new article. The categories come once, when the screen
// loads; three show at first, and "查看更多↓" shows them all. A category opens the editor for a
// new article of that category.

#include "articles/ArticlesApi.h"
#include "shell/BaseScreen.h"

class QPushButton;
class QVBoxLayout;

namespace articles {

class CategoryRow;

class CategoryChoiceScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWArticleSortViewController"); }

    explicit CategoryChoiceScreen(QWidget *parent = nullptr);

    const QList<Category> &categories() const { return m_categories; }
    QList<CategoryRow *> rows() const { return m_rows; }
    QPushButton *moreButton() const { return m_more; }
    int itemNum() const { return m_itemNum; }

    void moreTapped();
    void categoryTapped(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void answered(const foundation::net::ApiResult &result);
    void rebuild();

    QList<Category> m_categories;
    QList<CategoryRow *> m_rows;
    QVBoxLayout *m_column = nullptr;
    QPushButton *m_more = nullptr;
    int m_itemNum = 3;
    foundation::net::ApiCall m_call;
};

}  // namespace articles
