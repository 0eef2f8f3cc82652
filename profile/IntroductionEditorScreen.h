#pragma once

// "个人简介": the teacher's introduction, at most 200 characters, loaded from the teacher record
// when the screen opens and saved with "保存". In profile mode a successful save posts
// "profile" ({"profile": the text}), reports the record (saved) and closes; in certification
// mode (setIsRequest(true)) it only closes.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

namespace foundation::ui {
class InsetLabel;
class PlaceholderTextEdit;
}

namespace profile {

class IntroductionEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kLimit = 200;

    QString pageName() const override { return QStringLiteral("personalLntroductionViewController"); }

    explicit IntroductionEditorScreen(QWidget *parent = nullptr);

    void setIsRequest(bool certification) { m_isRequest = certification; }
    bool isRequest() const { return m_isRequest; }

    foundation::ui::PlaceholderTextEdit *textView() const { return m_text; }
    foundation::ui::InsetLabel *counterLabel() const { return m_counter; }
    QAbstractButton *saveButton() const { return m_save; }
    api::TeacherRecordPtr record() const { return m_record; }

    void clickRightButton(QAbstractButton *button) override;

signals:
    // Profile mode, after a successful save: the record with the saved text.
    void saved(const api::TeacherRecordPtr &record);

protected:
    void viewDidLoad() override;

private:
    void detailsAnswered(const api::ApiResult &result);
    void textChanged();
    void showCounter();
    void saveAnswered(const api::ApiResult &result, const QString &text);

    bool m_isRequest = false;
    api::TeacherRecordPtr m_record;
    foundation::ui::PlaceholderTextEdit *m_text = nullptr;
    foundation::ui::InsetLabel *m_counter = nullptr;
    QAbstractButton *m_save = nullptr;
    api::ApiCall m_load;
    api::ApiCall m_saveCall;
    bool m_cutting = false;
};

}  // namespace profile
