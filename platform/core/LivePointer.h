#pragma once

// A guarded pointer to a QObject subclass that answers null from the moment the object's own
// destructor has ended, not only once the whole object is gone. QPointer<T> still answers the
// object while its base classes' destructors run (a widget deletes its children there, and they
// send their last focus and hide events), and using that answer as a T is undefined. Code
// reached from those events (event filters, slots on a child's destroyed()) keeps its object
// in one of these. T must have Q_OBJECT.

#include <QObject>
#include <QPointer>

namespace platform {

template <typename T>
class LivePointer
{
public:
    LivePointer() = default;
    LivePointer(T *object) : m_object(object) {}
    LivePointer &operator=(T *object)
    {
        m_object = object;
        return *this;
    }

    T *data() const { return qobject_cast<T *>(m_object.data()); }
    operator T *() const { return data(); }
    T *operator->() const { return data(); }

private:
    QPointer<QObject> m_object;
};

}  // namespace platform
