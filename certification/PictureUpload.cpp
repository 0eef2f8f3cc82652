/*
 * Maps certification pictures to the certType the upload server expects, encodes them and sends
 * them. uploadPicture chains the steps: uploadJpeg encodes the image at quality 30, uploadParts
 * builds the session token, the certType and the JPEG into multipart parts, and net::upload posts
 * them with the caller's callback. The call is returned for the caller to keep.
 */
#include "certification/PictureUpload.h"

#include "foundation/model/SessionManager.h"

#include <QBuffer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCertUpload, "kw.certification.upload")

namespace certification {

namespace net = foundation::net;

QString certTypeOf(FormPicture picture)
{
    // Any value other than LifePhoto, Avatar included, maps to avatar.
    return picture == FormPicture::LifePhoto ? QStringLiteral("backgroundImg") : QStringLiteral("avatar");
}

std::optional<QString> certTypeOfSlot(int slot)
{
    // The slot numbers follow the card order of the qualifications screen.
    switch (slot) {
    case 0:
        return QStringLiteral("idpicpath");
    case 1:
        return QStringLiteral("teachercertpicpath");
    case 2:
        return QStringLiteral("titlecertpicpath");
    case 3:
        return QStringLiteral("educationcertpicpath");
    default:
        return std::nullopt;
    }
}

QByteArray uploadJpeg(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // 30 is Qt's 0–100 quality scale, the same as the 0.3 named in the header.
    image.save(&buffer, "JPG", 30);
    return jpeg;
}

QList<net::UploadPart> uploadParts(const QString &certType, const QByteArray &jpeg)
{
    // The token is read on every call, so a picture sent after a new login carries the new token.
    const QString token =
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("token"));
    return {
        net::UploadPart::field(QStringLiteral("token"), token),
        net::UploadPart::field(QStringLiteral("certType"), certType),
        net::UploadPart::file(QStringLiteral("123"), QStringLiteral("123.png"),
                              QStringLiteral("image/png"), jpeg),
    };
}

net::ApiCall uploadPicture(const QString &certType, const QImage &image, net::ApiCallback done)
{
    qCInfo(lcCertUpload).noquote() << "certification picture:" << certType;
    return net::upload(QStringLiteral("^/ubus/services/uploadFile"),
                       uploadParts(certType, uploadJpeg(image)), std::move(done));
}

}  // namespace certification
