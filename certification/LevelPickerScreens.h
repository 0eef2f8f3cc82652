#pragma once

// The professional level in three steps, each a list of the certification API: the major, then
// the title, then the rank of that title. Each list is asked once, when its screen loads; a tap
// moves on to the next step, and a tap on a rank posts "major" ({"major", "title", "rank"})
// and returns to the screen that opened the majors, the consultancy form, whatever its place
// in the stack. Going back from a step hands nothing back.

#include "certification/CertificationApi.h"
#include "shell/BaseScreen.h"

#include <QPointer>

namespace certification {

class NameList;

// What the three steps share: the list, its one request and its answers.
class LevelListScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    NameList *myTableView() const { return m_list; }
    bool isLoading() const { return m_call.isPending(); }
    // The screen the choice returns to (the one below the majors screen unless set).
    void setReturnTo(platform::ViewController *screen) { m_returnTo = screen; }
    platform::ViewController *returnTo() const { return m_returnTo; }

protected:
    explicit LevelListScreen(QWidget *parent = nullptr);
    void viewDidLoad() override;

    // The list's request, and the names of a successful answer taken into the screen's records
    // (nullopt: a refusal).
    virtual api::ApiCall request(api::ApiCallback done) = 0;
    virtual std::optional<QStringList> take(const api::ApiResult &result) = 0;
    virtual void tapped(int row) = 0;
    virtual QString screenTitle() const = 0;

    void addRequest();

    NameList *m_list = nullptr;
    QPointer<platform::ViewController> m_returnTo;

private:
    void answered(const api::ApiResult &result);
    api::ApiCall m_call;
};

class MajorPickerScreen : public LevelListScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWProfessionalLevelViewController"); }
    explicit MajorPickerScreen(QWidget *parent = nullptr);
    const QList<ProfessionalMajor> &dataSource() const { return m_dataSource; }
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    api::ApiCall request(api::ApiCallback done) override;
    std::optional<QStringList> take(const api::ApiResult &result) override;
    void tapped(int row) override;
    QString screenTitle() const override { return QStringLiteral("专业级别"); }

private:
    QList<ProfessionalMajor> m_dataSource;
};

class TitlePickerScreen : public LevelListScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWProfessionalLevelSecondViewController"); }
    explicit TitlePickerScreen(QWidget *parent = nullptr);
    void setMajorModel(const ProfessionalMajor &major) { m_major = major; }
    const ProfessionalMajor &majorModel() const { return m_major; }
    const QList<ProfessionalTitle> &dataSource() const { return m_dataSource; }

protected:
    api::ApiCall request(api::ApiCallback done) override;
    std::optional<QStringList> take(const api::ApiResult &result) override;
    void tapped(int row) override;
    QString screenTitle() const override { return m_major.majorName; }

private:
    ProfessionalMajor m_major;
    QList<ProfessionalTitle> m_dataSource;
};

class RankPickerScreen : public LevelListScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWProfessionalLevelThirdViewController"); }
    explicit RankPickerScreen(QWidget *parent = nullptr);
    void setMajorModel(const ProfessionalMajor &major) { m_major = major; }
    void setTitileModel(const ProfessionalTitle &title) { m_title = title; }
    const ProfessionalMajor &majorModel() const { return m_major; }
    const ProfessionalTitle &titileModel() const { return m_title; }
    const QList<ProfessionalRank> &dataSource() const { return m_dataSource; }

protected:
    api::ApiCall request(api::ApiCallback done) override;
    std::optional<QStringList> take(const api::ApiResult &result) override;
    void tapped(int row) override;
    QString screenTitle() const override { return m_title.titleName; }

private:
    ProfessionalMajor m_major;
    ProfessionalTitle m_title;
    QList<ProfessionalRank> m_dataSource;
};

// Pops `from`'s stack to `screen` when it is still there, else pops `from` alone.
void returnToScreen(platform::ViewController *from, platform::ViewController *screen);

}  // namespace certification
