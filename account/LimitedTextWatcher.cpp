#include "account/LimitedTextWatcher.h"

#include <QLineEdit>

LimitedTextWatcher::LimitedTextWatcher(QLineEdit *field, int limit, QObject *parent)
    : QObject(parent ? parent : field), m_field(field), m_limit(limit), m_last(field->text())
{
    connect(field, &QLineEdit::textEdited, this, &LimitedTextWatcher::edited);
    // Text set by the program is the new starting point of the next change.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_previous = m_last;
        m_last = text;
    });
}

void LimitedTextWatcher::edited(const QString &text)
{
    // Whichever of the two signals comes first, `before` is the text before this change.
    const QString before = m_last == text ? m_previous : m_last;
    // The change as one replaced range: what is left between the common head and tail.
    const int maxHead = int(qMin(before.length(), text.length()));
    int head = 0;
    while (head < maxHead && before.at(head) == text.at(head))
        ++head;
    int tail = 0;
    while (tail < maxHead - head &&
           before.at(before.length() - 1 - tail) == text.at(text.length() - 1 - tail))
        ++tail;
    const int inserted = int(text.length()) - head - tail;

    if (inserted > 0 && before.length() >= m_limit) {
        m_field->setText(before);
        m_field->setCursorPosition(head);
        return;
    }
    m_last = text;
    if (inserted == 0 && text != before && m_onDeletion)
        m_onDeletion();
}
