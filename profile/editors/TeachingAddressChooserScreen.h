#pragma once

// "上课地点": where lessons are given. The teacher types a place (helped by the map search's
// suggestions, a chosen one is geocoded) and an optional detail; "确定" hands both texts back as
// typed, with the coordinate of the suggestion geocoded last (else the stored one), and closes.
// While the chosen suggestion's position is still being found, "确定" says so and waits for it
// (a place not found is told, and "确定" is free again). Nothing is stored here.

#include "foundation/model/ReferenceLists.h"
#include "platform/services/MapSearch.h"
#include "shell/BaseScreen.h"

#include <functional>
#include <memory>

class QPushButton;

namespace profile {

class AddressSearchBar;
class SuggestionList;
class SuggestionListModel;

class TeachingAddressChooserScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    // The geocode result handed back: the coordinate and the whole address text.
    struct Place
    {
        double latitude = 0;
        double longitude = 0;
        QString address;
    };
    using Confirmed =
        std::function<void(const Place &place, const QString &placeText, const QString &detailText)>;

    QString pageName() const override { return QStringLiteral("ChooseTeacherAddressViewController"); }

    explicit TeachingAddressChooserScreen(QWidget *parent = nullptr);
    ~TeachingAddressChooserScreen() override;

    void setBigString(const QString &text) { m_bigString = text; }
    void setLittleString(const QString &text) { m_littleString = text; }
    void setCityName(const QString &city) { m_cityName = city; }
    void setIsHideLittleString(bool hide) { m_hideLittleString = hide; }
    // Called once, by "确定", before the screen pops.
    void setOnConfirmed(Confirmed callback) { m_confirmed = std::move(callback); }

    // The city the searches are made in: the one given, else the teacher's city in the cached
    // city list, else "石家庄".
    QString returnCityName() const;

    AddressSearchBar *searchBar() const { return m_bar; }
    SuggestionList *suggestionList() const { return m_list; }
    SuggestionListModel *suggestions() const { return m_model; }
    QPushButton *confirmButton() const { return m_confirm; }
    Place place() const { return m_place; }

    void makeSureClick();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeEdited(const QString &text);
    void rowSelected(int row);
    void suggestionsFound(const platform::MapSearch::Suggestions &result);
    void geocoded(const platform::MapSearch::Geocode &result);
    void geocode(const QString &address);
    void finish();
    void hideList();

    QString m_bigString;
    QString m_littleString;
    QString m_cityName;
    bool m_hideLittleString = false;
    Confirmed m_confirmed;

    Place m_place;
    QString m_lastKeyword;       // the keyword of the newest suggestion search
    QString m_pendingGeocode;    // the suggestion being geocoded now
    bool m_waitingToConfirm = false;  // "确定" waits for m_pendingGeocode
    bool m_done = false;

    platform::MapSearch *m_search = nullptr;
    QList<QMetaObject::Connection> m_searchConnections;
    // The city look-up reads the reference lists; one download for the screen's life.
    std::unique_ptr<foundation::model::ReferenceLists::SingleBatch> m_batch;
    AddressSearchBar *m_bar = nullptr;
    SuggestionList *m_list = nullptr;
    SuggestionListModel *m_model = nullptr;
    QPushButton *m_confirm = nullptr;
};

}  // namespace profile
