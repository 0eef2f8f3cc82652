/*
 * Lets a student view and edit their own profile: a header with a background picture and a round
 * avatar, above seven value rows. The profile is fetched once on load, and its values are copied
 * into plain string fields. Editors and popups write back into those fields and call showValues,
 * and saving sends them all through studentsApi::saveProfile. The two pictures follow a separate
 * path: an action sheet, then the image picker, then a crop screen, then a JPEG upload. Each
 * upload takes effect immediately and apart from the Save button.
 */
#include "students/StudentCenterScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"
#include "profile/DatePickerDialog.h"
#include "profile/PhotoCropScreen.h"
#include "profile/ProfileUi.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "students/StudentEditors.h"
#include "students/StudentsUi.h"

#include <QBuffer>
#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace students {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

namespace {

// Sends an analytics event whose name is the given Latin-1 id.
void report(const char *id) { platform::Analytics::shared().event(QString::fromLatin1(id)); }

double storedDefaultsNumber(const char *key)
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(QLatin1String(key))).toDouble();
}

// A header picture button: its picture, whatever its own size, fills the button the way a
// photo fills a frame (scaled until no edge is bare, centred, the overflow cut), within a
// circle when `round`.
class StudentCenterPictureButton final : public QPushButton
{
public:
    // An invalid `fill` colour means no background fill is painted.
    StudentCenterPictureButton(bool round, const QColor &fill, QWidget *parent)
        : QPushButton(parent), m_round(round), m_fill(fill)
    {
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_round) {
            QPainterPath circle;
            // For a round button, everything below, including the fill, is clipped to the ellipse
            // inscribed in the button.
            circle.addEllipse(QRectF(rect()));
            painter.setClipPath(circle);
        }
        if (m_fill.isValid())
            painter.fillRect(rect(), m_fill);
        const QIcon picture = icon();
        QSize largest;
        // The icon's largest available size by area is used, so the picture is scaled down from
        // its best resolution.
        for (const QSize &s : picture.availableSizes())
            if (s.width() * s.height() > largest.width() * largest.height())
                largest = s;
        // With no picture, only the fill (if any) is shown.
        if (largest.isEmpty())
            return;
        const QPixmap pixmap = picture.pixmap(largest);
        const QSizeF source = pixmap.deviceIndependentSize();
        // Scales up until both edges cover the button. A 750 by 750 picture on the 375 by 187
        // background becomes 375 by 375, offset by about 94 points above and below, so the top and
        // bottom are cut.
        const QSizeF target = source.scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF where((width() - target.width()) / 2, (height() - target.height()) / 2,
                           target.width(), target.height());
        // The whole source pixmap, in device pixels, maps into the target rectangle; the cut parts
        // fall outside the widget.
        painter.drawPixmap(where, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }

private:
    bool m_round;
    QColor m_fill;
};

}  // namespace

StudentCenterScreen::StudentCenterScreen(QWidget *parent) : BaseScreen(parent) {}

QString StudentCenterScreen::valueOf(Row r) const
{
    // Returns the text shown in the row's value label, or an empty string if the row does not
    // exist.
    auto *valueRow = row(r);
    return valueRow ? valueRow->valueLabel()->text() : QString();
}

void StudentCenterScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("个人中心"));
    setNavTitle(this, QStringLiteral("个人中心"));
    report("enter_studentCenter");
    m_saveButton = setRightButton(QStringLiteral("保存"), style::white(), this);
    // The screen still builds without a save button; the null checks around m_saveButton depend on
    // this.
    if (m_saveButton)
        connect(m_saveButton, &QPushButton::clicked, this, &StudentCenterScreen::setUpButtonAction);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);
    auto *header = new QWidget(content);
    // The header is the background's 375 by 187 height plus 21 points of room below it (375/2 is
    // integer division).
    header->setFixedHeight(375 / 2 + 21);
    // A light grey under the picture while it loads.
    m_background = new StudentCenterPictureButton(false, QColor::fromRgbF(0.94, 0.94, 0.94), header);
    m_background->setObjectName(QStringLiteral("backgroundButton"));
    m_background->setAccessibleName(QStringLiteral("背景图片"));
    m_background->setFixedSize(375, 375 / 2);
    m_background->setIconSize(QSize(375, 375 / 2));
    m_background->setIcon(QIcon(foundation::images::imageNamed(QStringLiteral("StudentDetail_BG.png"))));
    m_avatar = new StudentCenterPictureButton(true, QColor(), header);
    m_avatar->setObjectName(QStringLiteral("avatarButton"));
    m_avatar->setAccessibleName(QStringLiteral("头像"));
    m_avatar->setFixedSize(90, 90);
    m_avatar->setIconSize(QSize(90, 90));
    m_avatar->setIcon(QIcon(foundation::images::imageNamed(foundation::images::studentPicture(QString()))));
    // The avatar lies in the middle of the background picture, which the header leaves 21
    // points of room under.
    auto *art = new QGridLayout(header);
    art->setContentsMargins(0, 0, 0, 21);
    art->setSpacing(0);
    // Both pictures share grid cell 0,0: the background pinned top-left and the avatar centred
    // over it, so they overlap instead of stacking.
    art->addWidget(m_background, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    art->addWidget(m_avatar, 0, 0, Qt::AlignCenter);
    connect(m_background, &QPushButton::clicked, this, &StudentCenterScreen::backgroundAction);
    connect(m_avatar, &QPushButton::clicked, this, &StudentCenterScreen::headPortraitButtonAction);
    column->addWidget(header);

    // Indexed by the Row value, so the order of these titles must follow the order of the Row
    // enum.
    const QStringList titles = {QStringLiteral("昵称:"), QStringLiteral("性别："), QStringLiteral("出生年月："),
                                QStringLiteral("年级："), QStringLiteral("联系电话："), QStringLiteral("地址："),
                                QStringLiteral("简介：")};
    for (int i = 0; i < RowCount; ++i) {
        auto *valueRow = new kit::ValueRow(titles.at(i));
        valueRow->setObjectName(QStringLiteral("row%1").arg(i));
        // The phone row has no arrow, and tapping it edits nothing.
        valueRow->setArrowVisible(i != Phone);
        if (i == Introduction) {
            valueRow->valueLabel()->setWordWrap(true);
            valueRow->valueLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            valueRow->setMinimumHeight(55);
        }
        // Each row's index is captured by value, so every tap reaches rowTapped with its own Row.
        connect(valueRow, &kit::ValueRow::clicked, this, [this, i] { rowTapped(Row(i)); });
        m_rows.append(valueRow);
        column->addWidget(valueRow);
    }
    // The stretch keeps the rows at the top when the content is shorter than the scroll area.
    column->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    requestNetwork();
}

void StudentCenterScreen::requestNetwork()
{
    // Reuses an overlay that already exists instead of stacking a second one.
    if (!m_loading) {
        m_loading = new foundation::ui::LoadingOverlay(rect(), this);
        m_loading->show();
    }
    // m_load holds the pending request started here.
    m_load = studentsApi::ownProfile([this](const ApiResult &result) { profileAnswered(result); });
}

void StudentCenterScreen::profileAnswered(const ApiResult &result)
{
    // The overlay is removed on every answer, including failures, before anything else is decided.
    if (m_loading)
        m_loading->deleteLater();
    // Only a transport failure tells the user anything. A server error, or a profile that cannot
    // be read, returns silently and leaves the rows empty.
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        foundation::hud::showMessage(QStringLiteral("请求失败，请检查网络"));
        return;
    }
    const std::optional<StudentProfile> profile =
        result.succeeded() ? studentsApi::readProfile(result) : std::nullopt;
    if (!profile)
        return;
    m_profile = profile;
    m_nickname = StudentProfile::value(profile->nickname);
    m_gender = studentsApi::genderText(StudentProfile::value(profile->gender));
    m_birthdate = StudentProfile::value(profile->birthdate);
    m_grade = StudentProfile::value(profile->grade_name);
    m_address = StudentProfile::value(profile->geo_hash);
    m_introduction = StudentProfile::value(profile->introduction);
    // The chooser is opened with the whole stored address as its main part; the detail part starts
    // empty.
    m_bigString = m_address;
    const QString placeholder = foundation::images::studentPicture(StudentProfile::value(profile->gender));
    const QString avatar = StudentProfile::value(profile->avatar_new);
    foundation::webImage::setImageWithUrl(m_background, StudentProfile::value(profile->source_uri_new),
                                          foundation::webImage::ControlState::Normal,
                                          foundation::images::imageNamed(QStringLiteral("StudentDetail_BG.png")));
    // The server's default avatar is no picture of the student: the placeholder shows instead.
    if (avatar.isEmpty() || avatar.endsWith(QLatin1String("avater.jpg")))
        m_avatar->setIcon(QIcon(foundation::images::imageNamed(placeholder)));
    else
        foundation::webImage::setImageWithUrl(m_avatar, avatar, foundation::webImage::ControlState::Normal,
                                              foundation::images::imageNamed(placeholder));
    // The placeholder name is kept on the avatar button as a property.
    m_avatar->setProperty("placeholder", placeholder);
    showValues();
}

void StudentCenterScreen::setRowValue(Row r, const QString &value)
{
    if (auto *valueRow = row(r))
        valueRow->setValue(value);
}

void StudentCenterScreen::showValues()
{
    setRowValue(Nickname, m_nickname);
    setRowValue(Gender, m_gender);
    setRowValue(Birthdate, m_birthdate);
    setRowValue(Grade, m_grade);
    // The phone is always taken from the fetched profile, since no editor changes it.
    setRowValue(Phone, m_profile ? StudentProfile::value(m_profile->pri_mobile) : QString());
    setRowValue(Address, m_address);
    setRowValue(Introduction, m_introduction);
}

void StudentCenterScreen::presentPopup(QWidget *popup)
{
    // Any popup already open is dismissed first, so at most one is shown. The picture buttons stay
    // disabled while it is open.
    closePopupViews();
    m_popup = popup;
    m_background->setEnabled(false);
    m_avatar->setEnabled(false);
    platform::PopupPresenter::present(popup, true);
}

void StudentCenterScreen::closePopupViews()
{
    // Also re-enables the picture buttons, whether or not a popup was open.
    if (m_popup)
        platform::PopupPresenter::dismiss(m_popup, true);
    m_popup = nullptr;
    m_background->setEnabled(true);
    m_avatar->setEnabled(true);
}

void StudentCenterScreen::rowTapped(Row r)
{
    // Any tapped row marks the profile as changed, even when its editor is cancelled. Save then
    // sends a request rather than just closing.
    m_changed = true;
    auto *nav = navigationController();
    switch (r) {
    case Nickname: {
        report("studentCenter_setNickName");
        auto *editor = new StudentNicknameEditorScreen;
        editor->setOriginalNickName(m_nickname);
        // Editors can outlive this screen, so their callbacks hold a QPointer and do nothing once
        // the screen is gone.
        QPointer<StudentCenterScreen> self(this);
        editor->setOnSaved([self](const QString &name) {
            if (self) {
                self->m_nickname = name;
                self->showValues();
            }
        });
        // Without a navigation controller the editor cannot be shown, so it is deleted here
        // instead of leaking.
        if (nav)
            nav->pushViewController(editor, true);
        else
            delete editor;
        break;
    }
    case Gender:
    case Grade: {
        report(r == Gender ? "studentCenter_setSex" : "studentCenter_setGrade");
        setFocus();
        ChoiceDialog *dialog = r == Gender ? static_cast<ChoiceDialog *>(new StudentGenderDialog)
                                           : new StudentGradeDialog;
        QPointer<StudentCenterScreen> self(this);
        dialog->setOnChosen([self, r](const QString &chosen) {
            if (!self)
                return;
            (r == Gender ? self->m_gender : self->m_grade) = chosen;
            self->showValues();
        });
        // The dialog's own close request goes through closePopupViews, so the picture buttons are
        // re-enabled.
        connect(dialog, &ChoiceDialog::closeRequested, this, &StudentCenterScreen::closePopupViews);
        presentPopup(dialog);
        break;
    }
    case Birthdate: {
        report("studentCenter_setDate");
        auto *dialog = new profile::DatePickerDialog(profile::DatePickerDialog::Opener::BirthDate);
        // These connections use this as their context, so Qt drops them if the screen is destroyed
        // first; no QPointer is needed here.
        connect(dialog, &profile::DatePickerDialog::dateChosen, this, [this](const QString &date) {
            m_birthdate = date;
            showValues();
        });
        connect(dialog, &profile::DatePickerDialog::closeRequested, this, &StudentCenterScreen::closePopupViews);
        connect(dialog, &profile::DatePickerDialog::backgroundTapped, this, &StudentCenterScreen::closePopupViews);
        presentPopup(dialog);
        break;
    }
    case Phone:
        break;
    case Address: {
        report("studentCenter_setAddress");
        auto *chooser = new profile::TeachingAddressChooserScreen;
        chooser->setBigString(m_bigString);
        chooser->setLittleString(m_littleString);
        QPointer<StudentCenterScreen> self(this);
        chooser->setOnConfirmed([self](const profile::TeachingAddressChooserScreen::Place &place,
                                       const QString &main, const QString &detail) {
            if (!self)
                return;
            // A confirmed place with no address clears the address and both of its parts.
            if (place.address.isEmpty()) {
                self->m_address.clear();
                self->m_bigString.clear();
                self->m_littleString.clear();
            } else {
                self->m_bigString = main;
                self->m_littleString = detail;
                // The shown address is the main and detail parts joined with nothing between them.
                self->m_address = main + detail;
            }
            self->showValues();
        });
        if (nav)
            nav->pushViewController(chooser, true);
        else
            delete chooser;
        break;
    }
    case Introduction: {
        report("studentCenter_setDescribe");
        auto *editor = new StudentIntroductionEditorScreen;
        editor->setOriginalDescription(m_introduction);
        QPointer<StudentCenterScreen> self(this);
        editor->setOnSaved([self](const QString &text, int) {
            if (self) {
                self->m_introduction = text;
                self->showValues();
            }
        });
        if (nav)
            nav->pushViewController(editor, true);
        else
            delete editor;
        break;
    }
    case RowCount:
        break;
    }
}

StudentProfileEdit StudentCenterScreen::edit() const
{
    StudentProfileEdit e;
    e.nickname = m_nickname;
    e.genderText = m_gender;
    e.birthdate = m_birthdate;
    e.gradeText = m_grade;
    e.phone = m_profile ? StudentProfile::value(m_profile->pri_mobile) : QString();
    e.address = m_address;
    e.introduction = m_introduction;
    // The location comes from stored user defaults, not from the chosen address; it is 0 when
    // nothing is stored.
    e.latitude = storedDefaultsNumber("mylat");
    e.longitude = storedDefaultsNumber("mylon");
    return e;
}

void StudentCenterScreen::setUpButtonAction()
{
    // Taps while a save is pending are ignored.
    if (m_save.isPending())
        return;
    // With nothing changed, no request is sent: success is shown and the screen closes.
    if (!m_changed) {
        report("studentCenter_save");
        foundation::hud::showSuccess(QStringLiteral("保存成功"), this);
        if (auto *nav = navigationController())
            nav->popViewController(true);
        return;
    }
    // The button stays disabled until saveAnswered re-enables it, on success or failure.
    if (m_saveButton)
        m_saveButton->setEnabled(false);
    if (!m_loading) {
        m_loading = new foundation::ui::LoadingOverlay(rect(), this);
        m_loading->show();
    }
    m_save = studentsApi::saveProfile(edit(), [this](const ApiResult &result) { saveAnswered(result); });
}

void StudentCenterScreen::saveAnswered(const ApiResult &result)
{
    if (m_loading)
        m_loading->deleteLater();
    if (m_saveButton)
        m_saveButton->setEnabled(true);
    // The server's message is shown when it answered, and a fixed text when it did not.
    if (!result.succeeded()) {
        // The edits stay on screen, to be saved again.
        foundation::hud::showMessage(result.answered() ? result.message(QStringLiteral("修改失败"))
                                                       : QStringLiteral("修改失败"));
        return;
    }
    // A successful save closes the screen without a message.
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void StudentCenterScreen::backToBeforeView()
{
    report("studentCenter_back");
    BaseScreen::backToBeforeView();
}

// ---- pictures

void StudentCenterScreen::backgroundAction()
{
    // m_tag records which picture the rest of the chain (picker, crop, upload) is for.
    m_tag = Background;
    showPictureMenu();
}

void StudentCenterScreen::headPortraitButtonAction()
{
    report("studentCenter_setHeadImage");
    m_tag = Avatar;
    showPictureMenu();
}

void StudentCenterScreen::showPictureMenu()
{
    // No new picture can be picked while an upload is pending.
    if (m_upload.isPending())
        return;
    auto *sheet = new platform::AlertController(QString(), QString(), platform::AlertController::ActionSheet);
    QPointer<StudentCenterScreen> self(this);
    auto pick = [self](bool camera) {
        if (!self)
            return;
        // One picker is created and reused, so its picked connection is made only once.
        if (!self->m_picker) {
            self->m_picker = new platform::ImagePicker(self);
            connect(self->m_picker, &platform::ImagePicker::picked, self,
                    [self](const QImage &original, const QImage &edited) {
                        if (self)
                            self->picked(edited.isNull() ? original : edited);
                    });
        }
        if (camera) {
            // Stops without opening the picker when there is no camera or no permission; these
            // calls tell the user why.
            if (!profile::cameraPresentOrSay() || !profile::cameraAllowedOrSay())
                return;
            self->m_picker->setAllowsEditing(true);
            self->m_picker->setSourceType(platform::ImagePicker::Source::Camera);
        } else {
            self->m_picker->setSourceType(platform::ImagePicker::Source::PhotoLibrary);
        }
        self->m_picker->present(self);
    };
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Default, [pick] { pick(true); });
    sheet->addButton(QStringLiteral("相册"), platform::AlertController::Default, [pick] { pick(false); });
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show();
}

void StudentCenterScreen::picked(const QImage &image)
{
    auto *nav = navigationController();
    // A null image, or no navigation controller to push the crop screen on, ends the chain.
    if (!nav || image.isNull())
        return;
    auto *crop = new profile::PhotoCropScreen;
    crop->setBaseImage(image);
    crop->setTagSource(m_tag);
    QPointer<StudentCenterScreen> self(this);
    connect(crop, &profile::PhotoCropScreen::cropped, this, [self](const QImage &cut) {
        if (self && !cut.isNull())
            self->pictureChosen(cut);
    });
    nav->pushViewController(crop, true);
}

void StudentCenterScreen::pictureChosen(const QImage &cropped)
{
    // The tag is copied so the upload callback uses the picture chosen now, even if m_tag changes
    // before the answer.
    const int tag = m_tag;
    // The background becomes 1242 by 621 (the header's 2:1 shape) and the avatar 340 by 340; any
    // other tag gives 100 by 100.
    const QSize size = tag == Background ? QSize(1242, 621) : tag == Avatar ? QSize(340, 340) : QSize(100, 100);
    const QImage scaled = foundation::images::imageByScalingAndCroppingForSize(cropped, size);
    if (scaled.isNull())
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG at quality 30 to keep the upload small.
    scaled.save(&buffer, "JPG", 30);
    // Connectivity is checked only after encoding, and a failure leaves the buttons enabled.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    // Both picture buttons stay disabled until the upload answers.
    m_background->setEnabled(false);
    m_avatar->setEnabled(false);
    const QString certType = tag == Background ? QStringLiteral("backgroundImg") : QStringLiteral("avatar");
    // m_upload holds the pending request, which showPictureMenu checks.
    m_upload = studentsApi::uploadPicture(certType, jpeg, [this, tag, scaled](const ApiResult &result) {
        m_background->setEnabled(true);
        m_avatar->setEnabled(true);
        if (!foundation::net::uploadSucceeded(result)) {
            foundation::hud::showMessage(result.answered() ? result.message(QStringLiteral("上传失败"))
                                                           : QStringLiteral("上传失败"));
            return;
        }
        // The token sign-in refreshes the stored user with the new picture.
        foundation::model::SessionManager::shared().login();
        (tag == Background ? m_background : m_avatar)->setIcon(QIcon(QPixmap::fromImage(scaled)));
        (tag == Background ? m_background : m_avatar)->setProperty("uploaded", true);
    });
}

// A preview registration: signs in a demo user and pushes this screen on top of a plain view
// controller.
KW_REGISTER_SCREEN("StudentCenterScreen", "a student's own profile page",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       stage.push(new StudentCenterScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace students
