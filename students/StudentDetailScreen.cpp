/*
 * Builds the read-only student detail page: a painted header with the round picture, seven value
 * rows in a scroll area, and a bottom bar holding "交谈" and "电话". The constructor gives
 * m_labelDetail seven empty entries, so the rows have text before any reply. viewWillAppear asks
 * the server for the profile on each appearance. profileAnswered turns the reply into display
 * strings through valuesFor, and showProfile writes them into the labels in title order. The chat
 * and call actions read the last profile kept in m_profile, so both depend on a reply having
 * arrived.
 */
#include "students/StudentDetailScreen.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/StudentsUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace students {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::net::ApiResult;

namespace {

// Index of "简介" in labelNames; only that row is made taller and wraps its text.
constexpr int kIntroductionRow = 6;

// The header: the background picture with the round picture of the student in its middle.
class DetailHeader final : public QWidget
{
public:
    explicit DetailHeader(QWidget *parent) : QWidget(parent)
    {
        // The header paints its own background picture in paintEvent, so Qt's fill stays off.
        setAutoFillBackground(false);
        avatar = new QLabel(this);
        avatar->setObjectName(QStringLiteral("studentAvatar"));
        avatar->setFixedSize(80, 80);
        avatar->setScaledContents(true);
        // The picture sits inside the white ring the header paints around it.
        avatar->setContentsMargins(1, 1, 1, 1);
        auto *column = new QVBoxLayout(this);
        column->addWidget(avatar, 0, Qt::AlignCenter);
    }
    // The background picture is stretched over the whole header. A 1-pixel white ellipse is then
    // drawn on the avatar label's geometry; the half-pixel inset keeps the stroke inside the
    // label's bounds.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), foundation::images::imageNamed(QStringLiteral("StudentDetail_BG.png")));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(style::white(), 1));
        painter.drawEllipse(QRectF(avatar->geometry()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QLabel *avatar;
};

}  // namespace

StudentDetailScreen::StudentDetailScreen(QWidget *parent) : BaseScreen(parent)
{
    // valuesFor with no profile yields one entry per title; clearing each leaves seven empty
    // strings, so the rows show blank until the first reply.
    m_labelDetail = valuesFor(std::nullopt);
    for (QString &v : m_labelDetail)
        v.clear();
}

QStringList StudentDetailScreen::labelNames()
{
    return {QStringLiteral("昵称"), QStringLiteral("性别"), QStringLiteral("出生年月"),
            QStringLiteral("年级"), QStringLiteral("联系电话"), QStringLiteral("地址"),
            QStringLiteral("简介")};
}

QStringList StudentDetailScreen::valuesFor(const std::optional<StudentProfile> &profile)
{
    // A missing profile is read as one with every key absent, so both cases show the same
    // defaults.
    const StudentProfile p = profile.value_or(StudentProfile{});
    auto orUnfilled = [](const std::optional<QString> &v) {
        return v ? *v : QStringLiteral("未填写");
    };
    // Only "M" and "F" are mapped; any other value, or no value, shows "未知". For example, gender
    // "F" with no birthdate gives "女" second and "未填写" third.
    QString gender = QStringLiteral("未知");
    if (p.gender == QStringLiteral("M"))
        gender = QStringLiteral("男");
    else if (p.gender == QStringLiteral("F"))
        gender = QStringLiteral("女");
    return {StudentProfile::value(p.nickname), gender, orUnfilled(p.birthdate),
            orUnfilled(p.grade_name), StudentProfile::value(p.pri_mobile),
            StudentProfile::value(p.geo_hash), orUnfilled(p.introduction)};
}

QString StudentDetailScreen::avatarPlaceholder() const
{
    // With no profile, an empty gender string picks the placeholder.
    return foundation::images::studentPicture(m_profile ? StudentProfile::value(m_profile->gender) : QString());
}

bool StudentDetailScreen::loadsAvatar() const
{
    // The server's default picture is no picture of the student: the placeholder stays.
    const QString address = m_profile ? StudentProfile::value(m_profile->avatar_new) : QString();
    return !address.isEmpty() && !address.endsWith(QLatin1String("avater.jpg"));
}

QLabel *StudentDetailScreen::valueLabel(int row) const
{
    // Outside 0 to six, or before viewDidLoad has filled m_values, this returns nullptr.
    return row >= 0 && row < m_values.size() ? m_values.at(row) : nullptr;
}

void StudentDetailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("学生详情"));
    setNavTitle(this, QStringLiteral("学生详情"));

    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 10);
    rows->setSpacing(0);
    auto *header = new DetailHeader(content);
    // 375 × 284 / 750 in integer arithmetic makes the header 142 pixels high.
    header->setFixedHeight(375 * 284 / 750);
    m_avatar = header->avatar;
    rows->addWidget(header);
    rows->addSpacing(10);
    const QStringList names = labelNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *row = new kit::ValueRow(names.at(i));
        row->setArrowVisible(false);
        // Object names value0 … value6 let each value label be found by its row index.
        row->valueLabel()->setObjectName(QStringLiteral("value%1").arg(i));
        if (i == kIntroductionRow) {
            row->setMinimumHeight(80);
            row->valueLabel()->setWordWrap(true);
        }
        // m_values keeps the labels in title order, so entry i of m_labelDetail always lands in
        // row i.
        m_values.append(row->valueLabel());
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("actionBar"));
    bar->setFixedHeight(60);
    // The bar fills itself with white from its palette, so the scrolled rows do not show through
    // it.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, style::white());
    bar->setPalette(palette);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_chatButton = kit::button(QStringLiteral("交谈"), kit::ButtonRole::Plain, bar);
    m_chatButton->setIcon(QIcon(foundation::images::imageNamed(QStringLiteral("talk.png"))));
    m_callButton = kit::button(QStringLiteral("电话"), kit::ButtonRole::Plain, bar);
    m_callButton->setIcon(QIcon(foundation::images::imageNamed(QStringLiteral("mobile.png"))));
    buttons->addWidget(m_chatButton, 1);
    buttons->addWidget(m_callButton, 1);
    connect(m_chatButton, &QPushButton::clicked, this, &StudentDetailScreen::chatWithStudent);
    connect(m_callButton, &QPushButton::clicked, this, &StudentDetailScreen::callStudent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll, 1);
    column->addWidget(bar);
    // This shows whatever m_labelDetail holds now (empty strings before any reply) and sets the
    // placeholder picture.
    showProfile();
}

void StudentDetailScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Asking again on every appearance refreshes the values when the user comes back from another
    // screen.
    requestForStudentProfile();
}

void StudentDetailScreen::requestForStudentProfile()
{
    // The reply comes back through profileAnswered.
    m_request = studentsApi::studentProfile(m_studentUserId,
                                            [this](const ApiResult &result) { profileAnswered(result); });
}

void StudentDetailScreen::profileAnswered(const ApiResult &result)
{
    // A failed exchange changes nothing; an answer without a profile empties it.
    if (!result.answered())
        return;
    // When readProfile finds no profile, m_profile becomes empty; the rows then show the defaults
    // and "电话" does nothing.
    m_profile = studentsApi::readProfile(result);
    m_labelDetail = valuesFor(m_profile);
    showProfile();
}

void StudentDetailScreen::showProfile()
{
    for (int i = 0; i < m_values.size() && i < m_labelDetail.size(); ++i)
        m_values.at(i)->setText(m_labelDetail.at(i));
    // A reply can arrive before viewDidLoad. In that case the label loop has nothing to fill, and
    // the picture step is skipped too.
    if (!m_avatar)
        return;
    const QPixmap placeholder = foundation::images::imageNamed(avatarPlaceholder());
    m_avatar->setProperty("placeholder", avatarPlaceholder());
    // The profile's picture is loaded with the gender placeholder shown meanwhile; otherwise the
    // placeholder is set directly.
    if (loadsAvatar())
        foundation::webImage::setImageWithUrl(m_avatar, StudentProfile::value(m_profile->avatar_new),
                                              placeholder);
    else
        m_avatar->setPixmap(placeholder);
}

void StudentDetailScreen::chatWithStudent()
{
    // Opened from the chat with this student, "交谈" returns to that chat instead of opening a
    // second one.
    if (m_isFromChat) {
        if (auto *nav = navigationController())
            nav->popViewController(true);
        return;
    }
    const StudentProfile p = m_profile.value_or(StudentProfile{});
    // Without a Student model the role is 0; otherwise it is the leading number of its role
    // string.
    const int role = m_student ? foundation::text::leadingInt(m_student->role) : 0;
    ui::openChat(this, StudentProfile::value(p.chatUsername),
                 studentsApi::chatExtension(StudentProfile::value(p.avatar),
                                            StudentProfile::value(p.avatar_new), role,
                                            StudentProfile::value(p.nickname),
                                            StudentProfile::value(p.gender)));
}

void StudentDetailScreen::callStudent()
{
    // Does nothing until a profile has arrived.
    if (m_profile)
        ui::dial(StudentProfile::value(m_profile->pri_mobile), this);
}

// Preview entry: signs in for the preview, then opens the screen for user id "20011" over a plain
// controller.
KW_REGISTER_SCREEN("StudentDetailScreen", "a demo student's profile",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       auto *screen = new StudentDetailScreen;
                       screen->setStudentUserid(QStringLiteral("20011"));
                       stage.push(screen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace students
