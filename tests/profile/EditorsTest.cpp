// The one-field editors, the gender popup and the famous-teacher label chooser: their limits,
// what they hand back and that they close.
#include "ProfileFixture.h"

#include "profile/editors/CustomLabelEditorScreen.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "profile/editors/FullNameEditorScreen.h"
#include "profile/editors/GenderPopup.h"
#include "profile/editors/NicknameEditorScreen.h"
#include "profile/editors/TeachingAgeEditorScreen.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace profile;

namespace {

// Tests the one-field editors, the gender popup and the famous-teacher label chooser. run() is the
// shared path for editors: it sets the callback, pushes the editor, clears the field, types the
// text, taps confirm and reports the handed-back text and whether the editor left the top. A
// refused entry leaves the editor open with a HUD, so those cases pop it themselves.
// LabelChooserTest captures each labelChosen into chosen, which is reset whenever a chooser is
// made. Cases advance the test clock between runs.
class EditorsTest : public ProfileTest
{
protected:
    // Opens `editor` with a callback, types `text`, taps "确定"; the handed-back text (or none)
    // and whether the editor closed.
    template <class Editor>
    std::pair<std::optional<QString>, bool> run(Editor *editor, const QString &text)
    {
        std::optional<QString> handed;
        editor->setBlock([&handed](const QString &t) { handed = t; });
        open(editor);
        // Cleared first so a preset start value cannot mix with the typed text, and an empty case
        // submits a blank field.
        editor->textField()->clear();
        if (!text.isEmpty())
            editor->textField()->setText(text);
        click(editor->confirmButton());
        settle();
        // Closed means something other than the editor is now on top.
        return {handed, top() != editor};
    }
};

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the basic plane: 2 units

}  // namespace

TEST_F(EditorsTest, NameLengthsCountUtf16Units)
{
    struct Case
    {
        QString text;
        QString refusal;  // empty: accepted
    };
    // Length is counted in UTF-16 units: one emoji alone is 2 units and meets the minimum, while
    // 15 letters plus an emoji is 17 units, over 16, although only 16 characters.
    const std::vector<Case> cases = {
        {"王", "昵称长度不能少于2"},
        {"", "昵称长度不能少于2"},
        {QString(16, QChar(u'王')), {}},
        {QString(17, QChar(u'王')), "昵称长度不能超过16"},
        {kEmoji, {}},                                    // one emoji is two units
        {QString(15, QChar(u'a')) + kEmoji, "昵称长度不能超过16"},
    };
    // The full-name and form-of-address editors share these limits and refusal messages.
    for (bool fullName : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((fullName ? "full name: " : "form of address: ") + c.text.toStdString());
            clock->advance(3000);
            OneFieldEditorScreen *editor = fullName ? static_cast<OneFieldEditorScreen *>(new FullNameEditorScreen)
                                                    : new FormOfAddressEditorScreen;
            const auto [handed, closed] = run(editor, c.text);
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(handed, c.text);
                EXPECT_TRUE(closed);
            } else {
                EXPECT_FALSE(handed);
                EXPECT_FALSE(closed);
                EXPECT_EQ(huds(), QStringList({c.refusal}));
                EXPECT_EQ(editor->textField()->text(), c.text);  // kept
                nav->popViewController(false);
                settle();
            }
        }
    }
}

TEST_F(EditorsTest, EditorsShowTheirStartAndPlaceholder)
{
    auto *address = new FormOfAddressEditorScreen;
    address->setOriginalTeacherNickName("王老师");
    open(address);
    EXPECT_EQ(address->title(), "称呼");
    EXPECT_EQ(address->textField()->text(), "王老师");
    EXPECT_EQ(address->textField()->placeholderText(), "");  // only without a start
    // Back: the opener's value stays, the callback is not called.
    bool called = false;
    address->setBlock([&](const QString &) { called = true; });
    address->backToBeforeView();
    settle();
    EXPECT_FALSE(called);

    auto *name = new FullNameEditorScreen;
    name->setOriginalTeacherNickName("王小明");
    open(name);
    EXPECT_EQ(name->title(), "真实姓名");
    EXPECT_EQ(name->textField()->placeholderText(), "请输入真实姓名");  // always
    // The full-name field has focus as soon as the screen opens.
    EXPECT_TRUE(name->textField()->hasFocus());

    auto *age = open(new TeachingAgeEditorScreen);
    EXPECT_EQ(age->title(), "教龄");
    EXPECT_EQ(age->textField()->placeholderText(), "请输入教龄");
    // The teaching-age field asks for digits only.
    EXPECT_TRUE(age->textField()->inputMethodHints() & Qt::ImhDigitsOnly);
}

TEST_F(EditorsTest, TeachingAgeIsAWholeNumberFromOneToFifty)
{
    struct Case
    {
        const char *text;
        const char *handed;  // nullptr: refused with `refusal`
        const char *refusal;
    };
    // The number is read from the leading digits: "12年" gives "12" and "007" gives "7"; text with
    // no digits counts as 0, and 50 is the largest accepted.
    const Case cases[] = {
        {"0", nullptr, "教龄数要大于0"},   {"", nullptr, "教龄数要大于0"},
        {"abc", nullptr, "教龄数要大于0"}, {"50", "50", nullptr},
        {"51", nullptr, "教龄数不能大于50"}, {"12年", "12", nullptr},
        {"007", "7", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        clock->advance(3000);
        auto *editor = new TeachingAgeEditorScreen;
        const auto [handed, closed] = run(editor, QString::fromUtf8(c.text));
        if (c.handed) {
            EXPECT_EQ(handed, QString::fromUtf8(c.handed));
            EXPECT_TRUE(closed);
        } else {
            EXPECT_FALSE(handed);
            EXPECT_EQ(huds(), QStringList({QString::fromUtf8(c.refusal)}));
            nav->popViewController(false);
            settle();
        }
    }
    // Without a callback it closes on "确定" whatever the text.
    auto *loose = open(new TeachingAgeEditorScreen);
    loose->textField()->setText("99");
    click(loose->confirmButton());
    settle();
    EXPECT_NE(top(), loose);
}

TEST_F(EditorsTest, NicknameScreenRefusesEmptyAndLong)
{
    // An empty nickname has its own message; 17 characters is one over the limit, and one
    // character is accepted here.
    const std::pair<QString, const char *> cases[] = {
        {"", "请输入昵称"}, {QString(17, QChar(u'a')), "昵称长度不能超过16"}, {"a", nullptr}};
    for (const auto &[text, refusal] : cases) {
        SCOPED_TRACE(text.toStdString());
        clock->advance(3000);
        auto *editor = new NicknameEditorScreen;
        const auto [handed, closed] = run(editor, text);
        EXPECT_EQ(closed, refusal == nullptr);
        if (refusal) {
            EXPECT_EQ(huds(), QStringList({QString::fromUtf8(refusal)}));
            nav->popViewController(false);
            settle();
        } else {
            EXPECT_EQ(handed, text);
        }
    }
}

TEST_F(EditorsTest, GenderPopupCallsOneCallbackPerTap)
{
    showStack(new shell::BaseScreen);
    QStringList chosen;
    int backdrop = 0;
    // Sized as a 375 by 667 screen.
    auto *popup = new GenderPopup(QRect(0, 0, 375, 667), top());
    popup->setClickButton([&](const QString &g) { chosen << g; });
    popup->setBackViewBlock([&] { ++backdrop; });
    popup->show();
    // The 250 by 100 card is centred horizontally at x 62 and sits with its bottom at the middle,
    // y 233 to 333.
    EXPECT_EQ(popup->card()->geometry(), QRect((375 - 250) / 2, 667 / 2 - 100, 250, 100));
    click(popup->womanButton());
    click(popup->manButton());
    tap(popup->backView(), QPoint(5, 5));  // outside the card
    // Each button tap calls the callback once and the popup stays up for the next tap; the
    // backdrop tap outside the card calls only the backdrop block.
    EXPECT_EQ(chosen, QStringList({"女", "男"}));
    EXPECT_EQ(backdrop, 1);
}

// Signs in the demo account and opens a FamousLabelChooserScreen with a preset label, recording
// whatever label it sends.
class LabelChooserTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    FamousLabelChooserScreen *chooser(const QString &preset)
    {
        auto *screen = new FamousLabelChooserScreen;
        screen->setButtonStr(preset);
        // Cleared so a label from an earlier case cannot satisfy this one's expectation.
        chosen.reset();
        QObject::connect(screen, &FamousLabelChooserScreen::labelChosen,
                [this](const QString &l) { chosen = l; });
        return open(screen);
    }
    QPushButton *button(FamousLabelChooserScreen *s, const QString &title)
    {
        // Finds a label button by its title; null if none matches.
        for (QPushButton *b : s->labelButtons())
            if (b->text() == title)
                return b;
        return nullptr;
    }
    static QStringList titles(const QList<QPushButton *> &buttons)
    {
        QStringList out;
        for (auto *b : buttons)
            out << b->text();
        return out;
    }
    std::optional<QString> chosen;
};

TEST_F(LabelChooserTest, ButtonsComeFromTheListThreeToARow)
{
    auto *s = chooser(QString());
    EXPECT_EQ(s->title(), "名师标签");
    const auto buttons = s->labelButtons();
    ASSERT_EQ(buttons.size(), 8);  // the stand-in's famous-teacher labels
    EXPECT_EQ(buttons[0]->text(), "特级教师");
    // Three buttons per row with 20 points of margin on each side and 10 between: (375 - 60) / 3 =
    // 105 wide.
    const int w = (375 - 60) / 3;
    EXPECT_EQ(buttons[0]->geometry(), QRect(20, 20, w, 40));
    // Index 4 is the second button of the second row: x = 20 + 115 = 135, y = 20 + 60 = 80.
    EXPECT_EQ(buttons[4]->geometry(), QRect(20 + (w + 10), 80, w, 40));
    EXPECT_EQ(buttons[6]->geometry(), QRect(20, 140, w, 40));  // the third row starts at the left
    // An empty preset highlights no button.
    EXPECT_TRUE(s->highlighted().isEmpty());
}

TEST_F(LabelChooserTest, WhatConfirmSends)
{
    struct Case
    {
        const char *what;
        QString preset;
        QString tap;
        QString typed;
        std::optional<QString> sent;  // nothing: refused, still open
    };
    // A typed label wins over a tapped one, and the preset is sent when nothing else is chosen.
    // Nothing at all sends an empty string, and only typed labels longer than 8 are refused.
    const std::vector<Case> cases = {
        {"preset in the list", "市级骨干教师", {}, {}, QStringLiteral("市级骨干教师")},
        {"preset not in the list", "我的标签", {}, {}, QStringLiteral("我的标签")},
        {"a typed label wins over a chosen one", {}, "金牌讲师", "王牌", QStringLiteral("王牌")},
        {"nothing at all", QString(), {}, {}, QStringLiteral("")},
        {"eight characters", {}, {}, QString(8, QChar(u'好')), QString(8, QChar(u'好'))},
        {"nine characters", {}, {}, QString(9, QChar(u'好')), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clock->advance(3000);
        auto *s = chooser(c.preset);
        if (!c.tap.isEmpty())
            click(button(s, c.tap));
        if (!c.typed.isEmpty()) {
            // Focused and typed key by key rather than set directly, so the field receives the
            // input as typed text.
            s->customField()->setFocus();
            kwtest::typeText(s->customField(), c.typed);
        }
        click(s->confirmButton());
        settle();
        EXPECT_EQ(chosen, c.sent);
        if (c.sent) {
            EXPECT_NE(top(), s);
        } else {
            EXPECT_EQ(top(), s);
            EXPECT_EQ(huds(), QStringList({"自定义标签长度不能超过8"}));
            // The refused text is kept in the field.
            EXPECT_EQ(s->customField()->text(), c.typed);
            nav->popViewController(false);
            settle();
        }
    }
}

TEST_F(LabelChooserTest, ATapLeavesOnlyThatLabelHighlighted)
{
    auto *s = chooser("市级骨干教师");
    EXPECT_EQ(titles(s->highlighted()), QStringList({"市级骨干教师"}));
    click(button(s, "特级教师"));
    // Tapping another label moves the single highlight to it.
    EXPECT_EQ(titles(s->highlighted()), QStringList({"特级教师"}));
    click(button(s, "金牌讲师"));
    EXPECT_EQ(titles(s->highlighted()), QStringList({"金牌讲师"}));
    // Back sends nothing.
    s->backToBeforeView();
    settle();
    EXPECT_FALSE(chosen);
}

TEST_F(LabelChooserTest, CustomLabelEditorRefusesAnEmptyLabel)
{
    auto *editor = new CustomLabelEditorScreen;
    std::optional<QString> handed;
    editor->setBlock([&](const QString &t) { handed = t; });
    open(editor);
    EXPECT_EQ(editor->textField()->placeholderText(), "请输入自定义标签");
    click(editor->confirmButton());
    // An empty label is refused with its own message, which differs from the placeholder text.
    EXPECT_EQ(huds(), QStringList({"请输入自定义标签称"}));
    EXPECT_FALSE(handed);
    editor->textField()->setFocus();
    kwtest::typeText(editor->textField(), "一个很长的自定义名师标签");  // no length limit here
    click(editor->confirmButton());
    settle();
    EXPECT_EQ(handed, "一个很长的自定义名师标签");
    EXPECT_NE(top(), editor);
}
