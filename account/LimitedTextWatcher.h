#pragma once

// The phone's "should change characters" rule for a text field, for the sign-in form: a change
// that adds characters is refused while the field already holds `limit` or more characters
// (only the length before the change counts, so one paste into a shorter field goes in whole);
// a deletion is always allowed and can be heard.

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

class LimitedTextWatcher final : public QObject
{
    Q_OBJECT
public:
    LimitedTextWatcher(QLineEdit *field, int limit, QObject *parent = nullptr);

    // Runs after each change made by the user that only removed characters.
    void onDeletion(std::function<void()> handler) { m_onDeletion = std::move(handler); }

private:
    void edited(const QString &text);

    QLineEdit *m_field;
    int m_limit;
    QString m_last;
    QString m_previous;
    std::function<void()> m_onDeletion;
};
