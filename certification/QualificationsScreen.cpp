/*
 * Builds the 上传资质 step. It shows four certificate cards, an identity-number field on the first
 * card, and a sample panel that opens over a veil when a slot is tapped. A picture from the
 * library or the camera is scaled and cropped off the GUI thread, shown in its slot and uploaded
 * at once. m_slots tracks each slot as Empty, Uploading or Chosen, and m_stored keeps the last
 * picture the server accepted. 下一步 checks slots 0 and 1 and the identity number, then registers
 * the teacher. On success it records which certificates were sent, logs in and pushes the
 * achievements screen.
 */
#include "certification/QualificationsScreen.h"

#include "certification/DocumentSamplePanel.h"
#include "certification/IdentityFormRecord.h"
#include "certification/IdentityNumber.h"
#include "certification/PictureUpload.h"
#include "certification/Submissions.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "profile/AchievementsScreen.h"

#include "profile/ProfileUi.h"

#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace certification {

namespace hud = foundation::hud;
namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using platform::AlertController;
using platform::ImagePicker;

namespace {

// The texts of one card. A leading '*' in the title marks a required slot and is painted in
// kPlanMissing's colour.
struct SlotText
{
    const char *title;
    const char *caption;
    const char *secondLine;
};
// Indexed by slot, in certTypeOfSlot's order. Slot 0 has no second line because its card holds the
// identity field instead.
constexpr SlotText kSlotTexts[QualificationsScreen::kSlots] = {
    {"*上传身份证", "身份证", nullptr},
    {"*上传教师资格证", "教师资格证", "100%学生关注教师资格证"},
    {"上传职称证", "职称证", "98%以上关注教师职称"},
    {"上传学历证书", "学历证书", "90%以上关注学历证书"},
};

const QString kAddPicture = QStringLiteral("我_认证2_添加@3x");

// Reads a number stored as text. A missing or non-numeric value gives 0.
double storedNumber(const char *key)
{
    return platform::UserDefaults::standard().stringForKey(QLatin1String(key)).toDouble();
}

}  // namespace

QualificationsScreen::QualificationsScreen(QWidget *parent) : BaseScreen(parent) {}

QualificationsScreen::~QualificationsScreen() = default;

void QualificationsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    profile::setScreenTitle(this, QStringLiteral("上传资质"));
    platform::reportEvent("shangchuanzizhi_enter", "上传资质_进入");
    m_next = setRightButton(QStringLiteral("下一步"), style::white());
    connect(m_next, &QPushButton::clicked, this, [this] { tijiaoshenhe(); });
    uiConfig();
    // The notice is put over the key window on every load of the screen. Without a key window, no
    // notice is shown.
    showAlertView();
}

void QualificationsScreen::uiConfig()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    scroll->setWidget(content);
    // The sample panel's veil goes into the same cell, over the cards.
    m_stack = new QGridLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(scroll, 0, 0);
    // Where the sample panel stands when it is open, over the veil.
    m_panelPlace = new QVBoxLayout;
    m_panelPlace->setContentsMargins(15, 100 - kViewTop + 20, 15, 0);
    m_stack->addLayout(m_panelPlace, 0, 0);
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 15, 0, 20);
    cards->setSpacing(15);

    // Each pass builds one 100-high white card and appends its button, caption and plus mark at
    // index i, so the three lists stay in slot order.
    for (int i = 0; i < kSlots; ++i) {
        const SlotText &t = kSlotTexts[i];
        // A white band across the screen, ruled above and below.
        auto *card = new QWidget(content);
        card->setFixedHeight(100);
        profile::fillWith(card, style::white());
        cards->addWidget(card);
        auto *band = new QVBoxLayout(card);
        band->setContentsMargins(0, 0, 0, 0);
        band->setSpacing(0);
        band->addWidget(kit::separator(Qt::Horizontal, card));
        auto *line = new QHBoxLayout;
        line->setContentsMargins(14, 14, 15, 0);
        line->setSpacing(0);
        band->addLayout(line, 1);
        band->addWidget(kit::separator(Qt::Horizontal, card));
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        line->addLayout(texts);
        line->addStretch(1);
        QString title = QString::fromUtf8(t.title);
        auto *titleLabel = kit::label(QString(), kit::TextRole::Body, card);
        titleLabel->setFixedHeight(20);
        texts->addWidget(titleLabel);
        titleLabel->setFont(style::systemFont(13));
        titleLabel->setTextFormat(Qt::RichText);
        // Only the asterisk is coloured. The rest of the title is HTML-escaped because the label
        // shows rich text.
        if (title.startsWith(QLatin1Char('*')))
            title = QStringLiteral("<span style=\"color:%1\">*</span>%2")
                        .arg(QLatin1String(style::kPlanMissing), title.mid(1).toHtmlEscaped());
        titleLabel->setText(title);
        // The accessible name keeps the raw title, asterisk included.
        titleLabel->setAccessibleName(QString::fromUtf8(t.title));
        if (i == 0) {
            m_idField = new QLineEdit(card);
            m_idField->setFixedSize(180, 33);
            texts->addSpacing(15);
            texts->addWidget(m_idField);
            m_idField->setFont(style::systemFont(13));
            m_idField->setPlaceholderText(QStringLiteral("请输入身份证号(必填)"));
            m_idField->setAccessibleName(QStringLiteral("身份证号"));
            m_idField->setTextMargins(10, 0, 0, 0);
            m_idField->setInputMethodHints(Qt::ImhPreferNumbers);
            kit::style(m_idField, kit::FieldRole::Boxed);
            drawButtonOnKeyBoard(m_idField);
            // textEdited fires only on user edits, so the setText call inside idCardEdited does
            // not trigger it again.
            connect(m_idField, &QLineEdit::textEdited, this, &QualificationsScreen::idCardEdited);
        } else {
            auto *second =
                kit::label(QString::fromUtf8(t.secondLine), kit::TextRole::Secondary, card);
            second->setFixedHeight(30);
            texts->addSpacing(20);
            texts->addWidget(second);
            second->setFont(style::systemFont(13));
        }
        texts->addStretch(1);
        // The slot: the dashed button, and over it the empty slot's picture, a plus over the
        // caption (a chosen picture hides both).
        auto *slotBox = new QWidget(card);
        slotBox->setFixedSize(104, 68);
        line->addWidget(slotBox, 0, Qt::AlignTop);
        auto *stack = new QGridLayout(slotBox);
        stack->setContentsMargins(0, 0, 0, 0);
        auto *button = kit::button(QString(), kit::ButtonRole::Dashed, slotBox);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setAccessibleName(QString::fromUtf8(t.caption));
        button->setIconSize(QSize(104, 68));
        // Each button captures its own slot index.
        connect(button, &QPushButton::clicked, this, [this, i] { xuanqufujian(i); });
        stack->addWidget(button, 0, 0);
        auto *mark = new QVBoxLayout;
        mark->setContentsMargins(0, 4, 0, 8);
        mark->setSpacing(0);
        stack->addLayout(mark, 0, 0);
        auto *plus = kit::label(QStringLiteral("+"), kit::TextRole::Hint, slotBox);
        plus->setFixedHeight(36);
        plus->setAlignment(Qt::AlignCenter);
        plus->setFont(style::systemFont(30));
        // The plus and the caption let clicks through to the dashed button underneath.
        plus->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->addWidget(plus);
        auto *caption =
            kit::label(QString::fromUtf8(t.caption), kit::TextRole::Hint, slotBox);
        caption->setFixedHeight(20);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(style::systemFont(14));
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->addWidget(caption);
        m_slotButtons.append(button);
        m_captions.append(caption);
        m_plusMarks.append(plus);
        // resetSlot indexes the three lists, so it must run after this slot's entries have been
        // appended. Every slot starts Empty.
        resetSlot(i);
    }
    cards->addStretch(1);
}

void QualificationsScreen::resetSlot(int slot)
{
    QPushButton *b = m_slotButtons.at(slot);
    // Without the add picture the button has no icon, and the plus and caption are the only marks.
    b->setIcon(platform::Images::exists(kAddPicture) ? platform::Images::icon(kAddPicture) : QIcon());
    m_captions.at(slot)->show();
    m_plusMarks.at(slot)->show();
    m_slots[slot] = Slot::Empty;
}

void QualificationsScreen::showAlertView()
{
    auto *window = platform::Window::keyWindow();
    if (!window)
        return;
    auto *notice = new foundation::ui::ConfirmPopup;
    notice->setObjectName(QStringLiteral("qualificationsNotice"));
    window->addOverlay(notice);
    notice->contentLabel()->setText(QStringLiteral("请放心填写您的资料，该资料仅用于身份认证"));
    notice->setIsOnlyOneButton(true);
    notice->onlyMakeSureButton()->setText(QStringLiteral("知道了"));
    notice->show();
}

void QualificationsScreen::idCardEdited(const QString &text)
{
    // acceptEdit judges the whole new text against the last accepted one, and a refused edit
    // restores m_idBefore. Example: if it refuses 1101a after 1101, the field goes back to 1101
    // and the cursor, at 5, is clamped to 4.
    const std::optional<QString> taken = identityNumber::acceptEdit(m_idBefore, text);
    const QString now = taken.value_or(m_idBefore);
    if (now != text) {
        const int cursor = qMin(m_idField->cursorPosition(), int(now.size()));
        m_idField->setText(now);
        m_idField->setCursorPosition(cursor);
    }
    // After this, m_idBefore holds what the field shows.
    m_idBefore = now;
}

// ---- the sample panel and the pictures

void QualificationsScreen::xuanqufujian(int slot)
{
    dismissKeyBoard();
    // Any open panel is closed first, so a second tap does not stack two veils.
    closeSamplePanel();
    const QSize screen = platform::Device::screenSizePoints();
    // The veil lies over the whole screen and the panel over the veil, under the cards' top.
    m_overlay = new profile::VeilButton(style::color(style::kVeilMid, style::kHalfDimAlpha), this);
    m_overlay->setAccessibleName(QStringLiteral("关闭"));
    connect(m_overlay, &QPushButton::clicked, this, [this] { closeSamplePanel(); });
    m_stack->addWidget(m_overlay, 0, 0);
    // The panel is 30 narrower than the screen, which matches the 15-point side margins of
    // m_panelPlace.
    m_panel = new DocumentSamplePanel(slot, screen.width() - 30, this);
    m_panelPlace->addWidget(m_panel, 0, Qt::AlignTop);
    connect(m_panel, &DocumentSamplePanel::sourceChosen, this, [this](int source) { sourceChosen(source); });
    m_overlay->show();
    m_panel->show();
    // Kept for picked(), which runs after the picker returns.
    m_curIndex = slot;
}

void QualificationsScreen::closeSamplePanel()
{
    // deleteLater is used because this can run from the veil's own clicked handler. Clearing the
    // pointers makes a second call do nothing.
    if (m_panel)
        m_panel->deleteLater();
    if (m_overlay)
        m_overlay->deleteLater();
    m_panel = nullptr;
    m_overlay = nullptr;
}

void QualificationsScreen::sourceChosen(int source)
{
    // The picker is created once and reused, so its picked connection is made only once.
    if (!m_picker) {
        m_picker = new ImagePicker(this);
        connect(m_picker, &ImagePicker::picked, this, [this](const QImage &original, const QImage &) {
            // The picture as taken: whatever an editor did to it is not used.
            picked(original);
        });
    }
    if (source == DocumentSamplePanel::Library) {
        m_picker->setSourceType(ImagePicker::Source::PhotoLibrary);
        m_picker->present(this);
        return;
    }
    // The camera path stops here, or in takePhoto, when cameraPresentOrSay or cameraAllowedOrSay
    // returns false.
    if (!profile::cameraPresentOrSay())
        return;
    takePhoto();
}

void QualificationsScreen::takePhoto()
{
    if (!profile::cameraAllowedOrSay())
        return;
    // Editing is switched on only here. The library path never sets it, so it keeps whatever an
    // earlier camera use left.
    m_picker->setAllowsEditing(true);
    m_picker->setSourceType(ImagePicker::Source::Camera);
    m_picker->present(this);
}

void QualificationsScreen::picked(const QImage &image)
{
    closeSamplePanel();
    // A cancelled or null pick only closes the panel.
    if (image.isNull())
        return;
    // The slot is copied now, because m_curIndex changes if another slot is tapped before scaling
    // finishes.
    const int slot = m_curIndex;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, slot] {
        // The watcher is deleted after this handler has read its result.
        watcher->deleteLater();
        sendSelectedImageToForward(slot, watcher->result());
    });
    // Scaling and cropping to 600 by 300 runs on the thread pool, so the GUI thread is not held
    // up.
    watcher->setFuture(QtConcurrent::run(
        [image] { return foundation::images::imageByScalingAndCroppingForSize(image, QSize(600, 300)); }));
}

void QualificationsScreen::showPicture(int slot, const QImage &image)
{
    QPushButton *b = m_slotButtons.at(slot);
    // KeepAspectRatioByExpanding covers the whole button size, so the slot shows no empty bars.
    b->setIcon(QIcon(QPixmap::fromImage(
        image.scaled(b->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation))));
    m_captions.at(slot)->hide();
    m_plusMarks.at(slot)->hide();
}

void QualificationsScreen::sendSelectedImageToForward(int slot, const QImage &image)
{
    const std::optional<QString> certType = certTypeOfSlot(slot);
    // Slots outside 0–3 and null results are dropped before anything is shown.
    if (!certType || image.isNull())
        return;
    showPicture(slot, image);
    // While a slot is Uploading, 下一步 is held back if that slot is 0 or 1.
    m_slots[slot] = Slot::Uploading;
    // Busy on the slot until the upload has its answer (or its time is up).
    QPointer<platform::Hud> busy = platform::Hud::showHUDAddedTo(m_slotButtons.at(slot), false);
    m_uploads[slot] = uploadPicture(*certType, image, [this, slot, image, busy](const api::ApiResult &r) {
        if (busy)
            busy->hide(false);
        // Only an accepted picture goes into m_stored. It is what a later failed upload falls back
        // to.
        if (foundation::net::uploadSucceeded(r)) {
            m_slots[slot] = Slot::Chosen;
            m_stored[slot] = image;
            return;
        }
        // A picture the server did not take does not count: the slot shows what the server
        // holds, the picture stored before or the empty slot that asks for one.
        if (!m_stored[slot].isNull()) {
            showPicture(slot, m_stored[slot]);
            m_slots[slot] = Slot::Chosen;
        } else {
            resetSlot(slot);
        }
        // r.message is given the default text, built from the slot's caption; for slot 0 that is
        // 身份证上传失败，请重新上传.
        hud::showError(r.message(QStringLiteral("%1上传失败，请重新上传").arg(QString::fromUtf8(kSlotTexts[slot].caption))),
                       this);
    });
}

// ---- "下一步"

void QualificationsScreen::tijiaoshenhe()
{
    // Further taps are ignored while a registration is pending.
    if (m_register.isPending())
        return;
    dismissKeyBoard();
    // Only slots 0 and 1 are required, so only their uploads hold back the step. Slots 2 and 3 may
    // still be uploading.
    for (int slot : {0, 1}) {
        if (m_slots[slot] == Slot::Uploading) {
            hud::showMessage(QStringLiteral("%1照片上传中，请稍候").arg(QString::fromUtf8(kSlotTexts[slot].caption)));
            return;
        }
    }
    // The checks run in order: uploads, identity picture, qualification picture, empty number,
    // then number format. Only the first failure is shown.
    if (m_slots[0] != Slot::Chosen) {
        platform::Analytics::shared().event(QStringLiteral("upload_qualification_no_id"));
        AlertController::showMessage(QString(), QStringLiteral("身份证照片不能为空"));
        return;
    }
    if (m_slots[1] != Slot::Chosen) {
        platform::Analytics::shared().event(QStringLiteral("upload_qualification_no_qualification"));
        AlertController::showMessage(QString(), QStringLiteral("教师资格证照片不能为空"));
        return;
    }
    const QString number = m_idField->text();
    if (number.isEmpty()) {
        AlertController::showMessage(QStringLiteral("身份证号不能为空！"), QString());
        return;
    }
    if (!identityNumber::chk18PaperId(number)) {
        AlertController::showMessage(QStringLiteral("身份证号格式不正确,请输入正确的身份证号！"), QString());
        return;
    }
    // Where the teaching place lies: the form's geocoded place, else the place last stored.
    const api::Position fallback{storedNumber("mylat"), storedNumber("mylon")};
    m_register = api::registerForTeacherRole(
        api::registrationBody(IdentityFormRecord::shared(), number, fallback),
        [this](const api::ApiResult &r) { registered(r); });
    // The button stays disabled and the HUD stays up until registered() runs.
    m_next->setEnabled(false);
    showHUD(QStringLiteral("注册教师中..."));
    platform::reportEvent("shangchuanzizhi_xiayibu_click", "上传资质_下一步_点击");
}

void QualificationsScreen::registered(const api::ApiResult &result)
{
    m_next->setEnabled(true);
    hideHUD();
    switch (api::readRegistration(result)) {
    case api::Registration::Registered: {
        // Which certificates went with it, for the overview to tell which parts are done.
        QStringList sent;
        // Only slots in Chosen count. A slot whose upload failed with no stored picture is Empty
        // and is left out.
        for (int slot = 0; slot < kSlots; ++slot)
            if (m_slots[slot] == Slot::Chosen)
                sent << certTypeOfSlot(slot).value_or(QString());
        // The certificate list is kept under the current user_id before login() and before the
        // achievements screen is pushed.
        submissions::keepCertificates(
            foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")), sent);
        foundation::model::SessionManager::shared().login();
        auto *achievements = new profile::AchievementsScreen;
        achievements->setNextStep(true);
        navigationController()->pushViewController(achievements, true);
        break;
    }
    case api::Registration::Refused: {
        auto *alert = new AlertController(QStringLiteral("信息提交失败"),
                                          QStringLiteral("信息提交失败，请检查当前网络是否可用。"));
        alert->addButton(QStringLiteral("知道了"), AlertController::Cancel);
        alert->show();
        break;
    }
    // An Unanswered result shows nothing here.
    case api::Registration::Unanswered:
        break;
    case api::Registration::NoReply:
        hud::showMessage(QStringLiteral("注册失败"));
        break;
    }
}

void QualificationsScreen::backToBeforeView()
{
    // The back event is reported before the base class's back handling runs.
    platform::reportEvent("shangchuanzizhi_back", "上传资质_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace certification
