#pragma once

#include "core/database/settings.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// What every page of a result document carries at its top.
struct PdfHeader {
    SchoolBranding branding;
    QString title;
    QString subLine;
    std::optional<QImage> logo;
};

// An A4 page stream measured in points: the header at the top and the footer at the
// bottom of every page, and a cursor y that the body moves down. Needs a QGuiApplication.
class PdfCanvas {
public:
    static constexpr double pageWidth = 595.28;
    static constexpr double pageHeight = 841.89;

    PdfCanvas(const PdfHeader &header, double margin, int totalPages);
    ~PdfCanvas();

    [[nodiscard]] QPainter &painter() { return m_painter; }
    [[nodiscard]] double left() const { return m_margin; }
    [[nodiscard]] double width() const { return pageWidth - 2 * m_margin; }
    [[nodiscard]] double bodyBottom() const;
    double y = 0;

    // Starts a new page when less than height is left on this one; true when it did.
    bool ensureSpace(double height);
    void newPage();
    // Ends the last page; answers the PDF and the number of pages.
    QByteArray finish();
    [[nodiscard]] int pageCount() const { return m_page; }

    // Text on one line in a box, elided to fit unless asked not to; never clipped.
    void text(const QRectF &box, const QString &text, const QFont &font, Qt::Alignment align,
              const QColor &color = QColor(0xFF0F172A), bool elide = true);
    // The text itself when it fits the width, else its longest start ending in a whole "…"
    // (empty when not even "…" fits).
    [[nodiscard]] QString fitted(const QFont &font, const QString &text, double width) const;
    // The font, made smaller in quarter points (down to smallestPoints) until the text fits the width.
    [[nodiscard]] QFont fittedFont(const QFont &font, const QString &text, double width, double smallestPoints) const;
    [[nodiscard]] static QFont font(double points, bool bold = false);
    [[nodiscard]] double lineHeight(const QFont &font) const;
    [[nodiscard]] double textWidth(const QFont &font, const QString &text) const;

private:
    void drawHeader();
    void drawFooter();

    PdfHeader m_header;
    double m_margin;
    int m_totalPages;
    int m_page = 1;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QByteArray m_bytes;
};

// A table column: a fixed width in points, or a share of the width the fixed columns leave.
struct PdfColumn {
    QString title;
    double width = 0;
    double share = 0;
};

namespace pdf {
// A bordered table with a bold, shaded header row that repeats on every page it reaches.
void table(PdfCanvas &canvas, const QList<PdfColumn> &columns, const QList<QStringList> &rows, double cellPoints,
           double headerPoints, double padX, double padY);
// Figures in a framed row of equal cells, each value in bold above its label.
void kpiRow(PdfCanvas &canvas, const QList<std::pair<QString, QString>> &figures);
// Builds a document twice: once to learn the page count, then with "Page n of m" right.
QByteArray build(const PdfHeader &header, double margin, const std::function<void(PdfCanvas &)> &body);
// Writes Title, Author, Creator and CreationDate into the document's information dictionary
// (an incremental update, since the writer cannot set the author).
QByteArray withInfo(const QByteArray &pdf, const QString &title, const QString &author, const QString &creator,
                    const QDateTime &created);
// The image of the bytes, or nothing for empty or undecodable bytes.
std::optional<QImage> tryDecodeImage(const std::optional<QByteArray> &bytes);
// Registers the bundled fonts once, so documents embed the same family everywhere.
void loadFonts();
} // namespace pdf

} // namespace orvane
