#pragma once

#include "appcontext.h"

#include <QStringList>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QWindow;

namespace orvane {

// The application's entry, driven by the host: start() opens, migrates and seeds the
// database and creates the app-wide context; the host then loads rootUrl() (or, when
// start() failed, startupErrorUrl()) into its window.
class Entry {
public:
    // The host's command-line arguments; the application does not use them.
    explicit Entry(const QStringList &arguments = {});
    ~Entry();

    // Steps before the first screen. databasePath empty: the file in the Documents folder.
    // Blocks until seeding has finished; answers false (with errorText()) when it failed.
    bool start(const QString &databasePath = {});

    [[nodiscard]] AppContext *context() const { return m_context.get(); }
    [[nodiscard]] QString databasePath() const { return m_databasePath; }
    [[nodiscard]] QString errorText() const { return m_error; }

    // Fonts, the control style and the QML module, ready for an engine to load the root.
    void prepareEngine(QQmlEngine &engine) const;
    // Files dragged onto the window from the file manager go to the "orvane/file_drop" channel.
    void attachWindow(QWindow &window) const;
    static QUrl rootUrl();
    static QUrl startupErrorUrl();

    static void registerTypes();
    static void loadFonts();

private:
    QStringList m_arguments;
    std::unique_ptr<AppContext> m_context;
    QString m_databasePath;
    QString m_error;
};

} // namespace orvane
