#pragma once

#include "foundation/ui/BaseWidget.h"

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace foundation::ui {

class PopupBox;
class SeparatorLine;

// The confirmation popup: a dimmed layer over the whole window with a white box holding a
// message and "取消" / "确定", or a single button. The caller lays it on the key window, sets
// the message and the callbacks, and removes it from the confirm callback when it wants it
// gone; "取消", the single button and a touch outside the buttons slide it out by themselves.
class ConfirmPopup : public BaseWidget
{
    Q_OBJECT
public:
    explicit ConfirmPopup(QWidget *parent = nullptr);

    PopupBox *littleBackView() const { return m_littleBackView; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *onlyMakeSureButton() const { return m_onlyMakeSureButton; }
    QLabel *contentLabel() const { return m_contentLabel; }
    SeparatorLine *view1() const { return m_view1; }
    SeparatorLine *view2() const { return m_view2; }

    std::function<void()> makeSureButtonBlock() const { return m_makeSureButtonBlock; }
    void setMakeSureButtonBlock(std::function<void()> block);
    std::function<void()> cancelButtonBlock() const { return m_cancelButtonBlock; }
    void setCancelButtonBlock(std::function<void()> block);

    bool isOnlyOneButton() const { return m_isOnlyOneButton; }
    // Yes switches to the one-button form for good: its button closes the popup (unless
    // isCancelOrder was set before) and never runs makeSureButtonBlock.
    void setIsOnlyOneButton(bool only);
    bool isCancelOrder() const { return m_isCancelOrder; }
    void setIsCancelOrder(bool cancelOrder) { m_isCancelOrder = cancelOrder; }

    // Action of both buttons of the two-button form: tag 1 runs the confirm callback and
    // leaves the popup on screen; any other tag slides it out and runs the cancel callback.
    void onClick(QAbstractButton *sender);
    void onlyMakeSureButtonClick();
    // Takes the popup off the window at once.
    void removeFromSuperview();
    // The box moves down by the window's height over `ms`, then the popup is removed.
    void slideOut(int ms);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createView();

    PopupBox *m_littleBackView = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_onlyMakeSureButton = nullptr;
    QLabel *m_contentLabel = nullptr;
    SeparatorLine *m_view1 = nullptr;
    SeparatorLine *m_view2 = nullptr;
    std::function<void()> m_makeSureButtonBlock;
    std::function<void()> m_cancelButtonBlock;
    bool m_isOnlyOneButton = false;
    bool m_isCancelOrder = false;
};

}  // namespace foundation::ui
