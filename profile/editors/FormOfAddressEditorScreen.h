#pragma once

#include "profile/editors/OneFieldEditorScreen.h"

namespace profile {

// "称呼": the form of address students call the teacher by ("王老师"), 2 to 16 characters.
class FormOfAddressEditorScreen : public OneFieldEditorScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TeacherNicknameViewController"); }

    using OneFieldEditorScreen::OneFieldEditorScreen;
    void setOriginalTeacherNickName(const QString &text) { setOriginalText(text); }

protected:
    Form form() const override
    {
        return {QStringLiteral("称呼"), QStringLiteral("请输入昵称"), false, false, false};
    }
    std::optional<QString> accept(const QString &text, QString *refusal) const override
    {
        return acceptNameLength(text, refusal);
    }
};

}  // namespace profile
