#include "messaging/ConversationRow.h"

#include "foundation/core/DateTexts.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "messaging/ChatExtension.h"
#include "messaging/DirectionControls.h"
#include "messaging/EmojiCodes.h"
#include "messaging/PartyProfile.h"
#include "messaging/RobotRegistry.h"
#include "platform/ui/ImageLoader.h"
#include "shell/LocalizedString.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace messaging {

namespace ext = chatExtension;
namespace style = foundation::style;

namespace conversationRows {

QString placeHolderImage(const QString &gender, int role)
{
    if (role == ext::kRoleTeacher)
        return gender == QLatin1String("F") ? QStringLiteral("laoshi2.png")
                                            : QStringLiteral("laoshi.png");
    return foundation::images::studentPicture(gender);
}

QString subTitleMessage(const im::MessagePtr &latest)
{
    if (!latest || latest->messageBodies.isEmpty())
        return {};
    const im::MessageBody &body = latest->messageBodies.last();
    switch (body.type) {
    case im::MessageBodyType::Text:
        if (RobotRegistry::isRobotMenuMessage(latest))
            return ext::shownLine(RobotRegistry::getRobotMenuMessageDigest(latest));
        // One line shows: the start of a long message is enough, and costs nothing to paint.
        return emoji::convertToSystemEmoticons(
            foundation::ui::editRules::cutToLength(body.text, kLineLength));
    case im::MessageBodyType::Image:
        return shell::localizedString(QStringLiteral("message.image1"));
    case im::MessageBodyType::Video:
        return shell::localizedString(QStringLiteral("message.video1"));
    case im::MessageBodyType::Location:
        return shell::localizedString(QStringLiteral("message.location1"));
    case im::MessageBodyType::Voice:
        return shell::localizedString(QStringLiteral("message.voice1"));
    default:
        return {};
    }
}

QVariantMap profileFor(const im::ConversationPtr &conversation, const im::MessagePtr &latest)
{
    if (!conversation)
        return {};
    // The latest message, when the caller has it, is often the one asked for: no query then.
    im::MessagePtr withExt = latest && latest->ext ? latest : conversation->latestMessageWithExt();
    if (!withExt)
        withExt = latest ? latest : conversation->latestMessage();
    const bool latestIsTheirs = latest &&
                                conversation->conversationType() == im::ConversationType::Chat &&
                                latest->from == conversation->chatter();
    const QVariantMap profile =
        ext::conversationProfile(conversation->chatter(), withExt,
                                 latestIsTheirs ? latest : conversation->latestMessageFromOthers());
    // Only a student's message that leaves the gender out needs what is known of him (the
    // marketplace's accounts and robots show no gender).
    if (conversation->conversationType() != im::ConversationType::Chat ||
        partyProfile::hasGender(ext::text(profile, ext::kTagGender)) ||
        ext::isReservedAccount(conversation->chatter()) ||
        RobotRegistry::shared().isRobotWithUsername(conversation->chatter()))
        return profile;
    return partyProfile::completed(profile, partyProfile::known(conversation));
}

QString timesWorkedFor()
{
    namespace dates = foundation::dates;
    return dates::DeviceClock::now().date().toString(Qt::ISODate) + QLatin1Char('|') +
           QString::fromLatin1(dates::DeviceClock::timeZoneId()) + QLatin1Char('|') +
           QString::fromLatin1(dates::DeviceClock::localeId());
}

namespace {

// The time a row shows for its latest message, worked out once for each time while the day, the
// zone and the locale stay: a row is made again whenever its conversation changes (in a busy
// inbox, many times a minute), and working a time text out costs more than the rest of a row.
QString timeText(qint64 timestamp)
{
    thread_local QHash<qint64, QString> texts;
    thread_local QString worked;
    const QString now = timesWorkedFor();
    if (now != worked || texts.size() >= 4096) {
        texts.clear();
        worked = now;
    }
    auto it = texts.constFind(timestamp);
    if (it == texts.constEnd())
        it = texts.insert(timestamp, foundation::dates::formattedTimeFromTimeInterval(timestamp));
    return *it;
}

bool nonEmpty(const QVariantMap &map, const QString &key)
{
    return ext::hasText(map, key);
}

// A group's name and whether it is public, from the conversation's own dictionary or, the first
// time, from the client's group list (then remembered in the conversation).
void fillGroup(ConversationRowData &row, const im::ConversationPtr &c, im::ChatManager &chats)
{
    const QString kSubject = QStringLiteral("groupSubject");
    const QString kPublic = QStringLiteral("isPublic");
    const QVariantMap own = c->ext().value_or(QVariantMap());
    bool isPublic = true;
    if (own.contains(kSubject) && own.contains(kPublic)) {
        row.name = own.value(kSubject).toString();
        isPublic = own.value(kPublic).toBool();
    } else {
        for (const im::Group &g : chats.groupList()) {
            if (g.groupId != row.chatter)
                continue;
            row.name = g.groupSubject;
            isPublic = g.isPublic;
            QVariantMap updated = own;
            updated.insert(kSubject, g.groupSubject);
            updated.insert(kPublic, g.isPublic);
            c->setExt(updated);
            break;
        }
    }
    row.placeholder =
        isPublic ? QStringLiteral("groupPublicHeader") : QStringLiteral("groupPrivateHeader");
    row.pictureAddress.clear();
}

}  // namespace

std::optional<ConversationRowData> rowFor(const im::ConversationPtr &c, im::ChatManager &chats)
{
    const im::MessagePtr latest = c ? c->latestMessage() : nullptr;
    if (!latest)
        return std::nullopt;
    ConversationRowData row;
    row.chatter = c->chatter();
    row.kind = c->conversationType();
    row.profile = profileFor(c, latest);
    const QVariantMap &profile = row.profile;

    row.name = !profile.isEmpty() && nonEmpty(profile, ext::kTagNickname)
                   ? ext::shownLine(ext::text(profile, ext::kTagNickname))
                   : row.chatter;
    if (nonEmpty(profile, ext::kTagAvatarNew))
        row.pictureAddress = ext::text(profile, ext::kTagAvatarNew);
    else if (nonEmpty(profile, ext::kTagAvatar))
        row.pictureAddress = ext::text(profile, ext::kTagAvatar);
    const QString gender = profile.isEmpty() ? QString() : ext::text(profile, ext::kTagGender);

    if (row.kind != im::ConversationType::Chat) {
        fillGroup(row, c, chats);
    } else {
        RobotRegistry &robots = RobotRegistry::shared();
        row.placeholder = placeHolderImage(gender, ext::kRoleStudent);
        if (robots.isRobotWithUsername(row.chatter)) {
            if (const auto nick = robots.getRobotNickWithUsername(row.chatter))
                row.name = *nick;
            row.placeholder = foundation::images::neutralPicture();
        }
    }

    const QString subtitle = subTitleMessage(latest);
    row.detail = subtitle;
    if (ext::integer(profile, ext::kType) != 0) {
        if (const auto msg = ext::noticeMessage(subtitle))
            row.detail = *msg;
    }
    row.time = timeText(latest->timestamp);
    row.timestamp = latest->timestamp;
    row.unreadCount = c->unreadMessagesCount();

    if (const auto reserved = ext::reservedAccount(row.chatter)) {
        row.pictureAddress = reserved->picturePath;
        row.name = reserved->name;
        row.placeholder = foundation::images::neutralPicture();
    }
    return row;
}

}  // namespace conversationRows

// ---------------------------------------------------------------------------------------------
// Model

ConversationListModel::ConversationListModel(RowMaker maker, QObject *parent)
    : QAbstractListModel(parent), m_maker(std::move(maker))
{
}

void ConversationListModel::apply(const im::ConversationChanges &changes)
{
    if (changes.everything) {
        QList<Row> rows;
        for (const auto &c : changes.changed) {
            if (c.latest)
                rows.append({c.chatter, c.type, *c.latest, std::nullopt});
        }
        // A list made anew keeps nothing swiped.
        m_swiped.reset();
        if (!rows.isEmpty() || !m_rows.isEmpty())
            reset(std::move(rows));
        return;
    }
    if (changes.changed.size() > kOneByOne) {
        reorder(changes.changed);
        return;
    }
    for (const auto &c : changes.changed)
        place(c);
}

void ConversationListModel::place(const im::ConversationChanges::Changed &changed)
{
    const int from = rowOf(changed.chatter, changed.type);
    if (!changed.latest) {
        removeRowAt(from);
        return;
    }
    const qint64 timestamp = *changed.latest;
    // Where it goes among the other rows: ahead of the first that is not newer.
    int to = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == from)
            continue;
        if (m_rows.at(i).timestamp <= timestamp)
            break;
        ++to;
    }
    if (from < 0) {
        beginInsertRows(QModelIndex(), to, to);
        m_rows.insert(to, {changed.chatter, changed.type, timestamp, std::nullopt});
        endInsertRows();
        return;
    }
    if (from != to) {
        // Qt names the destination as the row it goes before, in the list as it is now.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }
    m_rows[to].timestamp = timestamp;
    m_rows[to].made.reset();
    emit dataChanged(index(to), index(to));
}

void ConversationListModel::reorder(const QList<im::ConversationChanges::Changed> &changed)
{
    QSet<QPair<QString, int>> keys;
    QList<Row> rows;
    // The changed first, so that the sort keeps them ahead of rows of the same time.
    for (const auto &c : changed) {
        keys.insert({c.chatter, int(c.type)});
        if (c.latest)
            rows.append({c.chatter, c.type, *c.latest, std::nullopt});
    }
    for (const Row &r : std::as_const(m_rows)) {
        if (!keys.contains({r.chatter, int(r.kind)}))
            rows.append(r);
    }
    reset(std::move(rows));
}

void ConversationListModel::reset(QList<Row> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.timestamp > b.timestamp; });
    beginResetModel();
    m_rows = std::move(rows);
    // Reordered, the swiped conversation stays swiped while it is listed.
    if (m_swiped && rowOf(*m_swiped) < 0)
        m_swiped.reset();
    endResetModel();
}

void ConversationListModel::remakeAll()
{
    if (m_rows.isEmpty())
        return;
    for (const Row &r : std::as_const(m_rows))
        r.made.reset();
    emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

const ConversationRowData &ConversationListModel::row(int i) const
{
    const Row &r = m_rows.at(i);
    if (!r.made) {
        r.made = m_maker ? m_maker(r.chatter, r.kind) : std::nullopt;
        if (!r.made) {
            // Gone since the list last looked at the store: a bare row until the next look,
            // which the change that took it away has asked for, removes it.
            ConversationRowData bare;
            bare.chatter = r.chatter;
            bare.kind = r.kind;
            bare.name = r.chatter;
            bare.timestamp = r.timestamp;
            r.made = std::move(bare);
        }
    }
    return *r.made;
}

QList<ConversationRowData> ConversationListModel::rows() const
{
    QList<ConversationRowData> out;
    out.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        out.append(row(i));
    return out;
}

void ConversationListModel::removeRowAt(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), i, i);
    if (isSwiped(i))
        m_swiped.reset();
    m_rows.removeAt(i);
    endRemoveRows();
}

int ConversationListModel::rowOfChatter(const QString &chatter) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).chatter == chatter)
            return i;
    }
    return -1;
}

int ConversationListModel::rowOf(const QString &chatter, im::ConversationType kind) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).chatter == chatter && m_rows.at(i).kind == kind)
            return i;
    }
    return -1;
}

int ConversationListModel::rowOf(const im::ConversationKey &conversation) const
{
    return rowOf(conversation.chatter, conversation.type);
}

im::ConversationKey ConversationListModel::conversationAt(int i) const
{
    const Row &r = m_rows.at(i);
    return {r.chatter, r.kind};
}

void ConversationListModel::setSwiped(const std::optional<im::ConversationKey> &conversation)
{
    const int row = conversation ? rowOf(*conversation) : -1;
    const int old = swipedRow();
    if (row == old)
        return;
    m_swiped = row >= 0 ? conversation : std::nullopt;
    // Only the two rows paint again.
    if (old >= 0)
        emit dataChanged(index(old), index(old));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

int ConversationListModel::swipedRow() const
{
    return m_swiped ? rowOf(*m_swiped) : -1;
}

void ConversationListModel::setSwipedRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        setSwiped(conversationAt(row));
    else
        setSwiped(std::nullopt);
}

bool ConversationListModel::isSwiped(int row) const
{
    return m_swiped && row >= 0 && row < m_rows.size() && conversationAt(row) == *m_swiped;
}

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const ConversationRowData &r = row(index.row());
        QString text = r.name + QLatin1Char(' ') + r.detail;
        if (r.unreadCount > 0)
            text += QStringLiteral(" (%1)").arg(r.unreadCount);
        return text;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Pictures

QPixmap ConversationPictures::circle(const QPixmap &picture, int side)
{
    QPixmap out(side * 2, side * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    if (!picture.isNull())
        p.drawPixmap(QRect(0, 0, side, side), picture);
    return out;
}

QPixmap ConversationPictures::picture(const QString &address, const QString &placeholder,
                                      int side)
{
    const QUrl url = foundation::webImage::replaceUrl(address);
    const QString key = url.toString() + QLatin1Char('@') + QString::number(side);
    if (!url.isEmpty()) {
        if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
            return *it;
        if (!m_asked.contains(key)) {
            m_asked.insert(key);
            platform::ImageLoader::shared().load(url, this,
                                                 [this, key, side](const QPixmap &pm, bool ok) {
                                                     if (!ok || pm.isNull())
                                                         return;
                                                     m_loaded.insert(key, circle(pm, side));
                                                     emit changed();
                                                 });
        }
    }
    const QString placeholderKey = placeholder + QLatin1Char('@') + QString::number(side);
    auto it = m_placeholders.find(placeholderKey);
    if (it == m_placeholders.end())
        it = m_placeholders.insert(placeholderKey,
                                   circle(foundation::images::imageNamed(placeholder), side));
    return *it;
}

// ---------------------------------------------------------------------------------------------
// Delegate

ConversationRowDelegate::ConversationRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new ConversationPictures(this))
{
}

QRect ConversationRowDelegate::deleteRect(const QRect &rowRect)
{
    return QRect(rowRect.right() + 1 - kDeleteWidth, rowRect.top(), kDeleteWidth,
                 rowRect.height() - 1);
}

void ConversationRowDelegate::paintRow(QPainter *painter, const QRect &rowRect,
                                       const QModelIndex &index) const
{
    const auto *model = static_cast<const ConversationListModel *>(index.model());
    const ConversationRowData &r = model->row(index.row());
    const bool swiped = model->isSwiped(index.row());
    // A swiped row slides its content aside for the delete button.
    const QRect rect = swiped ? rowRect.translated(-kDeleteWidth, 0) : rowRect;
    const int w = rect.width();
    const int left = rect.left();
    const int top = rect.top();

    constexpr int kPicture = 53;
    const QRect picture(left + 15, top + 10, kPicture, kPicture);
    painter->drawPixmap(picture, m_pictures->picture(r.pictureAddress, r.placeholder, kPicture));

    const int textX = picture.right() + 1 + 15;
    painter->setPen(style::text());
    const QFont nameFont = style::systemFont(15);
    painter->setFont(nameFont);
    painter->drawText(QRect(textX, top + 10, 175, 30), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(withoutDirectionControls(r.name), nameFont, 175));

    painter->setPen(style::secondary());
    const QFont small = style::systemFont(style::kCaptionPoints);
    painter->setFont(small);
    const int detailTop = picture.bottom() + 1 - 22;
    const int detailWidth = w - (textX - left) - 40;
    painter->drawText(QRect(textX, detailTop, detailWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(withoutDirectionControls(r.detail.simplified()), small, detailWidth));
    painter->drawText(QRect(left + w - 135, top + 15, 120, 16), Qt::AlignRight | Qt::AlignVCenter,
                      r.time);

    if (r.unreadCount >= 1) {
        const QString count = QString::number(r.unreadCount);
        const QFont badgeFont = style::systemFont(11);
        const int textWidth = QFontMetrics(badgeFont).horizontalAdvance(count) + 8;
        const int badgeWidth = std::max(20, textWidth);
        const QRect badge(left + w - 35 - (badgeWidth - 20), detailTop, badgeWidth, 20);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(style::warning());
        painter->drawRoundedRect(badge, 10, 10);
        painter->setPen(style::white());
        painter->setFont(badgeFont);
        painter->drawText(badge, Qt::AlignCenter, count);
    }

    if (swiped) {
        const QRect del = deleteRect(rowRect);
        painter->fillRect(del, style::warning());
        painter->setPen(style::white());
        painter->setFont(style::systemFont(style::kBodyPoints));
        painter->drawText(del, Qt::AlignCenter, shell::localizedString(QStringLiteral("delete")));
    }
}

}  // namespace messaging
