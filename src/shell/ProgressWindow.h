#pragma once

#include <QString>
#include <functional>

// The one progress window that long operations share: a caption, a bar from 0 to 100, a
// "CANCEL" button and the cancel flag it sets. Only one operation uses it at a time.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void setMessage(const QString& message) = 0;
    virtual void setCancelVisible(bool visible) = 0;
    // Asked on every tick of the window's timer for the bar's position (0 to 100).
    virtual void setProgressFunction(std::function<int()> progress) = 0;
    // Not modal: the bar goes to 0, the cancel flag is cleared, the timer starts when a
    // progress function is installed.
    virtual void showProgress() = 0;
    // The bar completes visibly, then the caption, progress function and "CANCEL" return.
    virtual void closeProgress() = 0;
    // The timer's work: the bar takes the progress function's answer.
    virtual void tick() = 0;
    virtual int position() const = 0;
    virtual bool cancelled() const = 0;
};
