/*
 * Lists the areas under one parent, read from the ZhiYuArea database, with one chooser screen per
 * level. Tapping a row that shows an arrow pushes a new chooser for that row's children, carrying
 * its code as the parent id and its record as the parent record. Tapping any other row posts the
 * area-chosen notification with an AreaChoice, then pops back past every chooser. The list is
 * rebuilt each time the screen appears.
 */
#include "account/AreaChooserScreen.h"

#include "account/AccountApi.h"
#include "account/AreaRow.h"
#include "foundation/model/PlaceDatabase.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenNames.h"

#include <QListView>
#include <QVBoxLayout>

namespace account {

namespace style = foundation::style;

// A new chooser starts at the root level with an empty parent record. Deeper levels are set up by
// chooseRow before they are pushed.
AreaChooserScreen::AreaChooserScreen(QWidget *parent)
    : BaseScreen(parent), m_parentID(QString::fromLatin1(kRootId))
{
}

// Each record carries a has_children column, which is 1 when some area has this record's city_code
// as its parent.
QVariantList AreaChooserScreen::queryCityByParentID(const QVariant &code)
{
    // The parent id is bound, never formatted into the statement; whether each area has areas
    // under it comes with the same query, so the list asks the database once.
    return foundation::model::PlaceDatabase::queryResource(
        QStringLiteral("ZhiYuArea"), QStringLiteral("db"),
        QStringLiteral("SELECT area.*, EXISTS (SELECT 1 FROM area AS sub WHERE sub.parent_id = "
                       "area.city_code) AS has_children FROM area WHERE parent_id = ?;"),
        QStringLiteral("area"), {code});
}

// For example, 110100 is city level, while 110000 (its last four digits are zero) and 110105 (its
// last two are not) are not.
bool AreaChooserScreen::isCityLevel(qint64 code) { return code % 100 == 0 && code % 10000 != 0; }

void AreaChooserScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QListView(this);
    m_tableView->setObjectName(QStringLiteral("areaList"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette palette = m_tableView->palette();
    palette.setColor(QPalette::Base, style::background());
    m_tableView->setPalette(palette);
    m_model = new AreaListModel(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new AreaRowDelegate(m_tableView));
    connect(m_tableView, &QListView::clicked, this,
            [this](const QModelIndex &index) { chooseRow(index.row()); });
    column->addWidget(m_tableView);
}

void AreaChooserScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Afresh each time, so a level the teacher comes back to reads the database again.
    refreshList();
}

void AreaChooserScreen::refreshList()
{
    QList<AreaRow> rows;
    if (!m_parentDict.isEmpty()) {
        AreaRow parent = AreaRow::fromRecord(m_parentDict);
        parent.isParent = true;
        // The parent row is offered first only on a city's level, so that the whole city can be
        // picked as well as one of its districts.
        if (isCityLevel(parent.code.toLongLong()))
            rows << parent;
    }
    // An empty parent id falls back to the root, as in the constructor.
    for (const QVariant &record :
         queryCityByParentID(m_parentID.isEmpty() ? QString::fromLatin1(kRootId) : m_parentID))
        rows << AreaRow::fromRecord(record.toMap());
    m_model->setRows(rows);
}

void AreaChooserScreen::chooseRow(int index)
{
    // This guards against an index that falls outside the current rows.
    if (index < 0 || index >= m_model->rowCount())
        return;
    const AreaRow row = m_model->row(index);
    // A row without an arrow ends the choice here, whatever level it is on.
    if (!row.showsArrow()) {
        finishChoice(row);
        return;
    }
    auto *next = new AreaChooserScreen;
    next->setParentID(platform::valueText(row.code));
    next->setParentDict(row.record);
    // The title joins the parent record's name and the row's name. finishChoice later adds the
    // chosen row's name to this title.
    next->setTitle(m_parentDict.isEmpty() ? row.name
                                          : QStringLiteral("%1-%2").arg(
                                                AreaRow::fromRecord(m_parentDict).name, row.name));
    // Without a navigation controller the new screen would never be shown, so it is deleted rather
    // than leaked.
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void AreaChooserScreen::finishChoice(const AreaRow &row)
{
    api::AreaChoice choice;
    choice.title = QStringLiteral("%1-%2").arg(this->title(), row.name);
    auto &center = platform::NotificationCenter::defaultCenter();
    const QString name = QString::fromLatin1(api::kAreaChosenNotification);
    // A city-level row, which includes the parent row offered above, reports its own code as the
    // area. Only this case names kPhoneSettings when posting.
    if (isCityLevel(row.code.toLongLong())) {
        choice.areaId = platform::valueText(row.code);
        center.post(name, shell::screenNames::kPhoneSettings, api::areaChoiceInfo(choice));
    } else if (!m_parentDict.isEmpty()) {
        choice.areaId = platform::valueText(AreaRow::fromRecord(m_parentDict).code);
        choice.cityId = platform::valueText(row.code);
        center.post(name, {}, api::areaChoiceInfo(choice));
    } else {
        // An area without sub-areas on the first level has no parent to report: it stands for
        // itself.
        choice.areaId = platform::valueText(row.code);
        center.post(name, {}, api::areaChoiceInfo(choice));
    }
    // Every chooser closes at once: back to the screen that opened the first one.
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // The stack is walked from the top, and the first screen that is not a chooser is popped to.
    // If every screen is a chooser, nothing is popped.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (!qobject_cast<AreaChooserScreen *>(*it)) {
            nav->popToViewController(*it, true);
            return;
        }
    }
}

}  // namespace account
