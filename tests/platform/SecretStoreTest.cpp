// The secret store's two roads, with a keyring of the test's own in place of the desktop's
// Secret Service (whose daemon asks a person to unlock it): secrets live in one place, a keyring
// that refuses them leaves them to the owner-only file, a start moves the file's into the
// keyring, a locked keyring is no empty one, and a sign-out clears both.
#include "platform/core/Config.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SecretStore.h"
#include "support/MemoryKeyring.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using platform::SecretStore;

namespace {

using TestKeyring = kwtest::MemoryKeyring;

QVariantMap fileSecrets() { return platform::Plist::readDictionary(SecretStore::filePath()); }

class SecretStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { store().setKeyringForTesting(keyring); }
    void TearDown() override { store().resetForTesting(); }
    static SecretStore &store() { return SecretStore::shared(); }
    // A new start of the client: the store forgets what it read, the keyring stays.
    void restart() { store().setKeyringForTesting(keyring); }

    std::shared_ptr<TestKeyring> keyring = std::make_shared<TestKeyring>();
};

}  // namespace

TEST_F(SecretStoreTest, AKeyringThatRefusesLeavesTheSecretsToTheOwnerOnlyFile)
{
    keyring->refuses = true;
    keyring->entry = {{"token", "older"}};  // left by an earlier run
    ASSERT_TRUE(store().setValue("token", "T0KEN"));
    ASSERT_TRUE(store().setValue("chatPassword", "PW"));
    EXPECT_EQ(store().road(), "keyring");
    EXPECT_EQ(fileSecrets(), (QVariantMap{{"token", "T0KEN"}, {"chatPassword", "PW"}}));
    EXPECT_EQ(QFile(SecretStore::filePath()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(keyring->entry.isEmpty()) << "the older copy does not stay behind";
    EXPECT_EQ(store().value("token"), "T0KEN");

    // The next start, the keyring unlocked: the file's secrets move into it, the file goes.
    keyring->refuses = false;
    restart();
    EXPECT_EQ(store().value("token"), "T0KEN");
    EXPECT_EQ(keyring->entry, (QVariantMap{{"token", "T0KEN"}, {"chatPassword", "PW"}}));
    EXPECT_FALSE(QFile::exists(SecretStore::filePath()));
}

// A home whose secrets were kept in the file (a run without a session bus) started with a
// keyring: the secrets are found, moved, and no copy stays in the clear. Where both hold
// secrets, the file's are the newer (it is written only when the keyring could not be).
TEST_F(SecretStoreTest, SecretsOfTheFileMoveIntoTheKeyringAtStart)
{
    const struct {
        const char *what;
        QVariantMap inKeyring;
        QVariantMap expected;
    } cases[] = {
        {"an empty keyring", {}, {{"token", "FILE"}, {"chatPassword", "PW"}}},
        {"a keyring with an older token", {{"token", "OLD"}, {"other", "KEPT"}},
         {{"token", "FILE"}, {"chatPassword", "PW"}, {"other", "KEPT"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        keyring->reachable = false;
        restart();
        ASSERT_TRUE(store().setValue("token", "FILE"));
        ASSERT_TRUE(store().setValue("chatPassword", "PW"));
        EXPECT_EQ(store().road(), "file");
        ASSERT_TRUE(QFile::exists(SecretStore::filePath()));

        keyring->reachable = true;
        keyring->entry = c.inKeyring;
        restart();
        kwtest::LogCapture log;
        EXPECT_EQ(store().value("token"), "FILE");
        EXPECT_EQ(store().road(), "keyring");
        EXPECT_EQ(keyring->entry, c.expected);
        EXPECT_FALSE(QFile::exists(SecretStore::filePath()));
        EXPECT_TRUE(log.contains("secrets moved from the owner-only file into the desktop keyring"));
        EXPECT_FALSE(log.joined().contains("FILE"));
        store().clear();
    }
}

// A sign-out clears both roads, whatever the store read at its start.
TEST_F(SecretStoreTest, ClearingForgetsTheSecretsOnBothRoads)
{
    keyring->entry = {{"token", "A"}};
    ASSERT_TRUE(platform::Plist::writeFile(SecretStore::filePath(), QVariantMap{{"token", "B"}}));
    keyring->refuses = true;  // the file's cannot move: both stay until the sign-out
    restart();
    EXPECT_EQ(store().value("token"), "B");
    store().clear();
    EXPECT_TRUE(keyring->entry.isEmpty());
    EXPECT_FALSE(QFile::exists(SecretStore::filePath()));
    EXPECT_EQ(store().value("token"), "");
    restart();
    EXPECT_EQ(store().value("token"), "");
}

// "secrets/keyring" off keeps to the file: the keyring is never asked.
TEST_F(SecretStoreTest, AKeyringSwitchedOffIsNeverAsked)
{
    platform::Config::set("secrets/keyring", "off");
    keyring->entry = {{"token", "IN-KEYRING"}};
    restart();
    ASSERT_TRUE(store().setValue("token", "T"));
    EXPECT_EQ(store().road(), "file");
    EXPECT_EQ(keyring->reads, 0);
    EXPECT_EQ(keyring->entry.value("token"), "IN-KEYRING");
    EXPECT_EQ(fileSecrets().value("token"), "T");
}

// A keyring that is locked at the start is no empty one: the store says it does not know what
// it holds, gives its secrets once it opens, and a sign-out removes them whether it opened in
// time or only later; secrets the keyring could not take meanwhile win over its older ones.
TEST_F(SecretStoreTest, AKeyringLockedAtTheStartIsNoEmptyOne)
{
    const QVariantMap kept{{"token", "KEPT"}, {"chatPassword", "PW"}};
    keyring->entry = kept;
    keyring->locked = true;
    restart();
    EXPECT_EQ(store().value("token"), "");
    EXPECT_EQ(store().road(), "keyring");
    EXPECT_TRUE(store().keyringLocked());
    EXPECT_FALSE(store().askKeyringAgain());
    EXPECT_EQ(keyring->entry, kept) << "nothing of it is lost meanwhile";

    keyring->locked = false;
    EXPECT_TRUE(store().askKeyringAgain());
    EXPECT_FALSE(store().keyringLocked());
    EXPECT_EQ(store().value("token"), "KEPT");
    EXPECT_EQ(store().value("chatPassword"), "PW");

    const struct
    {
        const char *what;
        bool opensBeforeSignOut;
    } signOuts[] = {{"the keyring opens before the sign-out", true},
                    {"the keyring opens only after the sign-out", false}};
    for (const auto &c : signOuts) {
        SCOPED_TRACE(c.what);
        keyring->entry = kept;
        keyring->locked = true;
        restart();
        ASSERT_EQ(store().value("token"), "");
        keyring->locked = !c.opensBeforeSignOut;
        EXPECT_EQ(store().clear(), c.opensBeforeSignOut);
        if (!c.opensBeforeSignOut) {
            EXPECT_EQ(keyring->entry, kept);
            keyring->locked = false;
            EXPECT_TRUE(store().askKeyringAgain());
        }
        EXPECT_TRUE(keyring->entry.isEmpty());
        EXPECT_EQ(store().value("token"), "");
    }

    // A secret stored while it is locked: the file keeps it, and it wins over the keyring's
    // once it opens.
    keyring->entry = kept;
    keyring->locked = true;
    restart();
    ASSERT_TRUE(store().setValue("token", "NEW"));
    EXPECT_EQ(fileSecrets(), (QVariantMap{{"token", "NEW"}}));
    keyring->locked = false;
    EXPECT_TRUE(store().askKeyringAgain());
    EXPECT_EQ(store().value("token"), "NEW");
    EXPECT_EQ(keyring->entry, (QVariantMap{{"token", "NEW"}, {"chatPassword", "PW"}}));
    EXPECT_FALSE(QFile::exists(SecretStore::filePath()));
}
