/*
 * Loads the teacher's teaching addresses from the server into an AddressListModel shown by a
 * QListView, and routes each row tap by mode: outside edit mode it marks the row and reports it
 * through addressPicked, and in edit mode it asks the server to delete it. The right bar button
 * toggles edit mode, which hides the add footer. A successful delete reloads the whole list
 * through uiRefresh, and m_selected survives reloads so the picked address stays marked.
 */
#include "profile/TeachingAddressListScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "profile/AddressRow.h"
#include "profile/ProfileApi.h"
#include "profile/ProfileUi.h"
#include "profile/editors/TeachingAddressChooserScreen.h"

#include <QListView>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace hud = foundation::hud;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

const QString kNetworkProblem = QStringLiteral("网络问题，请重试");

}  // namespace

TeachingAddressListScreen::TeachingAddressListScreen(QWidget *parent) : BaseScreen(parent) {}

bool TeachingAddressListScreen::isEditingState() const { return m_model && m_model->isEditing(); }

void TeachingAddressListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("地址"));
    // The returned button is kept so setEditingState can switch its text between the two labels.
    m_edit = setRightButton(QStringLiteral("编辑"), foundation::style::white());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_model = new AddressListModel(this);
    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AddressRowDelegate(m_list));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { rowTapped(i.row()); });
    column->addWidget(m_list, 1);

    m_footer = new QWidget(this);
    m_footer->setFixedHeight(80);
    auto *footerRow = new QVBoxLayout(m_footer);
    footerRow->setContentsMargins(10, 20, 10, 16);
    m_add = kit::button(QStringLiteral("添加新地址"), kit::ButtonRole::Primary);
    footerRow->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, [this] { openChooser(); });
    column->addWidget(m_footer);
    uiRefresh();
}

void TeachingAddressListScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Each appearance starts outside edit mode with the add footer shown.
    setEditingState(false);
}

void TeachingAddressListScreen::setEditingState(bool editing)
{
    m_model->setEditing(editing);
    if (auto *button = qobject_cast<QPushButton *>(m_edit))
        button->setText(editing ? QStringLiteral("完成") : QStringLiteral("编辑"));
    m_footer->setVisible(!editing);
}

void TeachingAddressListScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    setEditingState(!m_model->isEditing());
}

void TeachingAddressListScreen::uiRefresh()
{
    m_listCall = api::teachingAddresses([this](const foundation::net::ApiResult &r) { listAnswered(r); });
}

void TeachingAddressListScreen::listAnswered(const foundation::net::ApiResult &result)
{
    if (!result.answered()) {
        hud::showError(kNetworkProblem, this);
        return;
    }
    const auto rows = api::readTeachingAddresses(result);
    if (!rows) {
        hud::showError(result.msg, this);
        return;
    }
    QList<api::TeachingAddress> marked = *rows;
    for (api::TeachingAddress &a : marked)
        a.selected = !m_selected.isEmpty() && a.text == m_selected;
    m_model->setAddresses(marked);
}

void TeachingAddressListScreen::rowTapped(int row)
{
    // Drops an index that no longer fits the model, e.g. row 3 after a reload left three rows.
    if (row < 0 || row >= m_model->addresses().size())
        return;
    const api::TeachingAddress address = m_model->addresses().at(row);
    if (m_model->isEditing()) {
        // A tap while a delete is still pending is dropped, so only one delete runs at a time.
        if (m_deleteCall.isPending())
            return;
        m_deleteCall = api::deleteTeachingAddress(
            address.id, [this](const foundation::net::ApiResult &r) { deleteAnswered(r); });
        return;
    }
    // The row is marked and remembered even when nobody listens; without a listener the screen
    // stays open and the location default is not written.
    m_model->pick(row);
    m_selected = address.text;
    if (!isSignalConnected(QMetaMethod::fromSignal(&TeachingAddressListScreen::addressPicked)))
        return;
    emit addressPicked(address.text);
    // Written after the signal, so a listener reading this default during addressPicked still sees
    // the old value.
    platform::UserDefaults::standard().setObject(address.text,
                                                 foundation::defaultsKeys::kLocationAddress);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void TeachingAddressListScreen::deleteAnswered(const foundation::net::ApiResult &result)
{
    if (!result.answered()) {
        hud::showError(kNetworkProblem, this);
        return;
    }
    // Only a reply passing codeTextIs2001 counts as a delete; any other answered reply shows the
    // server's message and leaves the list as it is.
    if (!api::codeTextIs2001(result)) {
        hud::showError(result.msg, this);
        return;
    }
    hud::showSuccess(QStringLiteral("删除成功"), this);
    uiRefresh();
}

void TeachingAddressListScreen::openChooser()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    auto *chooser = new TeachingAddressChooserScreen;
    chooser->setIsHideLittleString(true);
    chooser->setOnConfirmed([](const TeachingAddressChooserScreen::Place &place,
                               const QString &placeText, const QString &) {
        auto &defaults = platform::UserDefaults::standard();
        // %f writes six decimals, e.g. a longitude of 116.4 is stored as "116.400000".
        defaults.setObject(QString::asprintf("%f", place.longitude),
                           foundation::defaultsKeys::kLongitude);
        defaults.setObject(QString::asprintf("%f", place.latitude),
                           foundation::defaultsKeys::kLatitude);
        // The callback touches only the defaults; it neither adds the place to this list nor
        // reloads it.
        defaults.setObject(placeText, foundation::defaultsKeys::kLocationAddress);
    });
    nav->pushViewController(chooser, true);
}

}  // namespace profile
