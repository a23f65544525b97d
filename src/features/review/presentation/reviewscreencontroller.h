#pragma once

#include "app/models/livelistfilter.h"
#include "app/models/livelistmodel.h"
#include "core/database/livequery.h"
#include "core/database/tables.h"
#include "core/platform/exportflow.h"
#include "features/review/data/reviewreport.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

class CurrentStudentNotifier;
class Notices;
class ReviewReportProvider;
class Router;
class SettingsProviders;

// The review of one paper: its report's figures, the question filter, and the result-slip
// export. The screen draws from the properties and calls the invokables.
class ReviewScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY changed)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool studentSignedIn READ studentSignedIn NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    // Where the save dialog opens.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)
    // The summary banner.
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString scoreLine READ scoreLine NOTIFY changed)
    Q_PROPERTY(QStringList countLabels READ countLabels NOTIFY changed)
    Q_PROPERTY(QString gradeCode READ gradeCode NOTIFY changed)
    Q_PROPERTY(QString gradeRemark READ gradeRemark NOTIFY changed)
    Q_PROPERTY(QColor gradeColor READ gradeColor NOTIFY changed)
    Q_PROPERTY(QColor gradeBackground READ gradeBackground NOTIFY changed)
    // [{label, fraction, figures, color}], weakest first.
    Q_PROPERTY(QVariantList topics READ topics NOTIFY contentChanged)
    // One chip text per filter, in ReviewFilter order.
    Q_PROPERTY(QStringList filterLabels READ filterLabels NOTIFY contentChanged)
    Q_PROPERTY(ReviewFilter filter READ filter WRITE setFilter NOTIFY contentChanged)
    // The cards that pass the filter, rows {number, topic, outcome, passage, questionText,
    // options: [{label, mark}], explanation, flagged}; mark is "correct", "wrong" or "plain".
    // Changing the filter only shows and hides cards; the rows stay.
    Q_PROPERTY(orvane::LiveListFilter *questions READ questions CONSTANT)

public:
    enum class State { Loading, Failed, NotFound, InProgress, Completed };
    Q_ENUM(State)
    enum class ReviewFilter { All, Incorrect, Correct, Skipped, Flagged };
    Q_ENUM(ReviewFilter)

    explicit ReviewScreenController(QObject *parent = nullptr);
    struct Services {
        ReviewReportProvider &reports;
        CurrentStudentNotifier &student;
        // So the slip can name the owner of a paper when nobody is signed in.
        std::shared_ptr<db::LiveQuery<QList<db::StudentUser>>> students;
        SettingsProviders &settings;
        Router &router;
        Notices &notices;
    };
    ReviewScreenController(Services services, QObject *parent = nullptr);

    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id);
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool studentSignedIn() const;
    [[nodiscard]] bool canExport() const { return m_state == State::Completed; }
    [[nodiscard]] bool exporting() const { return m_export.running(); }
    [[nodiscard]] static QUrl documentsFolder();
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString scoreLine() const;
    [[nodiscard]] QStringList countLabels() const;
    [[nodiscard]] QString gradeCode() const;
    [[nodiscard]] QString gradeRemark() const;
    [[nodiscard]] QColor gradeColor() const;
    [[nodiscard]] QColor gradeBackground() const;
    [[nodiscard]] QVariantList topics() const;
    [[nodiscard]] QStringList filterLabels() const;
    [[nodiscard]] ReviewFilter filter() const { return m_filter; }
    void setFilter(ReviewFilter filter);
    [[nodiscard]] LiveListFilter *questions() const { return m_questions; }

    // The suggested slip file name: "result_slip_{subject}_{year}.pdf".
    [[nodiscard]] static QString slipFileName(const QString &subjectName, const QString &yearLabel);

    // Drops the held report and computes it again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void practiceAgain();
    Q_INVOKABLE void returnHome();
    Q_INVOKABLE void returnToExam();
    // Builds the slip and then asks the view for a path (saveDialogRequested); one at a time.
    Q_INVOKABLE void exportSlip();
    // The view's answer: a chosen file, or none when the dialog was cancelled.
    Q_INVOKABLE void saveSlipTo(const QUrl &file);
    Q_INVOKABLE void cancelSave();

signals:
    void changed();
    // The report or the filter changed: the topic rows, chips and cards are new.
    void contentChanged();
    void saveDialogRequested(const QString &title, const QString &fileName);

private:
    void load();
    void loaded(const std::optional<ReviewReport> &report);
    void loadFailed();
    // Brings every card's row to the report; the filter decides which show.
    void refreshCards();
    [[nodiscard]] bool isShown() const;
    [[nodiscard]] const ReviewReport *report() const { return m_report ? &*m_report : nullptr; }

    Services m_services;
    QString m_sessionId;
    State m_state = State::Loading;
    std::optional<ReviewReport> m_report;
    ReviewFilter m_filter = ReviewFilter::All;
    LiveListModel *m_cards;
    LiveListFilter *m_questions;
    bool m_redirectScheduled = false;
    ExportFlow m_export;
    int m_loadGeneration = 0;
};

} // namespace orvane
