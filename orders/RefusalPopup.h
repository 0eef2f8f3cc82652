#pragma once

#include "orders/OrderPopupBase.h"

class QPlainTextEdit;
class QPushButton;

namespace foundation::ui {
class SeparatorLine;
}

namespace orders {

// The refusal popup: four fixed reasons and "其他" with a reason typed in. It only records the
// choice, in `foundation::model::UiState` `nIndex` (0 none, 1 to 5) and `textStr`; whoever opened
// it reads them when "确定" is tapped and sends the refusal. "取消", "确定" and the close button
// have no action of their own.
class RefusalPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 300;
    static constexpr int kCardHeightWithText = 380;
    static constexpr const char *kPlaceholder = "请填写其他原因";

    // `initWithFrame:`: builds the card and resets the shared choice to none.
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
    qint64 selectIndex() const { return m_selectIndex; }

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
    void layOutBottom(int ruleTop);
    void centreCard();
    void colourText();

    QList<QPushButton *> m_selectButtons;
    QPlainTextEdit *m_contentView = nullptr;
    foundation::ui::SeparatorLine *m_lineLabel = nullptr;
    foundation::ui::SeparatorLine *m_lineShuLabel = nullptr;
    QPushButton *m_noPayBtn = nullptr;
    QPushButton *m_tureBtn = nullptr;
    qint64 m_selectIndex = 0;
};

}  // namespace orders
