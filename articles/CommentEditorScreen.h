#pragma once

// Writing a comment of at most 200 characters on an article ("剩余N字" counts down) and
// sending it with "发表". "发表" stays disabled until the reply; a sent comment raises the
// article's comment count by one and returns to the screen that opened this one. A failed send
// keeps the text for another try.

#include "articles/ArticlesApi.h"
#include "shell/BaseScreen.h"

class QLabel;
class QPushButton;

namespace foundation::ui {
class PlaceholderTextEdit;
}

namespace articles {

class CommentEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCommentPublishViewController"); }
    static constexpr int kLimit = 200;

    explicit CommentEditorScreen(QWidget *parent = nullptr);
    ~CommentEditorScreen() override;

    void setArticle(ArticleRef article) { m_article = std::move(article); }

    foundation::ui::PlaceholderTextEdit *textView() const { return m_text; }
    QLabel *remainLabel() const { return m_remain; }
    QPushButton *publishButton() const { return m_publish; }

    void publishTapped();

protected:
    void viewDidLoad() override;

private:
    void textChanged();
    void answered(const foundation::net::ApiResult &result);
    void endSending();

    ArticleRef m_article;
    foundation::ui::PlaceholderTextEdit *m_text = nullptr;
    QLabel *m_remain = nullptr;
    QPushButton *m_publish = nullptr;
    bool m_sending = false;
    bool m_cutQueued = false;
    foundation::net::ApiCall m_call;
};

}  // namespace articles
