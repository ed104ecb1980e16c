#pragma once

#include "Prompter.h"

class QWidget;

// The message boxes the user sees, titled with the program's name.
class GuiPrompter : public Prompter {
public:
    void confirmation(const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
    QString fileName(const FileDialogRequest& request) override;
};
