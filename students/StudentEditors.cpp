/*
 * Implements the student centre's field editors and pickers. The nickname and introduction screens
 * are pushed: each checks or trims its text, hands it to the callback given to setOnSaved, and
 * pops itself. ChoiceDialog builds a one-column wheel inside a box over a dimmed layer. Selecting
 * a wheel row writes that entry into the label above the wheel; "确定" hands on the label's text and
 * emits closeRequested, and whoever presented the dialog closes it. The gender and grade dialogs
 * supply only the entries, the error message, the button colour and the row width.
 */
#include "students/StudentEditors.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace students {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// ---- nickname

StudentNicknameEditorScreen::StudentNicknameEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void StudentNicknameEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("昵称"));
    setNavTitle(this, QStringLiteral("昵称"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("nicknameField"));
    m_field->setText(m_original);
    // The hint appears only when no name was set at all (a null string); a name that was set, even
    // an empty one, shows no hint.
    if (m_original.isNull())
        m_field->setPlaceholderText(QStringLiteral("请输入昵称"));
    m_field->setFixedHeight(40);
    m_field->setTextMargins(10, 0, 0, 0);
    m_field->setFrame(false);
    m_field->setAccessibleName(QStringLiteral("昵称"));
    m_save = kit::button(QStringLiteral("保存"), kit::ButtonRole::Primary, this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &StudentNicknameEditorScreen::saveButtonAction);
    // Trims the shown text as soon as editing ends, so the user sees what will be saved.
    connect(m_field, &QLineEdit::editingFinished, this,
            [this] { m_field->setText(m_field->text().trimmed()); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_field);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(m_save);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void StudentNicknameEditorScreen::saveButtonAction()
{
    // Trimmed again because "保存" can be tapped without editingFinished firing. Lengths count
    // UTF-16 units: "  ab  " becomes "ab", length 2, which is refused.
    const QString name = m_field->text().trimmed();
    m_field->setText(name);
    if (name.length() < 3) {
        foundation::hud::showError(QStringLiteral("昵称长度不能小于3"), this);
        return;
    }
    if (name.length() > 16) {
        foundation::hud::showError(QStringLiteral("昵称长度不能超过16"), this);
        return;
    }
    // The callback is optional; the screen pops either way once the name passes both checks.
    if (m_saved)
        m_saved(name);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// ---- introduction

StudentIntroductionEditorScreen::StudentIntroductionEditorScreen(QWidget *parent) : BaseScreen(parent) {}

QString StudentIntroductionEditorScreen::limited(const QString &text)
{
    // Example: for 256 units whose unit at index 254 is a high surrogate, cut drops to 254, so
    // both halves of that pair are left out.
    if (text.length() <= kMaxLength)
        return text;
    int cut = kMaxLength;
    // A high surrogate left at the end would be half an emoji.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

int StudentIntroductionEditorScreen::displayHeight(const QString &text)
{
    const QFontMetrics metrics(style::systemFont(14));
    // The height is measured in the 14-point font across 285 pixels (375 − 90), wrapping anywhere;
    // 30 is always added, so empty text gives 30.
    const int t = text.isEmpty()
                      ? 0
                      : metrics.boundingRect(QRect(0, 0, 375 - 90, 10000), Qt::TextWrapAnywhere, text).height();
    return t + 30;
}

void StudentIntroductionEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::Analytics::shared().event(QStringLiteral("enter_studentDescribe"));
    setTitle(QStringLiteral("简介"));
    setNavTitle(this, QStringLiteral("简介"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("introductionText"));
    m_text->setFont(style::systemFont(15));
    // An original longer than the limit is cut before it is shown.
    m_text->setPlainText(limited(m_original));
    // 667 / 3 makes the text box 222 pixels high.
    m_text->setFixedHeight(667 / 3);
    m_text->setFrameShape(QFrame::NoFrame);
    m_counter = kit::label(QString(), kit::TextRole::Caption, m_text);
    m_counter->setObjectName(QStringLiteral("counter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setFixedSize(100, 20);
    // The counter lies in the text box's bottom right corner.
    auto *corner = new QVBoxLayout(m_text);
    corner->setContentsMargins(0, 0, 10, 10);
    corner->addStretch(1);
    corner->addWidget(m_counter, 0, Qt::AlignRight);
    m_save = kit::button(QStringLiteral("保存"), kit::ButtonRole::Primary, this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &StudentIntroductionEditorScreen::saveButtonAction);
    connect(m_text, &QPlainTextEdit::textChanged, this, &StudentIntroductionEditorScreen::textChanged);
    drawButtonOnKeyBoard(m_text);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_text);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 0, 20, 0);
    buttonRow->addWidget(m_save);
    column->addLayout(buttonRow);
    column->addStretch(1);
    // Run once by hand so the counter shows the right figure for the initial text; 20 characters
    // give "235字".
    textChanged();
}

void StudentIntroductionEditorScreen::textChanged()
{
    // setPlainText below emits textChanged again; this flag stops that nested call from cutting a
    // second time.
    if (m_cutting)
        return;
    const QString text = m_text->toPlainText();
    if (text.length() > kMaxLength) {
        // What goes past the limit is refused; the text keeps its first 255 characters.
        m_cutting = true;
        m_text->setPlainText(limited(text));
        // After the cut the cursor is placed at the end of the text.
        m_text->moveCursor(QTextCursor::End);
        m_cutting = false;
    }
    // The counter shows the units still left: at 255 characters it reads "0字".
    m_counter->setText(QStringLiteral("%1字").arg(kMaxLength - m_text->toPlainText().length()));
}

void StudentIntroductionEditorScreen::saveButtonAction()
{
    platform::Analytics::shared().event(QStringLiteral("studentDescribe_true"));
    const QString text = m_text->toPlainText();
    // The caller gets the display height along with the text, for sizing the centre's introduction
    // row.
    if (m_saved)
        m_saved(text, displayHeight(text));
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void StudentIntroductionEditorScreen::backToBeforeView()
{
    platform::Analytics::shared().event(QStringLiteral("studentDescribe_back"));
    // The analytics event is sent first, then the base class handles leaving the screen.
    BaseScreen::backToBeforeView();
}

// ---- the pickers

ChoiceDialog::ChoiceDialog(const QStringList &entries, const QString &checkMessage,
                           kit::ButtonRole confirmRole, int rowLabelWidth, QWidget *parent)
    : platform::ViewController(parent), m_entries(entries), m_checkMessage(checkMessage)
{
    // A translucent widget lets paintEvent's dim fill cover the screen, while the box is centred
    // by the stretches below.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("choiceBox"));
    box->setStyleSheet(QStringLiteral("#choiceBox { background: %1; border-radius: %2px; }")
                           .arg(QLatin1String(style::kWhite))
                           .arg(style::kCornerRadius));
    box->setFixedSize(300, 250);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    // The label starts on the first entry, matching the wheel's initial selectRow(0).
    m_according = kit::label(entries.value(0), kit::TextRole::Body, box);
    m_according->setObjectName(QStringLiteral("accordingLabel"));
    m_according->setAlignment(Qt::AlignCenter);
    column->addWidget(m_according);
    m_picker = new foundation::ui::WheelPicker(box);
    foundation::ui::WheelPicker::Source source;
    source.numberOfComponents = [] { return 1; };
    // The row count reads m_entries each time it is asked, through the captured this.
    source.numberOfRows = [this](int) { return int(m_entries.size()); };
    // A label the wheel hands back is reused with only its text replaced; new labels are created
    // rowLabelWidth wide and 30 high.
    source.viewForRow = [this, rowLabelWidth](int row, int, QWidget *reusing) -> QWidget * {
        auto *label = qobject_cast<QLabel *>(reusing);
        if (!label) {
            label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            label->setFont(style::systemFont(15));
            label->setFixedSize(rowLabelWidth, 30);
        }
        label->setText(m_entries.value(row));
        return label;
    };
    source.rowHeight = [](int) { return 30.0; };
    // The column is 20 pixels wider than its row labels.
    source.width = [rowLabelWidth](int) { return double(rowLabelWidth + 20); };
    // Indices outside the entries leave the label unchanged.
    source.didSelect = [this](int row, int) {
        if (row >= 0 && row < m_entries.size())
            m_according->setText(m_entries.at(row));
    };
    m_picker->setSource(source);
    m_picker->reloadAllComponents();
    m_picker->selectRow(0, 0, false);
    column->addWidget(m_picker, 1);
    m_cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft);
    m_confirm = kit::button(QStringLiteral("确定"), confirmRole);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &ChoiceDialog::cancelButtonAction);
    connect(m_confirm, &QPushButton::clicked, this, &ChoiceDialog::confirmButtonAction);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}

void ChoiceDialog::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), style::dim());
}

void ChoiceDialog::selectRow(int row)
{
    // The wheel moves without animation; the label is set here directly as well, so it matches the
    // wheel. A row out of range leaves the label as it was.
    m_picker->selectRow(row, 0, false);
    if (row >= 0 && row < m_entries.size())
        m_according->setText(m_entries.at(row));
}

// The dialog never closes itself; closing is left to whoever listens for closeRequested.
void ChoiceDialog::cancelButtonAction() { emit closeRequested(); }

void ChoiceDialog::confirmButtonAction()
{
    // The label's text is what is chosen, not a wheel index. It is empty only if the entries are
    // empty or contain an empty entry, in which case the error is shown and the dialog stays open.
    const QString chosen = m_according->text();
    if (chosen.isEmpty()) {
        foundation::hud::showError(m_checkMessage);
        return;
    }
    if (m_chosen)
        m_chosen(chosen);
    emit closeRequested();
}

QStringList StudentGenderDialog::genders()
{
    // The order matters: entry 0, "不限", is the one the dialog opens on.
    return {QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")};
}

StudentGenderDialog::StudentGenderDialog(QWidget *parent)
    : ChoiceDialog(genders(), QStringLiteral("请输入正确的性别"), kit::ButtonRole::PopupCyan, 50, parent)
{}

QStringList StudentGradeDialog::grades()
{
    // Entry 0, "小学一年级", is the one the dialog opens on.
    return {QStringLiteral("小学一年级"), QStringLiteral("小学二年级"), QStringLiteral("小学三年级"),
            QStringLiteral("小学四年级"), QStringLiteral("小学五年级"), QStringLiteral("小学六年级"),
            QStringLiteral("初中一年级"), QStringLiteral("初中二年级"), QStringLiteral("初中三年级"),
            QStringLiteral("高中一年级"), QStringLiteral("高中二年级"), QStringLiteral("高中三年级")};
}

StudentGradeDialog::StudentGradeDialog(QWidget *parent)
    : ChoiceDialog(grades(), QStringLiteral("请输入正确的年级"), kit::ButtonRole::PopupRight, 80, parent)
{}

// Preview entries: the two editors are pushed over a plain controller, and the two pickers are
// presented as popups over one.
KW_REGISTER_SCREEN("StudentNicknameEditorScreen", "the student centre's nickname editor",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new StudentNicknameEditorScreen;
                       screen->setOriginalNickName(QStringLiteral("李同学"));
                       stage.push(screen, {new platform::ViewController});
                   })
KW_REGISTER_SCREEN("StudentIntroductionEditorScreen", "the student centre's introduction editor",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new StudentIntroductionEditorScreen;
                       screen->setOriginalDescription(QStringLiteral("喜欢数学和物理，希望提高解题速度。"));
                       stage.push(screen, {new platform::ViewController});
                   })
KW_REGISTER_SCREEN("StudentGenderDialog", "the student centre's gender picker",
                   [](platform::ScreenStage &stage) {
                       stage.push(new platform::ViewController);
                       platform::PopupPresenter::present(new StudentGenderDialog, false);
                       stage.settle(50);
                   })
KW_REGISTER_SCREEN("StudentGradeDialog", "the student centre's grade picker",
                   [](platform::ScreenStage &stage) {
                       stage.push(new platform::ViewController);
                       platform::PopupPresenter::present(new StudentGradeDialog, false);
                       stage.settle(50);
                   })

}  // namespace students
