#pragma once

// The two popup pickers on wheels, presented over their client with the popup presenter.
//
// GradeSubjectPickerDialog: school stage and subject on two wheels and the graduating-class box
// ("小学" ticks and locks it). Confirm writes the choice into the client (the basic-information
// client also takes the grade-group and subject codes) and asks the client to close the popup;
// cancel only asks it to close.
//
// CityPickerDialog: one wheel of the reference list's cities and the current choice above it
// ("北京市" until the wheel turns). Confirm hands the client the city's name together with its
// code, so that what the client sends matches what it shows.
//
// A client that is gone by the time of a tap gets nothing written: the dialog closes itself.

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;

namespace foundation::ui {
class WheelPicker;
}

namespace certification {

class IdentityFormScreen;

struct GradeSubjectPick
{
    QString stage;        // "小学", "初中", "高中"
    QString subject;      // the subject's name
    QString gradeCode;    // basic-information client only: the grade-group code
    QString subjectCode;  // basic-information client only: the subject's code
    bool canTeachGraduatingClass = false;
};

// Where a picker writes to: its owner (nothing is written once it is gone), the write and the
// client's closePopupViews.
template <class Pick>
struct PickerClient
{
    QPointer<QObject> owner;
    std::function<void(const Pick &)> write;
    std::function<void()> closePopupViews;
};

class GradeSubjectPickerDialog : public platform::ViewController
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SelectGradeViewController"); }

    static const QStringList kStages;  // "小学", "初中", "高中"

    explicit GradeSubjectPickerDialog(QWidget *parent = nullptr);

    // Exactly one client: the basic-information editor (codes written too) or the identity form.
    void setBasicInfoClient(PickerClient<GradeSubjectPick> client);
    void setIdentityFormClient(PickerClient<GradeSubjectPick> client);
    // Presets (both or neither count) and the flag, before the dialog loads.
    void setFristGradeString(const QString &stage) { m_presetStage = stage; }
    void setFristSubjectString(const QString &subject) { m_presetSubject = subject; }
    void setIsCanTeachLastGradeStatu(bool flag) { m_flag = flag; }

    QString stageText() const { return m_stage; }
    QString subjectText() const { return m_subject; }
    bool isCanTeachLastGradeStatu() const { return m_flag; }
    bool isLittleSchoolSelect() const { return m_locked; }
    QStringList dataArray() const { return m_subjects; }
    // The subjects of a stage's grade group in the reference list, in list order.
    static QStringList subjectsOfStage(int stageRow);

    foundation::ui::WheelPicker *pickerView() const { return m_picker; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *determineButton() const { return m_confirm; }
    QPushButton *canTeacherLastGradeButton() const { return m_box; }

    // A wheel came to rest (the wheel's own report; tests call it directly).
    void didSelectRow(int row, int component);
    void canTeacherLastGradeButtonClick();
    void determinebuttonAction();
    void cancelbuttonAction();

signals:
    // The client is gone: whoever presented the dialog takes it away.
    void closeRequested();

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showStage(int row, bool fromWheel);
    void renderBox();
    void close(const PickerClient<GradeSubjectPick> &client);

    PickerClient<GradeSubjectPick> m_client;
    bool m_basicInfo = false;
    QString m_presetStage;
    QString m_presetSubject;
    QString m_stage;
    QString m_subject;
    bool m_flag = false;
    bool m_locked = false;
    QStringList m_subjects;
    int m_indexRow = 0;
    QWidget *m_boxPanel = nullptr;
    foundation::ui::WheelPicker *m_picker = nullptr;
    QPushButton *m_box = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

struct CityPick
{
    QString name;
    QString code;  // the city's code in the reference list; "" when it has none
};

class CityPickerDialog : public platform::ViewController
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("CitypicvViewController"); }

    explicit CityPickerDialog(QWidget *parent = nullptr);

    void setRengZhengVC(PickerClient<CityPick> client) { m_client = std::move(client); }

    QLabel *cityLabel() const { return m_label; }
    QStringList cityArray() const { return m_names; }
    foundation::ui::WheelPicker *pickerView() const { return m_picker; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *determineButton() const { return m_confirm; }

    void didSelectRow(int row);
    void determinebuttonAction();
    void cancelButtonAction();

signals:
    void closeRequested();

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;

private:
    PickerClient<CityPick> m_client;
    QStringList m_names;
    QStringList m_codes;
    QString m_code;
    QWidget *m_boxPanel = nullptr;
    QLabel *m_label = nullptr;
    foundation::ui::WheelPicker *m_picker = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// The identity form as the pickers' client, and the pickers presented over it.
PickerClient<GradeSubjectPick> identityFormGradeClient(IdentityFormScreen *form);
PickerClient<CityPick> identityFormCityClient(IdentityFormScreen *form);
GradeSubjectPickerDialog *presentGradeSubjectPicker(IdentityFormScreen *form);
CityPickerDialog *presentCityPicker(IdentityFormScreen *form);

}  // namespace certification
