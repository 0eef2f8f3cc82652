#pragma once

#include <QLabel>
#include <QMarginsF>

namespace foundation::ui {

// A label that draws its text inside margins (section headers, profile and feedback texts).
class InsetLabel : public QLabel
{
    Q_OBJECT
public:
    // Margins in the phone's order: top, left, bottom, right.
    struct Insets
    {
        double top = 0;
        double left = 0;
        double bottom = 0;
        double right = 0;
    };

    explicit InsetLabel(QWidget *parent = nullptr);

    Insets insets() const { return m_insets; }
    // Stores the margins; the next drawing uses them.
    void setInsets(const Insets &insets);

    // The rectangle the text is drawn in for a label rectangle `rect`.
    QRectF drawTextInRect(const QRectF &rect) const;

private:
    Insets m_insets;
};

}  // namespace foundation::ui
