#pragma once

#include <QString>

// What a file dialog shows; `proposed` is the initial directory or file path.
struct FileDialogRequest {
    enum class Kind { Open, Save, Directory };
    Kind kind = Kind::Open;
    QString title;
    QString proposed;
    QString filter;
    QString defaultSuffix;
    bool mustExist = true;        // open: only an existing file can be chosen
    bool confirmOverwrite = true; // save: ask before replacing a file
};

// Every message box, question and file dialog goes through here; texts arrive already
// translated.
class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with the question icon and a single OK button.
    virtual void confirmation(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A box with the warning icon and a single OK button; an information box where the
    // prompter draws no other.
    virtual void warning(const QString& text) { information(text); }
    // Yes answers true, No false.
    virtual bool question(const QString& text) = 0;
    // The chosen path (of a directory for Kind::Directory); empty when the user cancelled.
    virtual QString fileName(const FileDialogRequest& request) = 0;
};
