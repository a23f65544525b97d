#pragma once

#include "core/database/livequery.h"
#include "core/database/tables.h"

#include <memory>

namespace orvane {

class AdminRepository;
class Notices;

// What the tabs that edit the catalogue (exam levels, subjects, imported banks) work with.
struct CatalogueServices {
    AdminRepository &repository;
    std::shared_ptr<db::LiveQuery<QList<db::ExamLevel>>> levels;
    std::shared_ptr<db::LiveQuery<QList<db::Subject>>> subjects;
    Notices &notices;

    // The running app's.
    static CatalogueServices ofApp();
};

} // namespace orvane
