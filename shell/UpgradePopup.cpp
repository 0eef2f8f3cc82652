/*
 * Builds the upgrade prompt inside a shared alert box. The title comes first, then a read-only
 * notes field of fixed height, then a button row with one or two buttons; the box is placed last
 * and its resulting height is kept for the owner.
 */
#include "shell/UpgradePopup.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "platform/core/TextCut.h"
#include "platform/ui/ScrollIndicator.h"
#include "shell/AlertBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace shell {

using foundation::ui::BaseWidget;

UpgradePopup::UpgradePopup(const QRect &frame, const QString &upGradeText, bool onlyOneButton,
                           QWidget *parent)
    : BaseWidget(frame, parent)
{
    // Every later part is added to this frame's column, so the frame has to exist first.
    const alertBox::Frame box = alertBox::frame(this);
    m_underView = box.box;
    m_titleLabel = alertBox::title(box, QStringLiteral("软件更新"));

    // The notes can be read and scrolled, not changed; the box does not grow with them.
    m_textView = new QTextEdit(m_underView);
    m_textView->setFixedHeight(100);
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setFont(foundation::style::systemFont(14));
    const QColor handle = foundation::style::color(foundation::style::kBlack,
                                                   foundation::style::kScrollHandleAlpha);
    // On the white box: the quiet field's white is the box's own.
    foundation::ui::kit::style(m_textView, foundation::ui::kit::FieldRole::Quiet);
    platform::useThinScrollIndicator(m_textView, handle);
    // The server's notes: a screenful at most, however much was sent.
    m_textView->setPlainText(platform::shownPart(upGradeText));
    // The whole document is selected after setPlainText and the line spacing is merged into every
    // block, because the format applies to the blocks present at that moment.
    QTextCursor cursor(m_textView->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    // LineDistanceHeight adds 15 pixels between lines rather than setting the line height to 15.
    spacing.setLineHeight(15, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(spacing);
    // The accessible name is the trimmed text actually shown, not the full text the server sent.
    m_textView->setAccessibleName(m_textView->toPlainText());
    auto *notes = new QVBoxLayout;
    notes->setContentsMargins(20, 20, 20, 20);
    notes->addWidget(m_textView);
    box.column->addLayout(notes);

    const alertBox::Row row = alertBox::buttonRow(box, onlyOneButton,
                                                  QStringLiteral("忽略此版本"),
                                                  QStringLiteral("去升级"));
    m_cancelButton = row.left;
    m_okBtn = row.right;
    // Placement comes after every part is added, since the height it returns depends on them all.
    m_underViewHeight = float(alertBox::placeBox(box));
}

// Removal is handed to the shared slide-out helper.
void UpgradePopup::removeFromSuperview() { foundation::ui::slideOut::removeFromSuperview(this); }

}  // namespace shell
