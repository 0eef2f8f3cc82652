#pragma once

#include <QWidget>

// The common base of the client's own views (the loading overlay, the animated picture, the
// payment-way and course views): a plain view, so that all of them can be told apart from the
// toolkit's and share what later becomes common.
class KWBasicView : public QWidget
{
    Q_OBJECT
public:
    explicit KWBasicView(QWidget *parent = nullptr);
    explicit KWBasicView(const QRect &frame, QWidget *parent = nullptr);
};
