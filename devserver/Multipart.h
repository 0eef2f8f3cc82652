#pragma once

// Reading a multipart/form-data body (the picture uploads) on the stand-in's side.

#include <QByteArray>
#include <QList>
#include <QString>

namespace devserver {

struct Request;

struct FormPart
{
    QString name;
    QString fileName;     // empty for a text field
    QString contentType;  // the part's own type, empty when it gave none
    QByteArray value;
};

// The parts of the request's body in their order; empty when the request is not
// multipart/form-data or its body cannot be read.
QList<FormPart> formParts(const Request &request);
// The first part named `name`, or nullptr.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name);
// The answer points into `parts`: a temporary list would leave it dangling.
const FormPart *findPart(QList<FormPart> &&parts, const QString &name) = delete;

}  // namespace devserver
