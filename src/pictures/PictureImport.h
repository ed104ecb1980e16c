#pragma once

#include "PreparedPicture.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class Table;

// What a picture control shows; the window copies it into the widget after each call.
struct PictureControl {
    QSize size;
    QImage picture;
    bool visible = false;
};

// A picture for ImportPicture: everything but the file name may be left out.
struct PictureFile {
    QString directory;
    QString fileName;
    QString extension;                // absent: the file name's
    std::optional<QByteArray> stream; // absent: the file is read
    QString fullPath;                 // where the directory comes from when nothing else names it
};

// A picture file ImportPicture accepts, with the path its bytes are read from.
struct ResolvedPicture {
    QString fileName; // the name alone
    QString path;
    QString extension; // upper-case, with its dot
    std::optional<QByteArray> stream;
};

// Applies ImportPicture's acceptance rules: a file name is needed, and the extension (given or
// the file name's) must be one it takes. The path keeps the file name's own spelling, since
// file names here are case-sensitive.
std::optional<ResolvedPicture> ResolvePictureFile(const PictureFile& file);

// The bytes a picture is decoded from: the stream, or the whole file. Files too large to be
// any picture give no bytes.
PictureSourceBytes ReadPictureSource(const ResolvedPicture& picture);

// The picture ImportPictureFile imports for a directory and file name: the directory with its
// doubled separators made single and without a trailing one.
PictureFile PictureFileIn(QString directory, const QString& fileName);

// The picture ImportPicture stores for the file, made without touching any state, so that it
// can be made on any thread.
PreparedPicture PrepareContactPicture(const ResolvedPicture& picture, const QImage& defaultPicture,
                                      const QSize& controlSize);

// Hooks through which picture imports reach the rest of the program.
struct PictureImportHooks {
    // The file being loaded, for the window caption; `loadingDone` follows once it is stored
    // or given up.
    std::function<void(const QString& fileName)> showLoading;
    std::function<void()> loadingDone;
    // After a picture import saved the contact itself: post its membership row, reopen the
    // membership table at the same row and update that row's search index entry.
    std::function<void()> contactPosted;
    // After each ImportPicture, so that pending user-interface events (the stop button) run.
    std::function<void()> letEventsThrough;
};

// Giving contacts their pictures, one at a time or in bulk, with the counters and the stop
// flag of the import panel. One per main window; used on the user-interface thread.
class PictureImport {
public:
    using PrepareFunction = std::function<PreparedPicture(const ResolvedPicture&)>;

    explicit PictureImport(QImage defaultPicture = {});

    // Stands in for pictures whose contents cannot be decoded.
    QImage DefaultPicture;
    // The Contact page's picture.
    PictureControl dbImagePhoto;
    PictureImportHooks hooks;

    qint32 ScannedCount = 0;
    qint32 ExistingCount = 0;
    qint32 InvalidCount = 0;
    qint32 importedCount() const { return ScannedCount - ExistingCount - InvalidCount; }
    bool stopImport = false;
    bool mainWindowClosing = false;

    // Decodes the file (or the stream) and stores it in the table's blob field, putting the
    // table into edit state. The contacts' `Thumbnail` gets at most MaxPictureSize and the
    // `Thum50x50bmp` icon beside it; any other field is fitted to the control. Without a
    // control nothing is stored. Answers true only when the contacts' `Thumbnail` and icon
    // were stored.
    bool LoadPictureIntoField(const QString& fileName, Table& table, const QString& field,
                              const QString& extension = {},
                              const std::optional<QByteArray>& stream = {},
                              PictureControl* control = nullptr);
    // Gives the current contact of `photos` the picture; answers whether it did. A contact
    // already being edited keeps the picture in its pending edit; otherwise it is saved.
    bool ImportPicture(Table& photos, const PictureFile& file);
    // The common entry for one file: tidies the directory and imports unless the window is
    // closing or the import was stopped.
    bool ImportPictureFile(Table& photos, const QString& directory, const QString& fileName)
    {
        return importPictureFile(photos, directory, fileName, {});
    }
    // ImportPictureFile with the picture made by `prepare` (absent: made here from the file);
    // the bulk import makes the pictures ahead of time on other threads.
    bool importPictureFile(Table& photos, const QString& directory, const QString& fileName,
                           const PrepareFunction& prepare);

    // The import panel's bookkeeping: counters to 0 and the stop flag cleared.
    void BeginImportPanel();
    // Clears the stop flag; answers the summary message when asked for, else an empty text.
    QString EndImportPanel(bool summary,
                           const std::function<QString(const QString&)>& translate = {});
    // "S T O P": the bulk loop and ImportPictureFile stop at their next check.
    void requestStop() { stopImport = true; }

private:
    bool importPicture(Table& photos, const PictureFile& file, const PrepareFunction& prepare);
    bool storeInField(Table& table, const QString& field, const PreparedPicture& prepared,
                      PictureControl& control, bool contactsThumbnail);
};

// "Clear": empties the current contact's `Thumbnail` and `Thum50x50bmp` and saves it with its
// membership row; on an error both edits are cancelled. Answers whether it saved.
bool ClearContactPicture(Table& photos, Table& namesGroups);
