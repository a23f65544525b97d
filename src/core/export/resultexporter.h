#pragma once

#include "sessionresultrow.h"

#include <QList>
#include <QString>

namespace orvane {

// Result documents built from rows already in memory; nothing here touches the store.
class ResultExporter {
public:
    // One quoted CSV cell; text a spreadsheet would run as a formula gets a leading apostrophe.
    [[nodiscard]] static QString _csvCell(const QString &text);
    // The class results sheet: a header row, then one row per result; LF after every row.
    // Save it as UTF-8 without a byte-order mark.
    [[nodiscard]] static QString buildClassResultsCsv(const QList<SessionResultRow> &rows);
};

} // namespace orvane
