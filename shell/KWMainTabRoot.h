#pragma once

// What the main tab controller needs of each tab's root screen: it gives the root itself as
// `delegate`, a back-pointer that the root does not own. The roots of the messages, courses
// and me tabs implement this beside their screen base class.

// Complete, so that the roots can hold the controller in a QPointer inline.
#include "shell/KWMainViewController.h"

#include <QPointer>

class KWMainTabRoot
{
public:
    virtual ~KWMainTabRoot() = default;
    virtual void setDelegate(KWMainViewController *delegate) = 0;
    virtual KWMainViewController *delegate() const = 0;
};
