/*
 * Builds the personal centre: an avatar header above five rows, one for each profile editor.
 * viewDidLoad lays out the header and the rows. requestNetwork then fetches the teacher record and
 * the achievements, and their answers go through applyRecord and refreshDots to set the avatar and
 * the dots for missing parts; showRecord fills the same state without the network. A tap on any of
 * the header's three buttons starts the avatar change: a source sheet, the image picker,
 * PhotoCropScreen, scaling to 340×340 off the main thread, then a JPEG upload. The upload shows
 * the new picture at once and puts the old one back if it fails.
 */
#include "profile/ProfileHubScreen.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/AchievementsScreen.h"
#include "profile/BasicInfoEditorScreen.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/ProfileHubRow.h"
#include "profile/ProfileUi.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "shell/ScreenFactory.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace profile {

namespace hud = foundation::hud;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;
namespace webImage = foundation::webImage;

namespace {

// Handed to PhotoCropScreen::setTagSource through m_tag when an avatar change starts.
constexpr int kAvatarTag = 2;
// The cropped picture is scaled and cropped to this size before it is encoded as JPEG and
// uploaded.
const QSize kAvatarUploadSize(340, 340);

struct RowEntry
{
    const char *title;
    const char *subtitle;
    const char *icon;
};
// The order must follow ProfileHubScreen::Row. viewDidLoad passes each index straight to openRow,
// and refreshDots uses the same index into its done array, so a reordered entry would open or mark
// the wrong editor.
const RowEntry kRows[] = {
    {"基本资料", "上传资料，让学生更了解你", "我_个人资料_基本资料.png"},
    {"个人简介", "填写后让更多学生搜到你", "我_个人资料_个人简介.png"},
    {"教学特点", "学生很注重您的教育风格", "我_个人资料_教学特点.png"},
    {"教学成果", "上传成果，提高知名度", "我_个人资料_教学成果.png"},
    {"教师保障", "学生很关心你能给他的保障", "我_个人资料_教师保障.png"},
};

// Only the code "F" gives laoshi2.png. Any other code, the empty one included, gives laoshi.png,
// loaded at the avatar button's 80×80.
QPixmap placeholderFor(const QString &genderCode)
{
    return platform::Images::named(genderCode == QLatin1String("F") ? QStringLiteral("laoshi2.png")
                                                                    : QStringLiteral("laoshi.png"),
                                    QSize(80, 80));
}

}  // namespace

// ---- the avatar button

AvatarButton::AvatarButton(QWidget *parent) : QAbstractButton(parent)
{
    // The same 80×80 as the placeholder pixmaps, so the placeholder is drawn at its own size.
    setFixedSize(80, 80);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("更换头像"));
}

QPixmap AvatarButton::shownPicture() const
{
    // Reads the Normal-state image that showPicture and setImageWithUrl store for this button.
    return webImage::imageForState(this, webImage::ControlState::Normal);
}

void AvatarButton::showPicture(const QPixmap &picture)
{
    // Through the web image's state, so that a later load for this button replaces it alike.
    webImage::setImageWithUrl(this, QString(), webImage::ControlState::Normal, picture);
}

void AvatarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    // Inset by a quarter pixel on each side. The 0.5-wide border stroked at the end is centred on
    // the path, so it stays inside the widget.
    circle.addEllipse(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    // Filled before the picture, so an empty or transparent picture still shows the background
    // colour inside the circle.
    p.fillPath(circle, style::background());
    const QPixmap picture = shownPicture();
    if (!picture.isNull()) {
        // save and restore limit the circular clip to the picture, so the border below is drawn
        // without it.
        p.save();
        p.setClipPath(circle);
        // Stretched to the whole rect, whatever the picture's own size or aspect ratio.
        p.drawPixmap(rect(), picture);
        p.restore();
    }
    p.setPen(QPen(style::white(), 0.5));
    p.drawPath(circle);
}

// ---- the hub

ProfileHubScreen::ProfileHubScreen(QWidget *parent) : BaseScreen(parent) {}

ProfileHubScreen::~ProfileHubScreen() = default;

void ProfileHubScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("个人资料"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    // buildHeader creates m_header, so it must run before the header is added to the column.
    buildHeader();
    column->addWidget(m_header);
    column->addSpacing(15);
    for (int i = 0; i < RowCount; ++i) {
        auto *row = new ProfileHubRow(QString::fromUtf8(kRows[i].icon),
                                      QString::fromUtf8(kRows[i].title),
                                      QString::fromUtf8(kRows[i].subtitle));
        // Each row captures its own index i for openRow. The index equals the Row value because
        // kRows follows that enum.
        connect(row, &ProfileHubRow::clicked, this, [this, i] { openRow(i); });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addStretch(1);
    // No record and no achievements exist yet, so every part counts as missing and all five dots
    // show until the replies arrive.
    refreshDots();
    requestNetwork();
    // A guarantees change reloads both the record and the achievements, not only the guarantees.
    platform::NotificationCenter::defaultCenter().addObserver(
        foundation::notificationNames::kGuaranteesChanged, this,
        [this](const platform::Notification &) { requestNetwork(); });
}

void ProfileHubScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Shows the bar every time the hub appears, whatever state an earlier screen on the stack left
    // it in.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void ProfileHubScreen::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("hubHeader"));
    m_header->setFixedHeight(160);
    fillWith(m_header, style::white());

    // The whole header is the button; the avatar and the arrow are buttons of their own.
    auto *whole = kit::button(QString(), kit::ButtonRole::Plain, m_header);
    whole->setObjectName(QStringLiteral("backgroundimgbuton"));
    whole->setAccessibleName(QStringLiteral("更换头像"));
    whole->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_headerButton = whole;
    auto *stack = new QGridLayout(m_header);
    stack->setContentsMargins(0, 0, 0, 0);
    // The button and the row layout below share grid cell (0,0), so the row lies over the button
    // across the whole header.
    stack->addWidget(whole, 0, 0);

    auto *row = new QHBoxLayout;
    stack->addLayout(row, 0, 0);
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    row->setSpacing(10);
    m_avatar = new AvatarButton(m_header);
    // An empty gender code, so the male placeholder shows until a record arrives.
    m_avatar->showPicture(placeholderFor(QString()));
    row->addWidget(m_avatar);
    auto *change = kit::label(QStringLiteral("更换头像"), kit::TextRole::Body, m_header);
    // Taps on the label fall through to the whole-header button underneath it.
    change->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(change, 1);
    m_arrowButton = kit::iconButton(QStringLiteral("右箭头.png"), QStringLiteral("更换头像"),
                                    QSize(7, 13), m_header);
    row->addWidget(m_arrowButton);
    // Lowered below the avatar and the arrow so that those two receive their own clicks. All three
    // buttons still lead to headPortraitButtonAction.
    whole->lower();

    for (QAbstractButton *b : {m_headerButton, static_cast<QAbstractButton *>(m_avatar), m_arrowButton})
        connect(b, &QAbstractButton::clicked, this, [this] { headPortraitButtonAction(); });
}

void ProfileHubScreen::requestNetwork()
{
    // With no network nothing is sent, and calls that are already pending keep running.
    if (!checkNetwork())
        return;
    // New calls replace the old ones: an answer to an earlier reload is dropped.
    m_achievementsCall = api::achievements([this](const api::ApiResult &r) { achievementsAnswered(r); });
    m_details = api::teacherDetail([this](const api::ApiResult &r) { detailsAnswered(r); });
}

void ProfileHubScreen::detailsAnswered(const api::ApiResult &result)
{
    // A reply that does not read as a record leaves m_record as it was. The dots are refreshed
    // either way.
    if (api::TeacherRecordPtr record = api::readTeacherRecord(result))
        applyRecord(record);
    refreshDots();
}

void ProfileHubScreen::applyRecord(const api::TeacherRecordPtr &record)
{
    m_record = record;
    const QString genderCode = api::text(record->gender);
    // The placeholder is chosen from the gender code before that field is rewritten as text at the
    // end of this method. After the rewrite, the record no longer holds the code.
    const QPixmap placeholder = placeholderFor(genderCode);
    m_avatar->showPicture(placeholder);
    const QString avatar = api::text(record->avatar);
    // The server's default picture is not worth loading: the placeholder says the same.
    if (!avatar.isEmpty() && !avatar.endsWith(QLatin1String("avater.jpg")))
        webImage::setImageWithUrl(m_avatar, api::text(record->avatar_new),
                                  webImage::ControlState::Normal, placeholder);
    // Only a set gender is rewritten, so a missing gender stays unset.
    if (api::isSet(record->gender))
        record->gender = api::genderText(genderCode);
}

void ProfileHubScreen::achievementsAnswered(const api::ApiResult &result)
{
    // A reply that cannot be read keeps the previous list.
    if (auto list = api::readAchievements(result))
        m_achievements = *list;
    refreshDots();
}

void ProfileHubScreen::showRecord(const api::TeacherRecordPtr &record,
                                  const QList<Achievement> &achievements)
{
    // Cancelled first, so a late reply to an earlier reload cannot overwrite what is set here.
    m_details.cancel();
    m_achievementsCall.cancel();
    // A null record keeps the current m_record. The achievements are replaced in every case.
    if (record)
        applyRecord(record);
    m_achievements = achievements;
    refreshDots();
}

void ProfileHubScreen::refreshDots()
{
    // Returns until viewDidLoad has built all RowCount rows, for example when a reply or
    // showRecord comes earlier.
    if (m_rows.size() < RowCount)
        return;
    const api::TeacherRecord *r = m_record.get();
    // A dot shows while its part is missing, and shows again if a later record lacks it: the
    // dots tell what the record holds now, as a hub opened afresh on the same record would.
    const bool done[RowCount] = {
        r && api::isSet(r->cName) && api::isSet(r->nickname) && api::isSet(r->grade) &&
            api::isSet(r->lectureAddr) && api::isSet(r->famous_tag),
        r && api::isSet(r->adContent),
        r && api::isSet(r->tag),
        m_achievements.size() >= 3,
        r && api::isSet(r->protection),
    };
    // Example: a record with basic information and tag but no adContent or protection, plus two
    // achievements, gives done = {true, false, true, false, false}. Dots then show on rows 1, 3
    // and 4.
    for (int i = 0; i < RowCount; ++i)
        m_rows[i]->setDotVisible(!done[i]);
}

void ProfileHubScreen::openRow(int index)
{
    auto *nav = navigationController();
    // Nothing opens while the hub is outside a navigation controller.
    if (!nav)
        return;
    switch (index) {
    case BasicInfo: {
        auto *editor = new BasicInfoEditorScreen;
        // The editor gets a copy, so its edits do not touch m_record. The hub picks up saved
        // changes only through the reload that saved triggers, and it passes null when no record
        // has arrived.
        editor->setRecord(m_record ? std::make_shared<api::TeacherRecord>(*m_record) : nullptr);
        connect(editor, &BasicInfoEditorScreen::saved, this, [this] { requestNetwork(); });
        nav->pushViewController(editor, true);
        break;
    }
    case Introduction:
        // The hub hears the saved text but shows nothing of it.
        nav->pushViewController(new IntroductionEditorScreen, true);
        break;
    case TeachingFeatures:
        nav->pushViewController(new TeachingFeaturesEditorScreen, true);
        break;
    case Achievements:
        nav->pushViewController(new AchievementsScreen, true);
        break;
    case Guarantees: {
        auto *editor = new GuaranteesEditorScreen;
        // An empty QVariant when no record has arrived yet.
        editor->setProtection(m_record ? m_record->protection : QVariant());
        nav->pushViewController(editor, true);
        break;
    }
    default:
        break;
    }
}

// ---- the avatar change

void ProfileHubScreen::headPortraitButtonAction()
{
    // Taps are ignored while an upload is pending, so a second upload cannot start over the first.
    if (m_upload.isPending())
        return;
    m_tag = kAvatarTag;
    auto *sheet = new platform::AlertController(QString(), QString(),
                                                platform::AlertController::ActionSheet);
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Default,
                     [this] { chooseSource(true); });
    sheet->addButton(QStringLiteral("相册"), platform::AlertController::Default,
                     [this] { chooseSource(false); });
    // Cancel has no action: the sheet closes and nothing else changes.
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show();
}

void ProfileHubScreen::chooseSource(bool camera)
{
    // The picker is created once and then reused, so its picked connection is made only once.
    if (!m_picker) {
        m_picker = new platform::ImagePicker(this);
        connect(m_picker, &platform::ImagePicker::picked, this,
                [this](const QImage &original, const QImage &edited) {
                    // The edited image is preferred, and the original is used when the picker
                    // returns no edit.
                    picked(edited.isNull() ? original : edited);
                });
    }
    if (!camera) {
        // The library path does no camera checks and leaves the editing setting as it is.
        m_picker->setSourceType(platform::ImagePicker::Source::PhotoLibrary);
        m_picker->present(this);
        return;
    }
    if (!cameraPresentOrSay())
        return;
    takePhoto();
}

void ProfileHubScreen::takePhoto()
{
    using platform::ImagePicker;
    if (!cameraAllowedOrSay())
        return;
    m_picker->setAllowsEditing(false);
    m_picker->setSourceType(ImagePicker::Source::Camera);
    m_picker->present(this);
}

void ProfileHubScreen::picked(const QImage &image)
{
    auto *nav = navigationController();
    // A null image pushes no crop screen.
    if (!nav || image.isNull())
        return;
    auto *crop = new PhotoCropScreen;
    crop->setBaseImage(image);
    // m_tag was set to kAvatarTag by headPortraitButtonAction.
    crop->setTagSource(m_tag);
    connect(crop, &PhotoCropScreen::cropped, this, [this](const QImage &cut) {
        if (cut.isNull())
            return;
        // Scaled away from the main thread; the answer is dropped if the hub has gone.
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
            // deleteLater only schedules the delete for the event loop, so reading result() on the
            // next line is still valid.
            watcher->deleteLater();
            sendSelectedImageToForward(watcher->result());
        });
        watcher->setFuture(QtConcurrent::run([cut] {
            return foundation::images::imageByScalingAndCroppingForSize(cut, kAvatarUploadSize);
        }));
    });
    nav->pushViewController(crop, true);
}

void ProfileHubScreen::sendSelectedImageToForward(const QImage &image)
{
    // A null scaled image ends the change without an upload.
    if (!image.isNull())
        uploadAvatar(image);
}

void ProfileHubScreen::uploadAvatar(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 30 out of 100 keeps the upload small. The encoded bytes land in jpeg through the
    // in-memory buffer.
    image.save(&buffer, "JPG", 30);
    // With no connection the alert is the only effect: the avatar and the buttons are left as they
    // were.
    if (!foundation::net::isConnectionAvailable()) {
        hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    const QPixmap picture = QPixmap::fromImage(image);
    // What the server holds, shown again when the new picture does not reach it.
    const QPixmap stored = m_avatar->shownPicture();
    // The new picture shows at once, before the server answers.
    m_avatar->showPicture(picture);
    // The three header buttons are disabled so that no new avatar change starts during the upload.
    for (QAbstractButton *b : {m_headerButton, static_cast<QAbstractButton *>(m_avatar), m_arrowButton})
        b->setEnabled(false);
    // Busy until the upload has its answer (or its time is up).
    QPointer<platform::Hud> busy = platform::Hud::showHUDAddedTo(m_avatar, false);
    m_upload = api::uploadAvatar(jpeg, [this, picture, stored, busy](const api::ApiResult &result) {
        // busy is a QPointer, so a HUD that has already been destroyed is not touched.
        if (busy)
            busy->hide(false);
        for (QAbstractButton *b :
             {m_headerButton, static_cast<QAbstractButton *>(m_avatar), m_arrowButton})
            b->setEnabled(true);
        if (!foundation::net::uploadSucceeded(result)) {
            // On failure, the picture read before the upload comes back, along with the reply's
            // message or the fallback text.
            m_avatar->showPicture(stored);
            hud::showError(result.message(QStringLiteral("上传失败")));
            return;
        }
        // The token sign-in refreshes the stored user, which then carries the new avatar.
        foundation::model::SessionManager::shared().login();
        m_avatar->showPicture(picture);
    });
}

// Registers the class under the same name that pageName() returns.
KW_REGISTER_CLASS(ProfileHubScreen, "PersonalCenterViewController")

}  // namespace profile
