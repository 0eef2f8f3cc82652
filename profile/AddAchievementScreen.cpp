/*
 * Lets the teacher upload one achievement: a picture plus a description cut to kLimit characters.
 * The picture button opens a sheet offering camera or library. A picked image is scaled and
 * cropped to kPictureSize on a worker thread, then becomes both m_picked and the preview. Done
 * encodes m_picked as JPEG and uploads it with the text under a loading overlay, popping back on
 * success.
 */
#include "profile/AddAchievementScreen.h"

#include "foundation/net/Connectivity.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Window.h"
#include "profile/DatePickerDialog.h"
#include "profile/ProfileApi.h"
#include "profile/ProfileUi.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace profile {

namespace hud = foundation::hud;
namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::ui::editRules::cutToLength;

// 3:2, the ratio the list rows show: 1242 / 828 = 1.5.
const QSize AddAchievementScreen::kPictureSize(1242, 828);

namespace {

// The overlay goes on the key window when there is one, so it covers the whole window. Showing and
// hiding both go through this, so they reach the same widget as long as the key window has not
// changed.
QWidget *keyWindowOr(QWidget *fallback)
{
    QWidget *window = platform::Window::keyWindow();
    return window ? window : fallback;
}

}  // namespace

AddAchievementScreen::AddAchievementScreen(QWidget *parent) : BaseScreen(parent) {}

void AddAchievementScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("教学成果"));
    m_done = setRightButton(QStringLiteral("完成"), foundation::style::white());

    // The description, with the picture bar along its lower edge and the counter above it: both
    // lie over the text box, in the same cell of a grid.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    // The text box and the overlay column share cell 0,0, so the stretch pushes the counter and
    // bar to the box's bottom.
    auto *stack = new QGridLayout;
    column->addLayout(stack);
    column->addStretch(1);
    m_text = new foundation::ui::PlaceholderTextEdit(this);
    m_text->setFixedHeight(200);
    m_text->setFont(style::systemFont(style::kBodyPoints));
    m_text->setPlaceholder(QStringLiteral("   请输入图片的描述"));
    m_text->setPlaceholderTextColor(foundation::style::color(foundation::style::kHintLight));
    m_text->setYOffest(7);
    m_text->setAccessibleName(QStringLiteral("图片的描述"));
    kit::style(m_text, kit::FieldRole::Boxed);
    drawButtonOnKeyBoard(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    stack->addWidget(m_text, 0, 0);

    auto *over = new QVBoxLayout;
    over->setContentsMargins(0, 0, 0, 0);
    over->setSpacing(10);
    over->addStretch(1);
    stack->addLayout(over, 0, 0);
    m_counter =
        kit::label(QStringLiteral("剩余%1字").arg(kLimit), kit::TextRole::Hint, this);
    m_counter->setFixedHeight(20);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setContentsMargins(0, 0, 10, 0);
    // Typing goes on under the counter.
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    over->addWidget(m_counter);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(50);
    fillWith(bar, style::color(style::kPictureBar));
    over->addWidget(bar);
    auto *barRow = new QGridLayout(bar);
    barRow->setContentsMargins(15, 2, 0, 3);
    barRow->setColumnStretch(1, 1);
    m_pictureView = new QLabel(bar);
    m_pictureView->setFixedSize(45, 45);
    m_pictureView->setScaledContents(true);
    m_pictureView->setPixmap(platform::Images::named(QStringLiteral("评价添加图片@3x.png"), QSize(45, 45)));
    barRow->addWidget(m_pictureView, 0, 0);
    // The empty button shares cell 0,0 with the picture label and, being made later, lies over it,
    // so a tap on the picture opens the source sheet.
    m_pictureButton = kit::button(QString(), kit::ButtonRole::Plain, bar);
    m_pictureButton->setFixedSize(45, 45);
    m_pictureButton->setAccessibleName(QStringLiteral("添加图片"));
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { imageButtonAction(); });
    barRow->addWidget(m_pictureButton, 0, 0);
}

void AddAchievementScreen::textChanged()
{
    // setPlainText below emits textChanged again, and this flag makes that nested call return at
    // once.
    if (m_cutting)
        return;
    const QString text = m_text->toPlainText();
    if (text.size() > kLimit) {
        // The first 40 characters stay, an emoji at the edge goes whole.
        m_cutting = true;
        // The cursor is clamped twice: to kLimit before the cut, and to the new length after it,
        // which can be one shorter when an emoji at the edge goes whole. E.g. pasting up to kLimit
        // + 5 characters with the cursor at the end leaves the cursor at the end of the cut text.
        const int position = std::min(m_text->textCursor().position(), kLimit);
        m_text->setPlainText(cutToLength(text, kLimit));
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(std::min(position, int(m_text->toPlainText().size())));
        m_text->setTextCursor(cursor);
        m_cutting = false;
    }
    // Shows the characters left; max keeps the count at 0 or above.
    m_counter->setText(
        QStringLiteral("剩余%1字").arg(std::max(0, kLimit - int(m_text->toPlainText().size()))));
}

void AddAchievementScreen::imageButtonAction()
{
    dismissKeyBoard();
    auto *sheet = new platform::AlertController(QString(), QString(),
                                                platform::AlertController::ActionSheet);
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Default,
                     [this] { chooseSource(true); });
    sheet->addButton(QStringLiteral("相册"), platform::AlertController::Default,
                     [this] { chooseSource(false); });
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show();
}

void AddAchievementScreen::chooseSource(bool camera)
{
    using platform::ImagePicker;
    if (!camera) {
        // A new library picker is made for each choice, and the earlier one is deleted first.
        delete m_library;
        m_library = new ImagePicker(this);
        m_library->setSourceType(ImagePicker::Source::PhotoLibrary);
        m_library->setAllowsEditing(false);
        connect(m_library, &ImagePicker::picked, this,
                [this](const QImage &original, const QImage &edited) {
                    picked(edited.isNull() ? original : edited);
                });
        m_library->present(this);
        return;
    }
    // When cameraPresentOrSay here, or cameraAllowedOrSay in takePhoto, returns false, no picker
    // opens.
    if (!cameraPresentOrSay())
        return;
    takePhoto();
}

void AddAchievementScreen::takePhoto()
{
    using platform::ImagePicker;
    if (!cameraAllowedOrSay())
        return;
    // Unlike the library picker, the camera picker is made once and reused, so its picked
    // connection is made only once.
    if (!m_camera) {
        m_camera = new ImagePicker(this);
        connect(m_camera, &ImagePicker::picked, this,
                [this](const QImage &original, const QImage &edited) {
                    picked(edited.isNull() ? original : edited);
                });
    }
    m_camera->setAllowsEditing(true);
    m_camera->setSourceType(ImagePicker::Source::Camera);
    m_camera->present(this);
}

void AddAchievementScreen::picked(const QImage &image)
{
    if (image.isNull())
        return;
    // Scaled and cut to 3:2 away from the main thread; dropped if the screen has gone.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QImage scaled = watcher->result();
        // A null scaled result leaves the earlier picture and m_picked as they were.
        if (scaled.isNull())
            return;
        m_picked = scaled;
        m_pictureView->setPixmap(QPixmap::fromImage(scaled));
    });
    watcher->setFuture(QtConcurrent::run([image] {
        return foundation::images::imageByScalingAndCroppingForSize(image, kPictureSize);
    }));
}

void AddAchievementScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    buttonAction();
}

void AddAchievementScreen::buttonAction()
{
    // Taps while an upload is still waiting are ignored.
    if (m_upload.isPending())
        return;
    dismissKeyBoard();
    // An empty description is sent as a single blank. This runs before the picture check, so the
    // blank stays even when no picture was chosen.
    if (m_text->toPlainText().isEmpty())
        m_text->setText(QStringLiteral(" "));
    if (m_picked.isNull()) {
        hud::showError(QStringLiteral("您没有选取图片"));
        return;
    }
    foundation::ui::showLoading(keyWindowOr(this));
    m_loading = true;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Saved as JPEG at quality 3 on Qt's 0–100 scale.
    m_picked.save(&buffer, "JPG", 3);
    if (!foundation::net::isConnectionAvailable()) {
        hud::showAlert(kNoNetworkMessage, this);
        // The overlay is already up at this point, so endLoading takes it down again.
        endLoading();
        return;
    }
    // Done stays disabled until uploadAnswered turns it back on.
    m_done->setEnabled(false);
    m_upload = api::uploadAchievement(m_text->toPlainText(), jpeg,
                                      [this](const foundation::net::ApiResult &r) { uploadAnswered(r); });
}

void AddAchievementScreen::uploadAnswered(const foundation::net::ApiResult &result)
{
    endLoading();
    m_done->setEnabled(true);
    // On failure the message is shown, with 上传失败 passed as the fallback, and the screen stays open
    // for another try.
    if (!foundation::net::uploadSucceeded(result)) {
        hud::showError(result.message(QStringLiteral("上传失败")));
        return;
    }
    // On success the screen pops, and AchievementsScreen refetches when it appears again.
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void AddAchievementScreen::endLoading()
{
    // Only the first call after buttonAction showed the overlay hides it; later calls return here.
    if (!m_loading)
        return;
    m_loading = false;
    foundation::ui::hideLoading(keyWindowOr(this));
}

void AddAchievementScreen::timeButtonAction()
{
    dismissKeyBoard();
    // Only one date popup at a time: a second tap while it is up does nothing.
    if (m_datePopup)
        return;
    m_datePopup = new DatePickerDialog(DatePickerDialog::Opener::Achievement);
    // Both the close request and a tap on the background close the popup the same way.
    connect(m_datePopup, &DatePickerDialog::closeRequested, this, [this] { closePopupViews(); });
    connect(m_datePopup, &DatePickerDialog::backgroundTapped, this, [this] { closePopupViews(); });
    platform::PopupPresenter::present(m_datePopup, true);
}

void AddAchievementScreen::closePopupViews()
{
    if (m_datePopup)
        platform::PopupPresenter::dismiss(m_datePopup, true);
    // Cleared even when nothing was up, so the next timeButtonAction opens a fresh popup.
    m_datePopup = nullptr;
}

}  // namespace profile
