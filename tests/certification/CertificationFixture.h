#pragma once
// The certification screens on a phone window, signed in as the stand-in's demo teacher, against
// the loopback marketplace. The real certification screens answer their class names here.
#include "certification/IdentityFormRecord.h"
#include "devserver/Multipart.h"
#include "profile/ProfileFixture.h"

#include <QJsonDocument>

class CertificationTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        certificationFakes.reset();
        ProfileTest::SetUp();
        auto &record = certification::IdentityFormRecord::shared();
        record.initModel();
        record.cname.clear();
        record.city_id.reset();
        record.is_finish_class.clear();
    }

    static QString registrationPath()
    {
        return devserver::DevServer::path('~', "/second/ubus/services/userinfo/registerForTeacherRole");
    }
    static QString uploadPath() { return devserver::DevServer::path('^', "/ubus/services/uploadFile"); }

    // The multipart uploads received, each as its parts.
    QList<QList<devserver::FormPart>> uploads() const
    {
        QList<QList<devserver::FormPart>> out;
        for (const auto &r : server.requestsTo(uploadPath()))
            out.append(devserver::formParts(r));
        return out;
    }
    // The "certType" of each upload received, in order.
    QStringList uploadedKinds() const
    {
        QStringList out;
        for (const auto &parts : uploads())
            if (const auto *p = devserver::findPart(parts, "certType"))
                out << QString::fromUtf8(p->value);
        return out;
    }
};
