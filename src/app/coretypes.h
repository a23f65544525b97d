/*
 * Each struct here is an empty gadget that carries the QML registration macros for a class from
 * one of the included headers. QML_FOREIGN names the C++ class being exposed, and
 * QML_NAMED_ELEMENT gives the name QML code uses for it.
 */
#pragma once

// Makes the core's QObject types known to QML (as property types, not creatable).

#include "core/database/livequery.h"
#include "core/database/settings.h"
#include "core/platform/notices.h"
#include "features/auth/data/adminunlockednotifier.h"
#include "features/auth/data/currentstudentnotifier.h"

#include <QtQml/qqmlregistration.h>

namespace orvane {

struct CurrentStudentNotifierForeign {
    Q_GADGET
    QML_FOREIGN(orvane::CurrentStudentNotifier)
    QML_NAMED_ELEMENT(CurrentStudentNotifier)
    QML_UNCREATABLE("Owned by AppContext.")
};

struct AdminUnlockedNotifierForeign {
    Q_GADGET
    QML_FOREIGN(orvane::AdminUnlockedNotifier)
    QML_NAMED_ELEMENT(AdminUnlockedNotifier)
    QML_UNCREATABLE("Owned by AppContext.")
};

struct NoticesForeign {
    Q_GADGET
    QML_FOREIGN(orvane::Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_UNCREATABLE("Owned by AppContext.")
};

struct SettingsProvidersForeign {
    Q_GADGET
    QML_FOREIGN(orvane::SettingsProviders)
    QML_NAMED_ELEMENT(SettingsProviders)
    QML_UNCREATABLE("Owned by AppContext.")
};

// The class registered here is LiveQueryBase, though QML knows it as LiveQuery. The
// QML_UNCREATABLE text is the error given when QML tries to instantiate it.
struct LiveQueryForeign {
    Q_GADGET
    QML_FOREIGN(orvane::db::LiveQueryBase)
    QML_NAMED_ELEMENT(LiveQuery)
    QML_UNCREATABLE("Created by repositories.")
};

} // namespace orvane
