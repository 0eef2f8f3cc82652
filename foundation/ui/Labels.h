#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

namespace foundation::ui {

// A label that wraps its text at any character (long digit runs and addresses break where the
// line ends, not only at blanks), left-aligned, with any number of lines.
class WrapAnywhereLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrapAnywhereLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A one-line label that shows as much of its text as its width holds, ending in "…" only when
// the whole text does not fit: it uses the room the layout gives it, and text() stays whole.
class ElidingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidingLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // What is drawn at the present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace foundation::ui

namespace foundation::labels {

// Text colour and, unless clear, a filled background (an invalid colour leaves the default).
void applyColors(QLabel *label, const QColor &textColor, const QColor &backgroundColor);

foundation::ui::WrapAnywhereLabel *labelWithTitle(const QString &title, const QFont &font,
                                                  const QColor &textColor,
                                                  const QColor &backgroundColor,
                                                  const QRect &frame);

}  // namespace foundation::labels
