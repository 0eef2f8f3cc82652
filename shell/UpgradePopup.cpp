#include "shell/UpgradePopup.h"

#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "shell/AlertBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace shell {

using foundation::ui::BaseWidget;

UpgradePopup::UpgradePopup(const QRect &frame, const QString &upGradeText, bool onlyOneButton,
                           QWidget *parent)
    : BaseWidget(frame, parent)
{
    alertBox::dimmingButton(this);
    m_underView = alertBox::box(this);
    const int boxW = m_underView->width();

    m_titleLabel = alertBox::title(m_underView, QStringLiteral("软件更新"));
    const int lineY = m_titleLabel->geometry().bottom() + 1 + 8;
    alertBox::line(m_underView, QRect(0, lineY, boxW, 1));

    // The notes can be read and scrolled, not changed.
    m_textView = new QTextEdit(m_underView);
    m_textView->setGeometry(20, lineY + 1 + 20, boxW - 40, 100);
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setFont(foundation::style::systemFont(14));
    m_textView->setStyleSheet(
        QStringLiteral("QTextEdit { color: %1; background: transparent; }"
                       // The phone's thin scroll indicator, not a desktop scroll bar.
                       " QScrollBar:vertical { width: 3px; background: transparent; margin: 0; }"
                       " QScrollBar::handle:vertical { background: rgba(0, 0, 0, 80);"
                       " border-radius: 1px; min-height: 20px; }"
                       " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; }"
                       " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: transparent; }")
            .arg(foundation::style::kSecondary));
    m_textView->setPlainText(upGradeText);
    QTextCursor cursor(m_textView->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(15, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(spacing);
    m_textView->setAccessibleName(upGradeText);

    const int rowTop = m_textView->geometry().bottom() + 1 + 20;
    const alertBox::Row row = alertBox::buttonRow(
        m_underView, rowTop, onlyOneButton, QStringLiteral("忽略此版本"), QStringLiteral("去升级"));
    m_cancelButton = row.left;
    m_okBtn = row.right;
    m_underViewHeight = float(alertBox::placeBox(this, m_underView, m_okBtn));
}

void UpgradePopup::removeFromSuperview() { foundation::ui::slideOut::removeFromSuperview(this); }

}  // namespace shell
