#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The school's logo in a rounded square: the logo bytes when they decode as an image,
// else the app icon, else a navy square with a white school glyph; optionally framed in
// white for dark backgrounds.
class SchoolLogoWidget : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray logoBytes READ logoBytes WRITE setLogoBytes NOTIFY logoBytesChanged)
    Q_PROPERTY(qreal size READ logoSize WRITE setLogoSize NOTIFY geometrySettingsChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY geometrySettingsChanged)
    Q_PROPERTY(bool framed READ framed WRITE setFramed NOTIFY geometrySettingsChanged)
    // Which picture is shown: "logo", "icon" or "fallback".
    Q_PROPERTY(QString picture READ picture NOTIFY logoBytesChanged)

public:
    static constexpr qreal frameWidth = 2;

    explicit SchoolLogoWidget(QQuickItem *parent = nullptr);

    [[nodiscard]] QByteArray logoBytes() const { return m_logoBytes; }
    void setLogoBytes(const QByteArray &bytes);
    [[nodiscard]] qreal logoSize() const { return m_size; }
    void setLogoSize(qreal size);
    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    [[nodiscard]] bool framed() const { return m_framed; }
    void setFramed(bool framed);
    [[nodiscard]] QString picture() const;

    void paint(QPainter *painter) override;

    // The app icon from the assets; null when it cannot be loaded. The path can be
    // changed for tests of the last fallback.
    static QImage appIcon();
    static void setAppIconPath(const QString &path);

signals:
    void logoBytesChanged();
    void geometrySettingsChanged();

private:
    void updateImplicitSize();

    QByteArray m_logoBytes;
    QImage m_logo; // decoded logo bytes; null when absent or undecodable
    qreal m_size = 34;
    qreal m_cornerRadius = 8;
    bool m_framed = false;
};

} // namespace orvane
