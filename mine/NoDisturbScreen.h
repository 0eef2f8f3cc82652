#pragma once

// "电话免打扰": the phone trusteeship switch ("电话托管": students' booking calls go to the
// customer-service hotline while it is on) and, while it is off, the no-disturb periods: one row
// per time window with its own switch, removed by a drag to the left, and "+ 添加" for a new
// one. Everything is loaded again each time the screen is shown. No screen of the client opens
// it yet.

#include "foundation/net/Api.h"
#include "mine/NoDisturbPeriods.h"
#include "mine/TrusteeshipState.h"
#include "shell/BaseScreen.h"

#include <map>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace mine {

class NoDisturbPeriodRow;
class PeriodSwitch;

class NoDisturbScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("DisturbViewController"); }

    explicit NoDisturbScreen(QWidget *parent = nullptr);

    int sectionNum() const { return m_sectionNum; }
    const QList<periods::Group> &groups() const { return m_groups; }
    QList<NoDisturbPeriodRow *> rows() const { return m_rows; }
    PeriodSwitch *trusteeshipSwitch() const { return m_trusteeship; }
    QPushButton *addButton() const { return m_add; }

    void offhoAction();
    void onhoAction();
    void butnAction();
    void deleteRow(int index);
    void reloadTable();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void loadList();
    void switchPeriods(const QString &key, bool on);

    int m_sectionNum = 2;
    std::shared_ptr<TrusteeshipState> m_typeRecord;
    QList<periods::Group> m_groups;
    PeriodSwitch *m_trusteeship = nullptr;
    QWidget *m_periodSection = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QPushButton *m_add = nullptr;
    QList<NoDisturbPeriodRow *> m_rows;
    foundation::net::ApiCall m_listCall, m_typeCall, m_offCall, m_onCall, m_deleteCall;
    // The switch call of each window, by its key: one for both halves, so a tap on one half
    // drops a pending tap on the other.
    std::map<QString, foundation::net::ApiCall> m_switchCalls;
};

}  // namespace mine
