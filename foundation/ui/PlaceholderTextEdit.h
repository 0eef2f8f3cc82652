#pragma once

// A multi-line text view that draws a placeholder while it is empty.
//
//   auto *text = new PlaceholderTextEdit;
//   text->setPlaceholder("请输入您的意见或建议");
//   text->setXOffest(5); text->setYOffest(8);   // where the placeholder starts
//   text->setText("");                           // placeholder shows; typing hides it
//
// Colour and offsets take effect at the next redraw; a placeholder equal to the one held
// changes nothing.

#include <QColor>
#include <QPlainTextEdit>

namespace foundation::ui {

class PlaceholderTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PlaceholderTextEdit(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderTextColor() const { return m_placeholderColor; }
    void setPlaceholderTextColor(const QColor &color) { m_placeholderColor = color; }
    double xOffest() const { return m_xOffest; }
    void setXOffest(double x) { m_xOffest = x; }
    double yOffest() const { return m_yOffest; }
    void setYOffest(double y) { m_yOffest = y; }

    bool shouldDrawPlaceholder() const { return m_shouldDrawPlaceholder; }
    // How often the flag changed and a redraw was asked for (tests).
    int placeholderRedraws() const { return m_redraws; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void configureBase();
    void drawPlaceholder();

    QString m_placeholder;
    QColor m_placeholderColor;
    double m_xOffest = 0;
    double m_yOffest = 0;
    bool m_shouldDrawPlaceholder = false;
    int m_redraws = 0;
};

}  // namespace foundation::ui
