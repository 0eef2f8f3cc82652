/*
 * Sets up the one-field editor for a nickname. It has a "保存" button, shows the placeholder only
 * when there is no starting text, uses no number pad and takes no focus on show.
 */
#pragma once

#include "profile/editors/OneFieldEditorScreen.h"

namespace profile {

// "昵称": a nickname of at most 16 characters, not empty. No screen opens it.
class NicknameEditorScreen : public OneFieldEditorScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TeacherNickNameViewController"); }

    using OneFieldEditorScreen::OneFieldEditorScreen;
    void setOriginalTeacherNickName(const QString &text) { setOriginalText(text); }

protected:
    Form form() const override
    {
        return {QStringLiteral("昵称"), QStringLiteral("请输入昵称"), false, false, false,
                QStringLiteral("保存")};
    }
    std::optional<QString> accept(const QString &text, QString *refusal) const override
    {
        // The upper bound is checked first. 17 UTF-16 units get the length message and empty text
        // gets "请输入昵称". There is no 2-unit minimum, so a single character passes.
        if (text.size() > 16) {
            *refusal = QStringLiteral("昵称长度不能超过16");
            return std::nullopt;
        }
        if (text.isEmpty()) {
            *refusal = QStringLiteral("请输入昵称");
            return std::nullopt;
        }
        return text;
    }
};

}  // namespace profile
