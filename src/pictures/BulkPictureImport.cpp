/*
 * Imports picture files one by one on the calling thread while decoding later ones ahead.
 * launchUpTo resolves each item and, if it resolves, starts PrepareContactPicture for it in the
 * background. The import callback then takes that future's result instead of decoding again.
 * Stopping ends the loop, but every started task is waited for before the call returns.
 */
#include "BulkPictureImport.h"

#include "PictureImport.h"

#include <QFuture>
#include <QtConcurrent>
#include <optional>
#include <vector>

int ImportPictureFiles(PictureImport& import, Table& photos, const QList<BulkPictureItem>& items,
                       const BulkPictureCallbacks& callbacks, int workers)
{
    const QImage defaultPicture = import.DefaultPicture;
    const QSize controlSize = import.dbImagePhoto.size;
    std::vector<QFuture<PreparedPicture>> ahead(size_t(items.size()));
    qsizetype launched = 0;
    const auto launchUpTo = [&](qsizetype end) {
        for (; launched < std::min(end, items.size()); ++launched) {
            const BulkPictureItem& item = items[launched];
            const std::optional<ResolvedPicture> picture =
                ResolvePictureFile(PictureFileIn(item.directory, item.fileName));
            if (picture)
                ahead[size_t(launched)] = QtConcurrent::run([=, picture = *picture] {
                    return PrepareContactPicture(picture, defaultPicture, controlSize);
                });
        }
    };

    int imported = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (import.mainWindowClosing || import.stopImport)
            break;
        // At item i the items through i + workers are launched: with workers 2, item 0 starts
        // items 0 to 2 and item 1 adds item 3.
        if (workers > 0)
            launchUpTo(i + 1 + workers);
        if (callbacks.beforeItem && !callbacks.beforeItem(int(i)))
            continue;
        QFuture<PreparedPicture>& future = ahead[size_t(i)];
        const bool done = import.importPictureFile(
            photos, items[i].directory, items[i].fileName, [&](const ResolvedPicture& picture) {
                // result() waits for the background task; an item whose file did not resolve at
                // launch has no valid future and is prepared here.
                return future.isValid()
                           ? future.result()
                           : PrepareContactPicture(picture, defaultPicture, controlSize);
            });
        imported += done ? 1 : 0;
        if (callbacks.afterItem)
            callbacks.afterItem(int(i), done);
    }
    // Items skipped or left by a stop may still have running tasks; they finish before the count
    // is returned.
    for (QFuture<PreparedPicture>& future : ahead)
        if (future.isValid())
            future.waitForFinished();
    return imported;
}
