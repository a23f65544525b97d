/*
 * Paints a picture in a rounded square and picks it at paint time: the decoded logo, else the app
 * icon, else a drawn glyph. The setters skip unchanged values, then store, signal and ask for a
 * repaint; size and frame also set the implicit size. The app icon and its path are shared by all
 * instances.
 */
#include "schoollogowidget.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

namespace {

QString &appIconPath()
{
    static QString path = QStringLiteral(":/assets/images/app_icon.png");
    return path;
}

// A white mortarboard: the school glyph of the last fallback, drawn in a box of side s.
void drawSchoolGlyph(QPainter *p, const QRectF &box)
{
    const qreal s = box.width();
    const QPointF o = box.topLeft();
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    QPainterPath board;
    board.moveTo(at(0.5, 0.12));
    board.lineTo(at(1.0, 0.36));
    board.lineTo(at(0.5, 0.60));
    board.lineTo(at(0.0, 0.36));
    board.closeSubpath();
    p->drawPath(board);
    // The cap's top edge runs slightly below the board, leaving a gap where the background shows.
    QPainterPath cap;
    cap.moveTo(at(0.2, 0.50));
    cap.lineTo(at(0.2, 0.74));
    cap.quadTo(at(0.5, 0.92), at(0.8, 0.74));
    cap.lineTo(at(0.8, 0.50));
    cap.lineTo(at(0.5, 0.66));
    cap.closeSubpath();
    p->drawPath(cap);
    p->drawRect(QRectF(at(0.9, 0.36), QSizeF(0.05 * s, 0.34 * s)));
}

} // namespace

SchoolLogoWidget::SchoolLogoWidget(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateImplicitSize();
}

QImage SchoolLogoWidget::appIcon()
{
    static QString loadedPath;
    static QImage icon;
    // The path is noted before loading, so a file that fails to load is not tried again until the
    // path changes.
    if (loadedPath != appIconPath()) {
        loadedPath = appIconPath();
        // Named, so the reader does not load every image plugin to guess.
        icon = QImage(loadedPath, "PNG");
    }
    return icon;
}

void SchoolLogoWidget::setAppIconPath(const QString &path)
{
    appIconPath() = path;
}

void SchoolLogoWidget::setLogoBytes(const QByteArray &bytes)
{
    if (bytes == m_logoBytes) return;
    m_logoBytes = bytes;
    m_logo = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    // The picture property has the same notify signal, so m_logo must be decoded before this emit.
    emit logoBytesChanged();
    update();
}

void SchoolLogoWidget::setLogoSize(qreal size)
{
    if (qFuzzyCompare(size, m_size)) return;
    m_size = size;
    updateImplicitSize();
    emit geometrySettingsChanged();
    update();
}

void SchoolLogoWidget::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius)) return;
    m_cornerRadius = radius;
    emit geometrySettingsChanged();
    update();
}

void SchoolLogoWidget::setFramed(bool framed)
{
    if (framed == m_framed) return;
    m_framed = framed;
    updateImplicitSize();
    emit geometrySettingsChanged();
    update();
}

void SchoolLogoWidget::updateImplicitSize()
{
    // The frame lies outside the logo: a size of 34 gives 34 + 2 * 2 = 38 when framed.
    const qreal side = m_size + (m_framed ? 2 * frameWidth : 0);
    setImplicitSize(side, side);
}

QString SchoolLogoWidget::picture() const
{
    // The same order of choice as in paint(); change both together.
    if (!m_logo.isNull()) return QStringLiteral("logo");
    if (!appIcon().isNull()) return QStringLiteral("icon");
    return QStringLiteral("fallback");
}

void SchoolLogoWidget::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal inset = m_framed ? frameWidth : 0;
    if (m_framed) {
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        // Adding the frame's width to the radius keeps the corner as thick as the sides: 8 inside,
        // 10 outside.
        p->drawRoundedRect(QRectF(0, 0, m_size + 2 * inset, m_size + 2 * inset),
                           m_cornerRadius + frameWidth, m_cornerRadius + frameWidth);
    }
    const QRectF box(inset, inset, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    // Set after the frame is drawn, which it would otherwise cut away.
    p->setClipPath(clip);

    const QImage image = m_logo.isNull() ? appIcon() : m_logo;
    if (!image.isNull()) {
        // Cover the square, cropping the longer side around the centre.
        QSizeF source = image.size();
        source.scale(box.size(), Qt::KeepAspectRatioByExpanding);
        const qreal fx = image.width() / source.width();
        // A 200 x 100 image in a 34 box scales to 68 x 34, so fx is 200 / 68 and the crop is the
        // middle 100 x 100, from x = 50. One factor serves both axes because the aspect ratio is
        // kept.
        const QRectF crop((source.width() - box.width()) / 2 * fx, (source.height() - box.height()) / 2 * fx,
                          box.width() * fx, box.height() * fx);
        p->drawImage(box, image, crop);
        return;
    }
    p->fillRect(box, QColor(0xFF0D2B52));
    const qreal glyph = 0.54 * m_size;
    drawSchoolGlyph(p, QRectF(box.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)));
}

} // namespace orvane
