#pragma once

// A desktop keyring in memory, in place of the Secret Service (whose daemon asks a person to
// unlock it): reachable or not, taking writes or refusing them, or locked, when it neither gives
// its entry nor lets it go, as the Secret Service does with a locked collection.

#include "platform/core/SecretStore.h"

namespace kwtest {

class MemoryKeyring final : public platform::SecretStore::Keyring
{
public:
    Reading read() override
    {
        ++reads;
        if (!reachable)
            return {};
        if (locked)
            return {Answer::Locked, {}};
        return {Answer::Read, entry};
    }
    bool write(const QVariantMap &all) override
    {
        if (!reachable || refuses || locked)
            return false;
        entry = all;
        return true;
    }
    bool remove() override
    {
        ++removes;
        if (!reachable || locked)
            return false;
        entry.clear();
        return true;
    }

    bool reachable = true;
    bool refuses = false;
    bool locked = false;
    int reads = 0;
    int removes = 0;
    QVariantMap entry;
};

}  // namespace kwtest
