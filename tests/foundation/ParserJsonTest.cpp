// The reply reader agrees with Qt's JSON parser on what is JSON and on what it holds.
#include "foundation/net/ReplyJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariantMap>

namespace {
bool qtAccepts(const QByteArray &json, QVariant *out)
{
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
    if (e.error != QJsonParseError::NoError)
        return false;
    *out = doc.toVariant();
    return true;
}
}  // namespace

TEST(ParserJson, AgreesWithQtOnValidAndInvalidTexts)
{
    const QByteArray cases[] = {
        "{}", "[]", " \n\t{ } \r\n",
        R"({"a":[1,2.5,-3e2,true,false,null,"x\u00e9\ud83d\ude00\n\"\\\/"]})",
        "{\"k\":\"中文 text\",\"中\":1}",
        R"({"a":{"b":{"c":[[],{}]}}})", "[1.]", "[.5]", R"(["\x"])", "[\"a\tb\"]",
        R"(["\ud800"])", R"(["\udc00x"])",
        R"({"a":1,"a":2})",
        "[0]", "[-0]", "[1E+2]", "[12345678901234567890]", "[9007199254740993]", "[1.5e-7]",
        // A byte-order mark at the start of a key or text: kept where the text holds an escape
        // (as an escape or as it stands), dropped where it does not, as Qt's reader does.
        R"({"\uFEFF\n":8})", R"({"\uFEFF\u0041":8})", R"({"code":"\uFEFF\d"})",
        "{\"\xEF\xBB\xBF\\d\":8}", "{\"\xEF\xBB\xBF\xEF\xBB\xBF\\n\":\"\xEF\xBB\xBF\\t\"}",
        "{\"\xEF\xBB\xBF\":8}", "[\"\xEF\xBB\xBF" "a\"]", R"(["a\uFEFF\n"])",
        // not JSON
        "", "{", "}", R"({"a":})", R"({"a":1,})", "[1,]", "[01]", "[+1]", "[-]", "[1e]",
        R"({"a" 1})", "{'a':1}", "[tru]", "[nul]", "[nulll]",
        R"({"a":1}x)", "[\"\xff\"]", "[\"\xc3\"]",
        "[\"\xed\xa0\x80\"]", R"({"a":1}{"b":2})", "[1 2]", R"({"a":1 "b":2})", "[\"abc",
    };
    for (const QByteArray &json : cases) {
        QVariant ours;
        QVariant theirs;
        const bool weAccept = foundation::net::replyJson::parse(json, &ours);
        const bool qtAccept = qtAccepts(json, &theirs);
        EXPECT_EQ(weAccept, qtAccept) << json.constData();
        // Lone surrogates: Qt keeps the half character, we give U+FFFD.
        if (weAccept && qtAccept && !json.contains("\\ud800") && !json.contains("\\udc00")) {
            EXPECT_EQ(ours, theirs) << json.constData();
        }
    }
}

TEST(ParserJson, NullsAsEmptyTextAndDepthLimit)
{
    QVariant v;
    ASSERT_TRUE(
        foundation::net::replyJson::parse(R"({"a":null,"b":[null,{"c":null}],"d":"x:null"})", &v,
                                          foundation::net::replyJson::Nulls::AsEmptyText));
    const QVariantMap m = v.toMap();
    EXPECT_EQ(m.value("a").typeId(), QMetaType::QString);
    EXPECT_EQ(m.value("a").toString(), "");
    EXPECT_EQ(m.value("b").toList().at(0).toString(), "");
    EXPECT_EQ(m.value("b").toList().at(1).toMap().value("c").toString(), "");
    EXPECT_EQ(m.value("d").toString(), "x:null");

    ASSERT_TRUE(foundation::net::replyJson::parse(R"({"n":42,"f":2.5})", &v));
    EXPECT_EQ(v.toMap().value("n").typeId(), QMetaType::LongLong);
    EXPECT_EQ(v.toMap().value("f").typeId(), QMetaType::Double);

    EXPECT_TRUE(foundation::net::replyJson::parse(QByteArray(500, '[') + QByteArray(500, ']'), &v));
    EXPECT_FALSE(
        foundation::net::replyJson::parse(QByteArray(100000, '[') + QByteArray(100000, ']'), &v));
}
