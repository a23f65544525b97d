#pragma once

#include "core/database/settings.h"
#include "sessionresultrow.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

namespace orvane {

struct ReviewReport;

// Result documents built from rows already in memory; nothing here touches the store.
class ResultExporter {
public:
    // One quoted CSV cell; text a spreadsheet would run as a formula gets a leading apostrophe.
    [[nodiscard]] static QString _csvCell(const QString &text);
    // The class results sheet: a header row, then one row per result; LF after every row.
    // Save it as UTF-8 without a byte-order mark.
    [[nodiscard]] static QString buildClassResultsCsv(const QList<SessionResultRow> &rows);
    // The same sheet as the UTF-8 bytes of the file, built without the text in between.
    [[nodiscard]] static QByteArray classResultsCsvUtf8(const QList<SessionResultRow> &rows);

    // The printable class sheet: figures, then one table row per result over as many A4 pages
    // as needed. Built on a worker thread; a failure is the future's exception.
    [[nodiscard]] static QFuture<QByteArray> buildClassResultsPdf(const SchoolBranding &branding,
                                                                  const QString &filterSummary,
                                                                  const QList<SessionResultRow> &rows);
    // The candidate slip of one paper; the name and class fall back to the guest values
    // (resultslippdf.cpp, beside the report it reads).
    [[nodiscard]] static QFuture<QByteArray> buildStudentResultSlipPdf(const SchoolBranding &branding,
                                                                       const std::optional<QString> &classLevel,
                                                                       const std::optional<QString> &candidateName,
                                                                       const ReviewReport &report);
    // The same, built on the calling thread (which needs a QGuiApplication).
    [[nodiscard]] static QByteArray classResultsPdf(const SchoolBranding &branding, const QString &filterSummary,
                                                    const QList<SessionResultRow> &rows);
    [[nodiscard]] static QByteArray studentResultSlipPdf(const SchoolBranding &branding,
                                                         const std::optional<QString> &classLevel,
                                                         const std::optional<QString> &candidateName,
                                                         const ReviewReport &report);
};

} // namespace orvane
