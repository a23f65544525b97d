#include "homescreencontroller.h"

#include "app/appcontext.h"

#include <QHash>

namespace orvane {

namespace {
// A name inside a sentence: a very long one is cut so that the sentence still reads.
QString shortName(const QString &name)
{
    constexpr int most = 40;
    if (name.size() <= most) return name;
    const int keep = name.at(most - 2).isHighSurrogate() ? most - 2 : most - 1; // never half a character
    return name.left(keep).trimmed() + QChar(0x2026);
}
} // namespace

HomeScreenController::HomeScreenController(QObject *parent)
    : HomeScreenController(
          [] {
              AppContext &app = *AppContext::instance();
              return Services{*app.settings(), *app.currentStudent(), *app.router(), app.totalImportedQuestions()};
          }(),
          parent)
{
}

HomeScreenController::HomeScreenController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    bind();
}

void HomeScreenController::bind()
{
    connect(&m_services.settings, &SettingsProviders::brandingChanged, this, &HomeScreenController::changed);
    connect(&m_services.student, &CurrentStudentNotifier::changed, this, &HomeScreenController::changed);
    connect(m_services.totalQuestions.get(), &db::LiveQueryBase::changed, this,
            &HomeScreenController::changed);
}

void HomeScreenController::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_windowWidth)) return;
    m_windowWidth = width;
    emit changed();
}

void HomeScreenController::setContentWidth(qreal width)
{
    if (qFuzzyCompare(width, m_contentWidth)) return;
    m_contentWidth = width;
    emit changed();
}

QString HomeScreenController::schoolName() const
{
    return m_services.settings.schoolNameProvider();
}

QString HomeScreenController::topBarSubtitle() const
{
    const QString motto = m_services.settings.schoolMottoProvider();
    return motto.isEmpty() ? QStringLiteral("Offline Nigerian School CBT Platform") : motto;
}

QByteArray HomeScreenController::logoBytes() const
{
    return m_services.settings.schoolLogoBytesProvider().value_or(QByteArray());
}

bool HomeScreenController::signedIn() const
{
    return m_services.student.signedIn();
}

QString HomeScreenController::adminButtonText() const
{
    return compact() ? QStringLiteral("Admin") : QStringLiteral("Admin Setup");
}

QString HomeScreenController::studentButtonText() const
{
    return compact() ? QStringLiteral("Dashboard") : m_services.student.displayName();
}

QString HomeScreenController::countPillText() const
{
    const auto &count = m_services.totalQuestions->value();
    if (!count) return QStringLiteral("Checking question bank...");
    return QStringLiteral("%1 Questions Available Offline").arg(*count);
}

QString HomeScreenController::welcomeText() const
{
    return QStringLiteral("Welcome to %1. Build confidence with authentic WAEC & JAMB exam layouts, "
                          "timed simulations, untimed study mode with step-by-step explanations, and "
                          "desktop keyboard shortcuts.")
        .arg(schoolName());
}

bool HomeScreenController::showSetupCallout() const
{
    const auto &count = m_services.totalQuestions->value();
    return count && *count == 0;
}

QVariantList HomeScreenController::cards() const
{
    auto card = [](const char *kind, const QString &badge, const QString &title, const QString &description,
                   const char *button, const char *tone) {
        static const QHash<QString, QString> icons{
            {"guest", "bolt"}, {"signIn", "person"}, {"dashboard", "school"}, {"admin", "settings"}};
        return QVariantMap{{"kind", kind},
                           {"icon", icons.value(QLatin1String(kind))},
                           {"badge", badge},
                           {"title", title},
                           {"description", description},
                           {"buttonText", button},
                           // The theme's colour of that name, so high contrast reaches the cards too.
                           {"tone", QLatin1String(tone)}};
    };
    QVariantList out;
    out << card("guest", "No Account Needed", "Quick Practice (Guest)",
                "Start practicing any available subject right away. Pick Timed Exam or Untimed Study Mode "
                "with instant explanations.",
                "Start Guest Practice", "secondary");
    const CurrentStudentNotifier *student = &m_services.student;
    if (student->signedIn()) {
        out << card("dashboard", QString::fromUtf8("%1 \u2022 Signed In").arg(student->classLevel()),
                    "Student Dashboard",
                    QStringLiteral("Signed in as %1. Resume unfinished exams, start a practice session, or "
                                   "review past results.")
                        .arg(shortName(student->displayName())),
                    "Open My Dashboard", "blue");
    } else {
        out << card("signIn", "Offline Profile", "Student Sign In / Sign Up",
                    "Create a local student account (username & password) to save progress, resume "
                    "interrupted exams, and track scores.",
                    "Sign In or Register", "blue");
    }
    out << card("admin", "Teacher / ICT Admin", "Admin & Question Setup",
                "Drop in JSON past question files by subject and year, load bundled Junior WAEC samples, and "
                "configure subjects.",
                "Open Admin Setup", "primary");
    return out;
}

QVariantList HomeScreenController::highlights() const
{
    auto item = [](const char *icon, const QString &title, const QString &line) {
        return QVariantMap{{"icon", icon}, {"title", title}, {"line", line}};
    };
    return {
        item("palette", "WAEC & JAMB Looks", "Switch exam skins to practice real layouts"),
        item("timer", "Timed or Study Mode", "Exam pressure or untimed instant explanations"),
        item("keyboard", "Keyboard Coaching", QString::fromUtf8("Learn A\u2013D, N, P, F, S, R, Y CBT shortcuts")),
        item("calculator", "Built-In Calculator", "JAMB-style basic calculator on screen"),
    };
}

void HomeScreenController::openAdminSetup()
{
    m_services.router.push(QStringLiteral("/admin/gate"));
}

void HomeScreenController::openStudentDashboard()
{
    m_services.router.push(QStringLiteral("/student"));
}

void HomeScreenController::signOut()
{
    m_services.student.signOut();
}

void HomeScreenController::activateCard(const QString &kind)
{
    Router *router = &m_services.router;
    if (kind == QLatin1String("guest"))
        router->push(QStringLiteral("/practice/setup"));
    else if (kind == QLatin1String("signIn"))
        router->push(QStringLiteral("/auth"));
    else if (kind == QLatin1String("dashboard"))
        router->push(QStringLiteral("/student"));
    else if (kind == QLatin1String("admin"))
        openAdminSetup();
}

} // namespace orvane
