#pragma once

// The teacher's QR code popup of the me tab: the picture from the image server
// ("/qrcode/teacher/<user id>.jpg"), "分享" (a text about the teacher with a link to the
// teacher's page, through the share sheet) and "保存到相册" (the photo album, answered by an
// alert whose "确定" closes the popup). A tap outside the box or on its close button closes
// it and reports "erweimaceng_dismiss".

#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class QrCodePopup : public QWidget
{
    Q_OBJECT
public:
    // Lays the popup over `window` for the signed-in teacher.
    explicit QrCodePopup(QWidget *window);

    // "/qrcode/teacher/%@.jpg" of the user id.
    static QString qrCodePath(const QString &userId);
    // The share text and link for the stored teacher.
    static QString shareLink();
    static QString shareText();

    QLabel *qrImageView() const { return m_image; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }
    QWidget *box() const { return m_box; }

    void clickDismiss();
    void shareQrCode();
    void saveQrCode();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void remove();

    QWidget *m_box = nullptr;
    QLabel *m_image = nullptr;
    QPushButton *m_share = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};

}  // namespace mine
