#pragma once

#include "TranslateText.h"

#include <QDialog>

// Secondary windows whose contents come later. Each exists from start-up, under its own name,
// so that the start-up order, the help key and the windows' owners already hold.
class PendingWindow : public QDialog {
public:
    PendingWindow(const char* objectName, const char* caption, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QString::fromLatin1(objectName));
        setWindowTitle(TranslateText(QString::fromUtf8(caption)));
    }
};

#define VELTRANO_PENDING_WINDOW(Class, name, caption)                                              \
    class Class : public PendingWindow {                                                           \
    public:                                                                                        \
        explicit Class(QWidget* parent = nullptr) : PendingWindow(name, caption, parent) {}        \
    };

VELTRANO_PENDING_WINDOW(TFormSyncML, "FormSyncML", "SyncML")
VELTRANO_PENDING_WINDOW(TFormSyncMLsettings, "FormSyncMLsettings", "SyncML wireless settings")

#undef VELTRANO_PENDING_WINDOW
