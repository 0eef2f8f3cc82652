#pragma once

#include "foundation/ui/BaseWidget.h"

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace shell {

// A general popup: a title, a content area of the caller's height that the caller fills, one
// or two buttons with the caller's titles and an optional close button, each reporting through
// its own callback. It never closes by itself: the callbacks remove it.
class ContentPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit ContentPopup(QWidget *parent = nullptr);
    explicit ContentPopup(const QRect &frame, QWidget *parent = nullptr);

    // Builds the popup (the frame argument is not used; the view keeps its own).
    void initUIFrame(const QRect &frame, float contentViewHeight, const QString &tipTitle,
                     bool onlyOneButton, const QString &leftButtonTitle,
                     const QString &rightButtonTitle, bool isShowButton, bool isShowCloseButton);

    QWidget *underView() const { return m_underView; }
    QWidget *contentView() const { return m_contentView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *okBtn() const { return m_okBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    float underViewHeight() const { return m_underViewHeight; }

    void setLeftButtonBlock(std::function<void()> block) { m_leftButtonBlock = std::move(block); }
    void setRightButtonBlock(std::function<void()> block) { m_rightButtonBlock = std::move(block); }
    void setCloseButtonBlock(std::function<void()> block) { m_closeButtonBlock = std::move(block); }

    // A text view that the caller puts into contentView can be read but not edited.
    bool textViewShouldBeginEditing(QTextEdit *textView) const;

    void leftClick();
    void rightClick();
    void closeClick();
    void removeFromSuperview();

private:
    QWidget *m_underView = nullptr;
    QWidget *m_contentView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    float m_underViewHeight = 0;
    std::function<void()> m_leftButtonBlock;
    std::function<void()> m_rightButtonBlock;
    std::function<void()> m_closeButtonBlock;
};

}  // namespace shell
