#pragma once

#include "appcontext.h"

#include "core/database/integritycheck.h"

#include <QFuture>
#include <QFutureWatcher>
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
    // start() in two halves, so the host can set up its window while the database opens on
    // its worker: begin() starts opening and seeding, finish() waits for it and answers as
    // start() does, except that the host calls checkFileBesideTheRun() itself, once its first
    // frame is on screen.
    void begin(const QString &databasePath = {});
    bool finish();
    // Checks the whole database file on a thread of its own; a damaged file is told to the user
    // at once (a notice that stays) and refused at the next start. Once per run, after a start
    // that succeeded.
    void checkFileBesideTheRun();

    [[nodiscard]] AppContext *context() const { return m_context.get(); }
    [[nodiscard]] QString databasePath() const { return m_databasePath; }
    [[nodiscard]] QString errorText() const { return m_error; }

    // When start() failed on a damaged file and an automatic backup exists: the action's
    // text ("Restore the backup of {date}"), empty otherwise.
    [[nodiscard]] QString restoreText() const { return m_restoreText; }
    // Puts that backup in place of the file (which is kept beside it); false with a new
    // errorText() when it could not. The program then starts again.
    bool restoreOfferedBackup();
    // After restoreOfferedBackup(): the sentence for the next start.
    [[nodiscard]] QString restoreNotice() const { return m_restoreNotice; }

    // Fonts, the control style and the QML module, ready for an engine to load the root;
    // Qt.quit() from QML ends the program.
    void prepareEngine(QQmlEngine &engine) const;
    // Files dragged onto the window from the file manager go to the "orvane/file_drop" channel.
    void attachWindow(QWindow &window) const;
    static QUrl rootUrl();
    static QUrl startupErrorUrl();

    static void registerTypes();
    // Draws the windows with Qt Quick's software renderer unless QT_QUICK_BACKEND or
    // QSG_RHI_BACKEND asks for another. Call before the first window exists.
    static void chooseRenderer();
    // The bundled fonts, added once (thread-safe; the first call does the work, a concurrent
    // one waits for it) ...
    static void addFonts();
    // ... and made the application's font: addFonts() then QGuiApplication::setFont, on the
    // GUI thread.
    static void loadFonts();
    // The root and the first screen, loaded by the engine's loader thread while the caller
    // goes on (creating the window, say): the later synchronous load finds them compiled.
    static void preloadRoot(QQmlEngine &engine);

private:
    QString unusableFileText(const db::UnusableFileError &e) const;
    void offerNewestBackup();

    QStringList m_arguments;
    std::unique_ptr<AppContext> m_context;
    QString m_databasePath;
    QString m_error;
    QString m_offeredBackup;
    QString m_offeredDate;
    QString m_restoreText;
    QString m_restoreNotice;
    QFuture<void> m_automaticBackup;
    // Declared after m_context, so both are gone before the notices they report to.
    std::unique_ptr<db::IntegrityCheck> m_integrityCheck;
    std::unique_ptr<QFutureWatcher<QString>> m_integrityWatcher;
    std::unique_ptr<db::AppDatabase> m_opening;
    QFuture<void> m_seeding;
};

} // namespace orvane
