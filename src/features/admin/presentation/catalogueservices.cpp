/*
 * Gathers the running app's repository, live catalogue lists and notices into one
 * CatalogueServices.
 */
#include "catalogueservices.h"

#include "app/appcontext.h"

namespace orvane {

CatalogueServices CatalogueServices::ofApp()
{
    AppContext &app = *AppContext::instance();
    return {app.adminRepository(), app.examLevels(), app.allSubjects(), *app.notices()};
}

} // namespace orvane
