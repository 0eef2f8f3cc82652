#include "account/KWEditRule.h"

#include "account/AccountInput.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// A validator sees each edit's result before the field takes it; the text before the edit is
// followed through textChanged, which fires only for edits that were taken.
class EditRuleValidator final : public QValidator
{
public:
    EditRuleValidator(QLineEdit *field, KWEditRule::Rule rule)
        : QValidator(field), m_rule(std::move(rule)), m_current(field->text())
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { m_current = t; });
    }

    State validate(QString &input, int &pos) const override
    {
        if (input == m_current)
            return Acceptable;
        QString proposed = input;
        if (!m_rule(m_current, proposed))
            return Invalid;
        if (proposed != input) {
            input = proposed;
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    KWEditRule::Rule m_rule;
    QString m_current;
};

bool insertsNothing(const QString &current, const QString &proposed)
{
    return proposed.size() < current.size();
}

}  // namespace

namespace KWEditRule {

void install(QLineEdit *field, Rule rule)
{
    field->setValidator(new EditRuleValidator(field, std::move(rule)));
}

Rule refuseInsertFrom(int limit)
{
    return [limit](const QString &current, QString &proposed) {
        return current.size() < limit || insertsNothing(current, proposed);
    };
}

Rule refuseInsertFromAndCut(int limit)
{
    return [limit](const QString &current, QString &proposed) {
        if (current.size() >= limit && !insertsNothing(current, proposed))
            return false;
        proposed = AccountInput::cutToLength(proposed, limit);
        return true;
    };
}

}  // namespace KWEditRule
