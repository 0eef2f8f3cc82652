/*
 * Implements the three-step professional-level picker. LevelListScreen owns the shared list, shows
 * the loading overlay around one request, and asks the subclass to turn an answer into names
 * through take. Each subclass keeps its own records in the same order as the names, so a tapped
 * row index selects the matching record. The chosen major and title are handed forward to the next
 * screen along with the return target. The rank screen posts the whole choice and pops back to
 * that target.
 */
#include "certification/LevelPickerScreens.h"

#include "certification/NameList.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QVBoxLayout>

namespace certification {

void returnToScreen(platform::ViewController *from, platform::ViewController *screen)
{
    platform::NavigationController *nav = from->navigationController();
    // A screen outside any navigation stack does nothing.
    if (!nav)
        return;
    // A null or already-removed target falls back to popping just the current screen.
    if (screen && nav->viewControllers().contains(screen))
        nav->popToViewController(screen, true);
    else
        nav->popViewController(true);
}

// ---- the shared list

LevelListScreen::LevelListScreen(QWidget *parent) : BaseScreen(parent) {}

void LevelListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    profile::setScreenTitle(this, screenTitle());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new NameList;
    connect(m_list, &NameList::rowTapped, this, [this](int row) { tapped(row); });
    column->addWidget(m_list);
    // The request is made once, when the view loads; nothing asks again afterwards.
    addRequest();
}

void LevelListScreen::addRequest()
{
    // Without a network there is no request and no overlay, and the list stays empty.
    if (!checkNetwork())
        return;
    foundation::ui::showLoading(this);
    // Keeping the call in m_call is what isLoading() reports on.
    m_call = request([this](const api::ApiResult &r) { answered(r); });
}

void LevelListScreen::answered(const api::ApiResult &result)
{
    foundation::ui::hideLoading(this);
    if (!result.answered())
        return;  // no answer, or not JSON: an empty list and no word
    // take runs before setNames, so an accessory default a subclass sets inside take applies to
    // the new rows.
    const auto names = take(result);
    if (!names) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    // setNames gives every row the current default accessory and clears the selected row.
    m_list->setNames(*names);
}

namespace {

// Keeps the records read from an answer and gives the names the list shows for them; no value
// (and nothing kept) when the answer could not be read.
template <class Record>
std::optional<QStringList> keepNames(std::optional<QList<Record>> read, QList<Record> &into,
                                     QString Record::*name)
{
    if (!read)
        return std::nullopt;
    // The kept records are replaced only on a readable answer; on failure the earlier records
    // stay.
    into = std::move(*read);
    QStringList names;
    // The names are built in record order, which keeps a row index valid for both the list and the
    // records.
    for (const Record &record : into)
        names << record.*name;
    return names;
}

}  // namespace

// ---- majors

MajorPickerScreen::MajorPickerScreen(QWidget *parent) : LevelListScreen(parent) {}

void MajorPickerScreen::viewDidLoad()
{
    platform::reportEvent("zhuanyejibie_enter", "专业级别_进入");
    // A target set before load is kept; otherwise the screen just below this one is used.
    if (!m_returnTo) {
        // The screen that opened this one: the choice comes back to it.
        if (auto *nav = navigationController()) {
            const auto stack = nav->viewControllers();
            const int at = int(stack.indexOf(this));
            // At index 0, or when this screen is not in the stack (-1), no target is set, and the
            // rank choice later pops only the rank screen.
            if (at > 0)
                m_returnTo = stack.at(at - 1);
        }
    }
    LevelListScreen::viewDidLoad();
    // The disclosure default is set after the base class has created the list, so it cannot be
    // applied earlier.
    m_list->setDefaultAccessory(NameList::Accessory::Disclosure);
}

api::ApiCall MajorPickerScreen::request(api::ApiCallback done) { return api::majors(std::move(done)); }

std::optional<QStringList> MajorPickerScreen::take(const api::ApiResult &result)
{
    return keepNames(api::readMajors(result), m_dataSource, &ProfessionalMajor::majorName);
}

void MajorPickerScreen::tapped(int row)
{
    // Taps outside the kept records, such as after a failed answer, are ignored.
    if (row < 0 || row >= m_dataSource.size())
        return;
    auto *titles = new TitlePickerScreen;
    titles->setMajorModel(m_dataSource.at(row));
    // The same return target travels down every step to the rank screen.
    titles->setReturnTo(m_returnTo);
    navigationController()->pushViewController(titles, true);
}

void MajorPickerScreen::backToBeforeView()
{
    platform::reportEvent("zhuanyejibie_back", "专业级别_返回");
    BaseScreen::backToBeforeView();
}

// ---- titles

TitlePickerScreen::TitlePickerScreen(QWidget *parent) : LevelListScreen(parent) {}

api::ApiCall TitlePickerScreen::request(api::ApiCallback done)
{
    // The same list whatever the major.
    return api::titles(std::move(done));
}

std::optional<QStringList> TitlePickerScreen::take(const api::ApiResult &result)
{
    auto names = keepNames(api::readTitles(result), m_dataSource, &ProfessionalTitle::titleName);
    if (names)
        m_list->setDefaultAccessory(NameList::Accessory::Disclosure);
    return names;
}

void TitlePickerScreen::tapped(int row)
{
    if (row < 0 || row >= m_dataSource.size())
        return;
    auto *ranks = new RankPickerScreen;
    ranks->setMajorModel(m_major);
    ranks->setTitileModel(m_dataSource.at(row));
    ranks->setReturnTo(m_returnTo);
    navigationController()->pushViewController(ranks, true);
}

// ---- ranks

RankPickerScreen::RankPickerScreen(QWidget *parent) : LevelListScreen(parent) {}

api::ApiCall RankPickerScreen::request(api::ApiCallback done)
{
    // Unlike the other two lists, the ranks depend on the title chosen in the previous step.
    return api::ranks(m_title.titleId, std::move(done));
}

std::optional<QStringList> RankPickerScreen::take(const api::ApiResult &result)
{
    return keepNames(api::readRanks(result), m_dataSource, &ProfessionalRank::rankName);
}

void RankPickerScreen::tapped(int row)
{
    if (row < 0 || row >= m_dataSource.size())
        return;
    // The tick is drawn before posting, so it marks the chosen row.
    m_list->setAccessory(row, NameList::Accessory::Check);
    QPointer<RankPickerScreen> self(this);
    api::postLevelChoice({m_major, m_title, m_dataSource.at(row)});
    // The pop happens only if this screen still exists after the post.
    if (self)
        returnToScreen(this, m_returnTo);
}

}  // namespace certification
