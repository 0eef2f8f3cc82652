#pragma once

// "发表文章": writing a new article or editing one. An article is a title (at most 20
// characters) and paragraphs of text or pictures (at most 10 pictures, 20000 characters of
// text over the article). "发表" checks the title and paragraphs, uploads every picture still
// held in memory (all at once), and when all of them came back with their paths sends one save;
// a failed upload ends the batch with "上传出错了，请重新上传" and sends nothing, keeping the
// paths of the pictures that did upload. "发表" stays disabled from the tap to the end of its
// batch. A saved article returns to the article list.

#include "articles/ArticlesApi.h"
#include "shell/BaseScreen.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace platform {
class ImagePicker;
}

namespace articles {

class ParagraphRow;

class ArticleEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWArticlePublishViewController"); }

    static constexpr int kTitleLimit = 20;
    static constexpr int kPictureLimit = 10;

    explicit ArticleEditorScreen(QWidget *parent = nullptr);
    ~ArticleEditorScreen() override;

    // A new article of this category.
    void setArticleCategoryId(const QString &id) { m_categoryId = id; }
    QString articleCategoryId() const { return m_categoryId; }
    // An article to edit (its paragraphs are copied).
    void setArticleContent(const ArticleContent &content);
    bool isEditing() const { return m_editing; }

    QLineEdit *titleField() const { return m_title; }
    QPushButton *publishButton() const { return m_publish; }
    QPushButton *addButton() const { return m_add; }
    // The paragraph-type chooser while it shows ("文字", "图片"), else nullptr.
    QWidget *chooser() const { return m_chooser; }
    const QList<ParagraphRef> &paragraphs() const { return m_paragraphs; }
    QList<ParagraphRow *> rows() const { return m_rows; }
    // Picture paragraphs that hold a picture (in memory, or an address or upload path).
    int pictureCount() const;
    // Uploads or the save under way.
    bool isSending() const { return m_sending; }

    void addTapped();
    void addTextParagraph();
    void addPictureTapped();
    void publishTapped();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void rebuildRows();
    void openSourceSheet(const ParagraphRef &replacing);
    void openPicker(bool camera);
    void picked(const QImage &image);
    void deleteParagraph(const ParagraphRef &paragraph);
    void scrollTo(const ParagraphRef &paragraph);
    void scrollBack();
    void closeChooser();
    void uploadAnswered(const ParagraphRef &paragraph, const foundation::net::ApiResult &result);
    void saveIfReady();
    void saveAnswered(const foundation::net::ApiResult &result);
    void endSending();

    QString m_categoryId;
    QString m_articleId;
    QString m_titleText;
    bool m_editing = false;
    QList<ParagraphRef> m_paragraphs;
    QList<ParagraphRow *> m_rows;
    QLineEdit *m_title = nullptr;
    QPushButton *m_publish = nullptr;
    QPushButton *m_add = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_chooser;
    platform::ImagePicker *m_picker = nullptr;
    ParagraphRef m_replacing;
    int m_savedOffset = 0;

    // One batch of "发表": its uploads, whether one failed, and the save.
    bool m_sending = false;
    bool m_batchFailed = false;
    std::vector<std::pair<ParagraphRef, foundation::net::ApiCall>> m_uploads;
    foundation::net::ApiCall m_save;
};

}  // namespace articles
