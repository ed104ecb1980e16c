#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;

// The settings the user types into a phone to synchronize it with the maker's SyncML server.
class TFormSyncMLsettings : public QDialog {
    Q_OBJECT

public:
    explicit TFormSyncMLsettings(QWidget* parent = nullptr);

    // The server's address as a phone reaches it (http://...).
    void setServerAddress(const QString& address);
    void showFor(const QString& serviceUser);

private:
    QLineEdit* m_host = nullptr;
    QLineEdit* m_user = nullptr;
    QCheckBox* m_secure = nullptr;
};
