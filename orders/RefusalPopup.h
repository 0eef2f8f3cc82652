#pragma once

#include "orders/OrderPopupBase.h"

class QPlainTextEdit;
class QPushButton;

namespace foundation::ui {
class SeparatorLine;
}

namespace orders {

// The refusal popup: four fixed reasons and "其他" with a reason typed in. It keeps the choice
// itself and hands it over in its answer: "确定" says OrderAnswer::Refused with the reason, once
// a reason is chosen ("请选择拒绝的理由" otherwise) and, for "其他", typed ("请输入拒绝理由"
// otherwise); "取消" and the close button say Closed. Whoever opened it sends the refusal.
class RefusalPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 300;
    static constexpr int kCardHeightWithText = 380;
    static constexpr const char *kPlaceholder = "请填写其他原因";

    // `initWithFrame:`: builds the card with no reason chosen.
    explicit RefusalPopup(const QRect &frame, QWidget *parent = nullptr);

    // The reason sent for a choice: the title of reasons 1 to 4, `typed` for 5, empty for none.
    static QString reasonText(qint64 index, const QString &typed);
    static QStringList reasonTitles();

    QPushButton *selectButton(int tag) const;  // 1 to 5
    QPlainTextEdit *contentView() const { return m_contentView; }
    foundation::ui::SeparatorLine *lineLabel() const { return m_lineLabel; }
    foundation::ui::SeparatorLine *lineShuLabel() const { return m_lineShuLabel; }
    QPushButton *noPayBtn() const { return m_noPayBtn; }
    QPushButton *tureBtn() const { return m_tureBtn; }
    // 0 none, 1 to 5 the reason buttons.
    qint64 selectIndex() const { return m_selectIndex; }
    // What was typed for "其他" (never the placeholder); kept when another reason is chosen.
    QString typedText() const { return m_typed; }
    // The reason the current choice sends.
    QString reason() const { return reasonText(m_selectIndex, m_typed); }
    // Whether "确定" holds back an incomplete choice with its message (the default). An opener
    // with rules of its own turns this off and gets every "确定" as an answer.
    void setChecksChoice(bool checks) { m_checksChoice = checks; }

    // A reason button was tapped.
    void clickSelectButton(int tag);

    // Text view delegate.
    bool textViewShouldBeginEditing();
    void textViewDidBeginEditing();
    void textViewDidChange();
    void textViewDidEndEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A tap outside the controls ends editing and centres the card again.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void centreCard();
    void colourText();
    void confirm();

    QList<QPushButton *> m_selectButtons;
    QWidget *m_textRow = nullptr;
    QPlainTextEdit *m_contentView = nullptr;
    foundation::ui::SeparatorLine *m_lineLabel = nullptr;
    foundation::ui::SeparatorLine *m_lineShuLabel = nullptr;
    QPushButton *m_noPayBtn = nullptr;
    QPushButton *m_tureBtn = nullptr;
    qint64 m_selectIndex = 0;
    QString m_typed;
    bool m_checksChoice = true;
    bool m_colouring = false;
};

}  // namespace orders
