#pragma once

#include <QString>
#include <optional>

// The values of the settings file "VeltranoContact.ini", one per line in this order.
struct VeltranoSettings {
    static constexpr int LineCount = 21;
    // Red 192, green 220, blue 192 as the colour value the file stores: 0x00BBGGRR.
    static constexpr int MoneyGreen = 0xC0DCC0;

    QString languageName = QStringLiteral("English");
    int browsingPage = 0;
    int mainPage = 0;
    QString intranetPort = QStringLiteral("80");
    bool intranetServerOn = false;
    QString intranetPassword; // in clear here; scrambled in the file
    int windowColor = MoneyGreen;
    QString serviceUserName;
    QString backupDirectory;
    int automaticBackupChoice = 1;
    QString contactsAddedThreshold = QStringLiteral("10");
    QString daysPassedThreshold = QStringLiteral("14");
    int saveCounter = 0;
    double lastBackup = 0; // day number
    QString lastHarvestedMessage;
    QString syncServer;
    QString syncUser;
    QString syncPassword;
    QString syncDatabase;
    QString deviceId;
    int itemCounter = 0;

    bool operator==(const VeltranoSettings&) const = default;
};

// Reads the file over `values`. Reading stops at the first line that cannot be read; the
// later lines keep what `values` holds, except lines 2 to 8, which then count as 0 or empty.
// Answers nothing when the file cannot be opened.
std::optional<VeltranoSettings> readSettingsFile(const QString& path, VeltranoSettings values);

// Writes all 21 lines, CR LF ended, replacing the file only once it is complete.
bool writeSettingsFile(const QString& path, const VeltranoSettings& values);

// A day number as the file writes it: 23 characters, sign or space, one digit, ".", 14 digits,
// "E", the exponent's sign and 4 digits.
QString dayNumberText(double dayNumber);
