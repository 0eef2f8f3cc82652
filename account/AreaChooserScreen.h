#pragma once

// The area chooser: one level of the shipped area database per screen (provinces under the
// country root "86", then cities, then districts). A row with sub-areas opens a further chooser
// for them; a row without, or the city itself offered above its districts, ends the choice. The
// pick travels as the notification "areaChooseViewNotifation" (userInfo "title", "area_id" and,
// for a district, "city_id"), and the whole stack of choosers closes at once.
//
//   auto *chooser = new AreaChooserScreen;   // parent id "86" unless set
//   chooser->setTitle("选择城市");
//   nav->pushViewController(chooser, true);

#include "shell/BaseScreen.h"

#include <QVariantMap>

class QListView;

namespace account {

class AreaListModel;
struct AreaRow;

class AreaChooserScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWAreaChooseViewController"); }

    // The country root every opener starts from.
    static constexpr const char *kRootId = "86";

    explicit AreaChooserScreen(QWidget *parent = nullptr);

    QString parentID() const { return m_parentID; }
    void setParentID(const QString &id) { m_parentID = id; }
    QVariantMap parentDict() const { return m_parentDict; }
    void setParentDict(const QVariantMap &record) { m_parentDict = record; }

    QListView *tableView() const { return m_tableView; }
    AreaListModel *model() const { return m_model; }

    // The areas whose parent is `code`, as the database holds them, each with whether it has
    // areas of its own under it ("has_children").
    static QVariantList queryCityByParentID(const QVariant &code);
    // Whether a six-digit code is a city (divisible by 100, not by 10000).
    static bool isCityLevel(qint64 code);

    // A tap on a row.
    void chooseRow(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshList();
    void finishChoice(const AreaRow &row);

    QString m_parentID;
    QVariantMap m_parentDict;
    QListView *m_tableView = nullptr;
    AreaListModel *m_model = nullptr;
};

}  // namespace account
