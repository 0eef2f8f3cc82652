#pragma once

// A label whose width follows its text at its height. An empty text changes nothing: the label
// keeps the text and width it had. A label without a height takes 40 points first.

#include <QLabel>

namespace articles {

class AutoWidthLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit AutoWidthLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
};

}  // namespace articles
