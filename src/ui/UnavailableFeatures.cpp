#include "UnavailableFeatures.h"

#include "UiLog.h"

#include <QAction>
#include <QWidget>

namespace {

// The items by objectName, each with where the user finds it.
const char* const NotYetAvailable[] = {
    "SizesTypes1",         // Search > Sizes, Types: an item that does nothing
};

} // namespace

void disableUnavailableFeatures(QWidget* window)
{
    for (const char* name : NotYetAvailable) {
        if (auto* item = window->findChild<QAction*>(QLatin1String(name)))
            item->setEnabled(false);
        else
            qCWarning(lcUi) << "The menu item" << name << "to disable is not in the window";
    }
}
