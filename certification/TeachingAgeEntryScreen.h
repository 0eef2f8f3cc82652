#pragma once

#include "profile/editors/OneFieldEditorScreen.h"

namespace certification {

// "教龄" of the identity form: the years taught, handed back as typed. Only an empty field is
// refused here; the form checks the bounds.
class TeachingAgeEntryScreen : public profile::OneFieldEditorScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeachAgeViewController"); }

    using OneFieldEditorScreen::OneFieldEditorScreen;
    void setOriginalTeacherNickName(const QString &text) { setOriginalText(text); }

protected:
    Form form() const override
    {
        return {QStringLiteral("教龄"), QStringLiteral("请输入教龄"), true, true, true};
    }
    std::optional<QString> accept(const QString &text, QString *refusal) const override
    {
        if (text.isEmpty()) {
            *refusal = QStringLiteral("请输入教龄");
            return std::nullopt;
        }
        return text;
    }
};

}  // namespace certification
