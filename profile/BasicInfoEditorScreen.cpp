/*
 * Runs the basic-information screen. When viewDidLoad starts, loadRecord copies the hub's record
 * into one field per row. Each row's editor writes back through a guarded callback, and refreshRow
 * then shows the new value. Leaving runs the shared checks, builds one BasicInfoEdit from the
 * fields and sends it; the back item stays disabled until the answer arrives. Only an accepted
 * save pops the screen and emits saved(). The values captured at load time are compared with the
 * current ones to choose the success message.
 */
#include "profile/BasicInfoEditorScreen.h"

#include "foundation/model/Codes.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "profile/BasicInfoChecks.h"
#include "profile/GradeGroups.h"
#include "profile/ProfileUi.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "profile/editors/FullNameEditorScreen.h"
#include "profile/editors/GenderPopup.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "profile/editors/TeachingAgeEditorScreen.h"

#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SessionManager;

namespace {

// These are the row titles, indexed by the Row enum; their order must match it, and RowCount (8)
// is their number.
const char *const kTitles[] = {"称呼", "性别", "姓名", "教龄", "名师标签", "联系电话", "地址", "所授课程"};

// These are the rows that certification fixes; for a certified teacher they lose their arrow and
// ignore taps.
bool isLockable(int row)
{
    return row == BasicInfoEditorScreen::Gender || row == BasicInfoEditorScreen::FullName ||
           row == BasicInfoEditorScreen::TeachingAge || row == BasicInfoEditorScreen::GradeSubject;
}

// Reads a number kept in the user defaults under `key`, as text converted to double; text that is
// not a number gives 0.
double storedNumber(const char *key)
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(QLatin1String(key)))
        .toDouble();
}

}  // namespace

BasicInfoEditorScreen::BasicInfoEditorScreen(QWidget *parent) : BaseScreen(parent) {}

bool BasicInfoEditorScreen::checkTeacherStatus() const
{
    return m_record && api::isCertified(*m_record);
}

void BasicInfoEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // The record is loaded before the rows are built so that each refreshRow below already shows
    // its values; the record must therefore be set before the screen loads.
    loadRecord();
    setScreenTitle(this, QStringLiteral("基本资料"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *card = new QWidget(this);
    fillWith(card, style::white());
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < RowCount; ++i) {
        auto *row = new kit::ValueRow(QString::fromUtf8(kTitles[i]));
        row->valueLabel()->setFont(style::systemFont(13));
        connect(row, &kit::ValueRow::clicked, this, [this, i] { tapped(i); });
        rows->addWidget(row);
        m_rows.append(row);
        refreshRow(i);
    }
    column->addWidget(card);
    column->addStretch(1);
}

void BasicInfoEditorScreen::loadRecord()
{
    // With no record, the fields stay empty and the loaded snapshot stays an empty list.
    if (!m_record)
        return;
    const api::TeacherRecord &r = *m_record;
    m_nickName = api::text(r.nickname);
    m_gender = api::text(r.gender);
    m_cName = api::text(r.cName);
    m_techRangeId = api::text(r.techRangeId);
    m_famousTag = api::text(r.famous_tag);
    // The contact number the marketplace keeps with the profile (one changed here before), else
    // the signed-in account's.
    m_phone = api::text(r.priMobile);
    if (m_phone.isEmpty())
        m_phone = SessionManager::shared().userInfoValueForKey(QStringLiteral("priMobile"));
    m_address = api::text(r.displayAddr);
    // The shown address falls back to the lecture address when no display address is stored.
    if (m_address.isEmpty())
        m_address = api::text(r.lectureAddr);
    // Seeds the address chooser's place text with the loaded address.
    m_bigString = m_address;
    m_strGradeCode = gradeGroups::shownCode(api::text(r.grade));
    m_strSubjectCode = api::text(r.subject);
    m_strGrade = gradeGroups::stageOfCode(*m_strGradeCode).value_or(QString());
    m_strSubject = gradeGroups::subjectName(api::text(r.subject));
    m_canTeachGraduatingClass = gradeGroups::isYes(r.is_finish_class);
    // The snapshot is taken last, once every field is filled, so it matches what the rows first
    // show.
    m_loadedValues = shownValues();
    m_loadedPhone = m_phone;
}

QStringList BasicInfoEditorScreen::shownValues() const
{
    // Only a position chosen on this screen joins the values, as "latitude,longitude". Choosing an
    // address therefore counts as a change even if its text stays the same.
    const QString position = m_chosenPosition ? QStringLiteral("%1,%2")
                                                    .arg(m_chosenPosition->first)
                                                    .arg(m_chosenPosition->second)
                                              : QString();
    return {m_nickName, m_gender, m_cName, m_techRangeId, m_famousTag, m_address, m_phone,
            m_strGradeCode.value_or(QString()), m_strSubjectCode.value_or(QString()),
            m_canTeachGraduatingClass ? QStringLiteral("1") : QStringLiteral("0"), position};
}

void BasicInfoEditorScreen::refreshRow(int index)
{
    kit::ValueRow *row = m_rows.value(index);
    if (!row)
        return;
    QString value;
    switch (index) {
    case FormOfAddress: value = m_nickName; break;
    case Gender: value = m_gender; break;
    case FullName: value = m_cName; break;
    case TeachingAge: value = m_techRangeId; break;
    case FamousLabel: value = m_famousTag; break;
    case Phone: value = m_phone; break;
    case Address: value = m_address; break;
    // Grade and subject share one row, joined by two spaces.
    case GradeSubject: value = m_strGrade + QStringLiteral("  ") + m_strSubject; break;
    default: break;
    }
    row->setValue(value);
    if (isLockable(index))
        row->setArrowVisible(!checkTeacherStatus());
}

void BasicInfoEditorScreen::tapped(int index)
{
    auto *nav = navigationController();
    // No editor opens while a save is in flight, so no value changes under the request being sent.
    if (!nav || m_save.isPending())
        return;
    if (isLockable(index) && checkTeacherStatus())
        return;
    // Each callback holds a guarded pointer: an editor may answer after this screen is gone, and
    // the callback then does nothing.
    QPointer<BasicInfoEditorScreen> self(this);
    switch (index) {
    case FormOfAddress: {
        auto *editor = new FormOfAddressEditorScreen;
        editor->setOriginalTeacherNickName(m_nickName);
        editor->setBlock([self](const QString &text) {
            if (!self)
                return;
            self->m_nickName = text;
            self->refreshRow(FormOfAddress);
        });
        nav->pushViewController(editor, true);
        break;
    }
    case Gender: {
        // Any earlier popup is deleted first so only one covers the screen; the guarded pointer is
        // already null once a popup has deleted itself.
        delete m_genderPopup;
        m_genderPopup = new GenderPopup(QRect(QPoint(), platform::Device::screenSizePoints()), this);
        GenderPopup *popup = m_genderPopup;
        popup->setClickButton([self, popup](const QString &gender) {
            if (!self)
                return;
            self->m_gender = gender;
            self->refreshRow(Gender);
            // The popup removes itself after a choice, as it does in its back-view callback.
            popup->deleteLater();
        });
        popup->setBackViewBlock([popup] { popup->deleteLater(); });
        popup->show();
        popup->raise();
        break;
    }
    case FullName: {
        auto *editor = new FullNameEditorScreen;
        editor->setOriginalTeacherNickName(m_cName);
        editor->setBlock([self](const QString &text) {
            if (!self)
                return;
            self->m_cName = text;
            self->refreshRow(FullName);
        });
        nav->pushViewController(editor, true);
        break;
    }
    case TeachingAge: {
        auto *editor = new TeachingAgeEditorScreen;
        editor->setOriginalTeachingAge(m_techRangeId);
        editor->setBlock([self](const QString &text) {
            if (!self)
                return;
            self->m_techRangeId = text;
            self->refreshRow(TeachingAge);
        });
        nav->pushViewController(editor, true);
        break;
    }
    case FamousLabel: {
        dismissKeyBoard();
        auto *chooser = new FamousLabelChooserScreen;
        chooser->setButtonStr(m_famousTag);
        // Connected with this screen as context, so the connection ends with the screen and needs
        // no guard.
        connect(chooser, &FamousLabelChooserScreen::labelChosen, this,
                [this](const QString &label) { labelChosen(label); });
        nav->pushViewController(chooser, true);
        break;
    }
    case Phone:
        platform::Analytics::shared().event(QStringLiteral("baseInfo_phone"));
        dismissKeyBoard();
        // The number comes back only once the marketplace has checked its SMS code; it goes out
        // with the rest of the form when the teacher leaves.
        presentPhoneChange(this, [self](const QString &number) {
            if (!self)
                return;
            self->m_phone = number;
            self->refreshRow(Phone);
        });
        break;
    case Address: {
        auto *chooser = new TeachingAddressChooserScreen;
        chooser->setBigString(m_bigString);
        chooser->setLittleString(m_littleString);
        chooser->setOnConfirmed([self](const TeachingAddressChooserScreen::Place &place,
                                       const QString &placeText, const QString &detailText) {
            if (!self)
                return;
            self->m_bigString = placeText;
            self->m_littleString = detailText;
            // Place and detail are joined with no separator, so "A" and "B" show as "AB".
            self->m_address = detailText.isEmpty() ? placeText : placeText + detailText;
            // The position saved is the one of the place chosen here.
            self->m_chosenPosition = std::make_pair(place.latitude, place.longitude);
            self->refreshRow(Address);
        });
        nav->pushViewController(chooser, true);
        break;
    }
    case GradeSubject:
        pushGradeSubjectChooser(
            nav, {m_strGrade, m_strSubject, m_canTeachGraduatingClass},
            [self](const GradeSubjectChooser::Choice &choice) {
                if (!self)
                    return;
                self->m_strSubject = choice.subject;
                self->m_strGrade = choice.grade;
                self->m_canTeachGraduatingClass = choice.canTeachGraduatingClass;
                // The codes sent on save are derived here from the chosen names, so what is saved
                // follows the latest choice.
                self->m_strGradeCode =
                    gradeGroups::codeOfStage(choice.grade, choice.canTeachGraduatingClass);
                self->m_strSubjectCode = foundation::codes::getSubjectCode(choice.subject);
                self->refreshRow(GradeSubject);
            });
        break;
    default:
        break;
    }
}

void BasicInfoEditorScreen::labelChosen(const QString &label)
{
    m_famousTag = label;
    refreshRow(FamousLabel);
}

std::optional<QString> BasicInfoEditorScreen::missingValue() const
{
    // The grade check gets the stage name shown rather than the code, and the phone is not checked
    // here.
    return missingBasicInfo({m_nickName, m_gender, m_cName, m_techRangeId, m_famousTag, m_strGrade,
                             m_address, m_phone},
                            checkTeacherStatus(), false);
}

void BasicInfoEditorScreen::backToBeforeView()
{
    // Without a record there is nothing to save, so the screen leaves at once.
    if (!m_record) {
        BaseScreen::backToBeforeView();
        return;
    }
    // Leaving is ignored while a save is pending, so only one request runs at a time.
    if (m_save.isPending())
        return;
    // A failed check keeps the teacher on the screen and shows its message.
    if (const auto missing = missingValue()) {
        foundation::hud::showMessage(*missing);
        return;
    }
    api::BasicInfoEdit edit;
    edit.nickname = m_nickName;
    edit.gender = api::genderCode(m_gender);
    edit.cName = m_cName;
    edit.techRangeId = m_techRangeId;
    edit.famousTag = m_famousTag;
    edit.displayAddr = m_address;
    // Grade and subject fall back to the record's own values when no code was set.
    edit.grade = m_strGradeCode.value_or(api::text(m_record->grade));
    edit.subject = m_strSubjectCode.value_or(api::text(m_record->subject));
    if (m_chosenPosition) {
        edit.latitude = m_chosenPosition->first;
        edit.longitude = m_chosenPosition->second;
    } else {
        // When no position was chosen here, the one stored under mylat and mylon is sent instead.
        edit.latitude = storedNumber("mylat");
        edit.longitude = storedNumber("mylon");
    }
    // The signed-in number unless the phone change popup verified another one here.
    edit.priMobile = m_phone;
    edit.canTeachGraduatingClass = m_canTeachGraduatingClass;
    // The back item stays disabled until the answer comes; saveAnswered enables it again in every
    // case.
    setLeavingEnabled(false);
    m_save = api::saveBasicInfo(edit, [this](const api::ApiResult &r) { saveAnswered(r); });
}

void BasicInfoEditorScreen::saveAnswered(const api::ApiResult &result)
{
    setLeavingEnabled(true);
    // Any answer other than code 2001 counts as a failure.
    if (!api::codeNumberIs2001(result)) {
        // Refused, or not sent at all: the edits stay here so that leaving can try again.
        foundation::hud::showMessage(QStringLiteral("修改失败"));
        return;
    }
    // The teacher is told what the save changed, on the window, since the screen goes.
    if (m_phone != m_loadedPhone)
        foundation::hud::showSuccess(QStringLiteral("手机号更换成功"));
    else if (shownValues() != m_loadedValues)
        foundation::hud::showSuccess(QStringLiteral("修改成功"));
    // Popping may delete the screen, so the guard checks that it still exists before emitting
    // saved().
    QPointer<BasicInfoEditorScreen> self(this);
    if (auto *nav = navigationController())
        nav->popViewController(true);
    if (self)
        emit saved();
}

void BasicInfoEditorScreen::setLeavingEnabled(bool enabled)
{
    // Only the left bar item is touched; a screen without one is left as it is.
    if (QWidget *back = navigationItem()->leftBarItem())
        back->setEnabled(enabled);
}

}  // namespace profile
