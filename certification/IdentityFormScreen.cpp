/*
 * Runs step 1 of teacher certification: a scrolling IdentityFormPanel whose row buttons open
 * editors and choosers, prefilled from the teacher-detail request. Each editor's callback writes
 * back into a panel label or a screen field. The two picture rows pick, crop, scale and upload a
 * picture, then set m_hasAvatar/m_hasLifePhoto together with the shared IdentityFormRecord flags.
 * Those flags are also set by the existence checks that follow the prefill. "下一步" runs saveAllMsg,
 * which checks the rows in a fixed order and, only when all pass, copies them into
 * IdentityFormRecord before pushing QualificationsScreen.
 */
#include "certification/IdentityFormScreen.h"

#include "account/AccountApi.h"
#include "account/AreaChooserScreen.h"
#include "certification/GradeCodes.h"
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/IdentityFormPanel.h"
#include "certification/QualificationsScreen.h"
#include "certification/TeachingAgeEntryScreen.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/model/Codes.h"
#include "foundation/model/PlaceDatabase.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "profile/GradeGroups.h"
#include "profile/PhotoCropScreen.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FullNameEditorScreen.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "profile/ProfileUi.h"
#include "shell/ScreenFactory.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace certification {

namespace hud = foundation::hud;
namespace style = foundation::style;
using platform::AlertController;
using platform::ImagePicker;

namespace {

// The tag travels with a picture through the sheet (m_tag), the crop screen and the scaling, and
// it indexes m_uploads; upload drops any tag other than these two.
constexpr int kLifePhotoTag = 1;
constexpr int kAvatarTag = 2;

// Target size for the scaled and cropped upload: the life photo is 2:1 (1242x621) and the avatar
// square (340x340). Any other tag gets 100x100, but upload then refuses that tag anyway.
QSize uploadSizeOf(int tag)
{
    switch (tag) {
    case kLifePhotoTag:
        return {1242, 621};
    case kAvatarTag:
        return {340, 340};
    default:
        return {100, 100};
    }
}

// "M" and "F" pick the gendered placeholder; anything else, including an empty gender, gets the
// third picture.
QString placeholderAvatarName(const QString &gender)
{
    if (gender == QLatin1String("M"))
        return QStringLiteral("shangchuantouxiang2.png");
    if (gender == QLatin1String("F"))
        return QStringLiteral("shangchuantouxiang1.png");
    return QStringLiteral("xuesheng2.png");
}

// An address ending in "avater.jpg" counts as no avatar: refreshView shows the local placeholder
// instead of fetching it, and checkImageExist marks the picture absent.
bool isPlaceholderAvatarAddress(const QString &address)
{
    return address.endsWith(QLatin1String("avater.jpg"));
}

}  // namespace

IdentityFormScreen::IdentityFormScreen(QWidget *parent) : BaseScreen(parent) {}

IdentityFormScreen::~IdentityFormScreen() = default;

// True while the prefill request is pending or while any picture-existence check started by
// checkImageExist has not yet answered.
bool IdentityFormScreen::isLoading() const
{
    return m_detail.isPending() || m_pendingPictureTests > 0;
}

// The area-chooser observer is registered here, before any chooser can be pushed, because the city
// row gets its answer only through that notification. The panel must exist before
// setListViewButtons connects its buttons.
void IdentityFormScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    profile::setScreenTitle(this, QStringLiteral("认证教师"));
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("areaChooseViewNotifation"), this,
        [this](const platform::Notification &n) { chooseCityNotification(n.userInfo); });
    platform::reportEvent("renzhengjiaoshi_enter", "认证教师_进入");
    m_next = setRightButton(QStringLiteral("下一步"), style::white());
    connect(m_next, &QPushButton::clicked, this, [this] { rightButtonClick(); });
    // Taking the reference lists asks the marketplace for all of them again.
    foundation::model::ReferenceLists::shared();

    // The panel has a fixed size (screen width by the sum of its rows), so only vertical scrolling
    // is needed.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_panel = new IdentityFormPanel;
    m_scroll->setWidget(m_panel);
    m_scroll->widget()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setListViewButtons();
    addTeacherInfoPost();
    // Clears the per-pass answers of the shared record, including the two upload flags that
    // checkImageExist consults.
    IdentityFormRecord::shared().initModel();
}

void IdentityFormScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

// Each callback captures a QPointer, so an editor answering after the form or panel is gone writes
// nothing.
void IdentityFormScreen::setListViewButtons()
{
    IdentityFormPanel *p = m_panel;
    connect(p->avatarButton, &QPushButton::clicked, this, [this] { headPortraitButtonAction(); });
    connect(p->lifePhotoButton, &QPushButton::clicked, this, [this] { lifePhotoButtonAction(); });
    connect(p->nameButton, &QPushButton::clicked, this, [this] {
        // The editor starts from the name currently shown, whether it came from the prefill or
        // from an earlier edit.
        auto *editor = new profile::FullNameEditorScreen;
        editor->setOriginalTeacherNickName(m_panel->nameField->text());
        editor->setBlock([panel = QPointer<IdentityFormPanel>(m_panel)](const QString &name) {
            if (panel)
                panel->nameField->setText(name);
        });
        navigationController()->pushViewController(editor, true);
    });
    connect(p->teachingAgeButton, &QPushButton::clicked, this, [this] {
        auto *entry = new TeachingAgeEntryScreen;
        entry->setOriginalTeacherNickName(m_panel->teachingAgeLabel->text());
        entry->setBlock([panel = QPointer<IdentityFormPanel>(m_panel)](const QString &age) {
            if (panel)
                panel->teachingAgeLabel->setText(age);
        });
        navigationController()->pushViewController(entry, true);
    });
    // This chooser has no callback; its choice comes back through the "areaChooseViewNotifation"
    // observer into chooseCityNotification.
    connect(p->cityButton, &QPushButton::clicked, this, [this] {
        dismissKeyBoard();
        auto *chooser = new account::AreaChooserScreen;
        chooser->setParentID(QString::fromLatin1(account::AreaChooserScreen::kRootId));
        chooser->setTitle(QStringLiteral("选择城市"));
        navigationController()->pushViewController(chooser, true);
    });
    connect(p->stageSubjectButton, &QPushButton::clicked, this, [this] {
        dismissKeyBoard();
        // The chooser is seeded with the labels as shown, so an empty row (see refreshView) opens
        // with nothing selected.
        auto *chooser = new GradeSubjectChooserScreen;
        chooser->setSelectSubject(m_panel->subjectLabel->text());
        chooser->setSelectGrade(m_panel->stageLabel->text());
        chooser->setIsCanTeachLastGradeStatus(m_canTeachLastGrade);
        chooser->setMyBlock([self = QPointer<IdentityFormScreen>(this)](const QString &grade,
                                                                         const QString &subject, bool can) {
            if (!self)
                return;
            self->m_panel->subjectLabel->setText(subject);
            self->m_panel->stageLabel->setText(grade);
            self->m_canTeachLastGrade = can;
        });
        navigationController()->pushViewController(chooser, true);
    });
    connect(p->placeButton, &QPushButton::clicked, this, [this] {
        // The chooser reopens with the last main and detail parts. Only its confirmation sets
        // m_position, so a place kept from the prefill carries no position.
        auto *chooser = new profile::TeachingAddressChooserScreen;
        chooser->setBigString(m_bigString);
        chooser->setLittleString(m_littleString);
        // The suggestions search in the city chosen in this form.
        chooser->setCityName(cityByCityId(m_areaId));
        chooser->setOnConfirmed([self = QPointer<IdentityFormScreen>(this)](
                                    const profile::TeachingAddressChooserScreen::Place &place,
                                    const QString &main, const QString &detail) {
            if (!self)
                return;
            self->m_bigString = main;
            self->m_littleString = detail;
            // The row shows the two parts joined with no separator, and saveAllMsg sends this
            // joined text as the teaching place.
            self->m_panel->placeLabel->setText(main + detail);
            self->m_position = IdentityFormRecord::Position{place.latitude, place.longitude};
        });
        navigationController()->pushViewController(chooser, true);
    });
    // The label comes back by signal rather than callback; with the screen as the connection
    // context, it stops arriving once the screen is gone.
    connect(p->famousTagButton, &QPushButton::clicked, this, [this] {
        dismissKeyBoard();
        auto *chooser = new profile::FamousLabelChooserScreen;
        chooser->setButtonStr(m_panel->famousTagLabel->text());
        connect(chooser, &profile::FamousLabelChooserScreen::labelChosen, this,
                [this](const QString &label) { m_panel->famousTagLabel->setText(label); });
        navigationController()->pushViewController(chooser, true);
    });
}

// ---- the prefill

void IdentityFormScreen::addTeacherInfoPost()
{
    // A record shown before the screen loaded (a preview) stands.
    if (m_record)
        return;
    // Without a network connection there is no request and no loading overlay, and the rows stay
    // empty.
    if (!checkNetwork())
        return;
    // The answer removes the overlay first. A transport failure only shows the message, while any
    // other outcome is handed to refreshView if a teacher record can be read from it.
    m_detail = api::teacherDetail(QStringLiteral("jiaoshidetail"), [this](const api::ApiResult &r) {
        if (m_loading) {
            m_loading->hide();
            m_loading->deleteLater();
            m_loading = nullptr;
        }
        if (r.outcome == api::ApiResult::Outcome::TransportFailed) {
            hud::showMessage(QStringLiteral("当前网络不可用，请检查网络设置"));
            return;
        }
        if (api::TeacherRecordPtr record = api::readTeacherRecord(r))
            refreshView(record);
    });
    m_loading = new foundation::ui::LoadingOverlay(rect(), this);
    m_loading->show();
    m_loading->raise();
}

// Fills every row from a record and remembers it in m_record, which later makes addTeacherInfoPost
// skip its request.
void IdentityFormScreen::refreshView(const api::TeacherRecordPtr &record)
{
    if (!record)
        return;
    // Cancelling a still-pending request keeps its answer from replacing a record that is already
    // shown.
    m_detail.cancel();
    if (m_loading) {
        m_loading->hide();
        m_loading->deleteLater();
        m_loading = nullptr;
    }
    m_record = record;
    const auto text = [](const QVariant &v) { return platform::valueText(v); };
    IdentityFormPanel *p = m_panel;
    foundation::webImage::setImageWithUrl(p->lifePhotoImage, text(record->backgroundImg_new),
                                          platform::Images::named(QStringLiteral("StudentDetail_BG.png")));
    // The placeholder is chosen from the record's gender. The address is fetched only when it is
    // non-empty and not the server's placeholder.
    const QPixmap placeholder = platform::Images::named(placeholderAvatarName(text(record->gender)));
    const QString avatar = text(record->avatar_new);
    if (avatar.isEmpty() || isPlaceholderAvatarAddress(avatar))
        p->avatarImage->setPixmap(placeholder);
    else
        foundation::webImage::setImageWithUrl(p->avatarImage, avatar);
    p->teachingAgeLabel->setText(text(record->techRangeId));
    p->nameField->setText(text(record->cName));
    // The profile's display address fills the main part and the detail part is cleared, so a later
    // place chooser opens with the whole address as its main text.
    m_bigString = text(record->displayAddr);
    m_littleString.clear();
    p->placeLabel->setText(m_bigString);
    p->famousTagLabel->setText(text(record->famous_tag));
    // The record may name two grade groups ("200102,200303"); the row shows the one the
    // profile shows, and "下一步" sends the code of what the row shows. The stage and the
    // subject are one choice: a row that could show only half of it shows neither, so that it
    // looks as unfilled as the check finds it.
    const QString stage =
        gradeCodes::parseSubjectFromNewCode(profile::gradeGroups::shownCode(text(record->grade)))
            .value_or(QString());
    const QString subject =
        foundation::codes::returnObjectForSubjectWithCode(text(record->subject)).value_or(QString());
    // For example, a known stage with an unknown subject code leaves both labels empty, and
    // saveAllMsg then stops at "请选择年级!".
    const bool whole = !stage.isEmpty() && !subject.isEmpty();
    p->stageLabel->setText(whole ? stage : QString());
    p->subjectLabel->setText(whole ? subject : QString());
    m_areaId = text(record->area_id);
    // The district the profile names goes on to step 2 with its city, as the label shows both.
    const QString district = text(record->city_id);
    // An empty district becomes nullopt, the same as when the area chooser reports a city without
    // a district.
    m_cityId = district.isEmpty() ? std::nullopt : std::optional<QString>(district);
    m_canTeachLastGrade = profile::gradeGroups::isYes(record->is_finish_class);
    QStringList names;
    // The city label joins the names of province, city and district with '-'. An empty or unknown
    // code is skipped, so a record with no district shows two names joined by one dash.
    for (const QString &code : {text(record->province_id), m_areaId, district}) {
        const QString name = cityByCityId(code);
        if (!name.isEmpty())
            names << name;
    }
    p->cityLabel->setText(names.join(QLatin1Char('-')));
    // The two pictures count for "下一步" only once the image server is seen to serve them; until
    // then both flags keep their current values.
    checkImageExist(avatar, true);
    checkImageExist(text(record->backgroundImg_new), false);
}

void IdentityFormScreen::checkImageExist(const QString &address, bool avatar)
{
    // Only a picture the image server really serves counts; relative addresses take the image
    // server in front, as the rows show them, and no other scheme than http(s) is fetched.
    const QUrl url = foundation::webImage::replaceUrl(address);
    // The answer of this test lands in the flag for the row being tested.
    bool &flag = avatar ? m_hasAvatar : m_hasLifePhoto;
    // An empty address or the placeholder avatar marks the picture absent at once, without adding
    // to the pending count.
    if (url.isEmpty() || isPlaceholderAvatarAddress(address)) {
        flag = false;
        return;
    }
    // The count rises before the load and falls in its answer, so isLoading stays true until every
    // started test has answered.
    ++m_pendingPictureTests;
    platform::ImageLoader::shared().load(url, this, [this, avatar, address](const QPixmap &pixmap, bool ok) {
        --m_pendingPictureTests;
        const bool present = ok && !pixmap.isNull();
        // An upload that succeeded meanwhile has the last word.
        if (avatar) {
            if (!IdentityFormRecord::shared().avatarUploaded)
                m_hasAvatar = present;
        } else if (!IdentityFormRecord::shared().lifePhotoUploaded) {
            m_hasLifePhoto = present;
        }
        Q_UNUSED(address);
    });
}

// Looks the code up in the bundled area table by city_code and returns the city column of the last
// matching row. An empty code or no match returns an empty string, which the city label then
// skips.
QString IdentityFormScreen::cityByCityId(const QString &code)
{
    if (code.isEmpty())
        return {};
    const QVariantList rows = foundation::model::PlaceDatabase::queryResource(
        QStringLiteral("ZhiYuArea"), QStringLiteral("db"),
        QStringLiteral("SELECT * FROM area WHERE city_code = ?;"), QStringLiteral("area"), {code});
    if (rows.isEmpty())
        return {};
    return platform::valueText(rows.last().toMap().value(QStringLiteral("city")));
}

void IdentityFormScreen::chooseCityNotification(const QVariantMap &userInfo)
{
    // The area chooser's own reader: the same keys, read in one place.
    const account::api::AreaChoice choice = account::api::readAreaChoice(userInfo);
    // Both the city and the district come from the notification; a missing district leaves
    // m_cityId empty.
    m_panel->cityLabel->setText(choice.title);
    m_areaId = choice.areaId;
    m_cityId = choice.cityId;
}

// Does the same as the grade chooser's callback in setListViewButtons.
void IdentityFormScreen::takeGradeSubject(const QString &stage, const QString &subject,
                                          bool canTeachGraduatingClass)
{
    m_panel->subjectLabel->setText(subject);
    m_panel->stageLabel->setText(stage);
    m_canTeachLastGrade = canTeachGraduatingClass;
}

// The district is dropped, because only a city was named.
void IdentityFormScreen::takeCity(const QString &name, const QString &areaId)
{
    m_panel->cityLabel->setText(name);
    m_areaId = areaId;
    m_cityId.reset();
}

void IdentityFormScreen::presentPopup(QWidget *popup)
{
    // An earlier popup is closed first, so at most one is tracked in m_popup.
    closePopupViews();
    m_popup = popup;
    platform::PopupPresenter::present(popup, true);
}

void IdentityFormScreen::closePopupViews()
{
    if (m_popup)
        platform::PopupPresenter::dismiss(m_popup, true);
    m_popup = nullptr;
}

// ---- the checks of "下一步"

void IdentityFormScreen::failCheck(const QString &message, const char *event)
{
    // The analytics event is optional; the alert is always shown.
    if (event)
        platform::Analytics::shared().event(QString::fromLatin1(event));
    AlertController::showMessage(message, QString());
}

// Checks run in row order and the first failure shows its alert and returns false. The shared
// record is written only after every check has passed, so a failed "下一步" leaves it as before.
bool IdentityFormScreen::saveAllMsg()
{
    dismissKeyBoard();
    if (!m_hasAvatar) {
        failCheck(QStringLiteral("请上传头像!"));
        return false;
    }
    if (!m_hasLifePhoto) {
        failCheck(QStringLiteral("请上传生活照!"), "teacher_identify_no_lifophoto");
        return false;
    }
    const QString cname = m_panel->nameField->text();
    if (cname.isEmpty()) {
        failCheck(QStringLiteral("请填写真实姓名!"));
        return false;
    }
    const QString age = m_panel->teachingAgeLabel->text();
    if (age.isEmpty()) {
        failCheck(QStringLiteral("请填写教龄!"));
        return false;
    }
    // "0", "00" and any text that reads as no whole number of years are all no teaching age.
    const int years = foundation::text::leadingInt(age);
    // For example, "0" gives 0 and is refused here; "49" passes both checks.
    if (years < 1) {
        failCheck(QStringLiteral("教龄必须大于0!"));
        return false;
    }
    // The message says less than 50, and so does the check: 50 is refused too.
    if (years >= 50) {
        failCheck(QStringLiteral("教龄必须小于50!"));
        return false;
    }
    // The code is derived from the shown stage together with the graduating-class flag; an empty
    // stage label yields no code.
    const std::optional<QString> gradeCode =
        gradeCodes::returnNewFullGradeCodeWithGrade(m_panel->stageLabel->text(), m_canTeachLastGrade);
    if (!gradeCode || gradeCode->isEmpty()) {
        failCheck(QStringLiteral("请选择年级!"));
        return false;
    }
    // The code is looked up from the subject name the row shows.
    const QString subjectCode = foundation::codes::getSubjectCode(m_panel->subjectLabel->text());
    if (subjectCode.isEmpty()) {
        failCheck(QStringLiteral("请选择课程!"));
        return false;
    }
    if (m_areaId.isEmpty()) {
        failCheck(QStringLiteral("请选择城市!"), "teacher_identify_no_city");
        return false;
    }
    const QString place = m_panel->placeLabel->text();
    if (place.isEmpty()) {
        failCheck(QStringLiteral("请选择上课地点!"));
        return false;
    }
    const QString label = m_panel->famousTagLabel->text();
    if (label.isEmpty()) {
        failCheck(QStringLiteral("请选择名师标签!"), "teacher_identify_no_label");
        return false;
    }
    IdentityFormRecord &r = IdentityFormRecord::shared();
    r.teachingAge = age;
    r.area_id = m_areaId;
    r.gradeCode = *gradeCode;
    r.subjectCode = subjectCode;
    r.teachingPlace = place;
    r.famousLabel = label;
    // This stays nullopt when only a city was chosen.
    r.city_id = m_cityId;
    r.cname = cname;
    r.is_finish_class = m_canTeachLastGrade ? QStringLiteral("1") : QStringLiteral("0");
    // This is empty when the place was kept from the profile.
    r.position = m_position;
    return true;
}

void IdentityFormScreen::rightButtonClick()
{
    if (!saveAllMsg())
        return;
    platform::reportEvent("renzhengjiaoshi_xiayibu_click", "认证教师_下一步_点击");
    navigationController()->pushViewController(new QualificationsScreen, true);
}

void IdentityFormScreen::backToBeforeView()
{
    // Reports the back event, then leaves through the base class.
    platform::reportEvent("renzhengjiaoshi_back", "认证教师_返回");
    BaseScreen::backToBeforeView();
}

// ---- the two pictures

void IdentityFormScreen::headPortraitButtonAction() { showPictureSheet(kAvatarTag); }

void IdentityFormScreen::lifePhotoButtonAction() { showPictureSheet(kLifePhotoTag); }

// While an upload for this row is pending, or another screen is presented, the sheet does not
// open. m_tag tells the crop and upload steps which row the picture belongs to.
void IdentityFormScreen::showPictureSheet(int tag)
{
    // A picture still on its way keeps its row until the upload answers.
    if (presentedViewController() || m_uploads[tag].isPending())
        return;
    m_tag = tag;
    dismissKeyBoard();
    auto *sheet = new AlertController(QString(), QString(), AlertController::ActionSheet);
    sheet->addButton(QStringLiteral("拍照"), AlertController::Default, [this] { chooseSource(true); });
    sheet->addButton(QStringLiteral("相册"), AlertController::Default, [this] { chooseSource(false); });
    sheet->addButton(QStringLiteral("取消"), AlertController::Cancel);
    sheet->show();
}

void IdentityFormScreen::chooseSource(bool camera)
{
    // The picker is made and connected once and reused for both sources; its edited image is
    // preferred over the original when there is one.
    if (!m_picker) {
        m_picker = new ImagePicker(this);
        connect(m_picker, &ImagePicker::picked, this, [this](const QImage &original, const QImage &edited) {
            picked(edited.isNull() ? original : edited);
        });
    }
    if (!camera) {
        m_picker->setSourceType(ImagePicker::Source::PhotoLibrary);
        m_picker->present(this);
        return;
    }
    // The camera path first checks that a camera exists, and takePhoto then checks permission;
    // each check returns early on failure.
    if (!profile::cameraPresentOrSay())
        return;
    takePhoto();
}

void IdentityFormScreen::takePhoto()
{
    if (!profile::cameraAllowedOrSay())
        return;
    // Editing is turned off only for the camera. The library keeps whatever editing setting the
    // picker already has.
    m_picker->setAllowsEditing(false);
    m_picker->setSourceType(ImagePicker::Source::Camera);
    m_picker->present(this);
}

void IdentityFormScreen::picked(const QImage &image)
{
    auto *nav = navigationController();
    if (!nav || image.isNull())
        return;
    // The crop screen receives the tag, presumably to shape its crop per picture.
    auto *crop = new profile::PhotoCropScreen;
    crop->setBaseImage(image);
    crop->setTagSource(m_tag);
    connect(crop, &profile::PhotoCropScreen::cropped, this, [this](const QImage &cut) { cropImageFinish(cut); });
    nav->pushViewController(crop, true);
}

void IdentityFormScreen::cropImageFinish(const QImage &image)
{
    if (image.isNull())
        return;
    // The tag is copied now because m_tag can change if another sheet opens before scaling
    // finishes.
    const int tag = m_tag;
    // Scaled away from the main thread; the answer is dropped if the form has gone.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, tag] {
        watcher->deleteLater();
        sendSelectedImageToForward(tag, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([image, tag] {
        return foundation::images::imageByScalingAndCroppingForSize(image, uploadSizeOf(tag));
    }));
}

void IdentityFormScreen::sendSelectedImageToForward(int tag, const QImage &image)
{
    if (image.isNull())
        return;
    upload(tag, image);
}

void IdentityFormScreen::upload(int tag, const QImage &image)
{
    if (tag != kLifePhotoTag && tag != kAvatarTag)
        return;
    // With no connection nothing is sent and the row keeps its old picture.
    if (!foundation::net::isConnectionAvailable()) {
        hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    QLabel *view = tag == kLifePhotoTag ? m_panel->lifePhotoImage : m_panel->avatarImage;
    // What the server holds, shown again when the new picture does not reach it.
    const QPixmap stored = view->pixmap();
    view->setPixmap(QPixmap::fromImage(image));
    // Busy on the picture until the upload has its answer (or its time is up).
    QPointer<platform::Hud> busy = platform::Hud::showHUDAddedTo(view, false);
    const FormPicture kind = tag == kLifePhotoTag ? FormPicture::LifePhoto : FormPicture::Avatar;
    // Each upload marks the picture it sent, whichever row was touched since.
    m_uploads[tag] = uploadPicture(certTypeOf(kind), image,
                                   [this, kind, view = QPointer<QLabel>(view), stored,
                                    busy](const api::ApiResult &r) {
        if (busy)
            busy->hide(false);
        // On failure the old picture returns and neither flag is touched.
        if (!foundation::net::uploadSucceeded(r)) {
            if (view)
                view->setPixmap(stored);
            hud::showAlert(kind == FormPicture::Avatar ? QStringLiteral("头像设置失败请重新上传！")
                                                       : QStringLiteral("生活照设置失败请重新上传！"),
                           this);
            return;
        }
        foundation::model::SessionManager::shared().login();
        IdentityFormRecord &record = IdentityFormRecord::shared();
        // The shared record flags make later existence-test answers leave this row's flag alone.
        if (kind == FormPicture::LifePhoto) {
            m_hasLifePhoto = true;
            record.lifePhotoUploaded = true;
        } else {
            m_hasAvatar = true;
            record.avatarUploaded = true;
        }
    });
}

// Registers the screen with the screen factory under this class name.
KW_REGISTER_CLASS(IdentityFormScreen, "KWRenzhengJiaoshiViewController")

}  // namespace certification
