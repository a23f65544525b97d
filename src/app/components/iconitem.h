#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// A line icon drawn with QPainter on a 24-unit grid, so it stays crisp at any size without
// an icon font. An unknown name draws nothing (and warns once, to catch typos).
class IconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit IconItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

    // Every name this item can draw.
    [[nodiscard]] static QStringList names();

signals:
    void nameChanged();
    void colorChanged();

private:
    QString m_name;
    QColor m_color{0x0F, 0x17, 0x2A};
};

} // namespace orvane
