#pragma once

#include "UserSession.h"

#include <QColor>
#include <functional>

class TFormSlideShow;

// The program with a few contacts with pictures, and the slide show driven as its user
// drives it.
namespace SlideShowSession {

QString contactName(int number);
QColor contactColor(int number);
// Writes contacts 1 to `count` into the program directory's tables, each with a picture of
// its colour, before the program starts.
void writeContacts(int count);
// Presses "Start" on the "Slide show" tab and runs `body` once the show's window is up; the
// window is closed with Escape afterwards unless the body closed it.
void duringShow(UserSession& user, const std::function<void(TFormSlideShow&)>& body);

} // namespace SlideShowSession
