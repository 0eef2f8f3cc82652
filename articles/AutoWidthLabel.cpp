/*
 * A label sized to its text: setText fixes the width to the text's advance plus one point, at the
 * current height or 40, and uses the text as the accessible name.
 */
#include "articles/AutoWidthLabel.h"

#include <QFontMetrics>

namespace articles {

AutoWidthLabel::AutoWidthLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AutoWidthLabel::setText(const QString &text)
{
    if (text.isEmpty())
        return;
    QLabel::setText(text);
    const int h = height() > 0 ? height() : 40;
    const int w = QFontMetrics(font()).horizontalAdvance(text) + 1;
    setFixedSize(w, h);
    setAccessibleName(text);
}

}  // namespace articles
