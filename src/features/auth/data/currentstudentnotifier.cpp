#include "currentstudentnotifier.h"

namespace orvane {

void CurrentStudentNotifier::setValue(const std::optional<AuthUser> &user)
{
    if (m_user == user) return;
    m_user = user;
    emit changed();
}

} // namespace orvane
