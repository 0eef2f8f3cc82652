/*
 * Builds the basic-information form from a teacher record and saves it when the teacher leaves the
 * screen. Each row pairs a title with a value widget. Every row but the address carries a
 * transparent button that pushes an editor screen or opens a popup, and the editor's callback
 * writes the chosen value back into the row. fill() copies the record into the rows; when the
 * record is certified it hides the name, teaching-age, gender and grade buttons and arrows and
 * greys those values. backToBeforeView checks the values, builds a BasicInfoEdit and sends it; a
 * 2001 answer pops the screen and emits saved(). Editor callbacks either check a QPointer to the
 * screen or are connected with the screen as context, so a value chosen after the screen is gone
 * is dropped.
 */
#include "profile/LegacyBasicInfoScreen.h"

#include "foundation/model/Codes.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "profile/BasicInfoChecks.h"
#include "profile/GradeGroups.h"
#include "profile/ProfileUi.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "profile/editors/FullNameEditorScreen.h"
#include "profile/editors/GenderPopup.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "profile/editors/TeachingAgeEditorScreen.h"
#include "shell/ScreenFactory.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
namespace editRules = foundation::ui::editRules;
using foundation::model::SessionManager;

namespace {

// A value field styled as bare text in the body font; each caller then sets read-only or input
// hints as its row needs.
QLineEdit *valueField()
{
    auto *f = new QLineEdit;
    f->setFont(style::systemFont(style::kBodyPoints));
    kit::style(f, kit::FieldRole::Bare);
    return f;
}

QLabel *valueLabel() { return kit::label(QString(), kit::TextRole::Body); }

// Values that cannot be changed here are grey.
void paintText(QWidget *w, bool grey)
{
    if (auto *field = qobject_cast<QLineEdit *>(w))
        kit::style(field, grey ? kit::FieldRole::QuietBare : kit::FieldRole::Bare);
    else if (auto *label = qobject_cast<QLabel *>(w))
        kit::style(label, grey ? kit::TextRole::Secondary : kit::TextRole::Body);
}

double storedDefaultsNumber(const char *key)
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(QLatin1String(key)))
        .toDouble();
}

}  // namespace

LegacyBasicInfoScreen::LegacyBasicInfoScreen(QWidget *parent) : BaseScreen(parent) {}

// A missing record counts as unlocked; only a certified record locks the fields.
bool LegacyBasicInfoScreen::isLocked() const { return m_record && api::isCertified(*m_record); }

// Builds one fixed-height white row: the title in an 80-point column, then the value stretched
// beside a 7×13 arrow. The arrow and button are handed back only through out parameters that are
// non-null, so a row given nullptr for the arrow keeps an arrow that fill() never hides.
QWidget *LegacyBasicInfoScreen::addRow(const QString &title, QWidget *value, QPushButton **button,
                                       QLabel **arrow)
{
    auto *row = new QWidget(this);
    row->setFixedHeight(style::kRowHeight);
    fillWith(row, style::white());
    auto *stack = new QGridLayout(row);
    stack->setContentsMargins(style::kMargin, 0, 0, 0);
    auto *name = kit::label(title, kit::TextRole::Body);
    name->setFixedWidth(80);
    stack->addWidget(name, 0, 0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, style::kMargin, 0);
    line->addWidget(value, 1);
    auto *a = new QLabel;
    a->setFixedSize(7, 13);
    a->setScaledContents(true);
    a->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(7, 13)));
    line->addWidget(a);
    stack->addLayout(line, 0, 1);
    if (arrow)
        *arrow = a;
    if (button) {
        // A clear button over the value, from its left edge to the row's right edge.
        *button = kit::button(QString(), kit::ButtonRole::Plain, row);
        (*button)->setAccessibleName(title);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Sharing cell (0,1) with the value line, together with the raise() below, puts the button
        // on top, so taps on the value or the arrow reach the button rather than the field.
        stack->addWidget(*button, 0, 1);
        (*button)->raise();
    }
    return row;
}

void LegacyBasicInfoScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("基本资料"));
    platform::Analytics::shared().event(QStringLiteral("enter_baseInfo"));

    m_nickname = valueField();
    // The nickname changes only through its editor, so typing into the field is off.
    m_nickname->setReadOnly(true);
    m_cName = valueField();
    m_teachingAge = valueField();
    m_teachingAge->setInputMethodHints(Qt::ImhDigitsOnly);
    drawButtonOnKeyBoard(m_teachingAge);
    m_gender = valueLabel();
    m_grade = valueLabel();
    m_famous = valueLabel();
    m_phone = valueLabel();
    m_address = valueLabel();
    m_address->setWordWrap(true);
    // Typing stops at 16 characters (2 for the teaching age); deleting always works.
    editRules::install(m_nickname, editRules::refuseInsertFrom(16));
    editRules::install(m_cName, editRules::refuseInsertFrom(16));
    editRules::install(m_teachingAge, editRules::refuseInsertFrom(2));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(1);
    // The same pointer is reused as the out parameter for every row. Only the rows that can be
    // locked have their arrow kept in m_lockedArrows, and fill() hides those arrows for a
    // certified record.
    QLabel *arrow = nullptr;
    column->addWidget(addRow(QStringLiteral("称呼"), m_nickname, &m_nicknameButton, nullptr));
    column->addWidget(addRow(QStringLiteral("姓名"), m_cName, &m_cNameButton, &arrow));
    m_lockedArrows.append(arrow);
    column->addWidget(addRow(QStringLiteral("性别"), m_gender, &m_genderButton, &arrow));
    m_lockedArrows.append(arrow);
    column->addWidget(addRow(QStringLiteral("教龄"), m_teachingAge, &m_teachingAgeButton, &arrow));
    m_lockedArrows.append(arrow);
    column->addWidget(addRow(QStringLiteral("所授课程"), m_grade, &m_gradeButton, &arrow));
    m_lockedArrows.append(arrow);
    column->addWidget(addRow(QStringLiteral("名师标签"), m_famous, &m_famousButton, nullptr));
    column->addWidget(addRow(QStringLiteral("手机号码"), m_phone, &m_phoneButton, nullptr));
    column->addWidget(addRow(QStringLiteral("地址"), m_address, nullptr, nullptr));
    column->addStretch(1);
    // The address row has no button; this filter turns a release on the address label into opening
    // the address chooser.
    m_address->installEventFilter(this);

    QPointer<LegacyBasicInfoScreen> self(this);
    const auto push = [this](platform::ViewController *screen) {
        if (auto *nav = navigationController())
            nav->pushViewController(screen, true);
    };
    connect(m_nicknameButton, &QPushButton::clicked, this, [self, push] {
        auto *editor = new FormOfAddressEditorScreen;
        editor->setOriginalTeacherNickName(self->m_nickname->text());
        // The editor's block writes the edited text straight into the field; nothing is sent until
        // the screen is left.
        editor->setBlock([self](const QString &t) { if (self) self->m_nickname->setText(t); });
        push(editor);
    });
    connect(m_cNameButton, &QPushButton::clicked, this, [self, push] {
        auto *editor = new FullNameEditorScreen;
        editor->setOriginalTeacherNickName(self->m_cName->text());
        editor->setBlock([self](const QString &t) { if (self) self->m_cName->setText(t); });
        push(editor);
    });
    connect(m_teachingAgeButton, &QPushButton::clicked, this, [self, push] {
        auto *editor = new TeachingAgeEditorScreen;
        editor->setOriginalTeachingAge(self->m_teachingAge->text());
        editor->setBlock([self](const QString &t) { if (self) self->m_teachingAge->setText(t); });
        push(editor);
    });
    connect(m_genderButton, &QPushButton::clicked, this, [this] {
        // Deleting the previous popup first keeps at most one gender popup alive; m_genderPopup is
        // a QPointer, so a popup that is already destroyed makes this a delete of null.
        delete m_genderPopup;
        m_genderPopup = new GenderPopup(QRect(QPoint(), platform::Device::screenSizePoints()), this);
        GenderPopup *popup = m_genderPopup;
        QPointer<LegacyBasicInfoScreen> me(this);
        // A choice and a tap on the backdrop both schedule the popup's own deletion; a choice also
        // sets the gender text if the screen still exists.
        popup->setClickButton([me, popup](const QString &gender) {
            if (me)
                me->m_gender->setText(gender);
            popup->deleteLater();
        });
        popup->setBackViewBlock([popup] { popup->deleteLater(); });
        popup->show();
        popup->raise();
    });
    connect(m_gradeButton, &QPushButton::clicked, this, [this] {
        dismissKeyBoard();
        QPointer<LegacyBasicInfoScreen> me(this);
        // The chooser starts from the current grade name, subject and graduating-class flag. Its
        // answer also stores the grade and subject codes, and the save prefers these codes over
        // the record's own.
        pushGradeSubjectChooser(navigationController(),
                                {m_strGrade, m_strSubject, m_canTeachGraduatingClass},
                                [me](const GradeSubjectChooser::Choice &c) {
                                    if (!me)
                                        return;
                                    me->m_strGrade = c.grade;
                                    me->m_strSubject = c.subject;
                                    me->m_canTeachGraduatingClass = c.canTeachGraduatingClass;
                                    me->m_grade->setText(c.grade + QStringLiteral("  ") + c.subject);
                                    me->m_gradeCode =
                                        gradeGroups::codeOfStage(c.grade, c.canTeachGraduatingClass);
                                    me->m_subjectCode = foundation::codes::getSubjectCode(c.subject);
                                });
    });
    connect(m_famousButton, &QPushButton::clicked, this, [this, push] {
        dismissKeyBoard();
        auto *chooser = new FamousLabelChooserScreen;
        // The chooser opens with the label currently shown preselected.
        chooser->setButtonStr(m_famous->text());
        connect(chooser, &FamousLabelChooserScreen::labelChosen, this,
                [this](const QString &label) { m_famous->setText(label); });
        push(chooser);
    });
    connect(m_phoneButton, &QPushButton::clicked, this, [this] { openPhoneChange(); });
    // fill() needs the record from setRecord before the screen loads; without it the rows stay
    // empty and every button stays shown.
    fill();
}

void LegacyBasicInfoScreen::fill()
{
    if (!m_record)
        return;
    const api::TeacherRecord &r = *m_record;
    const bool locked = isLocked();
    // A certified record hides these four buttons and their arrows, so the name, teaching age,
    // gender and grade cannot be edited; read-only also stops typing into the two fields.
    for (QPushButton *b : {m_cNameButton, m_teachingAgeButton, m_genderButton, m_gradeButton})
        b->setVisible(!locked);
    for (QLabel *a : m_lockedArrows)
        a->setVisible(!locked);
    m_cName->setReadOnly(locked);
    m_teachingAge->setReadOnly(locked);
    const QList<QWidget *> values = {m_nickname, m_cName, m_gender, m_teachingAge, m_grade,
                                     m_famous, m_phone};
    for (QWidget *w : values) {
        // Nickname, gender and name are grey in every state, and a locked record greys the rest of
        // the list as well. The address is painted outside the list and is never grey.
        const bool grey = locked || w == m_nickname || w == m_gender || w == m_cName;
        paintText(w, grey);
    }
    paintText(m_address, false);

    m_cName->setText(api::text(r.cName));
    m_nickname->setText(api::text(r.nickname));
    m_gender->setText(api::text(r.gender));
    m_famous->setText(api::text(r.famous_tag));
    // The phone comes from the session's user info, not from the record.
    m_phone->setText(SessionManager::shared().userInfoValueForKey(QStringLiteral("priMobile")));
    QString address = api::text(r.displayAddr);
    // Falls back to the lecture address when the display address is empty; m_bigString starts from
    // the same text and is what the address chooser opens with.
    if (address.isEmpty())
        address = api::text(r.lectureAddr);
    m_address->setText(address);
    m_bigString = address;
    m_teachingAge->setText(api::text(r.techRangeId));
    // The record's grade code goes to a shown code and then to a stage name. An unknown code
    // leaves the stage empty, so the grade row shows only the two spaces and the subject.
    m_strGrade = gradeGroups::stageOfCode(gradeGroups::shownCode(api::text(r.grade))).value_or(QString());
    m_strSubject = gradeGroups::subjectName(api::text(r.subject));
    m_grade->setText(m_strGrade + QStringLiteral("  ") + m_strSubject);
}

bool LegacyBasicInfoScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the release so the label does nothing else with it.
    if (watched == m_address && event->type() == QEvent::MouseButtonRelease) {
        openAddressChooser();
        return true;
    }
    // The phone popup lies over the whole window with its box in the middle: a press that
    // reaches the popup itself and has no part of it under the finger fell outside the box.
    if (m_phonePopup && watched == m_phonePopup && event->type() == QEvent::MouseButtonPress) {
        // The position is relative to the popup, because the watched object is the popup itself.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!m_phonePopup->childAt(at)) {
            // Closing through starclosePopupViews turns the controls back on, which the popup's
            // own close callback does not do.
            starclosePopupViews();
            return true;
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

// Without a navigation controller nothing is shown and no analytics event is sent.
void LegacyBasicInfoScreen::openAddressChooser()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    platform::Analytics::shared().event(QStringLiteral("baseInfo_addr"));
    auto *chooser = new TeachingAddressChooserScreen;
    // The chooser opens on the last place and detail texts; m_littleString stays empty until a
    // place has been confirmed here.
    chooser->setBigString(m_bigString);
    chooser->setLittleString(m_littleString);
    QPointer<LegacyBasicInfoScreen> self(this);
    chooser->setOnConfirmed([self](const TeachingAddressChooserScreen::Place &place,
                                   const QString &placeText, const QString &detailText) {
        if (!self)
            return;
        self->m_bigString = placeText;
        self->m_littleString = detailText;
        // For example, place "A" and detail "B" show "AB", while an empty detail shows just "A".
        // The chosen coordinates replace the stored defaults at save time.
        self->m_address->setText(detailText.isEmpty() ? placeText : placeText + detailText);
        self->m_chosenPosition = std::make_pair(place.latitude, place.longitude);
    });
    nav->pushViewController(chooser, true);
}

void LegacyBasicInfoScreen::openPhoneChange()
{
    platform::Analytics::shared().event(QStringLiteral("baseInfo_phone"));
    // m_tag 1 marks the phone popup as open. The number callback writes the phone only while it is
    // still 1, and closePopupViews resets it to 0, so an answer arriving after the popup closes is
    // dropped.
    m_tag = 1;
    dismissKeyBoard();
    QPointer<LegacyBasicInfoScreen> self(this);
    m_phonePopup = presentPhoneChange(
        this,
        [self](const QString &number) {
            if (self && self->m_tag == 1)
                self->m_phone->setText(number);
        },
        [self] {
            if (self)
                self->closePopupViews();
        });
    // When no popup was presented, the controls stay enabled and no filter is installed.
    if (!m_phonePopup)
        return;
    // The filter lets eventFilter see presses on the popup's backdrop.
    m_phonePopup->installEventFilter(this);
    // The controls stay off until the screen is left, as they always did after this popup,
    // unless the popup is closed by a tap outside it.
    setControlsEnabled(false);
}

void LegacyBasicInfoScreen::starclosePopupViews()
{
    setControlsEnabled(true);
    closePopupViews();
}

void LegacyBasicInfoScreen::closePopupViews()
{
    // Dismisses with animation. The pointer and m_tag are cleared even when the popup is already
    // gone.
    if (m_phonePopup)
        platform::PopupPresenter::dismiss(m_phonePopup, true);
    m_phonePopup = nullptr;
    m_tag = 0;
}

void LegacyBasicInfoScreen::setControlsEnabled(bool enabled)
{
    // Covers the nickname, name, teaching-age, grade and famous-label buttons and the two editable
    // fields; the gender and phone buttons are left as they are.
    for (QWidget *w : std::initializer_list<QWidget *>{m_nicknameButton, m_cNameButton,
                                                       m_teachingAgeButton, m_gradeButton,
                                                       m_famousButton, m_teachingAge, m_cName})
        w->setEnabled(enabled);
}

void LegacyBasicInfoScreen::backToBeforeView()
{
    // Without a record there is nothing to save, so the screen just goes back.
    if (!m_record) {
        BaseScreen::backToBeforeView();
        return;
    }
    // While a save is pending, further back taps are ignored; the back item is also disabled below
    // until the answer arrives.
    if (m_save.isPending())
        return;
    const BasicInfoValues values{m_nickname->text(),    m_gender->text(), m_cName->text(),
                                 m_teachingAge->text(), m_famous->text(), m_strGrade,
                                 m_address->text(),     m_phone->text()};
    // The check is told whether the record is locked and also receives the phone. If it returns a
    // message, that message is shown and the screen stays open.
    if (const auto missing = missingBasicInfo(values, isLocked(), true)) {
        foundation::hud::showMessage(*missing);
        return;
    }
    api::BasicInfoEdit edit;
    edit.nickname = m_nickname->text();
    edit.gender = api::genderCode(m_gender->text());
    edit.cName = m_cName->text();
    edit.techRangeId = m_teachingAge->text();
    edit.famousTag = m_famous->text();
    edit.displayAddr = m_address->text();
    edit.priMobile = m_phone->text();
    // Codes chosen on this screen win; otherwise the record's own grade and subject codes are sent
    // unchanged.
    edit.grade = m_gradeCode.value_or(api::text(m_record->grade));
    edit.subject = m_subjectCode.value_or(api::text(m_record->subject));
    // A confirmed address place supplies the coordinates; otherwise the stored "mylat"/"mylon"
    // defaults are used, and these become 0 when absent.
    if (m_chosenPosition) {
        edit.latitude = m_chosenPosition->first;
        edit.longitude = m_chosenPosition->second;
    } else {
        edit.latitude = storedDefaultsNumber("mylat");
        edit.longitude = storedDefaultsNumber("mylon");
    }
    edit.canTeachGraduatingClass = m_canTeachGraduatingClass;
    if (QWidget *back = navigationItem()->leftBarItem())
        back->setEnabled(false);
    // m_save holds the call so that isPending can see it; the answer turns the back item back on.
    m_save = api::saveBasicInfo(edit, [this](const api::ApiResult &r) { saveAnswered(r); });
}

void LegacyBasicInfoScreen::saveAnswered(const api::ApiResult &result)
{
    if (QWidget *back = navigationItem()->leftBarItem())
        back->setEnabled(true);
    // Only result code 2001 counts as success. Any other answer shows a failure message and keeps
    // the screen and its values.
    if (!api::codeNumberIs2001(result)) {
        foundation::hud::showMessage(QStringLiteral("修改失败"));
        return;
    }
    // On success the pop is requested before saved() is emitted.
    if (auto *nav = navigationController())
        nav->popViewController(true);
    emit saved();
}

}  // namespace profile
