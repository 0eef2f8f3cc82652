#include "account/KWEditRule.h"

#include "account/AccountInput.h"

#include <QLineEdit>
#include <QValidator>
#include <utility>

namespace {

// A validator sees each edit's result before the field takes it; the text before the edit is
// followed through textChanged, which fires only for edits that were taken. A field validates
// every change, its own and the program's, but emits textEdited (after textChanged) only for
// the user's: what the last validation decided is acted on there.
class EditRuleValidator final : public QValidator
{
public:
    EditRuleValidator(QLineEdit *field, KWEditRule::Rule rule, std::function<void()> onDeletion)
        : QValidator(field), m_rule(std::move(rule)), m_onDeletion(std::move(onDeletion)),
          m_current(field->text())
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { m_current = t; });
        if (m_onDeletion) {
            connect(field, &QLineEdit::textEdited, this, [this] {
                if (std::exchange(m_lastWasDeletion, false))
                    m_onDeletion();
            });
        }
    }

    State validate(QString &input, int &pos) const override
    {
        if (input == m_current)
            return Acceptable;
        m_lastWasDeletion = false;
        QString proposed = input;
        if (!m_rule(m_current, proposed))
            return Invalid;
        if (proposed != input) {
            input = proposed;
            pos = qMin(pos, int(input.size()));
        }
        m_lastWasDeletion = input.size() < m_current.size();
        return Acceptable;
    }

private:
    KWEditRule::Rule m_rule;
    std::function<void()> m_onDeletion;
    QString m_current;
    mutable bool m_lastWasDeletion = false;
};

bool insertsNothing(const QString &current, const QString &proposed)
{
    return proposed.size() < current.size();
}

}  // namespace

namespace KWEditRule {

void install(QLineEdit *field, Rule rule, std::function<void()> onDeletion)
{
    field->setValidator(new EditRuleValidator(field, std::move(rule), std::move(onDeletion)));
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
