/*
 * Sets up the one-field editor for the full name. The placeholder always shows, no number pad is
 * used and the field takes focus when the screen appears. acceptNameLength allows 2 to 16 UTF-16
 * units.
 */
#pragma once

#include "profile/editors/OneFieldEditorScreen.h"

namespace profile {

// "真实姓名": the teacher's full name, 2 to 16 characters.
class FullNameEditorScreen : public OneFieldEditorScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCnameViewController"); }

    using OneFieldEditorScreen::OneFieldEditorScreen;
    void setOriginalTeacherNickName(const QString &text) { setOriginalText(text); }

protected:
    Form form() const override
    {
        return {QStringLiteral("真实姓名"), QStringLiteral("请输入真实姓名"), true, false, true};
    }
    std::optional<QString> accept(const QString &text, QString *refusal) const override
    {
        return acceptNameLength(text, refusal);
    }
};

}  // namespace profile
