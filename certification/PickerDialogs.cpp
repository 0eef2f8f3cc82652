/*
 * Implements the two wheel pickers and the adapters that make the identity form their client. In
 * viewDidLoad, each dialog builds a fixed-size card centred on a dimmed, translucent background.
 * It feeds its WheelPicker through lambdas that read the dialog's own lists, and copies every
 * wheel stop into the fields that confirm later writes. Confirm copies m_client and writes a pick
 * only while the client's owner exists. It then closes through the client's closePopupViews, or
 * through the closeRequested signal when that is missing. presentGradeSubjectPicker and
 * presentCityPicker create a dialog, set its client and presets before it loads, and hand it to
 * the form's popup presenter.
 */
#include "certification/PickerDialogs.h"
#include "certification/CertificationApi.h"

#include "certification/GradeCodes.h"
#include "certification/IdentityFormPanel.h"
#include "certification/IdentityFormScreen.h"
#include "foundation/model/Codes.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Images.h"
#include "platform/ui/Popup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace certification {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::WheelPicker;

namespace {

// The box of a picker, its column with margins of 10 and the usual spacing.
QVBoxLayout *makeBox(QWidget *parent, QSize size, QWidget **box)
{
    // The card is created on the dialog with a fixed size. The out-parameter receives it so the
    // caller can make it the wheel's parent.
    QFrame *card = kit::card(parent);
    card->setFixedSize(size);
    // The box stands in the middle of its dialog.
    auto *centred = new QVBoxLayout(parent);
    centred->addWidget(card, 0, Qt::AlignCenter);
    *box = card;
    QVBoxLayout *column = kit::cardLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(-1);
    return column;
}

// The wheel's recycled widget is reused as is when it is a QLabel. A new label is centred and
// given the requested fixed size, so a reused label keeps the size it was first made with.
QLabel *rowLabel(QWidget *reusing, QSize size)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label) {
        label = kit::label(QString(), kit::TextRole::Body);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(size);
    }
    return label;
}

// Grade-group types of the three stages, indexed like kStages: row 0 is 小学, 1 is 初中, 2 is 高中.
const char *const kGroupOfStage[] = {"100105", "200102", "300303"};

}  // namespace

// ---- grade and subject

const QStringList GradeSubjectPickerDialog::kStages = {QStringLiteral("小学"), QStringLiteral("初中"),
                                                        QStringLiteral("高中")};

GradeSubjectPickerDialog::GradeSubjectPickerDialog(QWidget *parent) : platform::ViewController(parent) {}

void GradeSubjectPickerDialog::setBasicInfoClient(PickerClient<GradeSubjectPick> client)
{
    // Both setters share m_client. Whichever is called last decides the client, and whether
    // determinebuttonAction also fills in the codes.
    m_client = std::move(client);
    m_basicInfo = true;
}

void GradeSubjectPickerDialog::setIdentityFormClient(PickerClient<GradeSubjectPick> client)
{
    m_client = std::move(client);
    m_basicInfo = false;
}

QStringList GradeSubjectPickerDialog::subjectsOfStage(int stageRow)
{
    QStringList out;
    // Only rows 0 to 2 index kGroupOfStage. Any other row gives an empty list.
    if (stageRow < 0 || stageRow > 2)
        return out;
    // Matches keep the reference list's order, and repeated subject names stay repeated. A stage
    // with no matching groups gets an empty list.
    for (const api::GradeGroup &group : api::gradeGroups()) {
        if (group.gradeType == QLatin1String(kGroupOfStage[stageRow]))
            out << group.subjectName;
    }
    return out;
}

void GradeSubjectPickerDialog::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The translucent attribute together with paintEvent's dim fill makes the veil around the
    // card.
    setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout *column = makeBox(this, QSize(300, 300), &m_boxPanel);

    m_picker = new WheelPicker(m_boxPanel);
    WheelPicker::Source source;
    source.numberOfComponents = [] { return 2; };
    // Component 0 always has the three stages. Component 1 reads m_subjects when it is asked, so
    // it changes only after reloadAllComponents.
    source.numberOfRows = [this](int component) { return int(component == 0 ? kStages.size() : m_subjects.size()); };
    source.viewForRow = [this](int row, int component, QWidget *reusing) -> QWidget * {
        // Stage labels are 90 by 60 and subject labels are 50 by 60. value() gives an empty text
        // for a row outside its list.
        QLabel *label = rowLabel(reusing, component == 0 ? QSize(90, 60) : QSize(50, 60));
        label->setText(component == 0 ? kStages.value(row) : m_subjects.value(row));
        return label;
    };
    source.rowHeight = [](int) { return 30.0; };
    source.width = [](int) { return 120.0; };
    source.didSelect = [this](int row, int component) { didSelectRow(row, component); };
    m_picker->setSource(source);
    column->addWidget(m_picker, 1);

    m_box = kit::button(QStringLiteral("可教毕业班"), kit::ButtonRole::Check);
    m_box->setIconSize(QSize(18, 18));
    m_box->setFocusPolicy(Qt::NoFocus);
    connect(m_box, &QPushButton::clicked, this, [this] { canTeacherLastGradeButtonClick(); });
    column->addWidget(m_box, 0, Qt::AlignLeft);

    m_cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft);
    m_confirm = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelbuttonAction(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { determinebuttonAction(); });

    // The wheels rest on the client's presets (both or neither count), else on "小学" and its
    // first subject. The holders are what the wheels show, so that a confirm without a turn
    // writes what the teacher saw: a stage outside the wheel shows (and writes) "高中", whose
    // list it gets; a subject outside the list, its first subject. Only a stage without
    // subjects keeps the subject it had ("数学" when nothing was preset).
    const bool preset = !m_presetStage.isEmpty() && !m_presetSubject.isEmpty();
    m_subject = preset ? m_presetSubject : QStringLiteral("数学");
    const int presetStageRow = int(kStages.indexOf(m_presetStage));
    // Example: presets 初中 and 英语 give row 1. Presets 大学 and 英语 give -1, so row 2. An empty subject
    // preset makes preset false, so row 0.
    const int stageRow = !preset ? 0 : presetStageRow < 0 ? 2 : presetStageRow;
    // This runs after setIsCanTeachLastGradeStatu has set m_flag, so starting on 小学 overrides that
    // preset with a ticked, locked box. Passing false leaves the drawing to the renderBox call at
    // the end.
    showStage(stageRow, false);
    // The reload must follow showStage, so that the subject wheel counts the new m_subjects before
    // selectRow picks a row in it.
    m_picker->reloadAllComponents();
    // Example: for 高中 with subjects 语文 and 数学 and the preset 物理, indexOf gives -1, max makes it
    // row 0, and m_subject becomes 语文.
    const int subjectRow = preset ? std::max(0, int(m_subjects.indexOf(m_presetSubject))) : 0;
    m_picker->selectRow(stageRow, 0, false);
    // m_indexRow and m_stage are set directly, because the selectRow calls here do not go through
    // didSelectRow.
    m_indexRow = stageRow;
    m_stage = kStages.at(stageRow);
    if (!m_subjects.isEmpty()) {
        m_picker->selectRow(subjectRow, 1, false);
        m_subject = m_subjects.at(subjectRow);
    }
    renderBox();
}

void GradeSubjectPickerDialog::showStage(int row, bool fromWheel)
{
    m_subjects = subjectsOfStage(row);
    if (row == 0) {
        // Primary school teachers always take the graduating class.
        m_flag = true;
        m_locked = true;
    } else {
        // Leaving 小学 only unlocks the box. It stays ticked until the teacher clears it.
        m_locked = false;
    }
    if (fromWheel)
        renderBox();
}

void GradeSubjectPickerDialog::didSelectRow(int row, int component)
{
    if (component == 0) {
        if (row < 0 || row >= kStages.size())
            return;
        // A stage stop rebuilds the subject wheel and moves it to its first row. m_subject is set
        // here to match that row.
        m_stage = kStages.at(row);
        showStage(row, true);
        m_picker->reloadAllComponents();
        m_indexRow = row;
        m_picker->selectRow(0, 1, true);
        // An empty subject list keeps the previous m_subject.
        if (!m_subjects.isEmpty())
            m_subject = m_subjects.first();
        return;
    }
    // Subject stops outside the list are ignored.
    if (row >= 0 && row < m_subjects.size())
        m_subject = m_subjects.at(row);
}

void GradeSubjectPickerDialog::renderBox()
{
    // This does nothing before viewDidLoad has made the box. After that, the image follows m_flag.
    if (!m_box)
        return;
    m_box->setIcon(QIcon(platform::Images::named(m_flag ? QStringLiteral("多选1@3x.png") : QStringLiteral("多选2@3x.png"),
                                                 QSize(18, 18))));
}

void GradeSubjectPickerDialog::canTeacherLastGradeButtonClick()
{
    // While 小学 is chosen, a tap is ignored, which keeps the tick that showStage forced.
    if (m_locked)
        return;
    m_flag = !m_flag;
    renderBox();
}

void GradeSubjectPickerDialog::close(const PickerClient<GradeSubjectPick> &client)
{
    // The client's closePopupViews is preferred. Without an owner or without that callback,
    // closeRequested is emitted, and presentOver answers it by dismissing the dialog.
    if (client.owner && client.closePopupViews)
        client.closePopupViews();
    else
        emit closeRequested();
}

void GradeSubjectPickerDialog::determinebuttonAction()
{
    // The write and the close both use this one copy of the client.
    const PickerClient<GradeSubjectPick> client = m_client;
    // A missing owner or a missing write skips the write, but the dialog still closes.
    if (!client.owner || !client.write) {
        qCInfo(lcUi) << "grade picker confirmed without a client; nothing written";
        close(client);
        return;
    }
    // For the identity-form client the two codes stay empty; it uses only stage, subject and flag.
    GradeSubjectPick pick{m_stage, m_subject, {}, {}, m_flag};
    if (m_basicInfo) {
        // 小学 gets a fixed code. Other stages look the code up from stage and flag, and a failed
        // lookup writes an empty code without stopping the confirm.
        pick.gradeCode = m_stage == QLatin1String("小学")
                             ? QStringLiteral("100606")
                             : gradeCodes::returnNewFullGradeCodeWithGrade(m_stage, m_flag).value_or(QString());
        pick.subjectCode = foundation::codes::getSubjectCode(m_subject);
    }
    client.write(pick);
    close(client);
}

void GradeSubjectPickerDialog::cancelbuttonAction()
{
    qCDebug(lcUi) << "取消点击";
    close(m_client);
}

void GradeSubjectPickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole dialog is filled with the dim colour, and the card is drawn on top of it.
    p.fillRect(rect(), style::dim());
}

// ---- city

CityPickerDialog::CityPickerDialog(QWidget *parent) : platform::ViewController(parent) {}

void CityPickerDialog::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setAttribute(Qt::WA_TranslucentBackground);
    // Names and codes are filled together in one pass, so index i in m_names and m_codes is the
    // same city. Both stay empty when the reference list is empty.
    for (const api::City &city : api::cities()) {
        m_names << city.name;
        m_codes << city.code;
    }
    QVBoxLayout *column = makeBox(this, QSize(280, 260), &m_boxPanel);
    m_label = kit::label(QString(), kit::TextRole::Title);
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);
    m_picker = new WheelPicker(m_boxPanel);
    WheelPicker::Source source;
    source.numberOfComponents = [] { return 1; };
    source.numberOfRows = [this](int) { return int(m_names.size()); };
    source.viewForRow = [this](int row, int, QWidget *reusing) -> QWidget * {
        QLabel *label = rowLabel(reusing, QSize(110, 60));
        label->setText(m_names.value(row));
        return label;
    };
    source.rowHeight = [](int) { return 30.0; };
    source.width = [](int) { return 200.0; };
    source.didSelect = [this](int row, int) { didSelectRow(row); };
    m_picker->setSource(source);
    m_picker->reloadAllComponents();
    column->addWidget(m_picker, 1);
    m_cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft);
    m_confirm = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelButtonAction(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { determinebuttonAction(); });

    // Until the wheel turns: "北京市", with its code when the list has it.
    m_label->setText(QStringLiteral("北京市"));
    // If 北京市 is not in the list, m_code stays empty while the label still shows 北京市. A confirm
    // without a turn then writes that name with an empty code.
    if (const int at = int(m_names.indexOf(m_label->text())); at >= 0)
        m_code = m_codes.at(at);
}

void CityPickerDialog::didSelectRow(int row)
{
    // Rows out of range leave the label and the code unchanged.
    if (row < 0 || row >= m_names.size())
        return;
    m_label->setText(m_names.at(row));
    m_code = m_codes.at(row);
}

void CityPickerDialog::determinebuttonAction()
{
    qCDebug(lcUi) << "确定";
    const PickerClient<CityPick> client = m_client;
    if (!client.owner || !client.write) {
        qCInfo(lcUi) << "city picker confirmed without a client; nothing written";
        emit closeRequested();
        return;
    }
    // The name comes from the label, so what is written is the city shown above the wheel.
    client.write(CityPick{m_label->text(), m_code});
    if (client.owner && client.closePopupViews)
        client.closePopupViews();
    else
        emit closeRequested();
}

void CityPickerDialog::cancelButtonAction()
{
    qCDebug(lcUi) << "取消";
    if (m_client.owner && m_client.closePopupViews)
        m_client.closePopupViews();
    else
        emit closeRequested();
}

void CityPickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::dim());
}

// ---- the identity form as client

PickerClient<GradeSubjectPick> identityFormGradeClient(IdentityFormScreen *form)
{
    // The lambdas hold a QPointer rather than the raw form, so a write or close after the form is
    // destroyed does nothing. owner is the same form, so the dialog also sees it as gone.
    QPointer<IdentityFormScreen> f(form);
    return {form,
            [f](const GradeSubjectPick &pick) {
                if (f)
                    f->takeGradeSubject(pick.stage, pick.subject, pick.canTeachGraduatingClass);
            },
            [f] {
                if (f)
                    f->closePopupViews();
            }};
}

PickerClient<CityPick> identityFormCityClient(IdentityFormScreen *form)
{
    // Same pattern as the grade client, delivering the name and code to takeCity.
    QPointer<IdentityFormScreen> f(form);
    return {form,
            [f](const CityPick &pick) {
                if (f)
                    f->takeCity(pick.name, pick.code);
            },
            [f] {
                if (f)
                    f->closePopupViews();
            }};
}

namespace {

template <class Dialog>
Dialog *presentOver(IdentityFormScreen *form, Dialog *dialog)
{
    // Whoever is left holding the dialog when the form is gone takes it away.
    QObject::connect(dialog, &Dialog::closeRequested, dialog,
                     [dialog] { platform::PopupPresenter::dismiss(dialog, true); });
    // The closeRequested handler is connected before presenting, so any later close request is
    // answered with a dismissal.
    form->presentPopup(dialog);
    return dialog;
}

}  // namespace

GradeSubjectPickerDialog *presentGradeSubjectPicker(IdentityFormScreen *form)
{
    auto *dialog = new GradeSubjectPickerDialog;
    dialog->setIdentityFormClient(identityFormGradeClient(form));
    // The presets come from the form's current labels, so the wheels open on what the form shows.
    // They are set before presenting, as the presets must be in place before the dialog loads.
    dialog->setFristGradeString(form->listView()->stageLabel->text());
    dialog->setFristSubjectString(form->listView()->subjectLabel->text());
    dialog->setIsCanTeachLastGradeStatu(form->isCanTeachLastGradeStatus());
    return presentOver(form, dialog);
}

CityPickerDialog *presentCityPicker(IdentityFormScreen *form)
{
    auto *dialog = new CityPickerDialog;
    // The city dialog has no presets; only the client is set before presenting.
    dialog->setRengZhengVC(identityFormCityClient(form));
    return presentOver(form, dialog);
}

}  // namespace certification
