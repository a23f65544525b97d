#pragma once

#include "core/database/livequery.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class CurrentStudentNotifier;
class Router;
class SettingsProviders;

// Everything the home screen shows and does: branding, the live question count, the
// signed-in student, the layout breakpoints and the navigation of its buttons.
class HomeScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs from the view.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY changed)
    // Layout.
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(bool cardsSideBySide READ cardsSideBySide NOTIFY changed)
    Q_PROPERTY(bool calloutInRow READ calloutInRow NOTIFY changed)
    Q_PROPERTY(int highlightColumns READ highlightColumns NOTIFY changed)
    // Top bar.
    Q_PROPERTY(QString schoolName READ schoolName NOTIFY changed)
    Q_PROPERTY(QString topBarSubtitle READ topBarSubtitle NOTIFY changed)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString adminButtonText READ adminButtonText NOTIFY changed)
    Q_PROPERTY(QString studentButtonText READ studentButtonText NOTIFY changed)
    // Hero and callout.
    Q_PROPERTY(QString countPillText READ countPillText NOTIFY changed)
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY changed)
    Q_PROPERTY(bool showSetupCallout READ showSetupCallout NOTIFY changed)
    // The action cards, in order: maps with kind, icon, badge, title, description, buttonText,
    // accent and accentBackground.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantList highlights READ highlights CONSTANT)

public:
    static constexpr qreal compactBelow = 680;
    static constexpr qreal cardsSideBySideFrom = 860;
    static constexpr qreal calloutRowFrom = 540;
    static constexpr qreal highlightsInOneRowFrom = 960;
    static constexpr qreal highlightsInPairsFrom = 480;

    explicit HomeScreenController(QObject *parent = nullptr);
    struct Services {
        SettingsProviders &settings;
        CurrentStudentNotifier &student;
        Router &router;
        // Questions in banks that are not archived.
        std::shared_ptr<db::LiveQuery<qint64>> totalQuestions;
    };
    HomeScreenController(Services services, QObject *parent = nullptr);

    [[nodiscard]] qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    [[nodiscard]] qreal contentWidth() const { return m_contentWidth; }
    void setContentWidth(qreal width);

    [[nodiscard]] bool compact() const { return m_windowWidth < compactBelow; }
    [[nodiscard]] bool cardsSideBySide() const { return m_contentWidth >= cardsSideBySideFrom; }
    [[nodiscard]] bool calloutInRow() const { return m_contentWidth >= calloutRowFrom; }
    // The highlights strip: all four in one row when wide, else in pairs, else one under
    // another.
    [[nodiscard]] int highlightColumns() const
    {
        return m_contentWidth >= highlightsInOneRowFrom ? 4 : m_contentWidth >= highlightsInPairsFrom ? 2 : 1;
    }

    [[nodiscard]] QString schoolName() const;
    [[nodiscard]] QString topBarSubtitle() const;
    [[nodiscard]] QByteArray logoBytes() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString adminButtonText() const;
    [[nodiscard]] QString studentButtonText() const;
    [[nodiscard]] QString countPillText() const;
    [[nodiscard]] QString welcomeText() const;
    [[nodiscard]] bool showSetupCallout() const;
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] QVariantList highlights() const;

    Q_INVOKABLE void openAdminSetup();
    Q_INVOKABLE void openStudentDashboard();
    Q_INVOKABLE void signOut();
    // The button of the card with this kind: "guest", "signIn", "dashboard" or "admin".
    Q_INVOKABLE void activateCard(const QString &kind);

signals:
    void changed();

private:
    void bind();

    Services m_services;
    qreal m_windowWidth = 1280;
    qreal m_contentWidth = 1100;
};

} // namespace orvane
