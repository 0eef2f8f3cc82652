#pragma once

// One paragraph of the article editor, 215 points high: a text paragraph as a text view with
// the placeholder "这里填写内容", a picture paragraph as its picture, each with a delete button
// that asks "确定要删除么" first. The typed text is stored into the paragraph when editing ends
// (an emptied text view stores the empty text). The article's text is at most 20000 characters
// over all its text paragraphs: a paragraph may grow to 20000 less what the others hold, and
// a longer text is cut (never inside an emoji) with "文章长度限制为20000字".

#include "articles/ArticlesApi.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace foundation::ui {
class PlaceholderTextEdit;
}

namespace articles {

class ParagraphRow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 215;
    static constexpr int kArticleTextLimit = 20000;

    // `paragraphs` is the editor's list, read for the text allowance; it outlives the row.
    ParagraphRow(ParagraphRef paragraph, const QList<ParagraphRef> *paragraphs,
                 QWidget *parent = nullptr);

    ParagraphRef paragraph() const { return m_paragraph; }
    foundation::ui::PlaceholderTextEdit *textView() const { return m_text; }
    QLabel *pictureView() const { return m_picture; }
    QPushButton *deleteButton() const { return m_delete; }

    // 20000 less the stored texts of the other text paragraphs, never below 0.
    int leftNumOfText() const;
    // Stores what the text view holds into the paragraph.
    void storeText();

signals:
    void deleteConfirmed(const articles::ParagraphRef &paragraph);
    void editingBegan(const articles::ParagraphRef &paragraph);
    void editingEnded(const articles::ParagraphRef &paragraph);
    void pictureTapped(const articles::ParagraphRef &paragraph);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();
    void askDelete();

    ParagraphRef m_paragraph;
    const QList<ParagraphRef> *m_paragraphs;
    foundation::ui::PlaceholderTextEdit *m_text = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_cutQueued = false;
};

}  // namespace articles
