#pragma once

// A single-choice grid of titled buttons under a heading, three to a row; the button whose
// title equals the marked title shows marked. A tap reports the title and marks that button.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;

namespace certification {

class ChoiceGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ChoiceGrid(const QString &title, QWidget *parent = nullptr);

    void setTitles(const QStringList &titles) { m_titles = titles; }
    QStringList titles() const { return m_titles; }
    void setSelectTitle(const QString &title) { m_selectTitle = title; }
    void setOnChosen(std::function<void(const QString &)> chosen) { m_chosen = std::move(chosen); }

    // Builds the grid again from the titles.
    void createView();

    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *button(const QString &title) const;
    // The titles of the marked buttons (one at most).
    QStringList markedTitles() const;

private:
    void chooseButton(QPushButton *button);
    static void mark(QPushButton *button, bool marked);

    QString m_title;
    QStringList m_titles;
    QString m_selectTitle;
    std::function<void(const QString &)> m_chosen;
    QList<QPushButton *> m_buttons;
};

}  // namespace certification
