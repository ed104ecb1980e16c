#pragma once

#include <QString>

// Every message box and question goes through here; texts arrive already translated.
class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with the question icon and a single OK button.
    virtual void confirmation(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Yes answers true, No false.
    virtual bool question(const QString& text) = 0;
};
