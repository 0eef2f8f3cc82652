#pragma once

// Short texts set in a box as the phone sets its notices: the lines balanced, so that a text a
// little longer than one line does not leave its last character alone on the second, and a text
// longer than the box holds cut after the last line that fits, ending in "…".
//
//   auto *notice = new platform::BalancedLabel(QStringLiteral("认证通过后才能打开我的主页"));
//   notice->setAlignment(Qt::AlignCenter);
//   label->setText(platform::cutToFit(serverText, label->font(), QSize(238, room)));
//
// Lines wrap as a word-wrapped label wraps them: at word boundaries, and between any two Chinese
// characters.

#include <QLabel>
#include <QSize>
#include <QString>

class QFont;

namespace platform {

// The narrowest width, at most `width`, at which `text` takes no more lines than at `width`:
// the lines are then as even as they can be, the last one as full as the others allow.
int balancedWidth(const QString &text, const QFont &font, int width);

// `text` when its lines at `box`'s width fit its height; else its longest beginning that fits
// with "…" after it. A text longer than a screenful is first cut to one (TextCut.h), so a
// megabyte costs no more than a page.
QString cutToFit(const QString &text, const QFont &font, QSize box);

// A word-wrapped label of plain text for notices: it draws its lines balanced, and of a text
// longer than its box holds, what fits (shownText()). text() stays as it was set.
class BalancedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BalancedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // What is drawn at the present size.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Fit
    {
        QString text;
        int width = 0;
    };
    const Fit &fit() const;
    QRect textRect() const;

    mutable Fit m_fit;
    mutable QString m_fitText;
    mutable QSize m_fitSize;
    mutable QString m_fitFont;
};

}  // namespace platform
