#pragma once

#include <QWidget>

namespace foundation::ui {

// The common base of the client's own views (the loading overlay, the animated picture, the
// payment-way and course views): a plain view, so that all of them can be told apart from the
// toolkit's and share what later becomes common.
class BaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWidget(QWidget *parent = nullptr);
    explicit BaseWidget(const QRect &frame, QWidget *parent = nullptr);
};

}  // namespace foundation::ui
