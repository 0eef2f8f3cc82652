/*
 * Drives the image-captcha popup over a phone window against the loopback server: each test seeds
 * one captcha, opens the popup and waits for its picture. A small QObject host records each time
 * the popup's solved signal reaches it, and the code the shared UI state held at that moment. The
 * tests cover how the picture address is built, when pictures are requested and checks are sent,
 * what the host sees on acceptance, and how a dropped or superseded check ends.
 */
#include "PhoneFixture.h"

#include "account/CaptchaPopup.h"
#include "devserver/handlers/Verification.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QPushButton>

using account::CaptchaPopup;
using foundation::model::UiState;

namespace {

const QString kPicture = devserver::DevServer::path('~', "/api/imagecode/createcode");
const QString kCheck = devserver::DevServer::path('~', "/api/imagecode/checkcode");

class Host : public QObject
{
public:
    // calls counts solved deliveries; codeSeen holds the shared code at the moment of the last
    // one.
    int calls = 0;
    QString codeSeen;
    void repeatGetCode()
    {
        ++calls;
        codeSeen = UiState::shared().codeStr();
    }
};

class ImageCaptchaTest : public PhoneScreenTest
{
protected:
    // A captcha the stand-in handed out, shown the way every host shows it, its picture loaded.
    CaptchaPopup *show(Host *host)
    {
        // Seeds one unsolved captcha, so the popup's picture and check requests meet known server
        // state.
        server.withState([](QVariantMap &state) {
            state["verification/captchas"] =
                QVariantMap{{"cap-1", QVariantMap{{"text", "ABCD"}, {"passed", false}}}};
        });
        // The picture requests carry this id as yzmid, as the refresh test checks.
        UiState::shared().setTokenidStr("cap-1");
        // The count is taken before the popup exists, so the check below proves that opening
        // requests exactly one picture.
        const int pictures = int(server.requestsTo(kPicture).size());
        auto *view = new CaptchaPopup(QRect(QPoint(), platform::Device::screenSizePoints()));
        view->setBackgroundColor(CaptchaPopup::dimColor());
        QObject::connect(view, &CaptchaPopup::solved, host, &Host::repeatGetCode);
        window.addOverlay(view);
        EXPECT_TRUE(kwtest::waitUntil([&] { return view->imageV()->pixmap().width() == 120; }));
        EXPECT_EQ(server.requestsTo(kPicture).size(), pictures + 1);
        return view;
    }
    QString answer() { return devserver::captchaText(server, "cap-1"); }
};

}  // namespace

TEST_F(ImageCaptchaTest, PictureUrlEncodesTheIdAndReplacesOnlyTheLeadingMarker)
{
    // Reserved characters in the id are percent-encoded, while ~ is left as it is.
    EXPECT_EQ(CaptchaPopup::pictureUrl("a+b/c@d~=$"),
              server.serverUrl() + "/api/imagecode/createcode?yzmid=a%2Bb%2Fc%40d~%3D%24");
    // Only a leading @ becomes the wap address; the ~ later in the query is untouched, and a
    // leading # is not replaced.
    EXPECT_EQ(CaptchaPopup::replaceAddressUrl("@/x?m=~"), server.wapUrl() + "/x?m=~");
    EXPECT_EQ(CaptchaPopup::replaceAddressUrl("#/x"), "#/x");
}

TEST_F(ImageCaptchaTest, OnePictureOnOpeningAnotherOnRefreshAndNoCheckWithoutText)
{
    Host host;
    CaptchaPopup *view = show(&host);

    // An empty field shows a HUD and sends no check, leaving the shared code empty.
    tap(view->trueBtn());
    EXPECT_EQ(hudText(nullptr), "请输入图片验证码");
    EXPECT_EQ(UiState::shared().codeStr(), "");

    type(view->imaCodeTF(), "xy");
    tap(view->refreshBtn());
    EXPECT_TRUE(view->imaCodeTF()->text().isEmpty());
    // Refresh clears both the field and the shared code, which becomes a null string, not just an
    // empty one.
    EXPECT_TRUE(UiState::shared().codeStr().isNull());
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(kPicture).size() == 2; }));
    EXPECT_EQ(server.requestsTo(kPicture).last().query.queryItemValue("yzmid"), "cap-1");
    // Spinning briefly gives any stray check request time to arrive before the test asserts that
    // none did.
    kwtest::spin(50);
    EXPECT_TRUE(server.requestsTo(kCheck).isEmpty());
    EXPECT_EQ(UiState::shared().tokenidStr(), "cap-1");
}

TEST_F(ImageCaptchaTest, AcceptanceCallsTheHostFirstAndADeadHostIsSkipped)
{
    auto *host = new Host;
    QPointer<CaptchaPopup> view = show(host);
    // The answer is still accepted when typed in lower case, and the host sees it exactly as
    // typed.
    const QString typed = answer().toLower();
    type(view->imaCodeTF(), typed);
    tap(view->trueBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return host->calls == 1; }));
    EXPECT_EQ(host->codeSeen, typed);
    // Processing deferred deletes shows that the popup removes itself after calling the host.
    kwtest::flushDeletes();
    EXPECT_TRUE(view.isNull());
    delete host;

    // The host's screen closed while the dialog was open: nobody is called, the view still goes.
    auto *gone = new Host;
    view = show(gone);
    type(view->imaCodeTF(), answer());
    // Deleting the host breaks the connection, so acceptance reaches no one.
    delete gone;
    tap(view->trueBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { kwtest::flushDeletes(); return view.isNull(); }));
}

TEST_F(ImageCaptchaTest, TransportFailureAndASecondCheckReplacingTheFirst)
{
    Host host;
    CaptchaPopup *view = show(&host);
    // Dropping the connection makes the check fail at the transport level.
    server.route("POST", kCheck, [](const devserver::Request &) { return devserver::Reply::drop(); });
    type(view->imaCodeTF(), answer());
    tap(view->trueBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(nullptr) == "请求失败，请重试"; }));
    EXPECT_EQ(host.calls, 0);

    // Two taps: the second check replaces the first, and only the second is answered.
    server.removeRoutes(kCheck);
    server.route("POST", kCheck, [](const devserver::Request &) {
        // Each answer is delayed 300 ms, so the second tap arrives while the first check is still
        // pending.
        return devserver::Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, "ok").after(300);
    });
    tap(view->trueBtn());
    EXPECT_TRUE(view->isChecking());
    tap(view->trueBtn());
    EXPECT_TRUE(view->isChecking());
    ASSERT_TRUE(kwtest::waitUntil([&] { return host.calls == 1; }));
    // Waiting past the delay shows that the replaced first check never reaches the host.
    kwtest::spin(400);
    EXPECT_EQ(host.calls, 1);
}
