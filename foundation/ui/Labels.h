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

}  // namespace foundation::ui

namespace foundation::labels {

// Text colour and, unless clear, a filled background (an invalid colour leaves the default).
void applyColors(QLabel *label, const QColor &textColor, const QColor &backgroundColor);

foundation::ui::WrapAnywhereLabel *labelWithTitle(const QString &title, const QFont &font,
                                                  const QColor &textColor,
                                                  const QColor &backgroundColor,
                                                  const QRect &frame);

}  // namespace foundation::labels
