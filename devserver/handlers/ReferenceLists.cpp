// The nine reference lists that the client downloads at start-up (grades, tags, cities,
// districts, levels, guarantees, teaching models, subjects per grade group, famous-teacher
// tags), with demo data in the server's row layouts. Codes are the national area codes and the
// client's own subject and grade-group codes.
#include "devserver/DevServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devserver {

namespace {

// Copies the rows into a JSON array in the order given, so each list answers with rows in the
// order its source code writes them.
QJsonArray referenceRows(std::initializer_list<QJsonObject> list)
{
    QJsonArray out;
    for (const QJsonObject &row : list)
        out.append(row);
    return out;
}

// Pairs each name with an "id" counted from 1 in list order, under the given key; the tag list's
// "耐心细致" gets id 1 and "亲和力强" id 10.
QJsonArray named(const QString &key, const QStringList &names)
{
    QJsonArray out;
    int id = 1;
    for (const QString &name : names)
        out.append(QJsonObject{{QStringLiteral("id"), id++}, {key, name}});
    return out;
}

// Builds six grade-group rows whose "id" and "sort" are the same counter; "200102" is the third
// group, so both are 3.
QJsonArray gradeList()
{
    const std::pair<const char *, const char *> groups[] = {
        {"100105", "小学1~5年级"}, {"100606", "小学6年级"},   {"200102", "初中1~2年级"},
        {"200303", "初中3年级"},   {"300102", "高中1~2年级"}, {"300303", "高中3年级"},
    };
    QJsonArray out;
    int sort = 1;
    for (const auto &[code, name] : groups) {
        out.append(QJsonObject{{QStringLiteral("id"), sort},
                               {QStringLiteral("grade_code"), QString::fromUtf8(code)},
                               {QStringLiteral("grade_name"), QString::fromUtf8(name)},
                               {QStringLiteral("sort"), sort}});
        ++sort;
    }
    return out;
}

// Cities served by the marketplace: id and code are the national code of the city (of the
// municipality itself for the four municipalities).
struct City {
    // The national code, used as both the row's "id" and its "city_code".
    int code;
    const char *name;
};
constexpr City kCities[] = {
    {110000, "北京市"},   {120000, "天津市"},   {310000, "上海市"}, {500000, "重庆市"},
    {130100, "石家庄市"}, {140100, "太原市"},   {210100, "沈阳市"}, {210200, "大连市"},
    {220100, "长春市"},   {230100, "哈尔滨市"}, {320100, "南京市"}, {320500, "苏州市"},
    {330100, "杭州市"},   {340100, "合肥市"},   {350100, "福州市"}, {350200, "厦门市"},
    {360100, "南昌市"},   {370100, "济南市"},   {370200, "青岛市"}, {410100, "郑州市"},
    {420100, "武汉市"},   {430100, "长沙市"},   {440100, "广州市"}, {440300, "深圳市"},
    {450100, "南宁市"},   {510100, "成都市"},   {520100, "贵阳市"}, {530100, "昆明市"},
    {610100, "西安市"},   {620100, "兰州市"},
};

// One area row; cities and districts share this layout and differ only in what the parent id
// holds.
QJsonObject place(int code, const QString &name, int parent)
{
    return QJsonObject{{QStringLiteral("id"), code},
                       {QStringLiteral("city_code"), code},
                       {QStringLiteral("city"), name},
                       {QStringLiteral("parent_id"), parent}};
}

QJsonArray cities()
{
    QJsonArray out;
    for (const City &c : kCities) {
        // Integer division drops the last four digits: 130100 gives 130000, so the row's parent is
        // 130000, while 110000 gives itself and the row gets parent 86.
        const int province = c.code / 10000 * 10000;
        out.append(place(c.code, QString::fromUtf8(c.name), province == c.code ? 86 : province));
    }
    return out;
}

// Districts of the cities that have teachers in the demo; any other city has none.
QJsonArray districts(const QString &cityCode)
{
    // Keyed by the city's code; a city missing here makes value() return an empty list, so its
    // answer is an empty array.
    static const QHash<int, QList<City>> kDistricts = {
        {110000,
         {{110101, "东城区"},
          {110102, "西城区"},
          {110105, "朝阳区"},
          {110106, "丰台区"},
          {110107, "石景山区"},
          {110108, "海淀区"},
          {110112, "通州区"},
          {110114, "昌平区"},
          {110115, "大兴区"}}},
        {310000,
         {{310101, "黄浦区"},
          {310104, "徐汇区"},
          {310105, "长宁区"},
          {310106, "静安区"},
          {310107, "普陀区"},
          {310110, "杨浦区"},
          {310112, "闵行区"},
          {310115, "浦东新区"}}},
        {130100,
         {{130102, "长安区"},
          {130104, "桥西区"},
          {130105, "新华区"},
          {130108, "裕华区"},
          {130109, "藁城区"},
          {130110, "鹿泉区"}}},
        {440300,
         {{440303, "罗湖区"},
          {440304, "福田区"},
          {440305, "南山区"},
          {440306, "宝安区"},
          {440307, "龙岗区"},
          {440309, "龙华区"}}},
    };
    QJsonArray out;
    // Surrounding spaces are dropped; text that is not a number converts to 0, which matches no
    // city and yields no districts.
    const int city = cityCode.trimmed().toInt();
    for (const City &d : kDistricts.value(city))
        out.append(place(d.code, QString::fromUtf8(d.name), city));
    return out;
}

QJsonArray levels()
{
    // Level i + 1 is the name at index i: "id" is that number and "level" is the same number as a
    // string, so "中级" is id 3, level "3".
    const char *names[] = {"教员", "教师", "中级", "高级", "专家", "教授"};
    QJsonArray out;
    for (int i = 0; i < 6; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), i + 1},
                               {QStringLiteral("level"), QString::number(i + 1)},
                               {QStringLiteral("level_name"), QString::fromUtf8(names[i])}});
    return out;
}

QJsonArray protections()
{
    return referenceRows({
        {{"id", 1}, {"name", "实名认证"}, {"remark", "老师身份经过平台审核"}},
        {{"id", 2}, {"name", "首课不满意免费"}, {"remark", "第一次课不满意不收取课时费"}},
        {{"id", 3}, {"name", "课时费平台担保"}, {"remark", "学生确认课时后才结算给老师"}},
        {{"id", 4}, {"name", "不满意随时换老师"}, {"remark", "未上课时可全额退还"}},
    });
}

QJsonArray teachModels()
{
    return referenceRows({
        {{"id", 1}, {"code", "1"}, {"name", "一对一"}},
        {{"id", 2}, {"code", "2"}, {"name", "小班授课"}},
        {{"id", 3}, {"code", "3"}, {"name", "网络授课"}},
    });
}

// Subjects taught in each grade group; "sort" is the subject's place in the client's order.
QJsonArray gradeTypes()
{
    // Parallel to names: a subject's index in codes picks its name and sets its "sort".
    const QStringList codes = {"YW", "SX", "YY", "WL", "HX", "SW", "LS", "DL", "ZZ", "KX"};
    const QStringList names = {"语文", "数学", "英语", "物理", "化学",
                               "生物", "历史", "地理", "政治", "科学"};
    // Each group lists subject codes that all appear in codes; the group's own order sets the row
    // order.
    const std::pair<const char *, QStringList> groups[] = {
        {"100105", {"YW", "SX", "YY", "KX"}},
        {"100606", {"YW", "SX", "YY", "KX"}},
        {"200102", {"YW", "SX", "YY", "WL", "SW", "LS", "DL", "ZZ", "KX"}},
        {"200303", {"YW", "SX", "YY", "WL", "HX", "SW", "LS", "DL", "ZZ"}},
        {"300102", {"YW", "SX", "YY", "WL", "HX", "SW", "LS", "DL", "ZZ"}},
        {"300303", {"YW", "SX", "YY", "WL", "HX", "SW", "LS", "DL", "ZZ"}},
    };
    QJsonArray out;
    // Ids run on across groups without restarting: the first group's four subjects take ids 1 to 4
    // and the second group starts at 5.
    int id = 1;
    for (const auto &[group, subjects] : groups) {
        for (const QString &code : subjects) {
            const qsizetype i = codes.indexOf(code);
            out.append(QJsonObject{{QStringLiteral("id"), id++},
                                   {QStringLiteral("gradetype"), QString::fromUtf8(group)},
                                   {QStringLiteral("subjectcode"), code},
                                   {QStringLiteral("subjectname"), names.at(i)},
                                   {QStringLiteral("sort"), QString::number(i + 1)}});
        }
    }
    return out;
}

}  // namespace

void installReferenceListsHandlers(DevServer &server)
{
    // Registers a POST route that rebuilds its array on every request; the builder is copied into
    // the route, while server is captured by reference and only used while installing.
    const auto list = [&server](const char *path, std::function<QJsonArray()> make) {
        server.route(QStringLiteral("POST"), DevServer::path('~', QString::fromUtf8(path)),
                     [make](const Request &) { return Reply::envelope(make()); });
    };
    list("/api/subject/grade/list/", gradeList);
    list("/api/teacher/tag/", [] {
        return named(QStringLiteral("tag_name"),
                     {"耐心细致", "幽默风趣", "经验丰富", "善于沟通", "认真负责", "方法独特",
                      "提分快", "重视基础", "因材施教", "亲和力强"});
    });
    list("/api/user/app/getAreasx/", cities);
    // The districts of the city named by the request's "data" (the teacher's area code).
    server.route(
        QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/user/app/getAreaqx/")),
        [](const Request &r) {
            // The area code may come as a string or a number; 110000 sent as a number becomes
            // "110000", and anything else becomes "0", which has no districts.
            const QJsonValue data = r.data();
            return Reply::envelope(
                districts(data.isString() ? data.toString() : QString::number(data.toInteger())));
        });
    list("/api/user/teacher/levelList/", levels);
    list("/api/user/app/protectionList/", protections);
    list("/api/user/app/teachModelList/", teachModels);
    list("/api/subject/gradetype/", gradeTypes);
    // Famous-teacher tags share the id-per-name layout of the tag list, under the key "name"
    // instead of "tag_name".
    list("/api/teacher/second/teacher/famoustag/getall", [] {
        return named(QStringLiteral("name"),
                     {"特级教师", "省级骨干教师", "市级骨干教师", "学科带头人", "高考阅卷老师",
                      "中考命题专家", "重点中学在职教师", "金牌讲师"});
    });
}

}  // namespace devserver
