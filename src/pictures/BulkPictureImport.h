#pragma once

#include <QList>
#include <QString>
#include <functional>

class PictureImport;
class Table;

struct BulkPictureItem {
    QString directory;
    QString fileName;
};

struct BulkPictureCallbacks {
    // Makes the item's contact current in the contacts table (appending one, say) before its
    // picture is imported; answering false skips the item.
    std::function<bool(int index)> beforeItem;
    // After each item that was not skipped, with whether its picture was imported; the window
    // shows progress and lets pending events (the stop button) run here.
    std::function<void(int index, bool imported)> afterItem;
};

// Imports the files in order, each through ImportPictureFile's rules into the contact
// `beforeItem` makes current, until the stop flag is set or the window closes. The pictures
// are decoded ahead on up to `workers` other threads (0: none); the tables, the counters and
// the picture control change only on this thread, item by item, exactly as a loop of
// ImportPictureFile calls would change them. The import's default picture and control size
// must not change during the call. Answers how many pictures were imported.
int ImportPictureFiles(PictureImport& import, Table& photos, const QList<BulkPictureItem>& items,
                       const BulkPictureCallbacks& callbacks, int workers);
