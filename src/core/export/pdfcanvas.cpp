/*
 * Paints A4 pages into a memory buffer and then amends the finished PDF bytes. The canvas draws a
 * header as each page opens, which places the cursor y, and a footer as it closes; body code draws
 * at y and moves it down, asking for space before each block. The build step runs the body on a
 * throwaway canvas to count pages and again on the real one. Information the writer cannot set is
 * appended afterwards as an incremental update, leaving the earlier bytes as they were.
 */
#include "pdfcanvas.h"

#include "core/utils/localtime.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvane {

namespace {
const QColor schoolBlue(0xFF0B2E6F);
const QColor gold(0xFFD4A017);
const QColor muted(0xFF475569);
constexpr double logoSize = 44;
// Kept free above the bottom margin: bodyBottom stops short of it and drawFooter draws inside it.
constexpr double footerHeight = 22;
// Text widths at 72 dpi come rounded up by a fraction of a point; text that far over its box
// still counts as fitting (the box's padding takes it).
constexpr double roundingSlack = 0.1;
} // namespace

// The order matters: fonts are registered before any text is measured, the buffer is open before
// the writer uses it, and the page layout is set before the painter begins the first page. The
// first header is drawn here, so y is ready for the body on return.
PdfCanvas::PdfCanvas(const PdfHeader &header, double margin, int totalPages)
    : m_header(header), m_margin(margin), m_totalPages(totalPages)
{
    pdf::loadFonts();
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(72); // one device unit is one point
    // Without page margins the origin is the paper's corner; the drawing code applies m_margin
    // itself.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    m_writer->setTitle(header.title);
    m_writer->setCreator(QStringLiteral("Orvane Offline Platform"));
    m_painter.begin(m_writer.get());
    m_painter.setRenderHint(QPainter::Antialiasing);
    drawHeader();
}

PdfCanvas::~PdfCanvas()
{
    // Still active only when finish was not reached, for instance because the body threw. The
    // painter has to end while its writer exists.
    if (m_painter.isActive()) m_painter.end();
}

// With a margin of 28 this is 841.89 - 28 - 22 = 791.89.
double PdfCanvas::bodyBottom() const { return pageHeight - m_margin - footerHeight; }

QFont PdfCanvas::font(double points, bool bold)
{
    QFont f(QStringLiteral("Noto Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures, so text copied from the document reads "offline" rather than a ligature glyph.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Measured against the writer, not the screen, so heights and widths are in the page's own points.
double PdfCanvas::lineHeight(const QFont &f) const { return QFontMetricsF(f, m_writer.get()).height(); }

double PdfCanvas::textWidth(const QFont &f, const QString &s) const
{
    return QFontMetricsF(f, m_writer.get()).horizontalAdvance(s);
}

QString PdfCanvas::fitted(const QFont &f, const QString &s, double width) const
{
    const QFontMetricsF metrics(f, m_writer.get());
    width += roundingSlack;
    if (metrics.horizontalAdvance(s) <= width) return s;
    // The longest start of the text that still fits with a whole "…" after it; the cut never
    // falls inside a surrogate pair, and spaces before the "…" go.
    const QString ellipsis(QChar(0x2026));
    const auto shownWith = [&](qsizetype length) {
        if (length > 0 && length < s.size() && s[length].isLowSurrogate()) --length;
        QString start = s.first(length);
        while (!start.isEmpty() && start.back().isSpace()) start.chop(1);
        return start + ellipsis;
    };
    qsizetype low = 0, high = s.size() - 1; // low always fits (an ellipsis alone may not)
    while (low < high) {
        // Rounds up so the search always advances: with low 3 and high 4, mid is 4, while rounding
        // down would give 3 and could repeat forever.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(shownWith(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    const QString shown = shownWith(low);
    // When low is still 0 that length was never measured, so the bare ellipsis is checked here.
    return metrics.horizontalAdvance(shown) <= width ? shown : QString();
}

void PdfCanvas::text(const QRectF &box, const QString &s, const QFont &f, Qt::Alignment align, const QColor &color,
                     bool elide)
{
    m_painter.setFont(f);
    m_painter.setPen(color);
    // The text is made to fit, so nothing is clipped: a clip would cut a glyph in half.
    const QString shown = elide ? fitted(f, s, box.width()) : s;
    m_painter.drawText(box, int(align | Qt::TextSingleLine | Qt::TextDontClip), shown);
}

QFont PdfCanvas::fittedFont(const QFont &f, const QString &s, double width, double smallestPoints) const
{
    QFont shrunk = f;
    // The next size is tested before it is taken, so the result doesn't drop below smallestPoints
    // through shrinking. From 8.5 to 5 there are at most 14 steps. The text may still be too wide
    // at the end, and text() then elides it.
    while (shrunk.pointSizeF() - 0.25 >= smallestPoints && textWidth(shrunk, s) > width + roundingSlack)
        shrunk.setPointSizeF(shrunk.pointSizeF() - 0.25);
    return shrunk;
}

// A block that ends exactly at bodyBottom stays on the page. One taller than a whole page gets a
// single new page and runs over it. A page break draws a footer and header, which changes the
// painter's pen and font, so set those after this call.
bool PdfCanvas::ensureSpace(double height)
{
    if (y + height <= bodyBottom()) return false;
    newPage();
    return true;
}

void PdfCanvas::newPage()
{
    // The footer prints m_page, so it must be drawn before the writer moves on and the number goes
    // up.
    drawFooter();
    m_writer->newPage();
    ++m_page;
    drawHeader();
}

// The footer needs an active painter, and the painter must end before the writer is destroyed.
// Nothing can be drawn afterwards, but pageCount keeps its value and build reads it then.
QByteArray PdfCanvas::finish()
{
    drawFooter();
    m_painter.end();
    m_writer.reset(); // flushes the document into the buffer
    return m_buffer.data();
}

void PdfCanvas::drawHeader()
{
    const double top = m_margin;
    double textLeft = m_margin;
    if (m_header.logo) {
        // Cover-fit: scale to fill the box and crop the overflow around the centre.
        const QImage &logo = *m_header.logo;
        // For a 200 x 100 logo the ratios are 0.22 and 0.44; the larger wins, the source is a 100
        // x 100 square, and it starts at x = 50.
        const double scale = std::max(logoSize / logo.width(), logoSize / logo.height());
        const QSizeF source(logoSize / scale, logoSize / scale);
        const QRectF from((logo.width() - source.width()) / 2, (logo.height() - source.height()) / 2,
                          source.width(), source.height());
        m_painter.drawImage(QRectF(m_margin, top, logoSize, logoSize), logo, from);
        textLeft += logoSize + 10;
    }
    const double textWidth = pageWidth - m_margin - textLeft;
    double line = top;
    // Draws one line and moves down by that font's height, so a skipped motto leaves no gap.
    const auto put = [&](const QString &s, const QFont &f, const QColor &c) {
        const double h = lineHeight(f);
        text(QRectF(textLeft, line, textWidth, h), s, f, Qt::AlignLeft | Qt::AlignVCenter, c);
        line += h;
    };
    put(m_header.branding.schoolName, font(16, true), schoolBlue);
    const QString motto = m_header.branding.motto.trimmed();
    if (!motto.isEmpty()) put(motto, font(9), muted);
    put(m_header.title, font(11.5, true), QColor(0xFF0F172A));
    put(m_header.subLine, font(8.5), muted);

    // Starts below whichever reaches lower, the text or the logo. Lines are stroked around their
    // centre, so each is shifted by half its pen width; the gold rule then begins exactly where
    // the blue one ends.
    double ruleY = std::max(line, m_header.logo ? top + logoSize : top) + 6;
    m_painter.setPen(QPen(schoolBlue, 2.5));
    m_painter.drawLine(QPointF(m_margin, ruleY + 1.25), QPointF(pageWidth - m_margin, ruleY + 1.25));
    ruleY += 2.5;
    m_painter.setPen(QPen(gold, 1.5));
    m_painter.drawLine(QPointF(m_margin, ruleY + 0.75), QPointF(pageWidth - m_margin, ruleY + 0.75));
    // Hands the body its starting position; each new page depends on this assignment.
    y = ruleY + 1.5 + 12;
}

void PdfCanvas::drawFooter()
{
    // Six points below bodyBottom, so the rule keeps clear of body content.
    const double top = pageHeight - m_margin - footerHeight + 6;
    m_painter.setPen(QPen(QColor(0xFFCBD5E1), 0.6));
    m_painter.drawLine(QPointF(m_margin, top), QPointF(pageWidth - m_margin, top));
    const QFont f = font(8);
    const QRectF box(m_margin, top + 3, width(), lineHeight(f));
    text(box, QStringLiteral("Generated offline by Orvane"), f, Qt::AlignLeft | Qt::AlignVCenter, muted);
    // During the counting pass m_totalPages is 0; the maximum makes page 3 read "Page 3 of 3"
    // there.
    text(box, QStringLiteral("Page %1 of %2").arg(m_page).arg(std::max(m_totalPages, m_page)), f,
         Qt::AlignRight | Qt::AlignVCenter, muted);
}

namespace pdf {

namespace {
const QColor frame(0xFF94A3B8);
const QColor headerFill(0xFFE2E8F0);
} // namespace

void kpiRow(PdfCanvas &canvas, const QList<std::pair<QString, QString>> &figures)
{
    constexpr double height = 46;
    // Reserves the 14 points of space below the frame too, matching the advance of y at the end.
    canvas.ensureSpace(height + 14);
    const QRectF box(canvas.left(), canvas.y, canvas.width(), height);
    canvas.painter().setPen(QPen(frame, 0.8));
    canvas.painter().setBrush(Qt::NoBrush);
    canvas.painter().drawRect(box);
    const double cell = box.width() / figures.size();
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const double x = box.left() + i * cell;
        canvas.text(QRectF(x + 4, box.top() + 6, cell - 8, 20), figures[i].second, PdfCanvas::font(13, true),
                    Qt::AlignCenter);
        canvas.text(QRectF(x + 4, box.top() + 26, cell - 8, 14), figures[i].first, PdfCanvas::font(8),
                    Qt::AlignCenter, muted);
    }
    canvas.y += height + 14;
}

void table(PdfCanvas &canvas, const QList<PdfColumn> &columns, const QList<QStringList> &rows, double cellPoints,
           double headerPoints, double padX, double padY)
{
    double fixed = 0, shares = 0;
    // Columns with a positive share add to shares, the others add their width to fixed. With no
    // share column shares stays 0, and the division below is not reached.
    for (const PdfColumn &c : columns) (c.share > 0 ? shares : fixed) += c.share > 0 ? c.share : c.width;
    QList<double> widths;
    for (const PdfColumn &c : columns)
        widths << (c.share > 0 ? (canvas.width() - fixed) * c.share / shares : c.width);

    const QFont cellFont = PdfCanvas::font(cellPoints);
    const QFont headerFont = PdfCanvas::font(headerPoints, true);
    // Cells hold a single line, so one height serves every row. The header height comes from the
    // unshrunk font, which leaves room for any title set smaller.
    const double rowHeight = canvas.lineHeight(cellFont) + 2 * padY;
    const double headerHeight = canvas.lineHeight(headerFont) + 2 * padY;
    QPainter &p = canvas.painter();
    QStringList titles;
    QList<QFont> headerFonts;
    // A title wider than its narrow column is set smaller rather than cut.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        titles << columns[i].title;
        headerFonts << canvas.fittedFont(headerFont, columns[i].title, widths[i] - 2 * padX, 5);
    }

    // Pen and brush are set again for each cell because canvas.text changes the pen. A row with
    // fewer cells than columns gets empty ones through value(i). Header cells use headerFonts and
    // ignore the font argument.
    const auto drawRow = [&](const QStringList &cells, const QFont &font, double height, bool header) {
        double x = canvas.left();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QRectF cell(x, canvas.y, widths[i], height);
            p.setPen(QPen(frame, 0.6));
            p.setBrush(header ? QBrush(headerFill) : QBrush(Qt::NoBrush));
            p.drawRect(cell);
            canvas.text(cell.adjusted(padX, padY, -padX, -padY), cells.value(i), header ? headerFonts[i] : font,
                        Qt::AlignLeft | Qt::AlignVCenter);
            x += widths[i];
        }
        canvas.y += height;
    };

    // Asks for the header and one row together, so a header is not left alone at the foot of a
    // page.
    canvas.ensureSpace(headerHeight + rowHeight);
    drawRow(titles, headerFont, headerHeight, true);
    for (const QStringList &row : rows) {
        // The space check comes before drawing: on a new page the header is repeated first and the
        // row follows it.
        if (canvas.ensureSpace(rowHeight)) drawRow(titles, headerFont, headerHeight, true);
        drawRow(row, cellFont, rowHeight, false);
    }
}

// The body must be repeatable, with no side effects that alter its second run. The counting
// canvas's bytes are dropped; an exception from either run passes to the caller.
QByteArray build(const PdfHeader &header, double margin, const std::function<void(PdfCanvas &)> &body)
{
    int pages = 0;
    {
        PdfCanvas counting(header, margin, 0);
        body(counting);
        counting.finish();
        pages = counting.pageCount();
    }
    PdfCanvas canvas(header, margin, pages);
    body(canvas);
    return canvas.finish();
}

namespace {
// A PDF text string that holds any character: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfString(const QString &s)
{
    // The length is explicit because these are raw bytes, not text. "A" becomes <FEFF0041>; a
    // character outside the basic plane is written as its two surrogates. Hex also means
    // parentheses and backslashes need no escaping.
    QByteArray utf16("\xFE\xFF", 2);
    for (QChar c : s) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray pdfDate(const QDateTime &time)
{
    const QDateTime local = localtime::toLocal(time);
    // Minutes east of UTC: 60 gives +01'00' and -210 gives -03'30'. The sign is written
    // separately, so hours and minutes are taken from the absolute value.
    const int offset = local.offsetFromUtc() / 60;
    QByteArray zone = "Z";
    if (offset != 0)
        zone = QStringLiteral("%1%2'%3'")
                   .arg(offset < 0 ? '-' : '+')
                   .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                   .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
                   .toLatin1();
    return "(D:" + local.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone + ')';
}

// The last match of the pattern's first group in the text after from.
QByteArray lastMatch(const QByteArray &text, const char *pattern)
{
    QRegularExpression re(QString::fromLatin1(pattern));
    QByteArray found;
    // Latin-1 maps every byte to one character and back, so the digits come out unchanged. Each
    // match overwrites the one before; with no match the result stays empty, which withInfo treats
    // as an error.
    auto it = re.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) found = it.next().captured(1).toLatin1();
    return found;
}
} // namespace

QByteArray withInfo(const QByteArray &pdf, const QString &title, const QString &author, const QString &creator,
                    const QDateTime &created)
{
    // Searches from the end, so a document that already carries an update is extended from its
    // newest trailer.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (trailerAt < 0) throw std::runtime_error("The PDF writer produced a document without a trailer.");
    const QByteArray trailer = pdf.mid(trailerAt);
    const QByteArray size = lastMatch(trailer, R"(/Size\s+(\d+))");
    const QByteArray root = lastMatch(trailer, R"(/Root\s+(\d+\s+\d+\s+R))");
    const QByteArray previous = lastMatch(trailer, R"(startxref\s+(\d+))");
    if (size.isEmpty() || root.isEmpty() || previous.isEmpty())
        throw std::runtime_error("The PDF writer produced a trailer that could not be read.");

    // A new information dictionary as one more object, with the cross-reference section and
    // trailer of this update.
    const int infoNumber = size.toInt();
    // /Size is one above the highest object number, so it serves as the new object's number: a
    // size of 20 gives object 20 and a new size of 21. Existing bytes keep their positions, so the
    // old cross-reference offsets stay valid.
    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    // Taken after the newline is ensured, since the offset must point at the object number's first
    // digit.
    const qsizetype infoOffset = out.size();
    out += QByteArray::number(infoNumber) + " 0 obj\n<<\n/Title " + pdfString(title) + "\n/Author " +
           pdfString(author) + "\n/Creator " + pdfString(creator) + "\n/CreationDate " + pdfDate(created) +
           "\n>>\nendobj\n";
    const qsizetype xrefOffset = out.size();
    // A cross-reference entry is exactly 20 bytes: ten offset digits, the generation, the letter n
    // and a two-byte line end. The space before the newline is part of that length.
    out += "xref\n" + QByteArray::number(infoNumber) + " 1\n" +
           QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads readers to the earlier table for all the old objects, and /Root keeps the same
    // catalogue. The new /Info takes the place of any earlier one.
    out += "trailer\n<<\n/Size " + QByteArray::number(infoNumber + 1) + "\n/Root " + root + "\n/Info " +
           QByteArray::number(infoNumber) + " 0 R\n/Prev " + previous + "\n>>\nstartxref\n" +
           QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}

std::optional<QImage> tryDecodeImage(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    // drawHeader divides by the logo's width and height, so an image without area must not get
    // through.
    if (image.isNull() || image.width() == 0 || image.height() == 0) return std::nullopt;
    return image;
}

void loadFonts()
{
    // A function-local static is initialised once even when several threads arrive together; later
    // calls return without registering anything.
    static const bool loaded = [] {
        for (const char *file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/") + QLatin1String(file));
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace pdf

} // namespace orvane
