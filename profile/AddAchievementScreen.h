#pragma once

// "教学成果" (adding one): a picture from the camera or the album and a description of at most
// 40 characters, sent together to the upload server with "完成". The screen closes when the
// upload succeeds; a failure keeps the picture and the text for another try.

#include "foundation/net/Api.h"
#include "profile/DatePickerDialog.h"
#include "shell/BaseScreen.h"

#include <QImage>
#include <QPointer>

class QLabel;
class QPushButton;

namespace foundation::ui {
class PlaceholderTextEdit;
}
namespace platform {
class ImagePicker;
}

namespace profile {

class AddAchievementScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kLimit = 40;
    static const QSize kPictureSize;  // 1242 × 828

    QString pageName() const override { return QStringLiteral("ResultsViewController"); }

    explicit AddAchievementScreen(QWidget *parent = nullptr);

    foundation::ui::PlaceholderTextEdit *descriptionView() const { return m_text; }
    QLabel *counterLabel() const { return m_counter; }
    QPushButton *pictureButton() const { return m_pictureButton; }
    QAbstractButton *doneButton() const { return m_done; }
    QImage pickedPicture() const { return m_picked; }
    bool isUploading() const { return m_upload.isPending(); }

    // "完成": checks, then uploads.
    void buttonAction();
    void imageButtonAction();
    // The date popup (no control opens it; the date goes nowhere).
    void timeButtonAction();
    void closePopupViews();
    DatePickerDialog *datePopup() const { return m_datePopup; }

    void clickRightButton(QAbstractButton *button) override;

protected:
    void viewDidLoad() override;

private:
    void chooseSource(bool camera);
    void takePhoto();
    void picked(const QImage &image);
    void textChanged();
    void uploadAnswered(const foundation::net::ApiResult &result);
    void endLoading();

    foundation::ui::PlaceholderTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_pictureButton = nullptr;
    QLabel *m_pictureView = nullptr;
    QAbstractButton *m_done = nullptr;
    QImage m_picked;
    platform::ImagePicker *m_library = nullptr;
    platform::ImagePicker *m_camera = nullptr;
    QPointer<DatePickerDialog> m_datePopup;
    foundation::net::ApiCall m_upload;
    bool m_cutting = false;
    bool m_loading = false;
};

}  // namespace profile
