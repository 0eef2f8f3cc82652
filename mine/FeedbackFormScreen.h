#pragma once

// "意见反馈": the teacher types an opinion of at most 200 characters and sends it with "提交".
// A success says "提交成功" and returns; a refusal says "提交失败" and keeps the text. "提交"
// stays disabled while a send is on its way.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

#include <QPointer>

class QPushButton;

namespace foundation::ui {
class InsetLabel;
class LoadingOverlay;
class PlaceholderTextEdit;
}

namespace mine {

class FeedbackFormScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWFeedBackViewController"); }

    static constexpr int kLimit = 200;

    explicit FeedbackFormScreen(QWidget *parent = nullptr);

    foundation::ui::PlaceholderTextEdit *textView() const { return m_text; }
    foundation::ui::InsetLabel *counter() const { return m_counter; }
    QPushButton *submitButton() const { return m_submit; }
    bool isSending() const { return m_call.isPending(); }

    void completeButtonAction();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();
    void updateCounter();
    void endSending();

    foundation::ui::PlaceholderTextEdit *m_text = nullptr;
    foundation::ui::InsetLabel *m_counter = nullptr;
    QPushButton *m_submit = nullptr;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    foundation::net::ApiCall m_call;
    bool m_cutting = false;
};

}  // namespace mine
