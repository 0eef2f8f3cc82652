/*
 * Shows the certification overview: two tappable certification rows, consultancy and identity,
 * each with a state badge and an arrow, and five part rows marked by a tick or an empty ring. The
 * state comes in through setAuthResult (consultancy, a text) and setIsAuthSuccess (identity, a
 * code); each setter stores its value and re-renders both rows and every mark. Widgets are built
 * once, in viewDidLoad, by createSView; a render before that only stores. A granted state disables
 * its row and hides its arrow; otherwise a tap pushes the consultancy form from the screen factory
 * or a new identity form.
 */
#include "certification/CertificationOverviewScreen.h"

#include "certification/IdentityFormScreen.h"
#include "certification/Submissions.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Labels.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace certification {

namespace style = foundation::style;

namespace kit = foundation::ui::kit;

namespace {

// Every row is fixed at 80 points: 15 above, a 20-point title, 10 between, a 20-point caption and
// 15 below add up to the row height.
constexpr int kItemHeight = 80;
constexpr int kTextHeight = 20;

// A part not done: an empty ring where a done part has its tick.
QPixmap openRing()
{
    // Drawn at 60×60 and shown scaled into the 30×30 mark. The circle is inset by 4, so the 4-wide
    // pen stays inside the pixmap.
    QPixmap ring(60, 60);
    ring.fill(Qt::transparent);
    QPainter p(&ring);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::color(style::kPlaceholder), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 52, 52));
    return ring;
}

// The state of a certification: a white caption on a small rounded fill whose colour tells the
// state (none: no fill).
class StateBadge final : public QPushButton
{
public:
    explicit StateBadge(QWidget *parent) : QPushButton(parent)
    {
        setFont(style::systemFont(style::kCaptionPoints));
    }
    void setFill(const char *hex)
    {
        // A null hex clears the fill, leaving the white caption on nothing; update schedules the
        // repaint.
        if (hex)
            m_fill = style::color(hex);
        else
            m_fill = Qt::transparent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Replaces the button's own look entirely: first the rounded fill, then the caption
        // centred on top of it.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(rect(), style::kCodeCornerRadius, style::kCodeCornerRadius);
        p.setPen(style::white());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill = Qt::transparent;
};

}  // namespace

CertificationOverviewScreen::Badge CertificationOverviewScreen::consultancyBadge(const QString &authResult)
{
    // An empty or not_auth result is the none state, and only authed grants (green). An unknown
    // text gives no caption, no fill and no grant.
    if (authResult == QLatin1String("not_auth") || authResult == QLatin1String(""))
        return {QStringLiteral("未认证"), style::kStateNone, false};
    if (authResult == QLatin1String("in_auth"))
        return {QStringLiteral("认证中"), style::kStatePending, false};
    if (authResult == QLatin1String("authed"))
        return {QStringLiteral("已认证"), style::kGreen, true};
    if (authResult == QLatin1String("not_passed"))
        return {QStringLiteral("认证失败"), style::kStateFailed, false};
    return {QString(), nullptr, false};
}

CertificationOverviewScreen::Badge CertificationOverviewScreen::identityBadge(qint64 isAuthSuccess)
{
    // 1 grants, 2 is pending and 3 failed; any other code, 0 included, reads as not certified.
    switch (isAuthSuccess) {
    case 1:
        return {QStringLiteral("已认证"), style::kGreen, true};
    case 2:
        return {QStringLiteral("认证中"), style::kStatePending, false};
    case 3:
        return {QStringLiteral("认证失败"), style::kStateFailed, false};
    default:
        return {QStringLiteral("未认证"), style::kStateNone, false};
    }
}

bool CertificationOverviewScreen::partDone(Part part, qint64 isAuthSuccess, const QString &authResult,
                                           const QStringList &certificates)
{
    // Profile data follows the consultancy result alone. The other four parts need identity
    // granted (code 1), and title and education also need their certificate key in the list.
    // kParts is no part and gives false.
    const bool identityGranted = isAuthSuccess == 1;
    switch (part) {
    case ProfileData:
        return authResult == QLatin1String("authed");
    case Identity:
    case Qualification:
        return identityGranted;
    case TitleCertificate:
        return identityGranted && certificates.contains(QLatin1String("titlecertpicpath"));
    case Education:
        return identityGranted && certificates.contains(QLatin1String("educationcertpicpath"));
    case kParts:
        break;
    }
    return false;
}

CertificationOverviewScreen::CertificationOverviewScreen(QWidget *parent) : BaseScreen(parent)
{
}

void CertificationOverviewScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("renzheng_enter", "认证_进入");
    profile::setScreenTitle(this, QStringLiteral("认证"));
    createSView();
    renderStates();
}

void CertificationOverviewScreen::setIsAuthSuccess(int state)
{
    m_isAuthSuccess = state;
    renderStates();
}

void CertificationOverviewScreen::setAuthResult(const QString &result)
{
    m_authResult = result;
    renderStates();
}

void CertificationOverviewScreen::renderStates()
{
    // The badges do not exist until createSView runs; before that a setter only stores its value,
    // which viewDidLoad then renders.
    if (!m_consultancyState)
        return;
    // The consultancy row, then the identity row.
    render(consultancyBadge(m_authResult), m_consultancyState, m_consultancyArrow, m_consultancyRow);
    render(identityBadge(m_isAuthSuccess), m_identityState, m_identityArrow, m_identityRow);
    renderParts();
}

void CertificationOverviewScreen::renderParts()
{
    // The certificate list is looked up afresh for the signed-in user on every render.
    const QStringList certificates = submissions::certificates(
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")));
    // Mark i is judged as Part(i), so the part rows must be created in the order of the Part enum.
    for (int part = 0; part < m_partMarks.size(); ++part) {
        const bool done = partDone(Part(part), m_isAuthSuccess, m_authResult, certificates);
        QLabel *mark = m_partMarks.at(part);
        mark->setPixmap(done ? platform::Images::named(QStringLiteral("成功.png"), QSize(30, 30))
                             : openRing());
        mark->setAccessibleName(done ? QStringLiteral("已完成") : QStringLiteral("未完成"));
    }
}

void CertificationOverviewScreen::createSView()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_page = new QWidget;
    // The rows' fixed heights give the page its least height; a taller screen stretches it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_page);
    m_rows = new QVBoxLayout(m_page);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Rows 0 and 2 are the certification rows with badges; the other five carry part marks, one
    // per Part.
    itemRow(0, QStringLiteral("咨询认证"), QStringLiteral("完善资料后可开通咨询业务服务"), true, false);
    itemRow(1, QStringLiteral("资料认证"), QStringLiteral("99.9%的老师通过基本资料认证"), false, true);
    itemRow(2, QStringLiteral("身份认证"), QStringLiteral("认证后可申请开通在线授课及面授课程"), true, false);
    itemRow(3, QStringLiteral("身份认证"), QStringLiteral("认证的教师必须通过真实的身份认证"), false, true);
    itemRow(4, QStringLiteral("资质认证"), QStringLiteral("认证的教师必须有资质证书"), false, true);
    itemRow(5, QStringLiteral("职称认证"), QStringLiteral("95%的用户关注教师职称"), false, true);
    itemRow(6, QStringLiteral("学历认证"), QStringLiteral("95%的用户关注教师学历"), false, true);
    m_rows->addStretch(1);
}

QWidget *CertificationOverviewScreen::itemRow(int index, const QString &title, const QString &caption,
                                              bool certification, bool icon)
{
    auto *row = new QWidget(m_page);
    row->setFixedHeight(kItemHeight);
    m_rows->addWidget(row);
    // Only the certification rows get a white fill.
    if (certification) {
        profile::fillWith(row, style::white());
    }
    auto *stack = new QGridLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(style::kMargin, 0, 10, 0);
    line->setSpacing(0);
    stack->addLayout(line, 0, 0);
    if (icon) {
        // Ticked or not by renderParts.
        auto *picture = new QLabel(row);
        picture->setFixedSize(30, 30);
        picture->setScaledContents(true);
        m_partMarks.append(picture);
        line->addWidget(picture, 0, Qt::AlignVCenter);
        line->addSpacing(10);
    }
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 15, 0, 15);
    texts->setSpacing(10);
    auto *titleLabel = kit::label(title, kit::TextRole::Body, row);
    titleLabel->setFixedHeight(kTextHeight);
    texts->addWidget(titleLabel);
    // The caption takes the room up to the state badge; only a longer one ends in "…".
    auto *captionLabel = new foundation::ui::ElidingLabel(caption, row);
    kit::style(captionLabel, kit::TextRole::Caption);
    captionLabel->setFixedHeight(kTextHeight);
    texts->addWidget(captionLabel);
    line->addLayout(texts, 1);
    if (!certification)
        return row;

    auto *state = new StateBadge(row);
    state->setFixedSize(60, 30);
    state->setFocusPolicy(Qt::NoFocus);
    // The badge lets clicks through to the row's button.
    state->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(state, 0, Qt::AlignVCenter);
    line->addSpacing(10);
    auto *arrow = new QLabel(row);
    arrow->setFixedSize(10, 16);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("arrow-detail"), QSize(10, 16)));
    // A granted state hides the arrow; the badge stays where it was.
    QSizePolicy keep = arrow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    arrow->setSizePolicy(keep);
    line->addWidget(arrow, 0, Qt::AlignVCenter);
    // The whole row is the button, over its texts.
    auto *button = kit::button(QString(), kit::ButtonRole::Plain, row);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setAccessibleName(title);
    // Added to the same grid cell as the line, after it, so the button covers the whole row.
    stack->addWidget(button, 0, 0);
    // Index 0 is the consultancy row; any other certification row, here only index 2, becomes the
    // identity row.
    if (index == 0) {
        m_consultancyState = state;
        m_consultancyArrow = arrow;
        m_consultancyRow = button;
        connect(button, &QPushButton::clicked, this, [this] { editAdvisoryAuthenticate(); });
    } else {
        m_identityState = state;
        m_identityArrow = arrow;
        m_identityRow = button;
        connect(button, &QPushButton::clicked, this, [this] { editIdentityAuthenticate(); });
    }
    return row;
}

void CertificationOverviewScreen::render(const Badge &badge, QPushButton *state, QLabel *arrow, QPushButton *row)
{
    state->setText(badge.text);
    // The cast holds only for badges made by itemRow, which is where every state passed here comes
    // from.
    static_cast<StateBadge *>(state)->setFill(badge.color);
    // A granted row neither shows its arrow nor reacts to a tap.
    arrow->setVisible(!badge.granted);
    row->setEnabled(!badge.granted);
}

void CertificationOverviewScreen::editAdvisoryAuthenticate()
{
    platform::reportEvent("renzheng_zixunrenzheng_click", "认证_咨询认证_点击");
    platform::ViewController *form =
        shell::ScreenFactory::make(shell::screenNames::kConsultancyCertification);
    // The factory can return no screen; the tap then only logs.
    if (!form) {
        qCInfo(lcUi).noquote() << "no screen of class ConsultancyCertViewController in this build";
        return;
    }
    // The result is handed over only when the form takes consultancy inputs.
    if (auto *inputs = dynamic_cast<shell::ConsultancyFormInputs *>(form))
        inputs->setAuthResult(m_authResult);
    navigationController()->pushViewController(form, true);
}

void CertificationOverviewScreen::editIdentityAuthenticate()
{
    platform::reportEvent("renzheng_fuwurenzheng_click", "认证_身份认证_点击");
    // A new identity form is made on every tap.
    navigationController()->pushViewController(new IdentityFormScreen, true);
}

void CertificationOverviewScreen::backToBeforeView()
{
    platform::reportEvent("renzheng_back", "认证_返回");
    BaseScreen::backToBeforeView();
}

KW_REGISTER_CLASS(CertificationOverviewScreen, "IsAuthenticateViewController")

}  // namespace certification
