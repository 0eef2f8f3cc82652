#include "profile/editors/TeachingAddressChooserScreen.h"
#include "profile/ProfileApi.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"
#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/SuggestionList.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

constexpr int kListTop = 68;

QString storedText(const char *key)
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(QLatin1String(key)));
}

}  // namespace

TeachingAddressChooserScreen::TeachingAddressChooserScreen(QWidget *parent) : BaseScreen(parent) {}

TeachingAddressChooserScreen::~TeachingAddressChooserScreen() = default;

void TeachingAddressChooserScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("上课地点"));
    m_search = new platform::MapSearch(this);
    m_place.latitude = storedText("mylat").toDouble();
    m_place.longitude = storedText("mylon").toDouble();

    // The suggestions lie over the rows under the search bar, in the same cell of a grid.
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(15);
    stack->addLayout(column, 0, 0);
    m_bar = new AddressSearchBar(this);
    column->addWidget(m_bar);
    QLineEdit *placeField = m_bar->placeField();
    const QString stored = storedText("locationAddress");
    placeField->setText(m_bigString.isEmpty() ? stored : m_bigString);
    m_bar->detailField()->setText(m_littleString);
    m_bar->detailField()->setVisible(!m_hideLittleString);
    connect(placeField, &QLineEdit::textEdited, this, [this](const QString &t) { placeEdited(t); });
    for (QLineEdit *f : {placeField, m_bar->detailField()})
        connect(f, &QLineEdit::returnPressed, this, [this, f] {
            f->clearFocus();
            hideList();
        });
    placeField->installEventFilter(this);

    m_confirm = kit::button(QStringLiteral("确定"), kit::ButtonRole::Primary);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 20, 0);
    row->addWidget(m_confirm);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { makeSureClick(); });

    m_model = new SuggestionListModel(this);
    m_list = new SuggestionList(this);
    m_list->setModel(m_model);
    m_list->hide();
    auto *below = new QVBoxLayout;
    below->setContentsMargins(0, kListTop, 0, 0);
    below->addWidget(m_list);
    stack->addLayout(below, 0, 0);
    connect(m_list, &SuggestionList::rowPressed, this, [this](int r) { rowSelected(r); });
    connect(m_list, &SuggestionList::emptyAreaPressed, this, [this] {
        hideList();
        dismissKeyBoard();
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { m_bar->placeField()->clearFocus(); });
}

void TeachingAddressChooserScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The search answers only a visible screen; what comes while it is covered is dropped.
    m_searchConnections = {
        connect(m_search, &platform::MapSearch::suggestionsFound, this,
                [this](const platform::MapSearch::Suggestions &r) { suggestionsFound(r); }),
        connect(m_search, &platform::MapSearch::geocoded, this,
                [this](const platform::MapSearch::Geocode &r) { geocoded(r); }),
    };
    if (!m_pendingGeocode.isEmpty())
        geocode(m_pendingGeocode);
}

void TeachingAddressChooserScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    for (const auto &c : m_searchConnections)
        disconnect(c);
    m_searchConnections.clear();
    // The position on its way is dropped with the screen covered: "确定" no longer waits for
    // it, and it is asked for again when the screen shows.
    if (m_waitingToConfirm) {
        m_waitingToConfirm = false;
        hideHUD();
    }
    if (m_confirm)
        m_confirm->setEnabled(true);
}

bool TeachingAddressChooserScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bar && watched == m_bar->placeField() && event->type() == QEvent::FocusIn) {
        m_list->show();
        m_list->raise();
    }
    return BaseScreen::eventFilter(watched, event);
}

void TeachingAddressChooserScreen::mousePressEvent(QMouseEvent *event)
{
    hideList();
    BaseScreen::mousePressEvent(event);
    dismissKeyBoard();
}

void TeachingAddressChooserScreen::hideList()
{
    if (m_list)
        m_list->hide();
}

QString TeachingAddressChooserScreen::returnCityName() const
{
    if (!m_cityName.isEmpty())
        return m_cityName;
    const int areaId =
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("area_id")).toInt();
    return api::cityName(areaId).value_or(QStringLiteral("石家庄"));
}

void TeachingAddressChooserScreen::placeEdited(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_batch)
        m_batch = std::make_unique<foundation::model::ReferenceLists::SingleBatch>();
    m_lastKeyword = text;
    m_search->suggestions(returnCityName(), text);
}

void TeachingAddressChooserScreen::suggestionsFound(const platform::MapSearch::Suggestions &result)
{
    // Typing runs ahead of the answers: only the answer to the newest keyword counts.
    if (result.keyword != m_lastKeyword || result.error != platform::MapSearch::NoError)
        return;
    // The three lists go together; entries beyond the shortest one have no partner.
    const qsizetype n =
        std::min({result.keys.size(), result.cities.size(), result.districts.size()});
    QList<Suggestion> rows;
    for (qsizetype i = 0; i < n; ++i)
        rows.append({result.keys.at(i), result.cities.at(i), result.districts.at(i)});
    m_model->setSuggestions(rows);
}

void TeachingAddressChooserScreen::rowSelected(int row)
{
    if (row < 0 || row >= m_model->suggestions().size())
        return;
    const QString name = m_model->suggestions().at(row).name;
    m_bar->placeField()->setText(name);  // not an edit: no new search
    hideList();
    dismissKeyBoard();
    geocode(name);
}

void TeachingAddressChooserScreen::geocode(const QString &address)
{
    if (!m_batch)
        m_batch = std::make_unique<foundation::model::ReferenceLists::SingleBatch>();
    m_pendingGeocode = address;
    m_search->geocode(returnCityName(), address);
}

void TeachingAddressChooserScreen::geocoded(const platform::MapSearch::Geocode &result)
{
    // Only the answer for the suggestion chosen last counts; a failure keeps the position.
    if (result.address != m_pendingGeocode)
        return;
    m_pendingGeocode.clear();
    const bool found = result.error == platform::MapSearch::NoError;
    if (found) {
        m_place.latitude = result.latitude;
        m_place.longitude = result.longitude;
    }
    if (!m_waitingToConfirm)
        return;
    // "确定" waited for this place's position.
    m_waitingToConfirm = false;
    hideHUD();
    if (found) {
        finish();
        return;
    }
    // Not found: the teacher decides (another suggestion, or "确定" again for the place as
    // typed with the position known before).
    m_confirm->setEnabled(true);
    foundation::hud::showError(QStringLiteral("未找到该地点的位置"), this);
}

void TeachingAddressChooserScreen::makeSureClick()
{
    // The texts go back as typed, whatever the map knows of them, with the position of the
    // suggestion found last (else the stored one): a place the map search does not know is
    // still the teacher's place. A chosen suggestion whose position is still on its way is
    // waited for: saved now, the place would go with the position of the one before.
    if (m_done || m_waitingToConfirm)
        return;
    m_confirm->setEnabled(false);
    if (!m_pendingGeocode.isEmpty()) {
        m_waitingToConfirm = true;
        showHUD(QStringLiteral("正在查找该地点的位置..."));
        return;
    }
    finish();
}

void TeachingAddressChooserScreen::finish()
{
    m_done = true;
    const QString placeText = m_bar->placeField()->text();
    const QString detailText = m_bar->detailField()->text();
    m_place.address = detailText + placeText;
    m_bigString = placeText;
    m_littleString = detailText;
    if (m_confirmed)
        m_confirmed(m_place, m_bigString, m_littleString);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile
