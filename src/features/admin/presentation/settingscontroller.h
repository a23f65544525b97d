#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;
class AuthThrottle;
class Notices;
class SettingsProviders;

// The Settings tab's branding, default-look and Admin PIN cards. The name and motto fields
// are filled once from the stored branding; after that they hold what the user types.
// Changing the PIN checks the current one under the same throttle as the admin gate.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString schoolName READ schoolName WRITE setSchoolName NOTIFY schoolNameChanged)
    Q_PROPERTY(QString schoolMotto READ schoolMotto WRITE setSchoolMotto NOTIFY schoolMottoChanged)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes NOTIFY logoChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY logoChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(QStringList lookLabels READ lookLabels CONSTANT)
    Q_PROPERTY(int lookIndex READ lookIndex NOTIFY lookIndexChanged)
    // The PIN fields keep digits only, at most 8.
    Q_PROPERTY(QString currentPin READ currentPin WRITE setCurrentPin NOTIFY pinChanged)
    Q_PROPERTY(QString newPin READ newPin WRITE setNewPin NOTIFY pinChanged)
    Q_PROPERTY(bool pinBusy READ pinBusy NOTIFY pinChanged)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    static constexpr int pinMaxLength = 8;

    explicit SettingsController(QObject *parent = nullptr);
    struct Services {
        AdminRepository &repository;
        SettingsProviders &settings;
        AuthThrottle &throttle;
        Notices &notices;
    };
    SettingsController(Services services, QObject *parent = nullptr);

    [[nodiscard]] QString schoolName() const { return m_name; }
    void setSchoolName(const QString &name);
    [[nodiscard]] QString schoolMotto() const { return m_motto; }
    void setSchoolMotto(const QString &motto);
    [[nodiscard]] QByteArray logoBytes() const;
    [[nodiscard]] bool hasLogo() const;
    [[nodiscard]] bool uploading() const { return m_uploading; }
    [[nodiscard]] static QStringList lookLabels();
    [[nodiscard]] int lookIndex() const;
    [[nodiscard]] QString currentPin() const { return m_currentPin; }
    void setCurrentPin(const QString &pin);
    [[nodiscard]] QString newPin() const { return m_newPin; }
    void setNewPin(const QString &pin);
    [[nodiscard]] bool pinBusy() const { return m_pinBusy; }
    [[nodiscard]] static QUrl documentsFolder();

    Q_INVOKABLE void saveBranding();
    // Asks the view for a picture (logoDialogRequested); the answer comes to uploadLogoFrom
    // or cancelUpload. Ignored while an upload runs.
    Q_INVOKABLE void uploadLogo();
    Q_INVOKABLE void uploadLogoFrom(const QUrl &file);
    Q_INVOKABLE void cancelUpload();
    Q_INVOKABLE void removeLogo();
    // Stores the look's id as the default at once.
    Q_INVOKABLE void chooseLook(int index);
    Q_INVOKABLE void updatePin();

signals:
    void schoolNameChanged();
    void schoolMottoChanged();
    void logoChanged();
    void uploadingChanged();
    void lookIndexChanged();
    void pinChanged();
    void logoDialogRequested();

private:
    void fillBrandingOnce();
    void setUploading(bool uploading);
    void setPinBusy(bool busy);
    void pinVerified(bool correct);
    void notify(const QString &text);

    AdminRepository &m_repository;
    SettingsProviders &m_settings;
    AuthThrottle &m_throttle;
    Notices &m_notices;
    QString m_name;
    QString m_motto;
    bool m_filled = false;
    bool m_uploading = false;
    QString m_currentPin;
    QString m_newPin;
    bool m_pinBusy = false;
};

} // namespace orvane
