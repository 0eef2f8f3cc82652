/*
 * Builds the native about page in viewDidLoad: a scrollable column with a header image carrying
 * the logo, client name and version, then a hotline row, then a read-only paragraph sized to its
 * own text. The hotline number comes from hotline() both for the row's title and for the number
 * dialed when the row is tapped. The button and paragraph accessors return null until viewDidLoad
 * has run.
 */
#include "mine/NativeAboutScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppDelegate.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {
// Passed to styleLook so the hotline row's text keeps this size instead of the row role's default.
constexpr int kHotlinePoints = 14;  // the hotline keeps the window's text size
}  // namespace

NativeAboutScreen::NativeAboutScreen(QWidget *parent) : BaseScreen(parent) {}

QString NativeAboutScreen::hotline()
{
    // Read from the configuration at every call, with the fallback used when the setting is
    // absent, so the row's title and the dialed number come from the same source.
    return platform::Config::string(QStringLiteral("service/hotline"), QStringLiteral("400-000-0000"));
}

void NativeAboutScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    setNavTitle(this, QStringLiteral("关于我们"));
    // The screen width in points sizes the header image and sets the paragraph's wrap width.
    const int w = platform::Device::screenSizePoints().width();

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the content follow the scroll area's width, so only vertical
    // scrolling is needed. The transparent sheet lets the screen's own background show through.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(10);

    auto *header = new QLabel(content);
    // The header has a fixed height and the image is requested at screen width × 148, then scaled
    // into the label.
    header->setFixedHeight(148);
    header->setScaledContents(true);
    header->setPixmap(platform::Images::named(QStringLiteral("StudentDetail_BG.png"), QSize(w, 148)));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 10, 0, 0);
    headerColumn->setSpacing(0);
    auto *logo = new QLabel(header);
    logo->setFixedSize(80, 80);
    logo->setScaledContents(true);
    logo->setPixmap(platform::Images::named(QStringLiteral("logo@3x.png"), QSize(80, 80)));
    headerColumn->addWidget(logo, 0, Qt::AlignHCenter);
    auto *name = kit::label(QStringLiteral("%1客户端").arg(QStringLiteral("知屿")), kit::TextRole::Body, header);
    name->setAlignment(Qt::AlignCenter);
    auto *version = kit::label(QStringLiteral("版本:%1").arg(shell::AppDelegate::shortVersionString()),
                               kit::TextRole::Muted, header);
    version->setFont(style::systemFont(13));
    version->setAlignment(Qt::AlignCenter);
    headerColumn->addWidget(name);
    headerColumn->addWidget(version);
    column->addWidget(header);

    // The title is "客服热线", three spaces, then the number from hotline().
    m_hotline = kit::button(QStringLiteral("客服热线   %1").arg(hotline()), kit::ButtonRole::Row, content);
    m_hotline->setObjectName(QStringLiteral("hotlineButton"));
    kit::styleLook(m_hotline, kit::ButtonRole::Row, kHotlinePoints);
    m_hotline->setFixedHeight(48);
    connect(m_hotline, &QPushButton::clicked, this, &NativeAboutScreen::buttonAction);
    column->addWidget(m_hotline);

    m_paragraph = new QTextEdit(content);
    m_paragraph->setObjectName(QStringLiteral("companyParagraph"));
    // Read-only, with no text interaction and no context menu, the paragraph acts as a plain block
    // of display text.
    m_paragraph->setReadOnly(true);
    m_paragraph->setTextInteractionFlags(Qt::NoTextInteraction);
    m_paragraph->setContextMenuPolicy(Qt::NoContextMenu);
    m_paragraph->setFont(style::systemFont(14));
    m_paragraph->setFrameShape(QFrame::NoFrame);
    kit::style(m_paragraph, kit::FieldRole::Filled);
    m_paragraph->setPlainText(QStringLiteral(
        "“知屿”是一个连接学生家庭与优秀老师的家教上门平台。我们希望每一位学生都能找到适合自己的老师，"
        "也希望每一位用心教学的老师都能被看见。平台为老师提供接单、课时确认、教学计划、沟通与收入管理等服务，"
        "让老师把更多时间留给教学本身。\n"));
    // The document is wrapped at screen width, and the widget is fixed to the resulting height
    // plus 10. For example, a 120 high document gives 130, so the text edit never scrolls inside
    // the outer scroll area.
    m_paragraph->document()->setTextWidth(w);
    m_paragraph->setFixedHeight(int(m_paragraph->document()->size().height()) + 10);
    column->addWidget(m_paragraph);
    // The stretch keeps the items packed at the top when the content is shorter than the visible
    // area.
    column->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void NativeAboutScreen::buttonAction()
{
    // The phone asks before it calls; a device that cannot call does nothing.
    platform::Telephony::shared().dial(hotline(), true);
}

// Registered for the preview tool with an empty BaseScreen given along with it.
KW_REGISTER_SCREEN("NativeAboutScreen", "about page drawn natively (no screen opens it)",
                   [](platform::ScreenStage &stage) { stage.push(new NativeAboutScreen, {new shell::BaseScreen}); })

}  // namespace mine
