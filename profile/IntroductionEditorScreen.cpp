/*
 * Edits the introduction, capped at kLimit characters, and saves it. viewDidLoad builds the text
 * box and a remaining-characters counter, then fetches the teacher detail. detailsAnswered fills
 * the box from the record, cut to the limit. textChanged applies the cap again after each edit and
 * refreshes the counter. A save sends the box's text along with m_isRequest. On success, when
 * m_isRequest is false, the text is posted, written into the record and announced through saved
 * before the screen pops.
 */
#include "profile/IntroductionEditorScreen.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::ui::editRules::cutToLength;

IntroductionEditorScreen::IntroductionEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void IntroductionEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("个人简介"));
    m_save = setRightButton(QStringLiteral("保存"), foundation::style::white());
    const QSize screen = platform::Device::screenSizePoints();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    m_text = new foundation::ui::PlaceholderTextEdit(this);
    // The box is a quarter of the screen's height.
    m_text->setFixedHeight(screen.height() / 4);
    m_text->setFont(style::systemFont(14));
    m_text->setPlaceholder(QStringLiteral("   请输入个人简介"));
    m_text->setPlaceholderTextColor(foundation::style::color(foundation::style::kHintLight));
    m_text->setYOffest(7);
    m_text->setAccessibleName(QStringLiteral("个人简介"));
    kit::style(m_text, kit::FieldRole::Filled);
    drawButtonOnKeyBoard(m_text);
    column->addWidget(m_text);
    m_counter = new foundation::ui::InsetLabel(this);
    m_counter->setFixedHeight(20);
    m_counter->setFont(style::systemFont(14));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setInsets({0, 0, 0, 10});
    m_counter->setAutoFillBackground(true);
    QPalette pal = m_counter->palette();
    pal.setColor(QPalette::Window, style::white());
    pal.setColor(QPalette::WindowText, style::placeholder());
    m_counter->setPalette(pal);
    column->addWidget(m_counter);
    column->addStretch(1);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });

    // Without a network nothing is fetched: the box starts empty and the counter stays blank until
    // the first edit.
    if (!checkNetwork())
        return;
    m_load = api::teacherDetail([this](const api::ApiResult &r) { detailsAnswered(r); }, true);
}

void IntroductionEditorScreen::detailsAnswered(const api::ApiResult &result)
{
    if (!result.answered())
        return;
    if (!api::codeTextIs2001(result)) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    api::TeacherRecordPtr record = api::readTeacherRecord(result);
    if (!record)
        return;
    m_record = record;
    QString text = api::text(m_record->adContent);
    // An overlong saved introduction is cut, and the record keeps the cut text, so the box and the
    // record agree.
    if (text.size() > kLimit) {
        text = cutToLength(text, kLimit);
        m_record->adContent = text;
    }
    m_text->setText(text);
    // Typing goes on after the saved introduction, as a phone puts the caret at its end.
    m_text->moveCursor(QTextCursor::End);
    showCounter();
}

void IntroductionEditorScreen::textChanged()
{
    // m_cutting stops the setPlainText call below from re-entering this handler through the
    // textChanged signal it emits.
    if (m_cutting)
        return;
    // Whatever the edit (typing, pasting, composed input), the text keeps its first 200
    // characters; an emoji at the edge goes whole.
    const QString text = m_text->toPlainText();
    if (text.size() > kLimit) {
        m_cutting = true;
        QTextCursor cursor = m_text->textCursor();
        // Example: with the caret at 205 in a 205-character text, the caret moves back to 200.
        // cutToLength can leave fewer characters when it drops an emoji, so the position is capped
        // again by the new length.
        const int position = std::min(cursor.position(), kLimit);
        m_text->setPlainText(cutToLength(text, kLimit));
        cursor = m_text->textCursor();
        cursor.setPosition(std::min(position, int(m_text->toPlainText().size())));
        m_text->setTextCursor(cursor);
        m_cutting = false;
    }
    showCounter();
}

void IntroductionEditorScreen::showCounter()
{
    // For example, with 185 characters the counter reads 剩余15字. The floor of 0 keeps the counter
    // from going negative.
    const int left = std::max(0, kLimit - int(m_text->toPlainText().size()));
    m_counter->setText(QStringLiteral("剩余%1字").arg(left));
}

void IntroductionEditorScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    if (m_saveCall.isPending())
        return;
    // The keyboard is dismissed before the network check, so it closes even when the save does not
    // start.
    dismissKeyBoard();
    if (!checkNetwork())
        return;
    const QString text = m_text->toPlainText();
    foundation::ui::showLoading(this);
    m_save->setEnabled(false);
    // The text is captured here, so saveAnswered posts and records exactly what was sent, not what
    // the box holds when the answer arrives.
    m_saveCall = api::saveIntroduction(text, m_isRequest, [this, text](const api::ApiResult &r) {
        saveAnswered(r, text);
    });
}

void IntroductionEditorScreen::saveAnswered(const api::ApiResult &result, const QString &text)
{
    foundation::ui::hideLoading(this);
    m_save->setEnabled(true);
    if (!result.answered())
        return;
    if (!api::codeTextIs2001(result)) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    // When m_isRequest is set, a successful save only closes the screen: nothing is posted or
    // emitted.
    if (!m_isRequest) {
        api::postIntroduction(text);
        // A record that never loaded is reported as a new one holding the text.
        if (!m_record)
            m_record = std::make_shared<api::TeacherRecord>();
        m_record->adContent = text;
        emit saved(m_record);
    }
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile
