/*
 * Builds the organisation search screen and runs its search loop. Each text change goes through
 * addRequest, which starts one certification API search and keeps the call in m_search, so a newer
 * text takes the place of a pending one. answered() turns the reply into m_dataSource and the
 * list's names, shows the no-match label when nothing came back, and puts the check mark back on
 * the remembered row. chooseRow() moves the mark, posts the chosen organisation and pops the
 * screen. viewDidLoad must run first, because it creates the field, label and list that the other
 * methods use.
 */
#include "certification/OrganizationSearchScreen.h"

#include "certification/NameList.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

OrganizationSearchScreen::OrganizationSearchScreen(QWidget *parent) : BaseScreen(parent) {}

void OrganizationSearchScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("fuwujigou_enter", "服务机构_进入");
    profile::setScreenTitle(this, QStringLiteral("服务机构"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(15);
    m_field = new QLineEdit;
    m_field->setPlaceholderText(QStringLiteral("搜索服务机构"));
    m_field->setAccessibleName(QStringLiteral("搜索服务机构"));
    m_field->setFont(style::systemFont(15));
    m_field->setFixedHeight(40);
    m_field->setClearButtonEnabled(true);
    m_field->setTextMargins(12, 0, 0, 0);
    kit::style(m_field, kit::FieldRole::Boxed);
    adoptTextField(m_field);
    drawButtonOnKeyBoard(m_field);
    // Every change, composed text included, and nothing more.
    connect(m_field, &QLineEdit::textChanged, this, [this] { textFieldDidChange(); });
    column->addWidget(m_field);

    m_noMatch = kit::label(QString(), kit::TextRole::Secondary);
    m_noMatch->setObjectName(QStringLiteral("noMatchLabel"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->hide();
    column->addWidget(m_noMatch);

    m_list = new NameList;
    connect(m_list, &NameList::rowTapped, this, &OrganizationSearchScreen::chooseRow);
    // The list takes stretch factor 1, so it fills the height left under the field and the
    // no-match label.
    column->addWidget(m_list, 1);
}

// This reads the field, not the signal's argument, so the search always uses the text the field
// holds now.
void OrganizationSearchScreen::textFieldDidChange() { addRequest(m_field->text()); }

// When checkNetwork() fails or the text is empty, this returns without asking. In both cases the
// list, the data source and the no-match label keep what the last answer left.
void OrganizationSearchScreen::addRequest(const QString &text)
{
    if (!checkNetwork())
        return;
    if (text.isEmpty())
        return;
    // The new call replaces (and so cancels) a search still under way: only the answer to the
    // latest text can arrive.
    m_search = api::matchOrganizations(text, [this](const api::ApiResult &r) { answered(r); });
}

void OrganizationSearchScreen::answered(const api::ApiResult &result)
{
    // A transport failure is only logged. The list keeps the previous answer and no message is
    // shown.
    if (result.outcome == api::ApiResult::Outcome::TransportFailed) {
        qCDebug(lcNet) << "organisation search failed:" << result.error.description;
        return;
    }
    const auto organizations = api::readOrganizations(result);
    // When the answer cannot be read as organisations, the server's message is shown only if
    // result.answered() is true. Either way the earlier list stays.
    if (!organizations) {
        if (result.answered())
            foundation::hud::showError(result.msg, this);
        return;
    }
    // m_dataSource and the list's rows come from the same answer in the same order. So row n of
    // the list is m_dataSource[n], which chooseRow relies on.
    m_dataSource = *organizations;
    QStringList names;
    for (const ServiceOrganization &o : m_dataSource)
        names << o.agencyName;
    m_list->setNames(names);
    // An empty list alone would look like a search still under way.
    m_noMatch->setText(QStringLiteral("没有找到与“%1”相关的服务机构").arg(m_field->text()));
    m_noMatch->setVisible(names.isEmpty());
    // The mark follows the row number, as the list was drawn before.
    m_list->setAccessory(m_currentSlect, NameList::Accessory::Check);
}

void OrganizationSearchScreen::chooseRow(int row)
{
    // Rows outside the current answer are ignored. This includes a tap that comes after a newer
    // answer shortened the list.
    if (row < 0 || row >= m_dataSource.size())
        return;
    // The old row loses its mark before the new one gets it, so the mark moves instead of a second
    // one being added.
    m_list->setAccessory(m_currentSlect, NameList::Accessory::None);
    m_currentSlect = row;
    m_list->setAccessory(row, NameList::Accessory::Check);
    // The choice is posted before the pop, while m_dataSource still holds the chosen organisation.
    api::postAgencyChoice(m_dataSource.at(row));
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void OrganizationSearchScreen::backToBeforeView()
{
    // The back event is reported first, then the base class's back handling takes over.
    platform::reportEvent("fuwujigou_back", "服务机构_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace certification
