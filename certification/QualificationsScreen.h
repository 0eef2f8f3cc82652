#pragma once

// "上传资质", step 2 of identity certification: pictures of the identity card and the teacher's
// qualification certificate (both required), the title and education certificates (optional),
// and the identity number. Each picture is uploaded as soon as it is chosen; a slot counts as
// chosen once its upload succeeded. "下一步" checks the two required pictures and the number,
// then registers the teacher role with the identity form's answers; on "ok" the client signs in
// again and the teaching-achievements list follows.

#include "certification/CertificationApi.h"
#include "certification/DocumentSamplePanel.h"
#include "platform/ui/ImagePicker.h"
#include "shell/BaseScreen.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace certification {

class QualificationsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTijiaofujianViewController"); }

    enum class Slot { Empty, Uploading, Chosen };
    static constexpr int kSlots = 4;

    explicit QualificationsScreen(QWidget *parent = nullptr);
    ~QualificationsScreen() override;

    QPushButton *nextButton() const { return m_next; }
    QLineEdit *idCardField() const { return m_idField; }
    QPushButton *slotButton(int slot) const { return m_slotButtons.at(slot); }
    QLabel *slotCaption(int slot) const { return m_captions.at(slot); }
    Slot slotState(int slot) const { return m_slots.at(slot); }
    DocumentSamplePanel *samplePanel() const { return m_panel; }
    QPushButton *overlay() const { return m_overlay; }
    int curIndex() const { return m_curIndex; }

    // A slot button: opens the sample panel for that slot.
    void xuanqufujian(int slot);
    // The sample panel's two ways and the grey overlay.
    void sourceChosen(int source);
    void closeSamplePanel();
    // The chosen picture of the open slot: scaled, shown on its button and uploaded.
    void picked(const QImage &image);
    void sendSelectedImageToForward(int slot, const QImage &image);
    // Shows a picture on a slot in place of its plus and caption.
    void showPicture(int slot, const QImage &image);
    // "下一步".
    void tijiaoshenhe();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void uiConfig();
    void showAlertView();
    void takePhoto();
    void resetSlot(int slot);
    void registered(const api::ApiResult &result);
    void idCardEdited(const QString &text);

    QGridLayout *m_stack = nullptr;
    QVBoxLayout *m_panelPlace = nullptr;
    QPushButton *m_next = nullptr;
    QLineEdit *m_idField = nullptr;
    QString m_idBefore;
    QList<QPushButton *> m_slotButtons;
    QList<QLabel *> m_captions;
    QList<QLabel *> m_plusMarks;
    std::array<Slot, kSlots> m_slots{Slot::Empty, Slot::Empty, Slot::Empty, Slot::Empty};
    std::array<api::ApiCall, kSlots> m_uploads;
    // The picture of each slot that the server has taken (null: none yet).
    std::array<QImage, kSlots> m_stored;
    api::ApiCall m_register;
    int m_curIndex = 0;
    QPointer<QPushButton> m_overlay;
    QPointer<DocumentSamplePanel> m_panel;
    QPointer<platform::ImagePicker> m_picker;
};

}  // namespace certification
