#include "profile/editors/TeachingAgeEditorScreen.h"

#include "foundation/core/LeadingNumber.h"

namespace profile {

std::optional<QString> TeachingAgeEditorScreen::accept(const QString &text, QString *refusal) const
{
    // The leading whole number of the text: "12年" is 12, no digits is 0.
    const int years = foundation::text::leadingInt(text);
    if (years < 1) {
        *refusal = QStringLiteral("教龄数要大于0");
        return std::nullopt;
    }
    if (years > 50) {
        *refusal = QStringLiteral("教龄数不能大于50");
        return std::nullopt;
    }
    return QString::number(years);
}

void TeachingAgeEditorScreen::confirm()
{
    if (!hasBlock()) {
        finish(QString());
        return;
    }
    OneFieldEditorScreen::confirm();
}

}  // namespace profile
