#pragma once

// The certification pictures, each sent to the upload server as soon as it is chosen: a
// multipart POST of the token, the picture's "certType" and the picture as a JPEG (named
// "123.png", typed "image/png", as the upload server has always been sent).

#include "foundation/net/Api.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace certification {

// The identity form's two pictures.
enum class FormPicture { LifePhoto = 1, Avatar = 2 };
QString certTypeOf(FormPicture picture);  // "backgroundImg", "avatar"
// The qualifications step's four slots (0 identity card, 1 teacher's qualification certificate,
// 2 title certificate, 3 education certificate); nothing for any other slot.
std::optional<QString> certTypeOfSlot(int slot);

// The JPEG (quality 0.3) that is sent for a picture.
QByteArray uploadJpeg(const QImage &image);
// The parts in the order the upload server reads them: "token", "certType", the file.
QList<foundation::net::UploadPart> uploadParts(const QString &certType, const QByteArray &jpeg);
// Sends one picture. Only the kind of picture is logged, never the token.
[[nodiscard]] foundation::net::ApiCall uploadPicture(const QString &certType, const QImage &image,
                                                     foundation::net::ApiCallback done);

}  // namespace certification
