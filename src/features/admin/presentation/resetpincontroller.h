/*
 * Declares the state behind the PIN reset dialog as properties the view binds to. The view writes
 * the three text fields, calls reset() and then follows busy and the error texts; succeeded()
 * tells the owner that the PIN was replaced. All properties share the one changed() signal, so
 * each change of state needs just one emit.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;

// The forgot-PIN dialog of the admin gate: the recovery code, the new PIN twice, and the
// reset. Its fields are cleared whenever the dialog closes.
class ResetPinController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AdminGateController.")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString newPin READ newPin WRITE setNewPin NOTIFY changed)
    Q_PROPERTY(QString confirmPin READ confirmPin WRITE setConfirmPin NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString resetText READ resetText NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    Q_PROPERTY(QString newPinError READ newPinError NOTIFY changed)
    Q_PROPERTY(QString confirmPinError READ confirmPinError NOTIFY changed)

public:
    // The repository is kept by reference and must outlive this object.
    explicit ResetPinController(AdminRepository &repository, QObject *parent = nullptr);
    ~ResetPinController() override;

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QString code() const { return m_code; }
    // Stores the text as typed, unlike the two PIN setters, which drop everything but digits.
    void setCode(const QString &text);
    [[nodiscard]] QString newPin() const { return m_newPin; }
    void setNewPin(const QString &text);
    [[nodiscard]] QString confirmPin() const { return m_confirmPin; }
    void setConfirmPin(const QString &text);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString resetText() const;
    // The outcome of the reset call; the three errors below belong to single fields and come from
    // the checks before it.
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] QString codeError() const { return m_codeError; }
    [[nodiscard]] QString newPinError() const { return m_newPinError; }
    [[nodiscard]] QString confirmPinError() const { return m_confirmPinError; }

    Q_INVOKABLE void openDialog();
    // "Cancel", or a click beside the dialog: closes it with no effect.
    Q_INVOKABLE void close();
    // Ignored while an earlier reset is running.
    Q_INVOKABLE void reset();

signals:
    void changed();
    // The PIN was replaced.
    void succeeded();

private:
    void clear();

    AdminRepository &m_repository;
    bool m_open = false;
    QString m_code;
    QString m_newPin;
    QString m_confirmPin;
    // Stays true after close() until the running call has answered.
    bool m_busy = false;
    QString m_error;
    QString m_codeError;
    QString m_newPinError;
    QString m_confirmPinError;
};

} // namespace orvane
