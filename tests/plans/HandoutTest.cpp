// A content's handout: the page as the server sends it in a web view without scripts, a
// refusal told as a failure, printing to a PDF, and the mail with its address check and
// result.
#include "PlansFixture.h"

#include "plans/HandoutEmailScreen.h"
#include "plans/HandoutScreen.h"
#include "plans/PlansApi.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/PrintService.h"
#include "platform/ui/WebView.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace plans;

// Fixture for the handout tests; its one helper builds the handout screen the same way for every
// test.
class HandoutTest : public PlansTest
{
protected:
    // Shows a fresh root controller, then pushes a HandoutScreen set up with the given course id,
    // an empty current URL and a fixed title. The title matters later, because
    // PrintService::outputPath is called with the same title to find the PDF that printing writes.
    HandoutScreen *openHandout(const QString &courseId)
    {
        show(new platform::ViewController);
        auto *handout = new HandoutScreen;
        handout->setCourseIdStr(courseId);
        // Starts empty on purpose: the first test expects currentURL to be filled once the page
        // has loaded.
        handout->setCurrentURL("");
        handout->setTitleString("1.1 概念讲解");
        push(handout);
        return handout;
    }
};

TEST_F(HandoutTest, ThePageIsShownAsItCameWithoutScripts)
{
    // Replaces the server's answer with a page whose script would rename the document. The title
    // therefore shows whether scripts ran.
    server.route("POST", teach(api::kHandoutPath), [](const devserver::Request &) {
        return devserver::Reply::html("<html><head><title>讲义页</title></head><body>"
                                      "<script>document.title='脚本运行了'</script><p>正文</p></body></html>");
    });
    auto *handout = openHandout("70011");
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->pageLoaded(); }));
    EXPECT_TRUE(handout->webview()->isVisible());
    // The page's own title, not the one its script would have set.
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->webview()->title() == "讲义页"; }));
    // Waits a further 200 ms after the expected title appears, so that a script running late would
    // have time to change it before the second check.
    kwtest::spin(200);
    EXPECT_EQ(handout->webview()->title(), "讲义页");
    // The request body's data field carries the course id as a plain string.
    EXPECT_EQ(lastBody(api::kHandoutPath).value("data").toString(), "70011");
    EXPECT_FALSE(handout->currentURL().isEmpty());
}

TEST_F(HandoutTest, ARefusalIsToldAsAFailureNotShownAsAPage)
{
    auto *handout = openHandout("0");  // no such content: the stand-in refuses
    // The refusal's message comes up as a HUD. The web view stays hidden and the page is never
    // marked loaded.
    EXPECT_TRUE(waitForHud("讲义不存在"));
    EXPECT_FALSE(handout->webview()->isVisible());
    EXPECT_FALSE(handout->pageLoaded());
    // Nothing to print yet.
    handout->printTapped();
    EXPECT_FALSE(handout->printPopup());
}

TEST_F(HandoutTest, PrintingWritesAPdfAndTheMailGoesThroughTheAddressCheck)
{
    auto *handout = openHandout("70011");
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->pageLoaded(); }));
    // Printing is only offered once pageLoaded is true, unlike the refused case above.
    handout->printTapped();
    ASSERT_TRUE(handout->printPopup());
    click(handout->popupButton("无线打印"));
    // Choosing an entry closes the popup.
    EXPECT_FALSE(handout->printPopup());
    const QString pdf = platform::PrintService::outputPath("1.1 概念讲解");
    // The PDF path must lie inside the app's documents folder.
    EXPECT_TRUE(pdf.startsWith(platform::AppPaths::documents()));
    // The test allows the file to appear, and to gain content, after the click has returned.
    ASSERT_TRUE(kwtest::waitUntil([&] { return QFile::exists(pdf) && QFile(pdf).size() > 0; }));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A written PDF starts with the five-byte "%PDF-" header.
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // The popup closed after the first choice, so it has to be opened again.
    handout->printTapped();
    click(handout->popupButton("发送到邮箱再打印"));
    auto *email = waitForTop<HandoutEmailScreen>();
    ASSERT_TRUE(email);
    // These addresses fail in turn for a missing top-level domain, a one-letter domain, an inner
    // space, a trailing space and a non-ASCII local part.
    for (const char *bad : {"teacher@example", "teacher@example.c", "teacher @example.com", "teacher@example.com ",
                            "老师@example.com"}) {
        SCOPED_TRACE(bad);
        email->textField()->setText(QString::fromUtf8(bad));
        click(email->sendButton());
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), "请您输入正确的邮箱号!");
        tapAlert("确定");
        // Dismissing the alert leaves the email screen on top, so the next address can be tried.
        EXPECT_EQ(top(), email);
    }
    // No rejected address produced a mail request: the check happens before anything is sent.
    EXPECT_TRUE(requestsTo(api::kMailPath).isEmpty());

    // The server's next mail reply will report failure.
    server.setValue("plans/mailAnswer", "fail");
    // A dot, a plus sign and a hyphenated subdomain must all pass the check.
    email->textField()->setText("wang.li+plan@mail.example-school.cn");
    click(email->sendButton());
    auto *result = waitForTop<HandoutEmailResultScreen>();
    ASSERT_TRUE(result);
    // isSuccess stays empty until the reply arrives, so it serves as the signal that the reply has
    // been handled.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !result->isSuccess().isEmpty(); }));
    EXPECT_EQ(result->resultText(), "邮件发送失败");
    EXPECT_EQ(lastBody(api::kMailPath).value("data").toObject().value("receiverMail").toString(),
              "wang.li+plan@mail.example-school.cn");
    // "Change to another address" pops back to the email screen, and the typed address is still
    // there.
    click(result->button("更换其他邮箱"));
    settleStack();
    EXPECT_EQ(top(), email);
    EXPECT_EQ(email->textField()->text(), "wang.li+plan@mail.example-school.cn");

    server.setValue("plans/mailAnswer", "success");
    click(email->sendButton());
    result = waitForTop<HandoutEmailResultScreen>();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !result->isSuccess().isEmpty(); }));
    EXPECT_EQ(result->resultText(), "邮件发送成功");
    // A success offers no way to change the address. Its back button pops straight to the handout.
    EXPECT_FALSE(result->button("更换其他邮箱"));
    click(result->button("返回学员讲义"));
    settleStack();
    EXPECT_EQ(top(), handout);
    // Exactly two requests went out, the failed one and the successful one.
    EXPECT_EQ(requestsTo(api::kMailPath).size(), 2);
}

TEST_F(HandoutTest, AMailAnswerThatIsNeitherSuccessNorFailShowsNoResult)
{
    server.setValue("plans/mailAnswer", "queued");
    show(new platform::ViewController);
    // The result screen is pushed directly with an address and a course id. With no click
    // involved, it makes its mail request on its own.
    auto *result = new HandoutEmailResultScreen;
    result->setEmailNumber("a@b.cn");
    result->setCourseIdStr("70011");
    push(result);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !result->isSuccess().isEmpty(); }));
    // An answer that is neither success nor fail is kept as it came, but it gets no result text
    // and no return button.
    EXPECT_EQ(result->isSuccess(), "queued");
    EXPECT_EQ(result->resultText(), "");
    EXPECT_FALSE(result->button("返回学员讲义"));
}

TEST_F(HandoutTest, APrintRowAnswersATapAnywhereAcrossItsBoxAndAFailedPrintSaysSo)
{
    auto *handout = openHandout("70011");
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->pageLoaded(); }));
    const QString pdf = platform::PrintService::outputPath("1.1 概念讲解");
    // Removes any earlier PDF, so the wait below sees a freshly written file.
    QFile::remove(pdf);
    // A tap as the teacher gives it: on the window, near the right end of the row, far from
    // the title, so that the window finds what lies there.
    const auto tapRow = [&](const QString &title) {
        QPushButton *row = handout->popupButton(title);
        ASSERT_TRUE(row);
        QWidget *box = row->parentWidget();
        // The point sits 20 px in from the box's right edge at the row's vertical centre, away
        // from the button's title text.
        const QPoint inBox(box->width() - 20, row->geometry().center().y());
        // QTest::mouseClick on the window handle takes window coordinates, so the window itself
        // has to hit-test the point down to the row.
        const QPoint onWindow = box->mapTo(&window, inBox);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onWindow);
    };

    handout->printTapped();
    ASSERT_TRUE(handout->printPopup());
    tapRow("无线打印");
    EXPECT_FALSE(handout->printPopup()) << "the tap reached the row";
    ASSERT_TRUE(kwtest::waitUntil([&] { return QFile::exists(pdf) && QFile(pdf).size() > 0; }));
    // Where it went, folder and all: the name alone leaves the teacher looking for it.
    EXPECT_TRUE(waitForHud("已存为 " + QDir::toNativeSeparators(pdf)));

    // Where the PDF cannot be written (a folder holds its name), the teacher is told.
    ASSERT_TRUE(QFile::remove(pdf));
    // A folder with the PDF's exact path makes writing the file fail.
    ASSERT_TRUE(QDir().mkpath(pdf));
    handout->printTapped();
    ASSERT_TRUE(handout->printPopup());
    tapRow("无线打印");
    EXPECT_TRUE(waitForHud("打印失败：讲义没能存为 PDF"));
    // Removes the folder so that later runs can write the PDF again.
    ASSERT_TRUE(QDir(pdf).removeRecursively());

    // After a failed print the popup still opens, and its mail row still leads on.
    handout->printTapped();
    tapRow("发送到邮箱再打印");
    EXPECT_TRUE(waitForTop<HandoutEmailScreen>());
}
