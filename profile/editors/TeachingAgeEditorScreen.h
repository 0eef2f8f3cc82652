#pragma once

#include "profile/editors/OneFieldEditorScreen.h"

namespace profile {

// "教龄": the years the teacher has taught, a whole number from 1 to 50, handed back in decimal
// without leading zeros. Opened without a result callback it pops on "确定" without a check.
class TeachingAgeEditorScreen : public OneFieldEditorScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TeacherJiaoLingViewController"); }

    using OneFieldEditorScreen::OneFieldEditorScreen;
    void setOriginalTeachingAge(const QString &text) { setOriginalText(text); }

protected:
    Form form() const override
    {
        return {QStringLiteral("教龄"), QStringLiteral("请输入教龄"), false, true, false};
    }
    std::optional<QString> accept(const QString &text, QString *refusal) const override;
    void confirm() override;
};

}  // namespace profile
