#pragma once

#include "foundation/ui/InputRow.h"

namespace foundation::ui {

// The form row with a title at its left and the field's text right-aligned after it.
class TitledInputRow : public InputRow
{
    Q_OBJECT
public:
    TitledInputRow(const QRect &frame, const QString &title, const QString &subtitlePlaceholder,
                   QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }

    QString title() const;
    // Sets the title and fits the title (and the left view, 15 points wider) to its text.
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    QString subtitlePlaceHolder() const;
    void setSubtitlePlaceHolder(const QString &placeholder);

private:
    QLabel *m_titleLabel = nullptr;
};

}  // namespace foundation::ui
