#include "entry.h"

#include "windowfiledrop.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>

void qml_register_types_Orvane(); // generated with the QML module

namespace orvane {

Entry::Entry(const QStringList &arguments) : m_arguments(arguments) {}

Entry::~Entry() = default;

void Entry::registerTypes()
{
    static const bool registered = [] {
        // The style must be chosen once, before the first QML is loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        qml_register_types_Orvane();
        return true;
    }();
    Q_UNUSED(registered);
}

void Entry::loadFonts()
{
    static const bool loaded = [] {
        for (const char *file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                 "NotoSansSymbols2-Regular.ttf", "NotoSansMath-Regular.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/") + QLatin1String(file));
        QFont font(QStringLiteral("Noto Sans"));
        font.setPointSizeF(10.5);
        QGuiApplication::setFont(font);
        return true;
    }();
    Q_UNUSED(loaded);
}

bool Entry::start(const QString &databasePath)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_databasePath = databasePath.isEmpty() ? db::AppDatabase::defaultPath() : databasePath;
    if (m_databasePath.isEmpty()) {
        m_error = QStringLiteral("Orvane could not find your Documents folder, where it keeps its "
                                 "database file \"%1\"; check that the folder exists and try again.")
                      .arg(db::AppDatabase::fileName);
        return false;
    }
    m_databasePath = QDir::toNativeSeparators(QFileInfo(m_databasePath).absoluteFilePath());
    QDir().mkpath(QFileInfo(m_databasePath).absolutePath());

    auto database = std::make_unique<db::AppDatabase>(m_databasePath);
    try {
        database->ensureSeeded().waitForFinished();
    } catch (const std::exception &e) {
        QString reason = QString::fromUtf8(e.what()).trimmed();
        if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
        m_error = QStringLiteral("Orvane could not open its database file \"%1\" (%2); "
                                 "the file was left as it is, so close this window and ask your "
                                 "ICT administrator to check it.")
                      .arg(m_databasePath, reason);
        return false;
    }
    m_context = std::make_unique<AppContext>(std::move(database));
    return true;
}

void Entry::prepareEngine(QQmlEngine &engine) const
{
    loadFonts();
    registerTypes();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void Entry::attachWindow(QWindow &window) const
{
    new WindowFileDrop(window); // owned by the window
}

QUrl Entry::rootUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvane/app/OrvaneApp.qml"));
}

QUrl Entry::startupErrorUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvane/app/StartupErrorView.qml"));
}

} // namespace orvane
