#include "foundation/ui/EditRules.h"

#include "platform/core/TextCut.h"

#include <QLineEdit>
#include <QValidator>
#include <utility>

namespace {

using foundation::ui::editRules::Rule;

// Whether the edit from `current` to `proposed` only took characters out: seen as one replaced
// stretch between the common head and tail, nothing is left of it in `proposed`. Typing over a
// selection puts something in, even when the text gets shorter.
bool insertsNothing(const QString &current, const QString &proposed)
{
    if (proposed.size() >= current.size())
        return false;
    const qsizetype shorter = proposed.size();
    qsizetype head = 0;
    while (head < shorter && proposed.at(head) == current.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           proposed.at(shorter - 1 - tail) == current.at(current.size() - 1 - tail))
        ++tail;
    return head + tail == shorter;
}

// A validator sees each edit's result before the field takes it; the text before the edit is
// followed through textChanged, which fires only for edits that were taken. A field validates
// every change, its own and the program's, but emits textEdited (after textChanged) only for
// the user's: what the last validation decided is acted on there.
class EditRuleValidator final : public QValidator
{
public:
    EditRuleValidator(QLineEdit *field, Rule rule, std::function<void()> onDeletion)
        : QValidator(field),
          m_rule(std::move(rule)),
          m_onDeletion(std::move(onDeletion)),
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
        m_lastWasDeletion = insertsNothing(m_current, input);
        return Acceptable;
    }

private:
    Rule m_rule;
    std::function<void()> m_onDeletion;
    QString m_current;
    mutable bool m_lastWasDeletion = false;
};

}  // namespace

namespace foundation::ui::editRules {

void install(QLineEdit *field, Rule rule, std::function<void()> onDeletion)
{
    field->setValidator(new EditRuleValidator(field, std::move(rule), std::move(onDeletion)));
}

QString cutToLength(const QString &text, int limit) { return platform::cutToLength(text, limit); }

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
        proposed = cutToLength(proposed, limit);
        return true;
    };
}

}  // namespace foundation::ui::editRules
