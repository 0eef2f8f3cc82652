/*
 * Builds the phone no-disturb screen: a trusteeship row with a PeriodSwitch and, below it, a
 * section of period rows kept in step with m_groups. Each showing reloads the trusteeship state
 * and the period list. reloadTable throws away every row and builds one per group, so row i stands
 * for m_groups[i] until the next rebuild. A switch answer is written into m_groups first and onto
 * the row only then. A deletion removes the group at once and asks the server afterwards,
 * reloading the list if the server refuses.
 */
#include "mine/NoDisturbScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "mine/NoDisturbPeriodEditorScreen.h"
#include "mine/NoDisturbPeriodRow.h"
#include "mine/PeriodSwitch.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/PreviewSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

NoDisturbScreen::NoDisturbScreen(QWidget *parent) : BaseScreen(parent) {}

void NoDisturbScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("电话免打扰"));
    setNavTitle(this, QStringLiteral("电话免打扰"));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The trusteeship row.
    auto *trust = new QWidget(content);
    trust->setFixedHeight(100);
    trust->setAutoFillBackground(true);
    QPalette pal = trust->palette();
    pal.setColor(QPalette::Window, style::white());
    trust->setPalette(pal);
    auto *icon = new QLabel(trust);
    icon->setFixedSize(25, 25);
    icon->setScaledContents(true);
    icon->setPixmap(platform::Images::named(QStringLiteral("phone免打扰.png"), QSize(25, 25)));
    auto *title = kit::label(QStringLiteral("电话托管"), kit::TextRole::Body, trust);
    title->setFont(style::systemFont(20));
    auto *note = kit::label(QStringLiteral("开启托管后，您将不会收到学生约课的电话，会自动转接到我们的客服热线"),
                            kit::TextRole::Muted, trust);
    note->setFont(style::systemFont(14));
    note->setWordWrap(true);
    m_trusteeship = new PeriodSwitch(trust);
    connect(m_trusteeship, &PeriodSwitch::offTapped, this, &NoDisturbScreen::offhoAction);
    connect(m_trusteeship, &PeriodSwitch::onTapped, this, &NoDisturbScreen::onhoAction);
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(m_trusteeship);
    auto *trustColumn = new QVBoxLayout(trust);
    trustColumn->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    trustColumn->addLayout(head);
    trustColumn->addWidget(note);
    column->addWidget(trust);

    // The periods, under "+ 添加".
    m_periodSection = new QWidget(content);
    auto *section = new QVBoxLayout(m_periodSection);
    section->setContentsMargins(0, 5, 0, 0);
    section->setSpacing(1);
    m_add = kit::button(QStringLiteral("+ 添加"), kit::ButtonRole::Primary, m_periodSection);
    m_add->setObjectName(QStringLiteral("addPeriodButton"));
    m_add->setFixedHeight(40);
    connect(m_add, &QPushButton::clicked, this, &NoDisturbScreen::butnAction);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(12, 0, 12, 5);
    addRow->addWidget(m_add);
    section->addLayout(addRow);
    // Rows go into this layout alone, below the add button, so a rebuild never touches the button.
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setSpacing(1);
    section->addLayout(m_rowsColumn);
    column->addWidget(m_periodSection);
    column->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void NoDisturbScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    reloadTable();
    // The section shows until the trusteeship answer says otherwise; an answer without a state
    // leaves it at 2.
    m_sectionNum = 2;
    loadList();
    m_typeCall = api::trusteeshipState([this](const api::ApiResult &reply) {
        const auto state = api::trusteeship(reply);
        if (!state)
            return;
        m_typeRecord = std::make_shared<TrusteeshipState>();
        m_typeRecord->status = *state;
        // Trusteeship on ("1") hides the whole period section (1); any other status shows it (2).
        const bool on = m_typeRecord->readStatus() == QLatin1String("1");
        m_trusteeship->setOnLook(on);
        m_sectionNum = on ? 1 : 2;
        reloadTable();
    });
}

void NoDisturbScreen::loadList()
{
    m_listCall = api::noDisturbPeriods([this](const api::ApiResult &reply) {
        const api::PeriodList list = api::periodList(reply);
        switch (list.outcome) {
        // A refused reply keeps m_groups and only redraws, which also applies a changed
        // m_sectionNum.
        case api::ListOutcome::Refused:
            reloadTable();
            break;
        case api::ListOutcome::EmptyText:
            // "[]" as text: the rows held stay, nothing is drawn again.
            break;
        case api::ListOutcome::Periods:
            m_groups = periods::group(list.records);
            reloadTable();
            break;
        }
    });
}

void NoDisturbScreen::reloadTable()
{
    // Nothing is drawn before viewDidLoad has built the section and its rows layout.
    if (!m_rowsColumn)
        return;
    m_periodSection->setVisible(m_sectionNum == 2);
    for (NoDisturbPeriodRow *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (int i = 0; i < m_groups.size(); ++i) {
        auto *row = new NoDisturbPeriodRow(m_periodSection);
        row->setDisturbDict(m_groups.at(i));
        connect(row, &NoDisturbPeriodRow::deleteConfirmed, this, [this, row] {
            // The index is looked up at tap time, since a rebuild or an earlier deletion may have
            // moved the row; a row already thrown away gives -1 and does nothing.
            const int index = int(m_rows.indexOf(row));
            if (index >= 0)
                deleteRow(index);
        });
        connect(row, &NoDisturbPeriodRow::switchTapped, this,
                [this, key = m_groups.at(i).key](bool on) { switchPeriods(key, on); });
        m_rowsColumn->addWidget(row);
        m_rows.append(row);
    }
}

void NoDisturbScreen::switchPeriods(const QString &key, bool on)
{
    const auto group = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                    [&key](const periods::Group &g) { return g.key == key; });
    // A window deleted since the row was drawn sends nothing.
    if (group == m_groups.cend())
        return;
    const QString ids = periods::idList(*group);
    // The rows may be drawn again before the answer (by the trusteeship answer, a deletion's):
    // what the server took goes into the groups, which every later drawing starts from, and
    // onto the row that shows the window then.
    m_switchCalls[key] =
        api::setPeriodsSwitch(ids, on, [this, ids, on](const api::ApiResult &reply) {
            if (!reply.succeeded())
                return;
            // Every group holding any of the ids is updated; its row is refreshed only when a row
            // exists at index i, which holds while the rows mirror m_groups one to one.
            for (int i = 0; i < m_groups.size(); ++i) {
                if (periods::setSwitch(m_groups[i], ids, on) && i < m_rows.size())
                    m_rows.at(i)->setDisturbDict(m_groups.at(i));
            }
        });
}

void NoDisturbScreen::offhoAction()
{
    m_offCall = api::setTrusteeship(false, [this](const api::ApiResult &reply) {
        // Only a successful answer changes the look and the section; a failed one still redraws,
        // leaving both as they were.
        if (reply.succeeded()) {
            m_trusteeship->setOnLook(false);
            m_sectionNum = 2;
        }
        reloadTable();
    });
}

void NoDisturbScreen::onhoAction()
{
    m_onCall = api::setTrusteeship(true, [this](const api::ApiResult &reply) {
        if (reply.succeeded()) {
            m_trusteeship->setOnLook(true);
            m_sectionNum = 1;
        }
        reloadTable();
    });
}

void NoDisturbScreen::butnAction()
{
    if (auto *nav = navigationController())
        nav->pushViewController(new NoDisturbPeriodEditorScreen, true);
}

void NoDisturbScreen::deleteRow(int index)
{
    // An index from a stale row, or from a direct call, that lies outside the groups does nothing.
    if (index < 0 || index >= m_groups.size())
        return;
    // Example: with windows A, B, C and index 1, B's ids are sent, and A and C are drawn at once,
    // before the server answers.
    const QString ids = periods::idList(m_groups.at(index));
    m_groups.removeAt(index);
    reloadTable();
    m_deleteCall = api::deletePeriods(ids, [this](const api::ApiResult &reply) {
        // A deletion the server refused comes back with the list.
        if (!api::deletionAccepted(reply))
            loadList();
        else
            reloadTable();
    });
}

// Preview entry: signs in a preview session, pushes the screen above a plain BaseScreen and lets
// the stage settle.
KW_REGISTER_SCREEN("NoDisturbScreen", "phone no-disturb: trusteeship off, the periods listed",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signIn(stage);
                       stage.push(new NoDisturbScreen, {new shell::BaseScreen});
                       stage.settle(300);
                   })

}  // namespace mine
