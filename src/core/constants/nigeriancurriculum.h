#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvane {

// A built-in exam level; maps one to one onto an exam_levels row.
struct ExamLevelSeed {
    QString id;
    QString name;
    QString shortName;
    QString description;
    int defaultDurationMinutes;
    bool isEnabled;
    int sortOrder;
};

// A built-in subject; maps onto a subjects row (is_active is always inserted as 1).
struct SubjectSeed {
    QString id;
    QString examLevelId;
    QString name;
    QString code;
    QString category;
    bool isCore;
    int defaultDurationMinutes;
};

namespace NigerianCurriculum {

inline const QString juniorWaec = QStringLiteral("junior_waec");
inline const QString seniorWaec = QStringLiteral("senior_waec");
inline const QString jambUtme = QStringLiteral("jamb_utme");

const std::vector<ExamLevelSeed> &examLevelCatalogue();
const std::vector<SubjectSeed> &subjectCatalogue();
const QStringList &classLevels();

// Maps any written exam level ("BECE", "Senior-WAEC", "JAMB (UTME)", ...) onto one of the
// three level ids; anything unrecognised is the junior level.
QString normalizeExamLevelId(const QString &text);

} // namespace NigerianCurriculum

using NigerianCurriculum::classLevels;
using NigerianCurriculum::examLevelCatalogue;
using NigerianCurriculum::normalizeExamLevelId;
using NigerianCurriculum::subjectCatalogue;

} // namespace orvane
